// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// venquil-cli: the rule engine without windows, for scripting, accountants and tests.
//
//   venquil-cli [--home DIR] COMMAND ...
//   venquil-cli --version
//
// Results go to stdout, messages to stderr.
//
// The program links no Qt: it starts in a few milliseconds. Only `pdf` and `evidence` draw
// pages with Qt; those commands are this same source built with VENQUIL_CLI_PDF as venquil-cli-pdf,
// which venquil-cli runs in its own place (exec) with the command line unchanged.
#include <unistd.h>

#ifdef VENQUIL_CLI_PDF
#include <QGuiApplication>
#include <QTextDocument>
#endif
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
#include "app/ini_settings_store.h"
#include "app/program_version.h"
#include "app/settings.h"
#include "cli_prompts.h"
#include "exit_codes.h"
#include "extract/duty_parser.h"
#include "extract/roster.h"
#include "extract/station_tables.h"
#include "output/csv_export.h"
#include "output/roster_output.h"
#include "output/summary.h"
#include "output/year_figures.h"
#include "session/extraction.h"
#ifdef VENQUIL_CLI_PDF
#include "print/evidence_pack.h"
#include "print/schedule_pack.h"
#include "print/summary_document.h"
#include "print/year_pack.h"
#endif
#include "schedule/schedule.h"
#include "session/batch_import.h"
#include "session/session.h"
#include "session/year_calendar.h"
#include "session/year_glance_of.h"
#include "store/program_home.h"
#include "store/save_journal.h"
#include "util/files.h"
#include "util/folder_lock.h"
#include "util/text.h"

namespace fs = std::filesystem;
using namespace venquil;
using namespace venquil::cli;

namespace {

// Printed whole on -h or --help with exit 0. It is also added to the messages for an unknown
// option, a missing or unknown command and a wrong count of roster files, each of which ends with
// exit 2.
constexpr const char* kUsage =
    "usage: venquil-cli [--home DIR] COMMAND ...\n"
    "       venquil-cli --version\n"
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
    "  months [--tax-year L] [--json]\n"
    "      each month's UK and Non-UK totals (--json: the year's figures as JSON)\n"
    "  csv --month \"April 10\" [--tax-year L] [-o FILE]\n"
    "      the Export file of that month's saved schedule\n"
    "  summary [--tax-year L] [--json]\n"
    "      the months, the year totals and the proportion (--json: as months --json)\n"
    "  pdf [--tax-year L] [--months \"April 10,May 10\"|--all] [--summary] [--year-page]\n"
    "      -o FILE\n"
    "      the printed schedules of those months (and the summary, and the year at a\n"
    "      glance page) as one PDF file\n"
    "  ics (--month \"April 10\" | --tax-year L) -o FILE.ics\n"
    "      the duties of the month or tax year as a calendar (iCalendar) file\n"
    "  evidence [--tax-year L] -o FILE.pdf\n"
    "      the tax year's evidence pack for an adviser: one PDF/A-1b file\n"
    "  unsaved [--tax-year L] [--restore|--discard]\n"
    "      the months holding unsaved work that a stopped run left; --restore checks\n"
    "      and saves that work into its months, --discard removes it\n"
    "  backup                    copy every tax year to the backup folder\n"
    "  save-rosters DIR          save the tax year's rosters as text files\n"
    "\n"
    "The tax year L is written as 10-11; it defaults to the stored setting, else today's.\n"
    "-o - writes to standard output; -o names a pipe or device to write through it, and\n"
    "the file a symbolic link points to is replaced, never the link.\n"
    "Settings are the per-user settings file (or $VENQUIL_SETTINGS).\n"
    "\n"
    "The program folder (station tables, User data) is --home, else $VENQUIL_HOME,\n"
    "else the folder of this program when it holds the station tables and can be\n"
    "written, else the per-user data folder (~/.local/share/Venquil), made on first use.\n";

// The command line once ParseArgs has split it. The first word that is not an option is the
// command, and each later one is a positional argument, in whatever order they stand among the
// options.
struct Args {
    std::string command;
    std::vector<std::string> positional;
    // A repeated option keeps its last value, since each one overwrites the map entry; a flag
    // given twice is simply present.
    std::map<std::string, std::string> options;  // "--date" -> value; flags map to ""
};

// Refuses, with exit 2, any label IsTaxYearLabel rejects. The label is passed through ForTerminal
// before it goes into the message, so bytes the terminal cannot show appear as "?".
void RequireTaxYearLabel(const std::string& label) {
    if (!IsTaxYearLabel(label))
        throw CliStop(kExitUsage, "The tax year is two years in a row written like 10-11, not \"" +
                                      ForTerminal(label) + "\".");
}

// Splits argv into command, positionals and options, then resolves the program folder into `home`.
// -h, --help and --version print and exit 0 wherever they stand, even after the command, and
// before any folder is looked for.
Args ParseArgs(int argc, char** argv, fs::path& home) {
    // true means the option consumes the next argument as its value; false means it is a flag. Any
    // option not listed here stops with exit 2.
    static const std::map<std::string, bool> kTakesValue = {
        {"--home", true},     {"--date", true},    {"--unknown-station", true},
        {"--tax-year", true}, {"--month", true},   {"-o", true},
        {"--months", true},   {"--yes", false},    {"--all", false},
        {"--summary", false}, {"--json", false},   {"--year-page", false},
        {"--restore", false}, {"--discard", false}};
    Args args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (a == "--version") {
            std::cout << VersionText("venquil-cli") << "\n";
            std::exit(0);
        }
        // A lone "-" is not taken as an option: it falls through as the command or a positional
        // word.
        if (a.size() > 1 && a[0] == '-') {
            const auto it = kTakesValue.find(a);
            if (it == kTakesValue.end())
                throw CliStop(kExitUsage, "Unknown option " + a + ".\n" + kUsage);
            if (!it->second) {
                args.options[a] = "";
                continue;
            }
            // The value is the next argument as it stands, even when it begins with "-": "--date
            // --yes" sets --date to "--yes".
            if (i + 1 >= argc) throw CliStop(kExitUsage, "Option " + a + " needs a value.");
            args.options[a] = argv[++i];
            continue;
        }
        if (args.command.empty()) {
            args.command = a;
        } else {
            args.positional.push_back(a);
        }
    }
    // A tax year that cannot be is refused whatever the command, before anything is opened.
    if (auto it = args.options.find("--tax-year"); it != args.options.end())
        RequireTaxYearLabel(it->second);
    // The desktop program's rule, so both work on the same folder.
    const auto named = args.options.find("--home");
    // When --home was not given an empty path is passed, which leaves the choice to $VENQUIL_HOME,
    // this program's folder or the per-user folder, as kUsage describes.
    const ProgramFolderChoice folder =
        ProgramFolderOfThisRun(named != args.options.end() ? fs::path(named->second) : fs::path(),
                               FolderMaking::OnlyPerUser);
    // No usable folder ends every command, before it runs, with exit 1 and the reason the choice
    // gave.
    if (folder.folder.empty()) throw CliStop(kExitFailed, folder.problem);
    home = folder.folder;
    return args;
}

// Today's local date as the serial SerialFromYmd makes. struct tm counts years from 1900 and
// months from 0, so 5 March 2011 is tm_year 111 and tm_mon 2, which gives Ymd{2011, 3, 5}.
int Today() {
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return SerialFromYmd(Ymd{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

// Only the three answer options are read. A --unknown-station other than the three exact
// lower-case words stops with exit 2, even for commands that never ask about stations.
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
            throw CliStop(kExitUsage, "--unknown-station takes uk, shorthaul or longhaul.");
        }
    }
    // --yes is a flag, so only its presence counts.
    answers.yes = args.options.count("--yes") > 0;
    return answers;
}

// Reads at most kMaxRosterBytes through ReadUserFile. A failure stops with exit 1 and the reason
// ReadUserFile filled in. Line ends are normalised before any parsing sees the text.
std::string ReadRosterInput(const std::string& file) {
    std::string why;
    auto text = ReadUserFile(file, kMaxRosterBytes, why);
    if (!text) throw CliStop(kExitFailed, "Cannot read " + file + ": " + why + ".");
    return NormaliseLineEnds(*text);
}

// Commands that read one roster take exactly one positional; none or two stop with exit 2 and the
// usage.
const std::string& OnlyFile(const Args& args) {
    if (args.positional.size() != 1)
        throw CliStop(kExitUsage, args.command + " takes one roster FILE.\n" + kUsage);
    return args.positional[0];
}

// A fresh context on today's date. The current month is set from today with a two-digit year (2011
// gives 11), and the tax year label is worked out from that month. Each YearSession and the import
// batch build their own context from this.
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
    // FindRosterMonth may ask the prompts for a date when the roster has none, and CliPrompts
    // answers from --date. The context's RosterFound flag is the only sign of success checked
    // here.
    FindRosterMonth(text, ctx, prompts);
    if (!ctx.RosterFound) throw CliStop(kExitFailed, file + " is not a roster Venquil can read.");
    SetContextFromRoster(ctx);
}

// Serves extract and schedule. Neither command takes the folder's lock or saves anything; the
// station tables are read from `home` only to check the roster's codes.
int Extraction(const Args& args, const fs::path& home, bool schedule) {
    const std::string& file = OnlyFile(args);
    const CliAnswers answers = AnswersFrom(args);
    CliPrompts prompts(answers, std::cerr);
    ProgramContext ctx = NewContext(home);
    StationTables tables;
    try {
        // Tables that cannot be loaded stop the command with exit 1, and the message names the
        // folder.
        tables = LoadStationTables(home);
    } catch (const std::exception& e) {
        throw CliStop(kExitFailed, std::string(e.what()) + " in " + home.string() + ".");
    }
    const std::string text = ReadRosterInput(file);
    Recognise(file, text, ctx, prompts);

    // Built without stopAtEnd, so the extraction runs to its end and the invalid fields are
    // gathered to be listed here rather than stopping the walk.
    CliCorrector corrector(answers, tables);
    const InMemoryExtraction result = ExtractInMemory(text, ctx, tables, corrector, prompts);
    // Any invalid field wins over output: the lines go to stderr, nothing is printed on stdout,
    // and the exit code is 3.
    if (!corrector.Invalid().empty()) {
        for (const std::string& line : corrector.Invalid()) std::cerr << line << "\n";
        return kExitToCorrect;
    }
    const TextGrid& grid = result.grid;
    if (!schedule) {
        // Row 0 of the grid is not printed. Each later row goes out as one line of tab-separated
        // cells converted for the terminal.
        for (int row = 1; row < grid.Rows(); ++row) {
            for (int c = 0; c < grid.Cols(); ++c) {
                if (c) std::cout << '\t';
                std::cout << ForTerminal(grid.Cell(row, c));
            }
            std::cout << '\n';
        }
        return kExitDone;
    }
    TextGrid scheduleGrid;
    MonthTotals totals;
    // A month whose schedule cannot be built still counts as success: exit 0, with the note on
    // stderr and nothing on stdout.
    if (!BuildSchedule(grid, tables, scheduleGrid, totals)) {
        std::cerr << "No Extract Data\n";
        return kExitDone;
    }
    std::cout << ScheduleCsv(scheduleGrid);  // the Export file's bytes, not converted
    return kExitDone;
}

// Prints the recognised month as one line, the context's month name and year text written back to
// back. Nothing of the roster beyond its month is worked on.
int RecogniseCommand(const Args& args, const fs::path& home) {
    const std::string& file = OnlyFile(args);
    const CliAnswers answers = AnswersFrom(args);
    CliPrompts prompts(answers, std::cerr);
    ProgramContext ctx = NewContext(home);
    Recognise(file, ReadRosterInput(file), ctx, prompts);
    std::cout << ctx.RosterMonthName << ctx.RosterYearText << "\n";
    return kExitDone;
}

// What every command that opens the program folder's data shares: the station tables, the
// settings, the log and the answers of the command line.
struct Program {
    fs::path home;
    CliAnswers answers;
    StationTables tables;
    // The three code lists joined by NUL bytes and compared with TablesText() before saving. The
    // separators keep "ABC" followed by an empty list apart from "AB" followed by "C".
    std::string loadedTables;  // the three tables as loaded, to write them only when changed
    IniSettingsStore settings;
    DiagnosticLog log;
    // prompts and corrector keep references to `answers` and `tables`, so they are declared after
    // them. A copy of a Program would still point at the original's members.
    CliPrompts prompts;
    CliCorrector corrector;
    // Members are destroyed in reverse order of declaration, so `files` is released before `lock`,
    // as the comment on `files` says.
    std::unique_ptr<FolderLock> lock;   // the folder's, for a command that writes
    std::unique_ptr<FolderLock> files;  // the files lock, released before `lock`

    // The corrector gets stopAtEnd, so a year's walk over invalid fields ends the command with
    // exit 3 once they are listed. A table load failure stops with exit 1. A settings file that
    // could not be read is only reported here; Label refuses it later if the tax year would come
    // from it.
    Program(const Args& args, const fs::path& folder)
        : home(folder),
          answers(AnswersFrom(args)),
          log(DiagnosticLog::FromEnvironment(folder)),
          prompts(answers, std::cerr),
          corrector(answers, tables, true) {
        try {
            tables = LoadStationTables(home);
        } catch (const std::exception& e) {
            throw CliStop(kExitFailed, std::string(e.what()) + " in " + home.string() + ".");
        }
        // Taken right after loading, so any station filed by --unknown-station during the run
        // shows up as a difference.
        loadedTables = TablesText();
        if (auto problem = settings.LoadProblem()) std::cerr << ForTerminal(*problem) << "\n";
    }

    std::string TablesText() const {
        return tables.UKCodes() + '\0' + tables.SHCodes() + '\0' + tables.LHCodes();
    }

    // Commands that write take the folder's lock, finish what a stopped writer left and keep
    // the files to themselves for their run (readers wait for it; it waits for readers).
    // Commands that only read share the files, and never take the lock a writer holds.
    void Lock(bool writing) {
        // Readers get the shared files lock and a report from ReadProgramFolder of what it found
        // of an interrupted save. A save still half done by the folder's holder is reported, not
        // treated as an error.
        if (!writing) {
            FolderRead read = ReadProgramFolder(home);
            files = std::move(read.lock);
            Tell(read.recovery);
            if (read.stoppedSaveLeft)
                std::cerr << "A save of the Venquil that has this folder open stopped half way; "
                             "its months are shown as they stand until it saves again.\n";
            return;
        }
        // Writers take the folder lock first and the files second, and recovery runs only once
        // both are held. A folder held by another Venquil stops with exit 1 and the lock's
        // message.
        LockAttempt attempt = LockProgramFolder(home);
        if (!attempt.lock) throw CliStop(kExitFailed, attempt.message);
        lock = std::move(attempt.lock);
        files = HoldProgramFolderFiles(home);
        Tell(RecoverProgramFolder(home));
    }

    // A recovery that met a problem stops the command with exit 1 before any year is opened; a
    // save it finished is only noted on stderr.
    static void Tell(const FolderRecovery& r) {
        if (!r.problem.empty()) throw CliStop(kExitFailed, r.problem);
        if (r.finishedSave) std::cerr << "A save that was interrupted earlier has been finished.\n";
    }

    // The tax year a command works on: --tax-year, else the stored setting, else today's.
    std::string Label(const Args& args, std::optional<std::string> label) {
        // --tax-year overrides any `label` the caller offers, such as the one csv and ics derive
        // from --month.
        if (auto it = args.options.find("--tax-year"); it != args.options.end()) label = it->second;
        if (!label) {
            // Today's year in place of a stored one the file could not give would be the
            // wrong year, silently.
            if (settings.LoadProblem())
                throw CliStop(kExitFailed,
                              "Give the tax year with --tax-year, such as --tax-year 10-11.");
            std::string word;
            // StoredTaxYearLabel may fill `word` with a note about the stored setting, which goes
            // to stderr. The label is checked below either way.
            label = StoredTaxYearLabel(settings, NewContext(home), word);
            if (!word.empty()) std::cerr << ForTerminal(word) << "\n";
        }
        // A stored label, or one derived from a month, is checked as strictly as one typed, and a
        // bad one stops with exit 2.
        RequireTaxYearLabel(*label);
        return *label;
    }
};

// Work a stopped run left waits for the desktop program; it must not wait unseen.
void SayLeftoverWork(const WindowlessYear& year) {
    // The message goes to stderr and does not change the exit code. LeftoverWorkText names the
    // months, and is empty when none wait.
    if (const std::string months = year.session->LeftoverWorkText(); !months.empty())
        std::cerr << ForTerminal("Unsaved work from an earlier run waits for " + months +
                                 ": open tax year " + year.ctx.TaxYearLabel +
                                 " in Venquil to restore or discard it, or run venquil-cli "
                                 "unsaved --tax-year " +
                                 year.ctx.TaxYearLabel + " --restore (or --discard).")
                  << "\n";
}

// A program folder opened on one tax year, as the desktop program opens it, without windows.
struct YearSession : WindowlessYear {
    // Each YearSession gets a fresh context from NewContext plus the Program's shared tables,
    // settings, prompts, corrector and log. The year's questions and invalid fields therefore go
    // through the same objects as the rest of the command.
    YearSession(Program& p, const std::string& label)
        : WindowlessYear(NewContext(p.home), label, p.tables, p.settings, p.prompts, p.corrector,
                         p.log) {
        SayLeftoverWork(*this);
    }
};

// listIndex counts the session's month list from 0, and MonthOfListIndex turns it into the
// calendar month whose totals are read. The line holds the list caption, then the UK and Non-UK
// totals, separated by tabs.
std::string TotalsLine(const Session& s, int listIndex) {
    const MonthTotals& t = s.TotalsOf(MonthOfListIndex(listIndex));
    return s.MonthList()[listIndex] + "\t" + t.uk + "\t" + t.nonUk;
}

// At most the first `shown` lines of a list, then how many more there are.
void PrintList(std::ostream& out, const std::vector<std::string>& lines, size_t shown = 10) {
    // With 13 lines and shown at 10, the first ten are printed, then "... and 3 more."
    for (size_t i = 0; i < lines.size() && i < shown; ++i) out << ForTerminal(lines[i]) << "\n";
    if (lines.size() > shown) out << "... and " << lines.size() - shown << " more.\n";
}

// Lists problems by their text only; their kind is not shown.
void PrintList(std::ostream& out, const std::vector<Problem>& problems, size_t shown = 10) {
    std::vector<std::string> lines;
    for (const Problem& p : problems) lines.push_back(p.text);
    PrintList(out, lines, shown);
}

// import writes, so it takes the folder lock. Program loads the folder's data before any roster is
// read. With no paths the command stops with exit 2 before anything is opened.
int ImportCommand(const Args& args, const fs::path& home) {
    if (args.positional.empty())
        throw CliStop(kExitUsage, "import needs one or more roster files or folders.");
    Program program(args, home);
    program.Lock(true);
    RosterBatch batch(NewContext(home), program.tables, program.settings, program.prompts,
                      program.corrector, program.log);
    // Without --tax-year, the batch's taxYear stays as RosterBatch set it. With it, Label returns
    // the option's value after checking it.
    if (args.options.count("--tax-year")) batch.taxYear = program.Label(args, std::nullopt);
    // Called before each roster, so every invalid-field line the corrector writes names that file
    // and its month.
    batch.beforeRoster = [&](const fs::path& file, const std::string& monthYear) {
        program.corrector.SetRoster(file.string(), monthYear);
    };
    // Each year the batch opens reports its leftover work the way YearSession does.
    batch.yearOpened = SayLeftoverWork;
    // Station codes filed with --unknown-station are kept before any month is saved, so
    // that a failure here leaves every saved month as it was.
    batch.beforeSave = [&]() -> Outcome<> {
        // Nothing is written when no code was added to the tables during the batch.
        if (program.TablesText() == program.loadedTables) return Outcome<>();
        try {
            SaveStationTables(program.tables, home);
        } catch (const std::exception& e) {
            // The failure is returned as an Unwritable problem rather than thrown, so the batch
            // reports it as a save that did not happen.
            return Problem{ProblemKind::Unwritable,
                           std::string("the station tables could not be written.  ") + e.what()};
        }
        return Outcome<>();
    };
    std::vector<fs::path> paths(args.positional.begin(), args.positional.end());
    const BatchResult r = ImportRosterBatch(batch, paths);

    // Every outcome except Imported ends with exit 1. The problem lists go to stderr, cut to ten
    // lines by PrintList.
    switch (r.outcome) {
        case BatchOutcome::Unreadable:
            std::cerr << "Nothing was imported: "
                      << (r.problems.size() == 1 ? "this file" : "these files")
                      << " could not be read:\n";
            PrintList(std::cerr, r.problems);
            return kExitFailed;
        case BatchOutcome::NotExtracted:
            std::cerr << "Nothing was imported:\n";
            PrintList(std::cerr, r.problems);
            return kExitFailed;
        case BatchOutcome::NothingImported:
            std::cerr << "No roster was imported.\n";
            PrintList(std::cerr, r.skipped);
            return kExitFailed;
        case BatchOutcome::NothingSaved:
            // Only the first problem's text is shown.
            throw CliStop(kExitFailed, "Nothing was imported: " + r.problems.front().text);
        case BatchOutcome::NotSavedWhole: {
            // What was saved but is not yet sure (steps left for the next run, a flush the
            // system did not confirm) is told as it is, apart from what was not saved.
            std::vector<Problem> failed, unsure;
            // Unfinished and Unconfirmed problems are separated from the rest. The rest are listed
            // under the "not saved whole" heading; these follow without a heading.
            for (const Problem& p : r.problems)
                (p.kind == ProblemKind::Unfinished || p.kind == ProblemKind::Unconfirmed ? unsure
                                                                                         : failed)
                    .push_back(p);
            if (!failed.empty()) {
                std::cerr << "The import was not saved whole:\n";
                PrintList(std::cerr, failed);
            }
            PrintList(std::cerr, unsure);
            std::string saved;
            // savedYears {"10-11", "11-12"} gives "Saved tax years: 10-11, 11-12."
            for (const auto& label : r.savedYears) saved += (saved.empty() ? "" : ", ") + label;
            std::cerr << (saved.empty() ? "No tax year was saved."
                                        : "Saved tax years: " + saved + ".")
                      << "\n";
            return kExitFailed;
        }
        case BatchOutcome::Imported:
            break;
    }
    // The import report is the command's result, so it goes to stdout. The wording follows the
    // count: 1 gives "1 roster for the following month".
    if (!r.imported.empty()) {
        const std::string plural = r.imported.size() == 1 ? "" : "s";
        std::string report = "Venquil found and imported " + std::to_string(r.imported.size()) +
                             " roster" + plural + " for the following month" + plural + ":\n\n";
        for (const std::string& m : r.imported) report += m + "\n";
        std::cout << ForTerminal(report);
    }
    if (!r.unchanged.empty()) {
        // A blank line separates this list from the imported one only when that one was printed.
        std::string report = std::string(r.imported.empty() ? "" : "\n") +
                             "Left unchanged, their roster being the one on file:\n\n";
        for (const std::string& m : r.unchanged) report += m + "\n";
        std::cout << ForTerminal(report);
    }
    // Skipped files are reported on stderr but leave the exit code at 0.
    if (!r.skipped.empty()) {
        std::cerr << "Skipped " << r.skipped.size() << " file" << (r.skipped.size() == 1 ? "" : "s")
                  << ":\n";
        PrintList(std::cerr, r.skipped);
    }
    return kExitDone;
}

// The desktop program's question about the work a stopped run left, answered as the
// command line asked; every other question goes to the command line's own prompts.
class LeftoverAnswer : public Prompts {
public:
    // `inner` is held by reference, so the wrapped prompts must outlive this object.
    LeftoverAnswer(Prompts& inner, Answer answer) : inner_(inner), answer_(answer) {}
    Answer MessageBox(std::string_view text, Buttons buttons, Icon icon,
                      std::string_view title) override {
        // Only a Yes/No box titled exactly "Unsaved Changes..." gets the fixed answer. The same
        // title with other buttons, and every other question, goes to `inner_`.
        if (title == "Unsaved Changes..." && buttons == Buttons::YesNo) return answer_;
        return inner_.MessageBox(text, buttons, icon, title);
    }
    std::optional<std::string> InputBox(std::string_view prompt, std::string_view title,
                                        std::string_view defaultText) override {
        return inner_.InputBox(prompt, title, defaultText);
    }
    CorrectionReply GetData(int row, std::string_view caption, std::string_view message,
                            std::string_view defaultText) override {
        return inner_.GetData(row, caption, message, defaultText);
    }
    StationType AskStationType(std::string_view code) override {
        return inner_.AskStationType(code);
    }
    // Silent, as in CliPrompts; the call is not forwarded.
    void Beep() override {}

private:
    Prompts& inner_;
    Answer answer_;
};

// unsaved [--tax-year L] [--restore|--discard]: the work a stopped run left in a tax year,
// named, or restored and saved, or discarded, as the desktop program offers it.
int UnsavedCommand(const Args& args, const fs::path& home) {
    // With neither flag the command only names the months, and it takes the writing lock only when
    // it will restore or discard.
    const bool restore = args.options.count("--restore") != 0;
    const bool discard = args.options.count("--discard") != 0;
    if (restore && discard)
        throw CliStop(kExitUsage, "unsaved takes --restore or --discard, not both.");
    Program program(args, home);
    program.Lock(restore || discard);
    const std::string label = program.Label(args, std::nullopt);
    std::string months;
    {
        // Opened only to read which months hold leftover work. Its block ends before the year is
        // opened again with the fixed answer.
        const WindowlessYear plain(NewContext(home), label, program.tables, program.settings,
                                   program.prompts, program.corrector, program.log);
        months = plain.session->LeftoverWorkText();
    }
    // When nothing waits the command succeeds with exit 0, and the note goes to stderr.
    if (months.empty()) {
        std::cerr << "No unsaved work waits in tax year " << label << ".\n";
        return kExitDone;
    }
    if (!restore && !discard) {
        std::cout << ForTerminal(months) << "\n";
        std::cerr << ForTerminal("Restore it with venquil-cli unsaved --tax-year " + label +
                                 " --restore, or discard it with --discard.")
                  << "\n";
        return kExitDone;
    }
    // Yes restores and No discards when the reopened year asks about the leftover work. That year
    // gets this wrapper in place of the plain prompts.
    LeftoverAnswer answer(program.prompts, restore ? Answer::Yes : Answer::No);
    WindowlessYear year(NewContext(home), label, program.tables, program.settings, answer,
                        program.corrector, program.log, true);
    Session& s = *year.session;
    if (discard) {
        // After a discard, the session's failures decide the result: any failure is listed and
        // ends the command with exit 1.
        if (!s.Failures().empty()) {
            PrintList(std::cerr, s.Failures());
            return kExitFailed;
        }
        std::cout << ForTerminal("Discarded the unsaved work of " + months + ".") << "\n";
        return kExitDone;
    }
    // Rows kept by a run that stopped are checked like any edit before they are saved.
    std::string restored;
    // Walks the twelve list positions. Each month with a working copy or a new roster is selected,
    // ShowNonUKProportion(false) is called on it, and its caption is added to the report.
    for (int i = 0; i < 12; ++i) {
        const int m = MonthOfListIndex(i);
        if (!s.MonthHasWorkingCopy(m) && !s.MonthHasNewRoster(m)) continue;
        s.SelectMonth(i);
        s.ShowNonUKProportion(false);
        restored += (restored.empty() ? "" : ", ") + s.MonthList()[i];
    }
    const SaveResult saved = s.SaveToDisk();
    // A save that is not whole ends with exit 1 before anything is printed on stdout.
    if (!saved.complete) {
        std::cerr << "The unsaved work could not be saved whole:\n";
        PrintList(std::cerr, saved.problems);
        return kExitFailed;
    }
    std::cout << ForTerminal(restored.empty()
                                 ? "Nothing could be restored."
                                 : "Restored and saved the unsaved work of " + restored + ".")
              << "\n";
    // A complete save in which no month was restored still ends with exit 1.
    return restored.empty() ? kExitFailed : kExitDone;
}

// months and summary only read: they share the folder's files and open the year from its stored
// data.
int MonthsCommand(const Args& args, const fs::path& home, bool summary) {
    Program program(args, home);
    program.Lock(false);
    YearSession y(program, program.Label(args, std::nullopt));
    const Session& s = *y.session;
    // --json prints the year's figures and nothing else, for months and summary alike.
    if (args.options.count("--json")) {
        std::cout << YearFiguresJson(s.Context().TaxYearLabel, s.YearTotals());
        return kExitDone;
    }
    for (int i = 0; i < 12; ++i) std::cout << TotalsLine(s, i) << "\n";
    if (summary) {
        // Indexed by calendar month with January at 0, unlike the list order of the lines printed
        // above.
        std::array<std::string, 12> uk, nonUk;
        for (int m = 1; m <= 12; ++m) {
            uk[m - 1] = s.TotalsOf(m).uk;
            nonUk[m - 1] = s.TotalsOf(m).nonUk;
        }
        // SummaryYearTotal totals each column's twelve texts, and the proportion panel follows as
        // the last line.
        std::cout << "Total\t" << SummaryYearTotal(uk) << "\t" << SummaryYearTotal(nonUk) << "\n";
        std::cout << s.ProportionPanel() << "\n";
    }
    return kExitDone;
}

// "April 10" -> calendar month and two-digit year; month 0 when it is not of that form.
std::pair<int, std::string> ParseMonthYear(const std::string& text) {
    // rfind takes the last space. "April 10" splits into "April" and "10". "April 2010" fails on
    // the year's length and "April10" on the missing space; both give {0, ""}.
    const size_t space = text.rfind(' ');
    const int month = space == std::string::npos ? 0 : MonthFromName(text.substr(0, space));
    const std::string year = space == std::string::npos ? "" : text.substr(space + 1);
    if (month == 0 || year.size() != 2 || !AllDigits(year)) return {0, ""};
    return {month, year};
}

// Splits at commas, trims spaces at both ends of each item and drops empty items. " April 10, ,May
// 10," gives "April 10" and "May 10". Only the pdf command of the drawing build calls it.
[[maybe_unused]] std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    // The "<=" gives the text after the last comma its turn, even when that text is empty. An
    // empty input runs once and yields nothing.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string item = text.substr(start, comma - start);
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        while (!item.empty() && item.back() == ' ') item.pop_back();
        if (!item.empty()) items.push_back(item);
        start = comma + 1;
    }
    return items;
}

int CsvCommand(const Args& args, const fs::path& home) {
    const auto it = args.options.find("--month");
    if (it == args.options.end())
        throw CliStop(kExitUsage, "csv needs --month, such as --month \"April 10\".");
    const std::string& wanted = it->second;
    // "April 10": the month names its own tax year unless --tax-year says otherwise.
    const auto [month, year] = ParseMonthYear(wanted);
    // The month's form is checked before the program folder is opened, so a bad --month stops with
    // exit 2 without touching the folder.
    if (month == 0)
        throw CliStop(kExitUsage, "--month is a month and two-digit year, such as \"April 10\".");
    Program program(args, home);
    program.Lock(false);
    // The month's own tax year is the default offered to Label, so "April 10" opens that April's
    // year unless --tax-year names another.
    YearSession y(program, program.Label(args, TaxYearLabelOfMonth(
                                                   month, static_cast<int>(LeadingNumber(year)))));
    Session& s = *y.session;
    // The caption is rebuilt from MonthName and the two digits, then looked up in the year's month
    // list. A month outside the chosen year stops with exit 2.
    const auto entry = std::find(s.MonthList().begin(), s.MonthList().end(),
                                 std::string(MonthName(month)) + " " + year);
    if (entry == s.MonthList().end())
        throw CliStop(kExitUsage,
                      wanted + " is not a month of tax year " + y.ctx.TaxYearLabel + ".");
    s.SelectMonth(static_cast<int>(entry - s.MonthList().begin()));
    // A month without extract data is not an error: exit 0, with nothing written to stdout or to
    // -o.
    if (ShowsNoExtractData(s.ExtractGrid())) {
        std::cerr << "No Extract Data\n";
        return kExitDone;
    }
    if (auto out = args.options.find("-o"); out != args.options.end()) {
        // With -o, ExportScheduleCsv writes the Export file; without it, the same bytes go to
        // stdout.
        ExportScheduleCsv(s.ScheduleGrid(), out->second);
    } else {
        std::cout << ScheduleCsv(s.ScheduleGrid());
    }
    return kExitDone;
}

// Where a command says what it wrote: standard output, unless the file itself went there.
std::ostream& ReportFor(const std::string& out) {
    // When -o names standard output, stdout is kept for the file's bytes, so the "Wrote" line goes
    // to stderr instead.
    return IsStandardOutput(out) ? std::cerr : std::cout;
}

// ics (--month "April 10" | --tax-year L) -o FILE.ics: the duties of that month, or of every
// month of the tax year, as a calendar file.
int IcsCommand(const Args& args, const fs::path& home) {
    // -o is required and checked first, and --month and --tax-year exclude each other. Both checks
    // stop with exit 2 before the folder is opened.
    const auto out = args.options.find("-o");
    if (out == args.options.end()) throw CliStop(kExitUsage, "ics needs -o FILE.ics.");
    const auto monthOption = args.options.find("--month");
    if (monthOption != args.options.end() && args.options.count("--tax-year"))
        throw CliStop(kExitUsage, "ics takes either --month or --tax-year, not both.");
    std::optional<std::string> label;
    // 0 means every month of the tax year; otherwise it holds the calendar month --month names.
    int only = 0;
    if (monthOption != args.options.end()) {
        const auto [month, year] = ParseMonthYear(monthOption->second);
        if (month == 0)
            throw CliStop(kExitUsage,
                          "--month is a month and two-digit year, such as \"April 10\".");
        only = month;
        label = TaxYearLabelOfMonth(month, static_cast<int>(LeadingNumber(year)));
    }
    Program program(args, home);
    program.Lock(false);
    YearSession y(program, program.Label(args, label));
    std::vector<std::string> problems;
    // Problems the calendar meets are listed on stderr but do not stop it.
    const CalendarFile calendar = CalendarOfYear(*y.session, only, &problems);
    PrintList(std::cerr, problems);
    const std::string what = only != 0 ? monthOption->second : "tax year " + y.ctx.TaxYearLabel;
    // The file is written even with no events; only a write failure stops the command, with exit
    // 1.
    try {
        WriteOutputFile(out->second, calendar.text);
    } catch (const std::exception& e) {
        throw CliStop(kExitFailed, std::string(e.what()) + "  Nothing was written.");
    }
    if (calendar.events == 0)
        std::cerr << ForTerminal(what + " has no duties: the calendar holds no events.") << "\n";
    ReportFor(out->second) << ForTerminal("Wrote " + std::to_string(calendar.events) + " event" +
                                          (calendar.events == 1 ? "" : "s") + " of " + what +
                                          " to " + out->second)
                           << "\n";
    return kExitDone;
}

#ifndef VENQUIL_CLI_PDF

// The folders where venquil-cli-pdf may be: beside this program, as built, and the
// installed program's library folder.
std::vector<fs::path> PdfProgramCandidates() {
    // Reads /proc/self/exe as a link to find this program's own file. If it cannot be read the
    // list is empty, and PdfCommand reports venquil-cli-pdf as not installed. /usr/bin/venquil-cli
    // gives /usr/bin/venquil-cli-pdf, then /usr/libexec/venquil/venquil-cli-pdf.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path folder = self.parent_path();
    return {folder / "venquil-cli-pdf",
            folder.parent_path() / "libexec" / "venquil" / "venquil-cli-pdf"};
}

// Runs the command in venquil-cli-pdf, in this process's place: its output, messages and
// exit status are the command's. The program folder goes with it, since the other program
// lives elsewhere.
int PdfCommand(const Args&, int, char** argv, const fs::path& home) {
    // Output still in cout's buffer would be lost when execv replaces the process, so it is
    // flushed first.
    std::cout.flush();
    ::setenv("VENQUIL_HOME", home.c_str(), 1);
    for (const fs::path& program : PdfProgramCandidates()) {
        // Candidates that are not executable are skipped, and the first executable one is started.
        if (::access(program.c_str(), X_OK) != 0) continue;
        ::execv(program.c_str(), argv);
        // execv returns only when it fails, so reaching this line means the start failed, and
        // errno says why.
        throw CliStop(kExitFailed, "venquil-cli: cannot start " + program.string() + ": " +
                                       SystemReason(errno) + ".");
    }
    // Reached when no candidate is executable, including when none could be listed.
    throw CliStop(
        kExitFailed,
        "venquil-cli: the pdf and evidence commands need venquil-cli-pdf, which is not installed "
        "beside venquil-cli.");
}

#else

// Pages are drawn with Qt's text engine; no display is needed. Qt's own notes about the
// session it runs in are not the user's business; its errors are.
std::unique_ptr<QGuiApplication> StartDrawing(int& argc, char** argv) {
    // The offscreen platform is chosen unless QT_QPA_PLATFORM is already set, so pages can be
    // drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only critical and fatal messages reach stderr; debug, info and warning messages are dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "venquil-cli: " << text.toLocal8Bit().constData() << "\n";
    });
    // argc is taken by reference because QGuiApplication keeps a reference to it, so it must
    // outlive the app. main's argc does.
    return std::make_unique<QGuiApplication>(argc, argv);
}

// In the drawing build, every pdf option is checked before the folder is opened and Qt is started,
// so usage errors (exit 2) need neither.
int PdfCommand(const Args& args, int argc, char** argv, const fs::path& home) {
    const auto out = args.options.find("-o");
    if (out == args.options.end() || out->second.empty())
        throw CliStop(kExitUsage, "pdf needs -o FILE, the PDF file to write.");
    const bool all = args.options.count("--all") > 0;
    const auto monthsOption = args.options.find("--months");
    const bool summary = args.options.count("--summary") > 0;
    const bool yearPage = args.options.count("--year-page") > 0;
    if (all && monthsOption != args.options.end())
        throw CliStop(kExitUsage, "pdf takes either --months or --all, not both.");
    // Something must be asked for; --summary or --year-page on its own prints no month.
    if (!all && monthsOption == args.options.end() && !summary && !yearPage)
        throw CliStop(kExitUsage,
                      "pdf needs --months, --all, --summary or --year-page: there is nothing to "
                      "print.");

    Program program(args, home);
    program.Lock(false);
    YearSession y(program, program.Label(args, std::nullopt));
    Session& s = *y.session;

    std::vector<int> months;
    // --all takes every calendar month from 1 to 12. Months without a schedule are then left out
    // without being named.
    if (all) {
        for (int m = 1; m <= 12; ++m) months.push_back(m);
    } else if (monthsOption != args.options.end()) {
        for (const std::string& item : SplitList(monthsOption->second)) {
            const auto [month, year] = ParseMonthYear(item);
            const std::string caption = month ? std::string(MonthName(month)) + " " + year : "";
            // Each item must be a month of the opened tax year. The first that is not stops the
            // whole command with exit 2, before anything is drawn.
            if (month == 0 || std::find(s.MonthList().begin(), s.MonthList().end(), caption) ==
                                  s.MonthList().end())
                throw CliStop(kExitUsage, "\"" + item + "\" is not a month of tax year " +
                                              y.ctx.TaxYearLabel + ", such as \"April 10\".");
            // A month named twice is printed once.
            if (std::find(months.begin(), months.end(), month) == months.end())
                months.push_back(month);
        }
        // Printed in calendar order, as the print preview prints.
        std::sort(months.begin(), months.end());
    }

    // Started only after the arguments and months are checked, and kept alive until the pages are
    // written.
    const std::unique_ptr<QGuiApplication> app = StartDrawing(argc, argv);

    YearSchedules schedules = CollectSchedules(s, months);
    for (const std::string& line : schedules.problems) std::cerr << ForTerminal(line) << "\n";
    std::vector<std::string> missing;
    // With --all a missing month is not reported as left out; with --months it is.
    for (const std::string& m : schedules.missing)
        if (!all) missing.push_back(m);
    std::unique_ptr<QTextDocument> summaryDocument;
    if (summary) summaryDocument = BuildSummaryDocument(SummaryValuesOf(s));
    std::optional<YearGlance> year;
    if (yearPage) year = GlanceOfYear(s);
    // With nothing to print the command ends with exit 1 and lists the months without a schedule.
    if (schedules.grids.empty() && !summaryDocument && !year) {
        std::cerr << "Nothing was written: tax year " << y.ctx.TaxYearLabel
                  << " has no schedule for the months asked for.\n";
        PrintList(std::cerr, schedules.missing);
        return kExitFailed;
    }
    std::vector<std::string> problems;
    // The year page is attached after the pack is made, pointing into `year`, which lives until
    // the command returns.
    PdfPack pack = MakePdfPack(s, schedules, summaryDocument.get());
    if (year) pack.year = &*year;
    // Each printing error is collected as "source: what" instead of stopping the write.
    WritePdfPack(pack, out->second, [&](const std::string& source, const std::string& what) {
        problems.push_back(source + ": " + what);
    });
    // "Wrote 2 months and the summary", "Wrote 2 months, the summary and the year at a glance"
    std::vector<std::string> parts;
    // Builds the report's parts in order: the month count, then the summary, then the year page.
    if (!schedules.grids.empty() || (!summaryDocument && !year))
        parts.push_back(std::to_string(schedules.grids.size()) + " month" +
                        (schedules.grids.size() == 1 ? "" : "s"));
    if (summaryDocument) parts.push_back("the summary");
    if (year) parts.push_back("the year at a glance");
    std::string wrote;
    for (size_t i = 0; i < parts.size(); ++i)
        wrote += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    ReportFor(out->second) << "Wrote " << wrote << " to " << ForTerminal(out->second) << "\n";
    if (!missing.empty()) {
        std::cerr << "Left out, no schedule:\n";
        PrintList(std::cerr, missing, 12);
    }
    // Printing errors end with exit 1, even though the line about what was written has already
    // been printed.
    if (!problems.empty()) {
        std::cerr << "Printing errors:\n";
        PrintList(std::cerr, problems);
        return kExitFailed;
    }
    return kExitDone;
}

// evidence writes one PDF pack of the tax year and only reads the folder. Qt is started after the
// year is opened.
int EvidenceCommand(const Args& args, int argc, char** argv, const fs::path& home) {
    const auto out = args.options.find("-o");
    if (out == args.options.end() || out->second.empty())
        throw CliStop(kExitUsage, "evidence needs -o FILE.pdf, the PDF file to write.");
    Program program(args, home);
    program.Lock(false);
    YearSession y(program, program.Label(args, std::nullopt));
    const std::unique_ptr<QGuiApplication> app = StartDrawing(argc, argv);
    EvidencePack pack = CollectEvidence(*y.session, EvidenceTimestamp());
    // When the pack's rank is empty it is taken from the stored settings.
    if (pack.rank.empty()) pack.rank = GetText(program.settings, settings_keys::kRank);
    for (const std::string& line : pack.problems) std::cerr << ForTerminal(line) << "\n";
    // A year with no schedule in any month writes nothing and ends with exit 1.
    if (!pack.HasAnySchedule())
        throw CliStop(kExitFailed, "Nothing was written: tax year " + y.ctx.TaxYearLabel +
                                       " has no schedule for any month.");
    std::vector<std::string> problems;
    const int pages = WriteEvidencePack(pack, out->second,
                                        [&](const std::string& source, const std::string& what) {
                                            problems.push_back(source + ": " + what);
                                        });
    ReportFor(out->second) << "Wrote the evidence pack of tax year " << y.ctx.TaxYearLabel << " ("
                           << pages << " pages) to " << ForTerminal(out->second) << "\n";
    if (const std::vector<std::string> missing = pack.MonthsWithoutSchedule(); !missing.empty()) {
        std::cerr << "No schedule, named as such in the pack:\n";
        PrintList(std::cerr, missing, 12);
    }
    // Months whose files differ from their last save are listed but still included, and they turn
    // a success into exit 5.
    const std::vector<std::string> unverified = pack.UnverifiedMonths();
    if (!unverified.empty()) {
        std::cerr << "The files of these months are not as Venquil last saved them; the pack "
                     "says so on its cover and their pages:\n";
        PrintList(std::cerr, unverified, 12);
    }
    if (!problems.empty()) {
        std::cerr << "Printing errors:\n";
        PrintList(std::cerr, problems);
        return kExitFailed;
    }
    // Printing errors (exit 1) take precedence over unverified months (exit 5).
    return unverified.empty() ? kExitDone : kExitUnverified;
}

#endif  // VENQUIL_CLI_PDF

// backup writes, so it takes the folder lock. BackUpData runs through a year session on the label
// Label chooses.
int BackupCommand(const Args& args, const fs::path& home) {
    Program program(args, home);
    program.Lock(true);
    YearSession y(program, program.Label(args, std::nullopt));
    const BackupResult r = y.session->BackUpData();
    // A partial backup reports how many files were copied and which failed, and ends with exit 1.
    if (!r.failed.empty()) {
        std::cerr << "The backup to " << ForTerminal(y.ctx.strBackup)
                  << " is not complete: " << r.copied << " file" << (r.copied == 1 ? "" : "s")
                  << " copied, " << r.failed.size() << " could not be copied:\n";
        PrintList(std::cerr, r.failed);
        return kExitFailed;
    }
    std::cout << "Backed up " << r.copied << " file" << (r.copied == 1 ? "" : "s") << " to "
              << ForTerminal(y.ctx.strBackup) << "\n";
    return kExitDone;
}

// save-rosters only reads the folder, so it shares the files. The rosters are taken from the
// folder above the year's edit path.
int SaveRostersCommand(const Args& args, const fs::path& home) {
    if (args.positional.size() != 1)
        throw CliStop(kExitUsage, "save-rosters takes one folder DIR.");
    Program program(args, home);
    program.Lock(false);
    YearSession y(program, program.Label(args, std::nullopt));
    std::vector<std::string> failed;
    SaveRostersAsText(y.session->Paths().strEditPath.parent_path(), args.positional[0],
                      program.prompts, &failed);
    // Result messages that SaveRostersAsText showed through the prompts are collected in `results`
    // and printed on stdout in order.
    for (const std::string& r : program.prompts.results) std::cout << ForTerminal(r) << "\n";
    if (!failed.empty()) {
        std::cerr << "These rosters could not be saved:\n";
        PrintList(std::cerr, failed);
        return kExitFailed;
    }
    return kExitDone;
}

}  // namespace

// One try block covers argument parsing and every command, so a CliStop thrown anywhere ends the
// process with its code and message.
int main(int argc, char** argv) {
    try {
        fs::path home;
        const Args args = ParseArgs(argc, argv, home);
        // With no command at all the usage is printed and the exit code is 2.
        if (args.command.empty()) throw CliStop(kExitUsage, kUsage);
        // "recognize" is accepted as another spelling of "recognise".
        if (args.command == "recognise" || args.command == "recognize")
            return RecogniseCommand(args, home);
        if (args.command == "extract") return Extraction(args, home, false);
        if (args.command == "schedule") return Extraction(args, home, true);
        if (args.command == "import") return ImportCommand(args, home);
        if (args.command == "months") return MonthsCommand(args, home, false);
        if (args.command == "summary") return MonthsCommand(args, home, true);
        if (args.command == "csv") return CsvCommand(args, home);
        // In the plain build PdfCommand starts venquil-cli-pdf in this process's place; in the
        // drawing build it draws the pages itself.
        if (args.command == "pdf") return PdfCommand(args, argc, argv, home);
#ifdef VENQUIL_CLI_PDF
        if (args.command == "evidence") return EvidenceCommand(args, argc, argv, home);
#else
        // The plain build hands evidence over the same way as pdf, with the command line
        // unchanged.
        if (args.command == "evidence") return PdfCommand(args, argc, argv, home);
#endif
        if (args.command == "ics") return IcsCommand(args, home);
        if (args.command == "backup") return BackupCommand(args, home);
        if (args.command == "unsaved") return UnsavedCommand(args, home);
        if (args.command == "save-rosters") return SaveRostersCommand(args, home);
        throw CliStop(kExitUsage, "Unknown command " + args.command + ".\n" + kUsage);
    } catch (const CliStop& stop) {
        // A newline is added only when the message does not already end in one, so the usage text
        // is not followed by an empty line. An empty message prints just a newline.
        std::cerr << stop.what()
                  << (stop.what()[0] && stop.what()[std::string(stop.what()).size() - 1] == '\n'
                          ? ""
                          : "\n");
        return stop.code;
    } catch (const std::exception& e) {
        std::cerr << "venquil-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}
