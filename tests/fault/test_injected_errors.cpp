// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A file operation of an import fails as a full disk, a failing device, a read-only mount or
// a missing permission makes it fail: for every operation of each kind, one run in which that
// operation (the Nth of its kind in the User tree) fails; and a disk that fills up at the Nth
// write and stays full. Afterwards no saved month may be changed unless the whole month was
// replaced by the new version; success (exit 0) means every month is the new version;
// anything else is reported on stderr with the system's reason.

#include <cstring>
#include <iostream>
#include <set>
#include <sstream>

#include "fault_harness.h"

namespace venquil::fault {
namespace {

struct InjectedError {
    const char* name;
    int value;
};
constexpr InjectedError kErrors[] = {
    {"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EROFS", EROFS}, {"EACCES", EACCES}};

struct FaultCase {
    const char* name;
    const char* calls;          // the shim's VENQUIL_FAULT_CALL
    bool sticky = false;        // every call from the Nth on fails
    const InjectedError* only;  // this error every time; nullptr: a random one of kErrors
};
constexpr FaultCase kCases[] = {
    {"open", "open", false, nullptr},     {"write", "write", false, nullptr},
    {"fsync", "fsync", false, nullptr},   {"rename", "rename", false, nullptr},
    {"unlink", "unlink", false, nullptr}, {"full_disk", "write", true, &kErrors[0]},
};

// A line that gives `reason` and that `text` holds twice, or "": a failure told once.
std::string RepeatedLine(const std::string& text, const std::string& reason) {
    std::istringstream in(text);
    std::set<std::string> seen;
    for (std::string line; std::getline(in, line);)
        if (line.find(reason) != std::string::npos && !seen.insert(line).second) return line;
    return "";
}

// The line of `text` that holds `needle`.
std::string LineWith(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) return line;
    return "";
}

// `text` without the lines that tell of a month's record of its last save that could not be
// read as the year opened: a true notice about that month, not a failure of the import.
std::string WithoutRecordNotices(const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find("(its record ") == std::string::npos) kept += line + "\n";
    return kept;
}

void PrintTo(const FaultCase& fault, std::ostream* os) {
    *os << fault.name;
}

class InjectedErrorTest : public FaultTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(InjectedErrorTest, LeavesEachMonthWholeAndReportsWhatWasNotDone) {
    const FaultCase& fault = GetParam();
    const std::string kind = fault.name;
    const fs::path scratch = lab_->Root() / ("inject-" + kind);
    fs::create_directories(scratch);
    const long total = lab_->CountCalls(fault.calls, scratch);
    if (kind == "unlink" && total == 0) GTEST_SKIP() << "the import removes no file";
    ASSERT_GT(total, 0) << "the shim saw no " << fault.calls << " of the import";

    // Each N once; the error for it drawn at random (the seed is in the summary).
    std::uniform_int_distribution<size_t> pick(0, std::size(kErrors) - 1);
    int runs = 0, failed = 0, intact = 0, allNew = 0, notReached = 0, hangs = 0;
    int mendedByWriter = 0;
    Failures failures;
    for (long n = 1; n <= total; ++n) {
        const InjectedError& error = fault.only ? *fault.only : kErrors[pick(lab_->Random())];
        const fs::path home = lab_->FreshHomeWithYearA("inject-" + kind + "-run");
        const fs::path trace = scratch / "trace";
        std::error_code ec;
        fs::remove(trace, ec);
        Env env = lab_->ShimEnv(home);
        if (fault.sticky) env.push_back({"VENQUIL_FAULT_STICKY", "1"});
        env.insert(env.end(), {{"VENQUIL_FAULT_CALL", fault.calls},
                               {"VENQUIL_FAULT_NTH", std::to_string(n)},
                               {"VENQUIL_FAULT_ERRNO", error.name},
                               {"VENQUIL_FAULT_TRACE", trace.string()}});
        const CliResult run = RunCli(home, lab_->ImportB(), env, scratch);
        const Verdict v = lab_->Check(home, scratch);
        ++runs;
        const std::string injected = FirstInjection(trace);
        if (injected.empty()) ++notReached;
        if (v.Intact()) ++intact;
        if (v.AllNew()) ++allNew;
        if (run.exitCode != 0) ++failed;

        const std::string where = kind + " " + std::to_string(n) + "/" + std::to_string(total) +
                                  (fault.sticky ? " and every later one" : "") + " fails with " +
                                  error.name + " [" + injected + "]: " + run.Describe();
        const std::string reason = std::strerror(error.value);
        if (run.hung) {
            ++hangs;
            failures.Add(where);
        } else if (run.signal) {
            failures.Add(where + " (a crash): " + LastLines(run.err, 3));
        } else if (!v.Intact()) {
            std::string writer;
            const Verdict after = lab_->AfterNextWriter(home, scratch, &writer);
            if (after.Intact()) ++mendedByWriter;
            failures.Add(where + ", stderr: " + LastLines(run.err, 2) + "\n  " + v.Text() +
                         "\n  after the next writer (" + writer +
                         "): " + (after.Intact() ? "every month old or new" : after.Text()));
        } else if (run.exitCode == 0 && !v.AllNew()) {
            failures.Add(where + " (success reported), but " + v.Text() +
                         "; stderr: " + LastLines(run.err, 3));
        } else if (run.exitCode == 0 &&
                   WithoutRecordNotices(run.err).find(reason) != std::string::npos) {
            failures.Add(where + " (success reported), but stderr tells of the failure: " +
                         LineWith(run.err, reason));
        } else if (run.exitCode != 0 && run.err.find(reason) == std::string::npos) {
            failures.Add(where + ", but stderr does not give the reason \"" + reason +
                         "\": " + LastLines(run.err, 3));
        } else if (const std::string twice = RepeatedLine(run.err, reason);
                   std::string_view(fault.calls) == "write" && !twice.empty()) {
            // A write that failed is told once, however often it was tried.
            failures.Add(where + ", and stderr says twice: " + twice);
        } else if (run.err.find("They are still shown") != std::string::npos) {
            // The desktop program's words: a command shows nothing.
            failures.Add(where + ", and stderr speaks of what is shown: " +
                         LineWith(run.err, "still shown"));
        }
        if (hangs >= 3) break;  // stuck for good: report rather than wait on
    }

    const std::string summary =
        "fault injection [" + kind + "]: runs " + std::to_string(runs) + ", exit!=0 " +
        std::to_string(failed) + ", months intact " + std::to_string(intact) + "/" +
        std::to_string(runs) +
        " (of the others, whole again after the next writer: " + std::to_string(mendedByWriter) +
        "), all months new " + std::to_string(allNew) + ", fault not reached " +
        std::to_string(notReached) + ", failing runs " + std::to_string(failures.Count()) +
        ", seed " + std::to_string(lab_->Seed());
    std::cout << summary << std::endl;
    RecordProperty("summary", summary);
    EXPECT_EQ(failures.Count(), 0) << failures.Examples();
}

// A roster in a folder that the system fails to read (EIO on the first, second, ... open of
// that one file) fails the whole import, as it does when the file is named: nothing saved.
TEST_F(FaultTest, ARosterTheSystemFailsToReadFailsAFolderImport) {
    const fs::path scratch = lab_->Root() / "inject-roster-read";
    fs::create_directories(scratch);
    const fs::path inbox = scratch / "inbox";
    fs::remove_all(inbox);
    fs::copy(lab_->ImportB()[1], inbox);
    fs::path roster;
    for (const auto& e : fs::directory_iterator(inbox))
        if (roster.empty() || e.path() < roster) roster = e.path();
    const std::vector<std::string> args = {"import", inbox.string(), "--tax-year", Lab::kTaxYear,
                                           "--yes"};
    int reached = 0;
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("open " + std::to_string(n) + " of " + roster.filename().string());
        const fs::path home = lab_->FreshHomeWithYearA("inject-roster-read-run");
        const fs::path trace = scratch / "trace";
        std::error_code ec;
        fs::remove(trace, ec);
        const Env env = {
            {"LD_PRELOAD", VENQUIL_FAULT_SHIM}, {"VENQUIL_FAULT_DIR", roster.string()},
            {"VENQUIL_FAULT_CALL", "open"},     {"VENQUIL_FAULT_NTH", std::to_string(n)},
            {"VENQUIL_FAULT_ERRNO", "EIO"},     {"VENQUIL_FAULT_TRACE", trace.string()}};
        const CliResult run = RunCli(home, args, env, scratch);
        const Verdict v = lab_->Check(home, scratch);
        EXPECT_TRUE(v.Intact()) << v.Text();
        if (FirstInjection(trace).empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err;  // the file was read before the n-th open
            continue;
        }
        ++reached;
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("Input/output error"), std::string::npos) << run.err;
        EXPECT_EQ(v.oldMonths, v.months) << "a month was saved: " << run.out;
    }
    EXPECT_GE(reached, 1) << "the shim never saw the roster opened";
}

INSTANTIATE_TEST_SUITE_P(Kinds, InjectedErrorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace venquil::fault
