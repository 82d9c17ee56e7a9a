// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli_prompts.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "extract/duty_parser.h"
#include "session/session.h"
#include "util/text.h"
#include "util/windows1252.h"

namespace venquil::cli {

namespace {

// Stands in for the Windows-1252 bytes that map into the C1 control range, so they reach the
// terminal as a visible mark rather than as controls.
constexpr char32_t kReplacement = 0xFFFD;

// True only when every byte of 0x80 or above begins a sequence that Utf8SequenceAt accepts, and at
// least one such sequence exists. Pure ASCII gives false, which changes nothing because ASCII
// reads the same either way. A single bad sequence makes the whole text read as Windows-1252.
bool IsMultiByteUtf8(std::string_view s) {
    bool multiByte = false;
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t n = Utf8SequenceAt(s, i, cp);
        if (n == 0) return false;
        multiByte = true;
        i += n;
    }
    return multiByte;
}

// Latin1 keeps only code points A0 to FF as one byte, so C1 controls and anything above FF become
// '?'. Ascii turns every non-ASCII code point into '?'. Any other charset gets UTF-8.
void Append(std::string& out, char32_t cp, TerminalCharset charset) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (charset == TerminalCharset::Latin1) {
        out += cp >= 0xA0 && cp <= 0xFF ? static_cast<char>(cp) : '?';
    } else if (charset == TerminalCharset::Ascii) {
        out += '?';
    } else {
        AppendUtf8(cp, out);
    }
}

// "en_GB.UTF-8@euro" -> "UTF-8"; "" when the name has no codeset.
std::string_view CodesetOfLocaleName(std::string_view name) {
    // With no dot the result is empty, and CharsetOfCodeset then falls to Ascii.
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    name.remove_prefix(dot + 1);
    return name.substr(0, name.find('@'));
}

}  // namespace

TerminalCharset CharsetOfCodeset(std::string_view codeset) {
    // For example, "utf-8" becomes "UTF8" and "iso_8859-1" becomes "ISO88591". Any other codeset,
    // such as "ISO-8859-15", is treated as Ascii.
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
        // The "" name takes the user's locale from the environment. If that locale cannot be made,
        // the variables are read in the order LC_ALL, LC_CTYPE, LANG. The first non-empty one
        // decides, even one without a codeset, which gives Ascii.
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
    // Decided once for the whole text, not per character, so UTF-8 and Windows-1252 are never
    // mixed within one string.
    const bool utf8 = IsMultiByteUtf8(text);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // CR and CRLF each become one LF, so "a\r\nb" gives "a\nb". A lone LF passes through as an
        // ordinary byte.
        if (b == '\r') {
            out += '\n';
            i += i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        char32_t cp = b;
        if (utf8 && b >= 0x80) {
            // Every sequence was already checked by IsMultiByteUtf8, so the step here is never
            // zero.
            i += Utf8SequenceAt(text, i, cp);
        } else {
            cp = CodePointOfWindows1252(b);
            // The unassigned bytes read as C1 controls, which a terminal may act on.
            if (cp >= 0x80 && cp < 0xA0) cp = kReplacement;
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
    // Remembered so that the next InputBox stops the run instead of offering the same refused
    // --date again.
    if (title == "Invalid Date") dateRefused_ = true;
    // Result messages are collected for the caller rather than printed.
    if (buttons == Buttons::Ok && IsResultTitle(title)) {
        results.emplace_back(text);
        return Answer::Ok;
    }
    if (buttons == Buttons::Ok) {
        err_ << ForTerminal(title.empty() ? kAppTitle : title) << ": " << ForTerminal(text) << "\n";
        return Answer::Ok;
    }
    // Reading an unchanged roster again would only lose corrections: without --yes the
    // month is left as it is.
    if (!answers_.yes && title == kRereadRosterTitle) return Answer::No;
    // With --yes the reply is set after the question's first line. For example, title "T" and text
    // "Replace?\nJune" print "T: Replace? Yes\nJune".
    if (answers_.yes) {
        // The answer follows the question, before any lines that go with it.
        const std::string shown = ForTerminal(text);
        const size_t end = shown.find('\n');
        err_ << ForTerminal(title.empty() ? kAppTitle : title) << ": " << shown.substr(0, end)
             << " Yes" << (end == std::string::npos ? "" : shown.substr(end)) << "\n";
        return Answer::Yes;
    }
    // Without --yes, any other question ends the run with status 4.
    throw CliStop(4, ForTerminal(title) + ": " + ForTerminal(text) +
                         "\nThis question needs an answer; give --yes to answer Yes.");
}

std::optional<std::string> CliPrompts::InputBox(std::string_view, std::string_view,
                                                std::string_view) {
    // Both date problems end the run with status 2.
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
    // Correction dialogs are always cancelled; invalid fields go through CliCorrector instead.
    return CorrectionReply{CorrectionReply::Cancel, {}};
}

StationType CliPrompts::AskStationType(std::string_view) {
    // Without --unknown-station, the station question is cancelled.
    return answers_.unknownStation.value_or(StationType::Cancel);
}

CorrectionOutcome CliCorrector::Correct(TextGrid& grid, int row, int column,
                                        const std::string& offered) {
    // Only From and To fields with a non-empty offered code are filed automatically, and only when
    // --unknown-station is given. The code is added to the tables and written into the cell.
    if ((column == kColFrom || column == kColTo) && answers_.unknownStation && !offered.empty()) {
        FieldAnswer filed(FieldAnswer::Station, row, column, grid.Cell(row, column));
        filed.code = offered;
        filed.filedAs = *answers_.unknownStation;
        Tell(filed);
        tables_.AddCode(*answers_.unknownStation, offered);
        grid.Cell(row, column) = offered;
        return CorrectionOutcome::Corrected;
    }
    // "Row 5, ..." or "roster-june-2012.txt, June 12, row 5, ..."
    std::string line = "Row ";
    if (!rosterFile_.empty())
        line = rosterFile_ + ", " + (rosterMonth_.empty() ? "" : rosterMonth_ + ", ") + "row ";
    // kExtractHeadings is indexed by column, so column must be one of its headings.
    line += std::to_string(row) + ", " + std::string(kExtractHeadings[column]) + ": \"" +
            ForTerminal(grid.Cell(row, column)) + "\" is invalid";
    // Every other field is collected and skipped, to be reported together by ValidationFinished.
    invalid_.push_back(std::move(line));
    return CorrectionOutcome::Skipped;
}

void CliCorrector::SetRoster(const std::filesystem::path& file, std::string_view monthYear) {
    rosterFile_ = file.string();
    rosterMonth_ = std::string(TrimSpaces(monthYear));
}

void CliCorrector::ValidationFinished() {
    // Throws status 3 only when stopAtEnd_ is set and at least one field was collected. invalid_
    // is not cleared here.
    if (!stopAtEnd_ || invalid_.empty()) return;
    std::string message = context.empty() ? "" : context + ":\n";
    for (const std::string& line : invalid_) message += line + "\n";
    message +=
        "Correct these fields (or give --unknown-station for unknown station codes) and import "
        "again.";
    throw CliStop(3, message);
}

}  // namespace venquil::cli
