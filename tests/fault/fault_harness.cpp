// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fault_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "store/month_files.h"
#include "store/save_journal.h"

// The process environment, which ChildEnvironment walks to build each child's own.
extern char** environ;

namespace venquil::fault {

namespace {

// A healthy run takes a few tens of milliseconds; a process still alive after this long
// is stuck and is stopped so that the test can report it and go on.
constexpr auto kWatchdog = std::chrono::seconds(30);

// Set by Lab::Get before Build starts any child; ChildEnvironment reads it for every child started
// after that.
fs::path g_root;  // the lab's folder: the children's HOME and settings file live there

// Reads the whole file in binary; a missing or unreadable file yields an empty string, so callers
// cannot tell absence from an empty file.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates and rewrites the file; binary mode writes the bytes unchanged.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// getline splits on '\n': a trailing newline adds no empty last line, an empty line inside the
// text is kept, and any '\r' stays on its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The children's environment: ours without anything that could steer venquil-cli or the
// shim, plus a settings file and HOME inside the test's folder so that no run reads or
// writes the user's own settings.
std::vector<std::string> ChildEnvironment(const Env& extra) {
    // Copies each NAME=value entry except those that could redirect the child; the name is the
    // text before the first '='.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // rfind(prefix, 0) == 0 is a starts-with test, so every inherited VENQUIL_ variable is
        // dropped, including any shim settings the parent holds; the test's own come back only
        // through `extra`.
        if (name.rfind("VENQUIL_", 0) == 0 || name == "LD_PRELOAD" || name == "HOME" ||
            name == "XDG_CONFIG_HOME")
            continue;
        env.push_back(entry);
    }
    // Pushed after the filtered copy, so these three always point inside the lab's folder.
    env.push_back("VENQUIL_SETTINGS=" + (g_root / "settings.ini").string());
    env.push_back("HOME=" + g_root.string());
    env.push_back("XDG_CONFIG_HOME=" + (g_root / "config").string());
    // Extra entries go last; for the names filtered above, they are the only definitions the child
    // sees.
    for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
    return env;
}

// Says which clean year one file of a month matches. New is tried before old, so a file equal in
// both years reads as new: if both years lack the file and it is still absent, the result is
// "missing (as in new)".
std::string Component(const std::optional<std::string>& now, const std::optional<std::string>& a,
                      const std::optional<std::string>& b) {
    if (now == b) return now ? "new" : "missing (as in new)";
    if (now == a) return now ? "old" : "missing (as in old)";
    if (!now) return "missing";
    // Otherwise only the size is reported, e.g. a 512-byte file matching neither gives "neither
    // old nor new (512 bytes)".
    return "neither old nor new (" + std::to_string(now->size()) + " bytes)";
}

}  // namespace

// ---- processes ----------------------------------------------------------------------------

std::string CliResult::Describe() const {
    // Hung is checked first because a watchdog kill also leaves signal 9; a signal of 0 means the
    // process exited, so exitCode then carries its status.
    if (hung) return "hung (stopped by the watchdog)";
    if (signal) return "killed by signal " + std::to_string(signal);
    return "exit " + std::to_string(exitCode);
}

Process::Process(const fs::path& home, const std::vector<std::string>& args, const Env& extraEnv,
                 const fs::path& scratch, const std::string& tag)
    : outPath_(scratch / (tag + ".out")), errPath_(scratch / (tag + ".err")) {
    // The program folder always comes first, so every run targets `home` whatever `args` hold.
    std::vector<std::string> argv = {VENQUIL_CLI, "--home", home.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // The char* pointers point into argv and env, which outlive the posix_spawn call below.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env = ChildEnvironment(extraEnv);
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin comes from /dev/null so the child cannot wait on input; stdout and stderr go to
    // truncated files that Wait reads back.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    // pid_ stays -1 when the spawn fails; Wait then returns a default CliResult (exit -1) and the
    // destructor does nothing.
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ <= 0) ADD_FAILURE() << "cannot start " << VENQUIL_CLI;
}

// A process never waited for is killed and reaped here, so leaving scope leaves neither a running
// child nor a zombie.
Process::~Process() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

// Only sends the signal; the process is reaped by a later Wait or by the destructor.
void Process::Kill() {
    if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
}

CliResult Process::Wait() {
    CliResult run;
    if (pid_ <= 0) return run;
    int status = 0;
    // The watchdog period is counted from the call to Wait, not from the start of the process.
    const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
    for (;;) {
        // WNOHANG polls, so the deadline can be checked between polls; a return of 0 means the
        // child is still running.
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (done < 0 && errno != EINTR) {
            run.hung = true;  // lost track of it: treat as the worst case
            reaped_ = true;
            return run;
        }
        // Past the deadline the child is killed and reaped with a blocking wait, so status then
        // holds SIGKILL and Describe reports hung.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            run.hung = true;
            break;
        }
        // Polling every 200 microseconds keeps the delay after a short run small.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    reaped_ = true;
    // Only one of these holds for a status, so exitCode stays -1 for a signalled child and signal
    // stays 0 for one that exited.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    // The stream files are read only after the child has been reaped and its writes to them are
    // over.
    run.out = ReadBytes(outPath_);
    run.err = ReadBytes(errPath_);
    return run;
}

CliResult RunCli(const fs::path& home, const std::vector<std::string>& args, const Env& extraEnv,
                 const fs::path& scratch) {
    // With the default tag, each RunCli in one scratch folder overwrites cli.out and cli.err; Wait
    // reads them before returning, so runs made one after another each get their own output.
    Process p(home, args, extraEnv, scratch);
    return p.Wait();
}

// ---- what is on disk ----------------------------------------------------------------------

Snapshot TakeSnapshot(const fs::path& home) {
    // A home without a User folder gives an empty snapshot.
    Snapshot snap;
    const fs::path user = home / "User";
    std::error_code ec;
    if (!fs::is_directory(user, ec)) return snap;
    // Errors end the walk through ec instead of throwing, so an unreadable subtree shortens the
    // snapshot.
    for (auto it = fs::recursive_directory_iterator(user, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path rel = fs::relative(it->path(), user);
        std::string ext = rel.extension().string();
        // The extension is lowercased so .ROS and .ros count alike; the key keeps the folder and
        // stem, e.g. User/12-13/0412.ros gives "12-13/0412".
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        const std::string key = (rel.parent_path() / rel.stem()).generic_string();
        if (ext == ".ros") {
            snap.months[key].roster = ReadBytes(it->path());
        } else if (ext == ".ext") {
            snap.months[key].extract = ReadBytes(it->path());
        } else {
            // Everything else, such as working copies or temporaries, is listed by its relative
            // path.
            snap.others.push_back(rel.generic_string());
        }
    }
    // Listed in one order whatever order the folder gives them in (months' logs are here).
    std::sort(snap.others.begin(), snap.others.end());
    return snap;
}

std::string Verdict::Text() const {
    // e.g. "3 old, 9 new of 13 months", followed by one indented line per problem.
    std::string text = std::to_string(oldMonths) + " old, " + std::to_string(newMonths) +
                       " new of " + std::to_string(months) + " months";
    for (const std::string& p : problems) text += "\n  " + p;
    return text;
}

std::string Verdict::LeftoverText() const {
    std::string text;
    // At most four names, then a count: seven files give the first four and " and 3 more"; no
    // files give an empty string.
    for (size_t i = 0; i < leftoverFiles.size() && i < 4; ++i)
        text += (i ? ", " : "") + leftoverFiles[i];
    if (leftoverFiles.size() > 4)
        text += " and " + std::to_string(leftoverFiles.size() - 4) + " more";
    return text;
}

// ---- rosters ------------------------------------------------------------------------------

bool IsDutyDayLine(const std::string& line) {
    // Needs more than three characters, so "05 " alone is not a duty day line; the casts keep
    // isdigit defined for bytes above 127.
    return line.size() > 3 && isdigit(static_cast<unsigned char>(line[0])) &&
           isdigit(static_cast<unsigned char>(line[1])) && line[2] == ' ';
}

std::string RosterFor(const std::string& sampleApril, int month, int year, bool revised) {
    static const char* const kAbbr[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2012 is a leap year, 2013 is not, so February 2013 has 28 days. `month` must
    // be 1 to 12 or the tables are read out of range.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);

    // The month is recognised by its key "01Mmm"; the year stands twelve characters after it.
    const std::string samplePeriod = "01Apr-30Apr 2012";
    const std::string abbr = kAbbr[month - 1];
    // The end day is capped at 30, the sample's last day: February 2013 gives "01Feb-28Feb 2013",
    // June and July 2012 both give an end of 30.
    const std::string period =
        "01" + abbr + "-" + std::to_string(std::min(days, 30)) + abbr + " " + std::to_string(year);
    std::string text = sampleApril;
    // Only the first occurrence of the sample period is replaced.
    const size_t at = text.find(samplePeriod);
    if (at == std::string::npos) {
        ADD_FAILURE() << "the sample roster has no period line \"" << samplePeriod << "\"";
        // The unchanged sample is returned and the test is marked failed; Build's HasFailure
        // assertion stops on that before any import.
        return text;
    }
    text.replace(at, samplePeriod.size(), period);

    // Drop the duty days the month does not have (the sample runs to the 30th).
    std::string kept;
    size_t start = 0;
    // Walks the text one line at a time, keeping each line's newline, so the result keeps the
    // sample's line endings; a last line without a newline is kept as it is.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        // For February 2013 (28 days) the lines of days 29 and 30 are dropped; lines that are not
        // duty days always stay.
        if (!IsDutyDayLine(line) || std::stoi(line.substr(0, 2)) <= days) kept += line;
        start = end;
    }

    // Each duty string is replaced at its first occurrence only; if one is missing the test fails
    // and the roster is returned with only the changes made before it.
    if (revised) {
        // A duty of the 2nd (which an April roster gives to the previous March) and one of
        // the 14th.
        for (const auto& [duty, moved] :
             {std::pair<std::string, std::string>{"3100 MAN 0630", "3100 MAN 0625"},
              {"MAN 0640 ALC", "MAN 0650 ALC"}}) {
            const size_t d = kept.find(duty);
            if (d == std::string::npos) {
                ADD_FAILURE() << "the sample roster has no duty \"" << duty << "\" to revise";
                return kept;
            }
            kept.replace(d, duty.size(), moved);
        }
    }
    return kept;
}

// ---- the lab ------------------------------------------------------------------------------

namespace {
// Where the lab lives: memory (/dev/shm) when there is one. Every save fsyncs its files and
// folders, which on a disk makes a run ten times slower; what is tested here is what the
// program leaves behind when it is killed or a call fails, which the shim decides and not the
// device. VENQUIL_FAULT_TMPDIR names another place.
fs::path LabBase() {
    // A non-empty VENQUIL_FAULT_TMPDIR wins over both defaults; /dev/shm is used only when it is a
    // directory the process may write into and enter.
    if (const char* dir = std::getenv("VENQUIL_FAULT_TMPDIR"); dir && *dir) return dir;
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}
}  // namespace

// Once built, the lab is kept for the rest of the program; a failed build returns nullptr and
// leaves lab empty, so a later call builds again in a new folder.
Lab* Lab::Get() {
    static std::unique_ptr<Lab> lab;
    if (lab) return lab.get();
    std::unique_ptr<Lab> fresh(new Lab());
    // mkdtemp replaces the trailing XXXXXX in place, so pattern then names the created folder.
    std::string pattern = (LabBase() / "venquil-fault-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a temporary folder";
        return nullptr;
    }
    // g_root must be set before Build, whose imports are the first children started.
    fresh->root_ = g_root = pattern;
    fresh->Build();
    // fresh goes out of scope on this return, and ~Lab removes the half-built folder unless
    // VENQUIL_FAULT_KEEP is set.
    if (::testing::Test::HasFatalFailure()) return nullptr;  // its destructor clears up
    lab = std::move(fresh);
    return lab.get();
}

Lab::~Lab() {
    std::error_code ec;
    // Only the presence of VENQUIL_FAULT_KEEP is tested, so any value, even "0", keeps the folder.
    if (!root_.empty() && !std::getenv("VENQUIL_FAULT_KEEP")) fs::remove_all(root_, ec);
}

// A folder left by an earlier call with the same name is removed first, so each call starts from
// an identical copy of year A; the program folder is Root()/name/home.
fs::path Lab::FreshHomeWithYearA(const std::string& name) const {
    const fs::path dir = root_ / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    fs::copy(yearA_, dir / "home", fs::copy_options::recursive);
    return dir / "home";
}

std::vector<std::string> Lab::ImportB() const {
    // The same arguments every time, naming the revised rosters that Build wrote.
    return {"import", rostersB_.string(), "--tax-year", kTaxYear, "--yes"};
}

Env Lab::ShimEnv(const fs::path& home) const {
    // The shim watches only the User tree, where TakeSnapshot looks; ChildEnvironment strips any
    // inherited LD_PRELOAD, so the shim is loaded only when this Env is passed.
    return {{"LD_PRELOAD", VENQUIL_FAULT_SHIM}, {"VENQUIL_FAULT_DIR", (home / "User").string()}};
}

long Lab::Count(const fs::path& home, const std::vector<std::string>& args,
                const std::string& calls, const fs::path& scratch, CliResult* run) const {
    // The count file is removed first so that a count left by an earlier run is never read as this
    // run's.
    const fs::path countFile = scratch / "count";
    std::error_code ec;
    fs::remove(countFile, ec);
    Env env = ShimEnv(home);
    env.push_back({"VENQUIL_FAULT_CALL", calls});
    env.push_back({"VENQUIL_FAULT_COUNT", countFile.string()});
    *run = RunCli(home, args, env, scratch);
    std::istringstream in(ReadBytes(countFile));
    long count = -1;
    in >> count;
    return count;
}

// The counting run must itself be a clean import, exiting 0 and leaving every month as in year B,
// so the count describes a complete save.
long Lab::CountCalls(const std::string& calls, const fs::path& scratch) const {
    const fs::path home = FreshHomeWithYearA("count");
    CliResult run;
    const long count = Count(home, ImportB(), calls, scratch, &run);
    EXPECT_EQ(run.exitCode, 0) << "the counting run (" << calls << ") failed: " << run.err;
    // Check runs `months` after the count has been read, and without the shim, so its calls are
    // not counted.
    const Verdict v = Check(home, scratch);
    EXPECT_TRUE(v.AllNew()) << "the counting run (" << calls
                            << ") did not save year B: " << v.Text();
    return count;
}

std::vector<std::string> Lab::TraceCalls(const std::string& calls, const fs::path& scratch,
                                         fs::path* home) const {
    *home = FreshHomeWithYearA("trace");
    const fs::path trace = scratch / "trace";
    std::error_code ec;
    // The old trace is removed so its lines cannot be read back when this run writes none.
    fs::remove(trace, ec);
    Env env = ShimEnv(*home);
    env.insert(env.end(), {{"VENQUIL_FAULT_CALL", calls}, {"VENQUIL_FAULT_TRACE", trace.string()}});
    const CliResult run = RunCli(*home, ImportB(), env, scratch);
    EXPECT_EQ(run.exitCode, 0) << "the tracing run (" << calls << ") failed: " << run.err;
    return Lines(ReadBytes(trace));
}

void Lab::Build() {
    const char* seedText = std::getenv("VENQUIL_FAULT_SEED");
    // Without VENQUIL_FAULT_SEED the seed is drawn and masked to 31 bits so it fits a non-negative
    // int; atoi gives 0 for text that is not a number.
    seed_ = seedText ? std::atoi(seedText) : static_cast<int>(std::random_device{}() & 0x7fffffff);
    random_.seed(static_cast<unsigned>(seed_));

    const fs::path source = VENQUIL_SOURCE_DIR;
    const std::string sample = ReadBytes(source / "data" / "rosters" / "roster-april-2012.txt");
    // An ASSERT returns from Build only, which is why Get checks HasFatalFailure after calling it.
    ASSERT_FALSE(sample.empty()) << "no sample roster in " << source;

    // Twelve months of the tax year 12-13 in two versions.
    const fs::path rostersA = root_ / "rosters-a";
    rostersB_ = root_ / "rosters-b";
    fs::create_directories(rostersA);
    fs::create_directories(rostersB_);
    for (int i = 0; i < 12; ++i) {
        // i = 0 gives (3+0)%12+1 = 4 (April) and i = 11 gives (3+11)%12+1 = 3 (March), so the
        // files run from 2012-04.txt to 2013-03.txt.
        const int month = (3 + i) % 12 + 1;  // April first
        const int year = month >= 4 ? 2012 : 2013;
        char name[32];
        std::snprintf(name, sizeof name, "%04d-%02d.txt", year, month);
        WriteBytes(rostersA / name, RosterFor(sample, month, year, false));
        WriteBytes(rostersB_ / name, RosterFor(sample, month, year, true));
    }
    // RosterFor reports with ADD_FAILURE, which is not fatal; this turns any such failure into a
    // fatal stop before the imports.
    ASSERT_FALSE(::testing::Test::HasFailure());

    // Year A: a new program folder with the default tables, March 2012 saved in the tax year
    // before (an April import adds its first days there) and the first version saved.
    yearA_ = root_ / "year-a";
    fs::create_directories(yearA_);
    for (const char* table : {"Codes.txt", "UKCodes.txt", "SHCodes.txt", "LHCodes.txt"})
        fs::copy_file(source / "data" / table, yearA_ / table);
    fs::create_directories(root_ / "scratch");
    const fs::path march = root_ / "march-2012.txt";
    WriteBytes(march, RosterFor(sample, 3, 2012, false));
    // March 2012 goes into 11-12 first, so the year-A import can add its first April days there
    // and the year-B import must change March 12 too, which the checks below require.
    const CliResult importMarch =
        RunCli(yearA_, {"import", march.string(), "--tax-year", "11-12"}, {}, root_ / "scratch");
    ASSERT_EQ(importMarch.exitCode, 0) << "importing March 2012 failed: " << importMarch.err;
    const CliResult importA = RunCli(yearA_, {"import", rostersA.string(), "--tax-year", kTaxYear},
                                     {}, root_ / "scratch");
    ASSERT_EQ(importA.exitCode, 0) << "importing year A failed: " << importA.err;
    a_ = TakeSnapshot(yearA_);
    const CliResult monthsA =
        RunCli(yearA_, {"months", "--tax-year", kTaxYear}, {}, root_ / "scratch");
    ASSERT_EQ(monthsA.exitCode, 0) << monthsA.err;
    monthsA_ = Lines(monthsA.out);

    // Year B: one clean import of the revised rosters over year A.
    const fs::path reference = FreshHomeWithYearA("year-b");
    const CliResult importB = RunCli(reference, ImportB(), {}, root_ / "scratch");
    ASSERT_EQ(importB.exitCode, 0) << "importing year B over year A failed: " << importB.err;
    b_ = TakeSnapshot(reference);
    const CliResult monthsB =
        RunCli(reference, {"months", "--tax-year", kTaxYear}, {}, root_ / "scratch");
    ASSERT_EQ(monthsB.exitCode, 0) << monthsB.err;
    monthsB_ = Lines(monthsB.out);

    // Every month of the year is saved in both versions and the versions can be told apart,
    // or the checks below could not see a lost or mixed month; so is the March before.
    const MonthFiles& marchA = a_.months["11-12/0312"];
    const MonthFiles& marchB = b_.months["11-12/0312"];
    ASSERT_TRUE(marchA.extract && marchB.extract) << "March 12 has no saved extract";
    ASSERT_NE(marchA.extract, marchB.extract) << "the April import did not change March 12";
    int taxYearMonths = 0;
    for (const auto& [key, files] : b_.months) {
        // Keys outside 12-13, such as March 12, are skipped here; March was checked above.
        if (key.rfind(std::string(kTaxYear) + "/", 0) != 0) continue;
        ++taxYearMonths;
        // a_.months[key] inserts an empty entry when year A lacks the month, and the assertion
        // then fails on its absent files.
        const MonthFiles& old = a_.months[key];
        ASSERT_TRUE(files.roster && files.extract && old.roster && old.extract)
            << key << " is not saved in both versions";
        // Both files of every month must differ between the years, so a month left at A can never
        // pass as B or the reverse.
        ASSERT_NE(files.roster, old.roster) << key;
        ASSERT_NE(files.extract, old.extract) << key;
    }
    ASSERT_EQ(taxYearMonths, 12);
    // Check compares the first twelve lines of a later `months` with these, index by index.
    ASSERT_EQ(monthsA_.size(), 12u);
    ASSERT_EQ(monthsB_.size(), 12u);
}

Verdict Lab::Check(const fs::path& home, const fs::path& scratch) const {
    Verdict v;
    // What a user meets next is Venquil opening the folder: it finishes a save that was
    // stopped before it shows anything. The files are judged after that, as they are then.
    const CliResult months = RunCli(home, {"months", "--tax-year", kTaxYear}, {}, scratch);
    // Taken after `months` has run, so any save it finished is already on disk.
    const Snapshot now = TakeSnapshot(home);
    // The keys of A, B and now together, so a month missing from the result and a month neither
    // year has are both judged.
    std::map<std::string, bool> keys;
    for (const auto* s : {&a_, &b_, &now})
        for (const auto& [key, files] : s->months) keys[key] = true;
    for (const auto& [key, unused] : keys) {
        const auto find = [&key](const Snapshot& s) {
            const auto it = s.months.find(key);
            return it == s.months.end() ? MonthFiles{} : it->second;
        };
        // find gives an empty MonthFiles for a month a snapshot lacks, so a month absent from both
        // now and B counts as new.
        const MonthFiles n = find(now), a = find(a_), b = find(b_);
        ++v.months;
        // B is tried first, so a month equal in both years counts as new.
        if (n == b) {
            ++v.newMonths;
        } else if (n == a) {
            ++v.oldMonths;
        } else {
            v.problems.push_back(key + ": roster " + Component(n.roster, a.roster, b.roster) +
                                 ", extract " + Component(n.extract, a.extract, b.extract));
        }
        // A month saved with its new roster keeps the old one as one version, byte for
        // byte; a month still old keeps none.
        const bool replaced = n == b && n != a && a.roster && b.roster && *a.roster != *b.roster;
        const std::vector<RosterVersion> versions = RosterVersions(home / "User" / (key + ".ros"));
        // The number of kept versions must be 1 when replaced and 0 otherwise; the single version
        // must hold A's roster bytes.
        if (versions.size() != (replaced ? 1u : 0u)) {
            v.problems.push_back(key + ": " + std::to_string(versions.size()) +
                                 " kept versions of its roster, not " + (replaced ? "1" : "0"));
        } else if (replaced && ReadBytes(versions[0].path) != *a.roster) {
            v.problems.push_back(key + ": the kept version is not the roster it replaced");
        }
    }
    for (const std::string& other : now.others) {
        const auto held = [&other](const Snapshot& s) {
            return std::find(s.others.begin(), s.others.end(), other) != s.others.end();
        };
        // A file is a leftover only when neither clean year has a file at that relative path;
        // names are compared, not contents.
        if (!held(a_) && !held(b_)) v.leftoverFiles.push_back(other);
    }
    v.leftovers = static_cast<int>(v.leftoverFiles.size());
    for (const std::string& file : v.leftoverFiles) {
        std::string ext = fs::path(file).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        // Each leftover counts once, an .edt of any case as a working copy and anything else as a
        // temporary, so workingCopies plus temporaries equals leftovers.
        ++(ext == ".edt" ? v.workingCopies : v.temporaries);
    }

    // The month list shows each month as A or B shows it.
    if (months.exitCode != 0) {
        v.problems.push_back("`months` afterwards: " + months.Describe() + ": " +
                             LastLines(months.err, 3));
    } else {
        const std::vector<std::string> lines = Lines(months.out);
        // Only the first twelve lines are compared, each against A or B on its own; a missing line
        // reads as "(no line)", which matches neither, and lines past the twelfth are ignored.
        for (size_t i = 0; i < 12; ++i) {
            const std::string line = i < lines.size() ? lines[i] : "(no line)";
            if (line != monthsA_[i] && line != monthsB_[i])
                v.problems.push_back("`months` afterwards shows \"" + line + "\", neither \"" +
                                     monthsA_[i] + "\" nor \"" + monthsB_[i] + "\"");
        }
    }
    return v;
}

Verdict Lab::AfterNextWriter(const fs::path& home, const fs::path& scratch,
                             std::string* writer) const {
    // The command's result is only described, not judged; Check then reads the folder as it does
    // after any disturbed run.
    const CliResult backup = RunCli(home, {"backup", "--tax-year", kTaxYear}, {}, scratch);
    *writer = "`backup` " + backup.Describe();
    return Check(home, scratch);
}

// ---- traces -------------------------------------------------------------------------------

long JournalRename(const std::vector<std::string>& renames, const fs::path& home) {
    // The journal's path followed by a tab, the trace's field separator, so a longer path that
    // begins with the journal's does not match.
    const std::string journal = SaveJournalPath(home / "User").string() + "\t";
    for (const std::string& line : renames)
        if (line.find(journal) != std::string::npos) return std::stol(line);
    return 0;
}

std::string LastTraceLine(const fs::path& trace) {
    const std::vector<std::string> lines = Lines(ReadBytes(trace));
    return lines.empty() ? "" : lines.back();
}

std::string FirstInjection(const fs::path& trace) {
    for (const std::string& line : Lines(ReadBytes(trace)))
        if (line.find("\tinjected ") != std::string::npos) return line;
    return "";
}

std::string LastLines(const std::string& text, int count) {
    const std::vector<std::string> lines = Lines(text);
    // Empty text gives "(nothing)" rather than an empty string, so a report never ends blank.
    if (lines.empty()) return "(nothing)";
    // e.g. five lines and a count of 3 give "... | line3 | line4 | line5"; a count at or above the
    // number of lines shows them all without the prefix.
    const size_t from = lines.size() > static_cast<size_t>(count) ? lines.size() - count : 0;
    std::string out = from ? "... | " : "";
    for (size_t i = from; i < lines.size(); ++i) out += (i > from ? " | " : "") + lines[i];
    return out;
}

}  // namespace venquil::fault
