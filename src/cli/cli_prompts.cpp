#include "cli_prompts.h"

#include "extract/duty_parser.h"
#include "util/text.h"

namespace venquil::cli {

std::string ForTerminal(std::string_view text) {
    // The code points of 0x80..0x9F in Windows-1252; 0 where the byte is unassigned.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        if (b < 0x80) {
            out += static_cast<char>(b);
            continue;
        }
        char32_t cp = b < 0xA0 ? kHigh[b - 0x80] : b;
        if (cp == 0) cp = 0xFFFD;
        if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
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
    invalid_.push_back("Row " + std::to_string(row) + ", " + std::string(kExtractHeadings[column]) +
                       ": \"" + grid.Cell(row, column) + "\" is invalid");
    return CorrectionOutcome::Skipped;
}

void CliCorrector::ValidationFinished() {
    if (!stopAtEnd_ || invalid_.empty()) return;
    std::string message = context.empty() ? "" : context + ":\n";
    for (const std::string& line : invalid_) message += ForTerminal(line) + "\n";
    message +=
        "Correct these fields (or give --unknown-station for unknown station codes) and import "
        "again.";
    throw CliStop(3, message);
}

}  // namespace venquil::cli
