// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's questions answered without anybody to ask: from the command line's
// options, or by stopping with a clear message and exit code.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/prompts.h"
#include "editing/row_validation.h"
#include "extract/station_tables.h"

namespace venquil::cli {

// Ends the command with `code` and `message` on stderr.
struct CliStop : std::runtime_error {
    CliStop(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    int code;
};

// What the terminal can show, by the locale's character set.
enum class TerminalCharset { Utf8, Latin1, Ascii };

// The character set that LC_ALL, LC_CTYPE or LANG name, looked up once. A locale that is
// named but not installed is judged by its name ("en_GB.UTF-8"); anything but UTF-8 and
// ISO-8859-1 counts as ASCII, which every terminal shows.
TerminalCharset LocaleCharset();
// A codeset name as nl_langinfo(CODESET) gives it: "UTF-8", "ISO-8859-1", "ANSI_X3.4-1968".
TerminalCharset CharsetOfCodeset(std::string_view codeset);

// Text for the terminal: the core's Windows-1252 bytes re-encoded in `charset`, each
// character the terminal cannot show as "?", line breaks of any kind as "\n". A text that
// is valid UTF-8 with a multi-byte character in it (a file name, or what this function
// gave before) is read as UTF-8, so converting twice changes nothing.
std::string ForTerminal(std::string_view text, TerminalCharset charset);
// In the locale's character set.
std::string ForTerminal(std::string_view text);

struct CliAnswers {
    std::optional<std::string> date;            // --date Mmm/yyyy
    std::optional<StationType> unknownStation;  // --unknown-station
    bool yes = false;                           // --yes
};

// Messages whose text is the command's result: printed on stdout, not stderr.
inline bool IsResultTitle(std::string_view title) {
    return title == "Import Report" || title == "Rosters Saved";
}

class CliPrompts : public Prompts {
public:
    CliPrompts(const CliAnswers& answers, std::ostream& err) : answers_(answers), err_(err) {}
    Answer MessageBox(std::string_view text, Buttons buttons, Icon icon,
                      std::string_view title) override;
    std::optional<std::string> InputBox(std::string_view prompt, std::string_view title,
                                        std::string_view defaultText) override;
    CorrectionReply GetData(int row, std::string_view caption, std::string_view message,
                            std::string_view defaultText) override;
    StationType AskStationType(std::string_view code) override;
    void Beep() override {}

    std::vector<std::string> results;  // texts of result messages, in order

private:
    const CliAnswers& answers_;
    std::ostream& err_;
    bool dateRefused_ = false;
};

// Files unknown station codes as --unknown-station says; every other invalid field is
// noted and left, so that all of them can be listed. With `stopAtEnd` the walk over a grid
// that found invalid fields ends the command (exit 3) once it has listed them all.
class CliCorrector : public FieldCorrector {
public:
    CliCorrector(const CliAnswers& answers, StationTables& tables, bool stopAtEnd = false)
        : answers_(answers), tables_(tables), stopAtEnd_(stopAtEnd) {}
    CorrectionOutcome Correct(TextGrid& grid, int row, int column,
                              const std::string& offered) override;
    void ValidationFinished() override;

    // Names the roster file and its month ("June 12") in each invalid-field line from now
    // on; the file is shown as given.
    void SetRoster(const std::filesystem::path& file, std::string_view monthYear);

    // One line for each invalid field, ready for the terminal.
    const std::vector<std::string>& Invalid() const { return invalid_; }
    std::string context;  // first line of the exit-3 message (the path given), for imports

private:
    const CliAnswers& answers_;
    StationTables& tables_;
    bool stopAtEnd_;
    std::string rosterFile_;
    std::string rosterMonth_;
    std::vector<std::string> invalid_;
};

}  // namespace venquil::cli
