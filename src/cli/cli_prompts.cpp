#include "cli_prompts.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "extract/duty_parser.h"
#include "util/text.h"

namespace venquil::cli {

namespace {

// The code points of 0x80..0x9F in Windows-1252; 0 where the byte is unassigned.
constexpr char32_t kHigh1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// The length of the UTF-8 sequence at `i`, 0 when there is none (overlong forms and
// surrogates included); `cp` receives its code point.
size_t Utf8Sequence(std::string_view s, size_t i, char32_t& cp) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    size_t n = 0;
    char32_t min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool IsMultiByteUtf8(std::string_view s) {
    bool multiByte = false;
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t n = Utf8Sequence(s, i, cp);
        if (n == 0) return false;
        multiByte = true;
        i += n;
    }
    return multiByte;
}

void Append(std::string& out, char32_t cp, TerminalCharset charset) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (charset == TerminalCharset::Latin1) {
        out += cp >= 0xA0 && cp <= 0xFF ? static_cast<char>(cp) : '?';
    } else if (charset == TerminalCharset::Ascii) {
        out += '?';
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// "en_GB.UTF-8@euro" -> "UTF-8"; "" when the name has no codeset.
std::string_view CodesetOfLocaleName(std::string_view name) {
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    name.remove_prefix(dot + 1);
    return name.substr(0, name.find('@'));
}

}  // namespace

TerminalCharset CharsetOfCodeset(std::string_view codeset) {
    std::string plain;  // upper case, without "-" and "_"
    for (const char c : codeset)
        if (c != '-' && c != '_') plain += ToUpper(c);
    if (plain == "UTF8") return TerminalCharset::Utf8;
    if (plain == "ISO88591" || plain == "LATIN1") return TerminalCharset::Latin1;
    return TerminalCharset::Ascii;
}

TerminalCharset LocaleCharset() {
    // newlocale rather than setlocale: the program's own locale stays "C", so nothing in
    // the core that classifies characters behaves differently by the user's locale.
    static const TerminalCharset charset = [] {
        if (const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
            const TerminalCharset found = CharsetOfCodeset(::nl_langinfo_l(CODESET, user));
            ::freelocale(user);
            return found;
        }
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* name = std::getenv(variable);
            if (name && *name) return CharsetOfCodeset(CodesetOfLocaleName(name));
        }
        return TerminalCharset::Ascii;
    }();
    return charset;
}

std::string ForTerminal(std::string_view text, TerminalCharset charset) {
    const bool utf8 = IsMultiByteUtf8(text);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\r') {
            out += '\n';
            i += i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        char32_t cp = b;
        if (utf8 && b >= 0x80) {
            i += Utf8Sequence(text, i, cp);
        } else {
            if (b >= 0x80 && b < 0xA0)
                cp = kHigh1252[b - 0x80] ? kHigh1252[b - 0x80] : kReplacement;
            ++i;
        }
        Append(out, cp, charset);
    }
    return out;
}

std::string ForTerminal(std::string_view text) {
    return ForTerminal(text, LocaleCharset());
}

Answer CliPrompts::MessageBox(std::string_view text, Buttons buttons, Icon,
                              std::string_view title) {
    if (title == "Invalid Date") dateRefused_ = true;
    if (buttons == Buttons::Ok && IsResultTitle(title)) {
        results.emplace_back(text);
        return Answer::Ok;
    }
    if (buttons == Buttons::Ok) {
        err_ << ForTerminal(title.empty() ? kAppTitle : title) << ": " << ForTerminal(text) << "\n";
        return Answer::Ok;
    }
    if (answers_.yes) {
        err_ << ForTerminal(title.empty() ? kAppTitle : title) << ": " << ForTerminal(text)
             << " Yes\n";
        return Answer::Yes;
    }
    throw CliStop(4, ForTerminal(title) + ": " + ForTerminal(text) +
                         "\nThis question needs an answer; give --yes to answer Yes.");
}

std::optional<std::string> CliPrompts::InputBox(std::string_view, std::string_view,
                                                std::string_view) {
    if (!answers_.date) {
        throw CliStop(2,
                      "The roster holds no month; give it with --date Mmm/yyyy (for example --date "
                      "Apr/2010).");
    }
    if (dateRefused_) {
        throw CliStop(2, "--date " + *answers_.date +
                             " is not a month; give it as Mmm/yyyy (for example Apr/2010).");
    }
    return *answers_.date;
}

CorrectionReply CliPrompts::GetData(int, std::string_view, std::string_view, std::string_view) {
    return CorrectionReply{CorrectionReply::Cancel, {}};
}

StationType CliPrompts::AskStationType(std::string_view) {
    return answers_.unknownStation.value_or(StationType::Cancel);
}

CorrectionOutcome CliCorrector::Correct(TextGrid& grid, int row, int column,
                                        const std::string& offered) {
    if ((column == kColFrom || column == kColTo) && answers_.unknownStation && !offered.empty()) {
        tables_.AddCode(*answers_.unknownStation, offered);
        grid.Cell(row, column) = offered;
        return CorrectionOutcome::Corrected;
    }
    // "Row 5, ..." or "roster-june-2012.txt, June 12, row 5, ..."
    std::string line = "Row ";
    if (!rosterFile_.empty())
        line = rosterFile_ + ", " + (rosterMonth_.empty() ? "" : rosterMonth_ + ", ") + "row ";
    line += std::to_string(row) + ", " + std::string(kExtractHeadings[column]) + ": \"" +
            ForTerminal(grid.Cell(row, column)) + "\" is invalid";
    invalid_.push_back(std::move(line));
    return CorrectionOutcome::Skipped;
}

void CliCorrector::SetRoster(const std::filesystem::path& file, std::string_view monthYear) {
    rosterFile_ = file.string();
    rosterMonth_ = std::string(TrimSpaces(monthYear));
}

void CliCorrector::ValidationFinished() {
    if (!stopAtEnd_ || invalid_.empty()) return;
    std::string message = context.empty() ? "" : context + ":\n";
    for (const std::string& line : invalid_) message += line + "\n";
    message +=
        "Correct these fields (or give --unknown-station for unknown station codes) and import "
        "again.";
    throw CliStop(3, message);
}

}  // namespace venquil::cli
