// venquil-cli: the rule engine without windows, for scripting, accountants and tests.
//
//   venquil-cli [--home DIR] COMMAND ...
//
// Results go to stdout, messages to stderr.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calendar.h"
#include "app/context.h"
#include "app/dates.h"
#include "app/settings.h"
#include "cli_prompts.h"
#include "extract/duty_parser.h"
#include "extract/extraction.h"
#include "extract/roster.h"
#include "extract/station_tables.h"
#include "output/csv_export.h"
#include "output/roster_output.h"
#include "output/summary.h"
#include "schedule/schedule.h"
#include "session/session.h"
#include "settings/qt_settings_store.h"
#include "util/files.h"
#include "util/text.h"

namespace fs = std::filesystem;
using namespace venquil;
using namespace venquil::cli;

namespace {

constexpr const char* kUsage =
    "usage: venquil-cli [--home DIR] COMMAND ...\n"
    "\n"
    "commands:\n"
    "  recognise FILE [--date Mmm/yyyy]\n"
    "      print the roster's month and year, such as \"April 10\"\n"
    "  extract FILE [--date Mmm/yyyy] [--unknown-station uk|shorthaul|longhaul]\n"
    "      print the month's checked extract rows, cells separated by tabs\n"
    "  schedule FILE [--date Mmm/yyyy] [--unknown-station uk|shorthaul|longhaul]\n"
    "      print the month's tax schedule as the CSV export writes it\n"
    "  import PATH... [--tax-year L] [--yes] [--date Mmm/yyyy] [--unknown-station ...]\n"
    "      import roster files and folders into the tax year and save it\n"
    "  months [--tax-year L]     each month's UK and Non-UK totals\n"
    "  csv --month \"April 10\" [--tax-year L] [-o FILE]\n"
    "      the Export file of that month's saved schedule\n"
    "  summary [--tax-year L]    the months, the year totals and the proportion\n"
    "  backup                    copy every tax year to the backup folder\n"
    "  save-rosters DIR          save the tax year's rosters as text files\n"
    "\n"
    "The tax year L is written as 10-11; it defaults to the stored setting, else today's.\n"
    "Settings are the per-user settings file (or $VENQUIL_SETTINGS).\n"
    "\n"
    "The program folder (station tables, User data) is --home, else $VENQUIL_HOME,\n"
    "else the folder of this program.\n";

struct Args {
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;  // "--date" -> value; flags map to ""
};

Args ParseArgs(int argc, char** argv, fs::path& home) {
    static const std::map<std::string, bool> kTakesValue = {
        {"--home", true},     {"--date", true},  {"--unknown-station", true},
        {"--tax-year", true}, {"--month", true}, {"-o", true},
        {"--yes", false}};
    Args args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (a.size() > 1 && a[0] == '-') {
            const auto it = kTakesValue.find(a);
            if (it == kTakesValue.end()) throw CliStop(2, "Unknown option " + a + ".\n" + kUsage);
            if (!it->second) {
                args.options[a] = "";
                continue;
            }
            if (i + 1 >= argc) throw CliStop(2, "Option " + a + " needs a value.");
            args.options[a] = argv[++i];
            continue;
        }
        if (args.command.empty()) {
            args.command = a;
        } else {
            args.positional.push_back(a);
        }
    }
    if (auto it = args.options.find("--home"); it != args.options.end()) {
        home = it->second;
    } else if (const char* env = std::getenv("VENQUIL_HOME"); env && *env) {
        home = env;
    } else {
        std::error_code ec;
        home = fs::read_symlink("/proc/self/exe", ec).parent_path();
        if (ec) home = fs::current_path();
    }
    return args;
}

int Today() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return SerialFromYmd(Ymd{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

CliAnswers AnswersFrom(const Args& args) {
    CliAnswers answers;
    if (auto it = args.options.find("--date"); it != args.options.end()) answers.date = it->second;
    if (auto it = args.options.find("--unknown-station"); it != args.options.end()) {
        const std::string v = it->second;
        if (v == "uk") {
            answers.unknownStation = StationType::UK;
        } else if (v == "shorthaul") {
            answers.unknownStation = StationType::Shorthaul;
        } else if (v == "longhaul") {
            answers.unknownStation = StationType::Longhaul;
        } else {
            throw CliStop(2, "--unknown-station takes uk, shorthaul or longhaul.");
        }
    }
    answers.yes = args.options.count("--yes") > 0;
    return answers;
}

std::string ReadRosterInput(const std::string& file) {
    auto text = ReadWholeFile(file);
    if (!text) throw CliStop(1, "Cannot read " + file + ".");
    return NormaliseLineEnds(*text);
}

const std::string& OnlyFile(const Args& args) {
    if (args.positional.size() != 1)
        throw CliStop(2, args.command + " takes one roster FILE.\n" + kUsage);
    return args.positional[0];
}

ProgramContext NewContext(const fs::path& home) {
    ProgramContext ctx;
    ctx.programFolder = home;
    ctx.today = Today();
    const Ymd today = YmdFromSerial(ctx.today);
    SetCurrentMonth(ctx, today.month, today.year % 100);
    ctx.TaxYearLabel = CurrentTaxYearLabel(ctx);
    return ctx;
}

// Recognises the roster and makes its month the current one; stops when it is no roster.
void Recognise(const std::string& file, const std::string& text, ProgramContext& ctx,
               Prompts& prompts) {
    FindRosterMonth(text, ctx, prompts);
    if (!ctx.RosterFound) throw CliStop(1, file + " is not a roster Venquil can read.");
    SetContextFromRoster(ctx);
}

int Extraction(const Args& args, const fs::path& home, bool schedule) {
    const std::string& file = OnlyFile(args);
    const CliAnswers answers = AnswersFrom(args);
    CliPrompts prompts(answers, std::cerr);
    ProgramContext ctx = NewContext(home);
    StationTables tables;
    try {
        tables = LoadStationTables(home);
    } catch (const std::exception& e) {
        throw CliStop(1, std::string(e.what()) + " in " + home.string() + ".");
    }
    const std::string text = ReadRosterInput(file);
    Recognise(file, text, ctx, prompts);

    CliCorrector corrector(answers, tables);
    const InMemoryExtraction result = ExtractInMemory(text, ctx, tables, corrector, prompts);
    if (!corrector.Invalid().empty()) {
        for (const std::string& line : corrector.Invalid()) std::cerr << ForTerminal(line) << "\n";
        return 3;
    }
    const TextGrid& grid = result.grid;
    if (!schedule) {
        for (int row = 1; row < grid.Rows(); ++row) {
            for (int c = 0; c < grid.Cols(); ++c) {
                if (c) std::cout << '\t';
                std::cout << grid.Cell(row, c);
            }
            std::cout << '\n';
        }
        return 0;
    }
    TextGrid scheduleGrid;
    MonthTotals totals;
    if (!BuildSchedule(grid, tables, scheduleGrid, totals)) {
        std::cerr << "No Extract Data\n";
        return 0;
    }
    std::cout << ScheduleCsv(scheduleGrid);
    return 0;
}

int RecogniseCommand(const Args& args, const fs::path& home) {
    const std::string& file = OnlyFile(args);
    const CliAnswers answers = AnswersFrom(args);
    CliPrompts prompts(answers, std::cerr);
    ProgramContext ctx = NewContext(home);
    Recognise(file, ReadRosterInput(file), ctx, prompts);
    std::cout << ctx.RosterMonthName << ctx.RosterYearText << "\n";
    return 0;
}

// A program folder opened on one tax year, as the desktop program opens it, without windows.
struct YearSession {
    CliAnswers answers;
    ProgramContext ctx;
    StationTables tables;
    QtSettingsStore settings;
    DiagnosticLog log;
    CliPrompts prompts;
    View view;
    CliCorrector corrector;
    std::unique_ptr<Session> session;

    YearSession(const Args& args, const fs::path& home,
                std::optional<std::string> label = std::nullopt)
        : answers(AnswersFrom(args)),
          ctx(NewContext(home)),
          log(DiagnosticLog::FromEnvironment(home)),
          prompts(answers, std::cerr),
          corrector(answers, tables, true) {
        try {
            tables = LoadStationTables(home);
        } catch (const std::exception& e) {
            throw CliStop(1, std::string(e.what()) + " in " + home.string() + ".");
        }
        if (auto it = args.options.find("--tax-year"); it != args.options.end()) label = it->second;
        if (!label) label = settings.Get("Settings", "Tax Year", CurrentTaxYearLabel(ctx));
        if (!IsTaxYearLabel(*label))
            throw CliStop(2, "The tax year is written like 10-11, not \"" + *label + "\".");
        ctx.TaxYearLabel = *label;
        GetSettings(ctx, settings, prompts, log, true);
        SetCurrentMonth(ctx, 4, YearOfMonthInLabel(4, ctx.TaxYearLabel));
        session = std::make_unique<Session>(ctx, tables, settings, prompts, view, log);
        session->SetCorrector(&corrector);
        session->Load();
    }
};

std::string TotalsLine(const Session& s, int listIndex) {
    const MonthTotals& t = s.TotalsOf(MonthOfListIndex(listIndex));
    return s.monthList[listIndex] + "\t" + t.uk + "\t" + t.nonUk;
}

int ImportCommand(const Args& args, const fs::path& home) {
    if (args.positional.empty())
        throw CliStop(2, "import needs one or more roster files or folders.");
    YearSession y(args, home);
    Session& s = *y.session;
    std::error_code ec;
    fs::create_directories(UserFolder(home), ec);  // a new program folder gets its "User" tree
    MakeTaxYearFolder(home, y.ctx.TaxYearLabel);
    s.paths = SetMonthPaths(y.ctx);
    try {
        for (const std::string& path : args.positional) {
            std::error_code ec;
            y.corrector.context = path;
            if (fs::is_directory(path, ec)) {
                s.ImportRosterFolder(path);
            } else if (fs::is_regular_file(path, ec)) {
                s.ImportRosterFiles({fs::path(path)}, fs::path(path).parent_path(), false);
            } else {
                throw CliStop(1, "Cannot read " + path + ".");
            }
        }
        s.SaveToDisk();
        SaveStationTables(y.tables, home);
    } catch (...) {
        s.DiscardWorkingCopies();  // nothing half-imported stays behind as unsaved work
        throw;
    }
    for (const std::string& r : y.prompts.results)
        std::cout << ForTerminal(r) << (r.empty() || r.back() == '\n' ? "" : "\n");
    return 0;
}

int MonthsCommand(const Args& args, const fs::path& home, bool summary) {
    YearSession y(args, home);
    const Session& s = *y.session;
    for (int i = 0; i < 12; ++i) std::cout << TotalsLine(s, i) << "\n";
    if (summary) {
        std::array<std::string, 12> uk, nonUk;
        for (int m = 1; m <= 12; ++m) {
            uk[m - 1] = s.TotalsOf(m).uk;
            nonUk[m - 1] = s.TotalsOf(m).nonUk;
        }
        std::cout << "Total\t" << SummaryYearTotal(uk) << "\t" << SummaryYearTotal(nonUk) << "\n";
        std::cout << s.proportionPanel << "\n";
    }
    return 0;
}

int CsvCommand(const Args& args, const fs::path& home) {
    const auto it = args.options.find("--month");
    if (it == args.options.end())
        throw CliStop(2, "csv needs --month, such as --month \"April 10\".");
    const std::string& wanted = it->second;
    // "April 10": the month names its own tax year unless --tax-year says otherwise.
    std::optional<std::string> label;
    const size_t space = wanted.rfind(' ');
    const int month = space == std::string::npos ? 0 : MonthFromName(wanted.substr(0, space));
    const std::string year = space == std::string::npos ? "" : wanted.substr(space + 1);
    if (month == 0 || year.size() != 2 || !AllDigits(year))
        throw CliStop(2, "--month is a month and two-digit year, such as \"April 10\".");
    label = TaxYearLabelOfMonth(month, static_cast<int>(LeadingNumber(year)));
    YearSession y(args, home, label);
    Session& s = *y.session;
    const auto entry = std::find(s.monthList.begin(), s.monthList.end(),
                                 std::string(MonthName(month)) + " " + year);
    if (entry == s.monthList.end())
        throw CliStop(2, wanted + " is not a month of tax year " + y.ctx.TaxYearLabel + ".");
    s.SelectMonth(static_cast<int>(entry - s.monthList.begin()));
    if (ShowsNoExtractData(s.Fg1)) {
        std::cerr << "No Extract Data\n";
        return 0;
    }
    if (auto out = args.options.find("-o"); out != args.options.end()) {
        ExportScheduleCsv(s.Fg2, out->second);
    } else {
        std::cout << ScheduleCsv(s.Fg2);
    }
    return 0;
}

int BackupCommand(const Args& args, const fs::path& home) {
    YearSession y(args, home);
    y.session->BackUpData();
    std::cout << "Backed up to " << y.ctx.strBackup << "\n";
    return 0;
}

int SaveRostersCommand(const Args& args, const fs::path& home) {
    if (args.positional.size() != 1) throw CliStop(2, "save-rosters takes one folder DIR.");
    YearSession y(args, home);
    SaveRostersAsText(y.session->paths.strEditPath.parent_path(), args.positional[0], y.prompts);
    for (const std::string& r : y.prompts.results) std::cout << ForTerminal(r) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        fs::path home;
        const Args args = ParseArgs(argc, argv, home);
        if (args.command.empty()) throw CliStop(2, kUsage);
        if (args.command == "recognise" || args.command == "recognize")
            return RecogniseCommand(args, home);
        if (args.command == "extract") return Extraction(args, home, false);
        if (args.command == "schedule") return Extraction(args, home, true);
        if (args.command == "import") return ImportCommand(args, home);
        if (args.command == "months") return MonthsCommand(args, home, false);
        if (args.command == "summary") return MonthsCommand(args, home, true);
        if (args.command == "csv") return CsvCommand(args, home);
        if (args.command == "backup") return BackupCommand(args, home);
        if (args.command == "save-rosters") return SaveRostersCommand(args, home);
        throw CliStop(2, "Unknown command " + args.command + ".\n" + kUsage);
    } catch (const CliStop& stop) {
        std::cerr << stop.what()
                  << (stop.what()[0] && stop.what()[std::string(stop.what()).size() - 1] == '\n'
                          ? ""
                          : "\n");
        return stop.code;
    } catch (const std::exception& e) {
        std::cerr << "venquil-cli: " << e.what() << "\n";
        return 1;
    }
}
