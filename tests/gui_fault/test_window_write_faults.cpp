// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Write errors under the desktop program's main window: saving the year, closing it with
// unsaved months, changing the tax year and importing captured rosters, each run once
// cleanly (tracing the program folder's file operations) and then once for each write,
// rename, flush (fsync, or a batch's syncfs) and open-for-write of the step, that one
// operation failing with ENOSPC or EIO through the fault library. Every run must tell the user with
// the system's reason, leave each saved file whole (the old or the new version), keep the window
// running, and save everything once the fault is gone, exactly as the clean run did.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace venquil::fault {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Spit(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The month files a stage kept, without the working copies (".edt": unsaved work, whose
// form is the program's own) and the temporary files (which none may leave: listed apart).
Files MonthFiles(const fs::path& stage, std::vector<std::string>* temporary = nullptr) {
    Files files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(stage, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".venquil-tmp-") != std::string::npos) {
            if (temporary) temporary->push_back(name);
        } else if (entry.path().extension() == ".log") {
            // A correction log says when each change was made: runs differ only in that.
            static const std::regex time("\"time\":\"[^\"]*\"");
            files[name] = std::regex_replace(Slurp(entry.path()), time, "\"time\":\"\"");
        } else if (entry.path().extension() != ".edt") {
            files[name] = Slurp(entry.path());
        }
    }
    return files;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string LastLine(const fs::path& path) {
    const std::vector<std::string> lines = Lines(Slurp(path));
    return lines.empty() ? std::string() : lines.back();
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n    " + line;
    return out;
}

// A program folder with the fixture station tables, the settings of a known user beside it.
struct Work {
    fs::path root, home, settings, out;

    explicit Work(const fs::path& at) : root(at) {
        fs::remove_all(root);
        home = root / "home";
        fs::create_directories(home / "User");
        for (const char* table : {"Codes.txt", "UKCodes.txt", "SHCodes.txt", "LHCodes.txt"})
            fs::copy_file(fs::path(VENQUIL_SOURCE_DIR) / "tests/fixtures/cli/home" / table,
                          home / table);
        settings = root / "settings.ini";
        Spit(settings,
             "[Settings]\nDisclaimer=True\n[User]\nNamecode=JSMIT\nFirstName=JOHN\n"
             "LastName=SMITH\n");
        out = root / "out";
    }
};

struct Child {
    int status = -1;  // exit status; -1 after a signal or the watchdog
    std::string describe;
};

// The scenario of `step` as a child process with the fault library preloaded; a child still
// running after the watchdog period (a dialog nobody answers) is killed and reported.
Child RunChild(const Work& work, const std::string& step,
               const std::vector<std::pair<std::string, std::string>>& fault) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("VENQUIL_", 0) != 0 && entry.rfind("LD_PRELOAD=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("LD_PRELOAD=" VENQUIL_FAULT_SHIM);
    env.push_back("VENQUIL_HOME=" + work.home.string());
    env.push_back("VENQUIL_SETTINGS=" + work.settings.string());
    env.push_back("VENQUIL_GUI_FAULT_STEP=" + step);
    env.push_back("VENQUIL_GUI_FAULT_OUT=" + work.out.string());
    env.push_back("VENQUIL_FAULT_DIR=" + work.home.string());
    for (const auto& [key, value] : fault) env.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string log = (work.root / "child.log").string();

    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        execve(self, argv, envp.data());
        _exit(127);
    }
    Child child;
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            child.describe = "hung (killed by the watchdog)";
            return child;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (WIFEXITED(status)) {
        child.status = WEXITSTATUS(status);
        child.describe = "exit " + std::to_string(child.status);
    } else {
        child.describe = "killed by signal " + std::to_string(WTERMSIG(status));
    }
    if (child.status != 0) child.describe += "\n" + Slurp(log);
    return child;
}

// One traced file operation: "N<TAB>function<TAB>path[<TAB>second path]<TAB>outcome".
struct Call {
    long n = 0;
    std::string function, path;
};

std::vector<Call> ReadTrace(const fs::path& trace) {
    std::vector<Call> calls;
    for (const std::string& line : Lines(Slurp(trace))) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
        if (fields.size() < 4) continue;
        calls.push_back({std::stol(fields[0]), fields[1], fields[2]});
    }
    return calls;
}

// The kind of failure a call stands for, or "" for calls no test fails (reads, removals).
std::string KindOf(const Call& call) {
    const std::string& f = call.function;
    if (f.rfind("write", 0) == 0 || f.rfind("pwrite", 0) == 0 || f.rfind("sendfile", 0) == 0 ||
        f == "copy_file_range")
        return "write";
    // syncfs is the one flush of a batch of files (util/files.h: FlushBatch).
    if (f == "fsync" || f == "fdatasync" || f == "syncfs") return "fsync";
    if (f.rfind("rename", 0) == 0) return "rename";
    // Every file the program writes is first written as a hidden temporary file.
    if ((f.rfind("open", 0) == 0 || f.rfind("creat", 0) == 0 || f.rfind("fopen", 0) == 0) &&
        call.path.find(".venquil-tmp-") != std::string::npos)
        return "open";
    return "";
}

const char* SystemText(const std::string& errnoName) {
    return std::strerror(errnoName == "ENOSPC" ? ENOSPC : EIO);
}

// Whether `path` of a run in `root` is the file `cleanPath` of the clean run in `cleanRoot`:
// the same place below the run's folder, temporary names alike whatever their process and
// number.
bool SameFile(const std::string& path, const std::string& cleanPath, const fs::path& root,
              const fs::path& cleanRoot) {
    static const std::regex unique("\\.venquil-tmp-[0-9]+-[0-9]+");
    auto below = [](const std::string& p, const fs::path& r) {
        const std::string prefix = r.string() + "/";
        const std::string rest = p.rfind(prefix, 0) == 0 ? p.substr(prefix.size()) : p;
        return std::regex_replace(rest, unique, ".venquil-tmp-N");
    };
    return below(path, root) == below(cleanPath, cleanRoot);
}

class WindowWriteFaultTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WindowWriteFaultTest, EveryFailingWriteIsToldAndLosesNoMonth) {
    const std::string step = GetParam();
    const fs::path base =
        fs::temp_directory_path() / ("venquil-gui-fault-" + std::to_string(getpid()) + "-" + step);

    // The clean run, traced.
    Work clean(base / "clean");
    const fs::path trace = base / "trace.txt";
    const Child cleanRun = RunChild(clean, step, {{"VENQUIL_FAULT_TRACE", trace.string()}});
    ASSERT_EQ(cleanRun.status, 0) << cleanRun.describe;
    ASSERT_EQ(LastLine(clean.out / "state.txt"), "closed=1");
    const Files cleanFinal = MonthFiles(clean.out / "final");
    const std::string cleanAfter = Slurp(clean.out / "figures-after.txt");
    ASSERT_TRUE(cleanFinal.count("0510.ext") && cleanFinal.count("0610.ext") &&
                cleanFinal.count("0710.ext"))
        << "the clean run saved no June or July";
    for (const std::string& message : Lines(Slurp(clean.out / "step-messages.txt")))
        EXPECT_EQ(message.find("could not"), std::string::npos) << message;

    std::vector<Call> targets;
    long begins = 0, ends = 0;
    for (const Call& call : ReadTrace(trace)) {
        if (call.path.ends_with("/.step-begins")) begins = call.n;
        if (call.path.ends_with("/.step-ends")) ends = call.n;
        if (begins && !ends && call.n > begins && !KindOf(call).empty()) targets.push_back(call);
    }
    ASSERT_GT(ends, begins);
    ASSERT_FALSE(targets.empty()) << "the step wrote nothing";

    int runs = 0;
    for (const Call& target : targets) {
        const std::string kind = KindOf(target);
        const std::string error = runs % 2 == 0 ? "ENOSPC" : "EIO";
        ++runs;
        SCOPED_TRACE(step + ": " + kind + " " + error + " at call " + std::to_string(target.n) +
                     " (" + target.function + " " + target.path + ")");
        // The failing call is found by its number in the clean run. Should a run number its
        // calls differently (the trace shows another call failed), it is run again: what is
        // checked is the failure of this call.
        Work work(base / "fault");
        const fs::path faultTrace = base / "fault-trace.txt";
        Child run;
        for (int attempt = 1;; ++attempt) {
            work = Work(base / "fault");
            fs::remove(faultTrace);
            run = RunChild(work, step,
                           {{"VENQUIL_FAULT_NTH", std::to_string(target.n)},
                            {"VENQUIL_FAULT_ERRNO", error},
                            {"VENQUIL_FAULT_TRACE", faultTrace.string()}});
            const std::vector<Call> calls = ReadTrace(faultTrace);
            const bool same = std::any_of(calls.begin(), calls.end(), [&](const Call& c) {
                return c.n == target.n && c.function == target.function &&
                       SameFile(c.path, target.path, work.root, clean.root);
            });
            if (same || attempt == 3) {
                EXPECT_TRUE(same) << "call " << target.n << " is another call in every run";
                break;
            }
            std::cout << "[ " << step << " ] call " << target.n
                      << " was another call in this run; run again\n";
        }
        ASSERT_EQ(run.status, 0) << run.describe;
        const std::vector<std::string> told = Lines(Slurp(work.out / "step-messages.txt"));

        // Told, with the system's reason. A flush of a folder after a rename is the one
        // failure that is no failure: the rename has happened.
        std::error_code ec;
        if (!(kind == "fsync" && fs::is_directory(target.path, ec))) {
            bool named = false;
            for (const std::string& m : told)
                named |= m.find(SystemText(error)) != std::string::npos;
            EXPECT_TRUE(named) << "no message gives \"" << SystemText(error) << "\":" << Join(told);
        }

        // On disk: every saved file whole, the old version or the new, and no temporary
        // file left.
        std::vector<std::string> temporary;
        const Files before = MonthFiles(work.out / "before");
        const Files fault = MonthFiles(work.out / "fault", &temporary);
        // A save stopped once its journal was written leaves what it staged (a month's new
        // log, March's new extract) for the next writer to finish; nothing else stays.
        std::erase_if(temporary, [](const std::string& name) {
            return name.ends_with(".venquil-tmp-save") || name.ends_with(".venquil-tmp-overlap");
        });
        EXPECT_TRUE(temporary.empty()) << Join(temporary);
        for (const auto& [name, bytes] : fault) {
            const bool old = before.count(name) && before.at(name) == bytes;
            const bool now = cleanFinal.count(name) && cleanFinal.at(name) == bytes;
            EXPECT_TRUE(old || now) << name << " is neither the old file nor the new one";
        }

        // In the window: the month shown as before the step or as after the clean step.
        if (step != "capture") {
            const std::string after = Slurp(work.out / "figures-after.txt");
            EXPECT_TRUE(after == Slurp(work.out / "figures-before.txt") || after == cleanAfter)
                << after;
        }

        // The fault gone, a save and a close leave what the clean run left.
        EXPECT_EQ(LastLine(work.out / "state.txt"), "closed=1")
            << Join(Lines(Slurp(work.out / "recovery-messages.txt")));
        std::vector<std::string> leftInTheEnd;
        const Files final = MonthFiles(work.out / "final", &leftInTheEnd);
        EXPECT_TRUE(leftInTheEnd.empty()) << Join(leftInTheEnd);
        EXPECT_EQ(final.size(), cleanFinal.size());
        for (const auto& [name, bytes] : cleanFinal) {
            std::string got = final.count(name) ? final.at(name) : std::string();
            std::string want = bytes;
            if (step == "capture" && name.size() > 4 && name.ends_with(".log")) {
                // The capture is run again once the fault is gone, and reads the roster it
                // stored the first time once more: the log rightly has that second reading.
                static const std::regex reread("[^\n]*\"kind\":\"revert\"[^\n]*\n");
                got = std::regex_replace(got, reread, "");
                want = std::regex_replace(want, reread, "");
            }
            EXPECT_TRUE(final.count(name) && got == want) << name << " differs";
        }
        if (HasFailure()) break;  // the first failing call is enough to show the fault
    }
    std::cout << "[ " << step << " ] " << runs << " runs, one failing call each, of "
              << targets.size() << " writes, renames, fsyncs and opens for writing\n";
    if (!HasFailure()) fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(Steps, WindowWriteFaultTest,
                         ::testing::Values("save", "close", "taxyear", "capture"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace venquil::fault
