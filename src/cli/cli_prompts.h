// The program's questions answered without anybody to ask: from the command line's
// options, or by stopping with a clear message and exit code.
#pragma once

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

// Windows-1252 bytes as UTF-8, line breaks of any kind as "\n", for the terminal.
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

    const std::vector<std::string>& Invalid() const { return invalid_; }
    std::string context;  // names the roster in the message, for imports

private:
    const CliAnswers& answers_;
    StationTables& tables_;
    bool stopAtEnd_;
    std::vector<std::string> invalid_;
};

}  // namespace venquil::cli
