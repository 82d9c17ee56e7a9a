// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The online capture's rules on a recording browser window: which page is which, what is
// stored, how a capture starts and ends, and the addresses it opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "session/online_capture.h"
#include "support.h"

namespace venquil {
namespace {

namespace fs = std::filesystem;

// Tests drive OnlineCapture through its event entry points (Load, PageTimerTick, DocumentComplete,
// PageFailed, EndImportPressed) against a window that records each call instead of showing
// anything, then check the navigations, status labels and quit counts it left. The fixture builds
// each capture over a temporary program folder, scripted prompts and a TempRosterStore. Connection
// and update checks are lambdas, so each test chooses whether the site is reachable and whether an
// upgrade waits. Stored rosters are checked as numbered files under User/temp, read back byte for
// byte. RecordingWindow's fields are only logs and counters that the assertions read.
struct RecordingWindow : CaptureWindow {
    std::vector<std::string> navigated, labels;
    std::vector<int> sizes;
    int quits = 0, closes = 0, timerStops = 0;
    bool silent = false, browserShown = false, endImportEnabled = false;

    void Navigate(const std::string& address) override { navigated.push_back(address); }
    void SetSilent(bool s) override { silent = s; }
    void SetLabel(const std::string& text, int points) override {
        labels.push_back(text);
        sizes.push_back(points);
    }
    void ShowBrowser() override { browserShown = true; }
    void EnableEndImport() override { endImportEnabled = true; }
    void QuitAfterDots() override { ++quits; }
    void StopPageTimer() override { ++timerStops; }
    void CloseNow() override { ++closes; }
};

// Reads in binary so stored line ends such as \r\n come back unchanged; a file that cannot be
// opened yields an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stored-roster checks compare files with this text plus a closing \r\n, so the fixture is
// read unchanged in binary mode.
std::string Roster(const std::string& name) {
    std::ifstream in(fs::path(VENQUIL_SOURCE_DIR) / "tests" / "fixtures" / "cli" / name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OnlineCaptureTest : public ::testing::Test {
protected:
    // The last name holds an apostrophe, spaces and an ampersand so the pre-login check can show
    // each is percent-encoded.
    void SetUp() override {
        ctx.programFolder = dir.path();
        ctx.FirstName = "Anne";
        ctx.LastName = "O'Neil & Co";
        SetCurrentMonth(ctx, 4, 10);
    }
    // Each call builds a fresh capture on the fixture's shared context, prompts and store;
    // reachable answers canConnect for every address, upgrade is what checkForUpdate returns, and
    // updateChecks counts those calls so tests can show the check ran or was skipped.
    OnlineCapture Make(std::string strURL = "https://crewlink.example/statements",
                       bool reachable = true, bool upgrade = false) {
        OnlineCapture::Services services;
        services.canConnect = [reachable](const std::string&) { return reachable; };
        services.checkForUpdate = [this, upgrade] {
            ++updateChecks;
            return upgrade;
        };
        return OnlineCapture(ctx, prompts, store, {"https://www.venquil.co.uk/", strURL}, services);
    }
    // Path of the n-th stored roster; the storing test expects numbering from 1 with no gaps.
    fs::path Temp(int n) const { return dir.path() / "User" / "temp" / std::to_string(n); }

    test::TempDir dir;
    ProgramContext ctx;
    test::ScriptedPrompts prompts;
    TempRosterStore store;
    RecordingWindow window;
    int updateChecks = 0;
};

TEST_F(OnlineCaptureTest, StartOpensPreLoginThenChecksConnectionAndUpdateThenStatements) {
    OnlineCapture capture = Make();
    capture.Load(window);
    ASSERT_EQ(window.navigated.size(), 1u);
    // The names are data: every byte that could change the address is encoded.
    EXPECT_EQ(window.navigated[0],
              "https://www.venquil.co.uk/prelogin.php?username=Anne%20O%27Neil%20%26%20Co");
    // The first tick is what starts the sequence: the connecting label at 16 points, End Import
    // enabled, one update check, then navigation to the statements address.
    capture.PageTimerTick(window, "");
    EXPECT_EQ(window.labels.front(), "Connecting, Please Wait...");
    EXPECT_EQ(window.sizes.front(), 16);
    EXPECT_TRUE(window.endImportEnabled);
    EXPECT_EQ(updateChecks, 1);
    EXPECT_EQ(window.navigated.back(), "https://crewlink.example/statements");
    // Later ticks do not start it again.
    capture.PageTimerTick(window, "");
    EXPECT_EQ(updateChecks, 1);
    EXPECT_EQ(window.navigated.size(), 2u);
}

TEST_F(OnlineCaptureTest, NoConnectionOrAcceptedUpgradeQuitsWithoutStatements) {
    {
        // When unreachable, the capture quits before asking about updates, so updateChecks stays 0
        // and nothing is navigated.
        OnlineCapture capture = Make("https://crewlink.example/statements", false);
        capture.PageTimerTick(window, "");
        EXPECT_EQ(window.labels.back(), "Unable to connect.  Quitting browser");
        EXPECT_EQ(window.sizes.back(), 14);
        EXPECT_EQ(window.quits, 1);
        EXPECT_EQ(updateChecks, 0);
        EXPECT_TRUE(window.navigated.empty());
    }
    // A separate window keeps the first block's recorded quit from adding to this count.
    RecordingWindow upgrading;
    OnlineCapture capture = Make("https://crewlink.example/statements", true, true);
    capture.PageTimerTick(upgrading, "");
    EXPECT_TRUE(capture.UpdateReady());
    EXPECT_EQ(upgrading.labels.back(), "Preparing for upgrade.  Quitting browser");
    EXPECT_EQ(upgrading.quits, 1);
    EXPECT_TRUE(upgrading.navigated.empty());
}

TEST_F(OnlineCaptureTest, EmptyOrUnsafeStatementsAddress) {
    // An empty statements address falls back to currentstatements.php under the first base
    // address.
    OnlineCapture capture = Make("");
    capture.PageTimerTick(window, "");
    EXPECT_EQ(window.navigated.back(), "https://www.venquil.co.uk/currentstatements.php");
    EXPECT_EQ(capture.StatementsAddress(), "https://www.venquil.co.uk/currentstatements.php");
    // Plain http to another machine is never opened by the program itself.
    RecordingWindow other;
    // Plain http to a host other than loopback is treated like no connection: nothing opens and
    // the quitting label shows.
    OnlineCapture plain = Make("http://crewlink.example/statements");
    plain.PageTimerTick(other, "");
    EXPECT_TRUE(other.navigated.empty());
    EXPECT_EQ(other.labels.back(), "Unable to connect.  Quitting browser");
    struct Case {
        const char* address;
        bool allowed;
    } cases[] = {{"https://crewlink.example/x", true},
                 {"http://127.0.0.1:8080/x", true},
                 {"http://127.0.0.1/x", true},
                 {"http://crewlink.example/x", false},
                 {"http://127.0.0.1:80@evil.example/", false},
                 {"ftp://127.0.0.1/", false},
                 {"", false}};
    // Loopback http is allowed with or without a port, while a userinfo form whose real host is
    // elsewhere, other schemes and the empty string are refused.
    for (const Case& c : cases) EXPECT_EQ(IsAllowedAddress(c.address), c.allowed) << c.address;
    // The logout address keeps the statements address's scheme, host and port and replaces its
    // path.
    EXPECT_EQ(LogoutAddress({"https://www.venquil.co.uk/", "https://crewlink.example:8443/a/b"}),
              "https://crewlink.example:8443/pkmslogout.html?filename=crewlinklogout.html");
}

TEST_F(OnlineCaptureTest, PagesAreTold) {
    OnlineCapture capture = Make();
    struct Case {
        std::string location, html, text, label;
        int size, quits;
    } cases[] = {
        {"https://c/login", "<form action='pkmslogin.form'>", "User", "Please Login...", 16, 0},
        {"https://c/s", "<p>", "CrewLink is unavailable offline",
         "Unable to connect.  Quitting Browser", 14, 1},
        {"https://c/index", "<p>", "Welcome", "Please browse to the roster you wish to import...",
         14, 0},
        {"https://c/pkmslogout.html", "<p>", "Bye", "Logging Out/Quitting Browser.  Please Wait",
         14, 1},
    };
    // Each case gets its own window and capture so labels and quits from one page cannot carry
    // into the next.
    for (const Case& c : cases) {
        RecordingWindow w;
        OnlineCapture fresh = Make();
        fresh.DocumentComplete(w, c.location, c.html, c.text);
        ASSERT_FALSE(w.labels.empty()) << c.location;
        EXPECT_EQ(w.labels.back(), c.label);
        EXPECT_EQ(w.sizes.back(), c.size);
        EXPECT_EQ(w.quits, c.quits) << c.location;
        EXPECT_TRUE(w.browserShown);
    }
    // The login page is not stored.
    EXPECT_FALSE(fs::exists(dir.path() / "User" / "temp"));
    // After "End Auto Import", the logout page finishing does not quit a second time.
    capture.EndImportPressed(window);
    EXPECT_TRUE(window.silent);
    EXPECT_EQ(window.navigated.back(),
              "https://crewlink.example/pkmslogout.html?filename=crewlinklogout.html");
    // EndImportPressed counts as the one quit, so the logout page completing afterwards must leave
    // the count at 1.
    EXPECT_EQ(window.quits, 1);
    capture.DocumentComplete(window, "https://crewlink.example/pkmslogout.html", "", "");
    EXPECT_EQ(window.quits, 1);
}

TEST_F(OnlineCaptureTest, RosterPagesAreStoredOnceEachInNumberedFiles) {
    OnlineCapture capture = Make();
    const std::string may = Roster("may-layovers.txt"), june = Roster("june-turnround.txt");
    // The first roster page is stored at once, with one beep and its month named in a 10-point
    // label.
    capture.DocumentComplete(window, "https://c/roster", "<pre>", may);
    EXPECT_EQ(window.labels.back(),
              "Imported Roster for May 10.  Use the menu above your roster\r\nto import another "
              "or the button on the right to finish.");
    EXPECT_EQ(window.sizes.back(), 10);
    EXPECT_EQ(prompts.beeps, 1);
    // The next tick does not store the same page again.
    capture.PageTimerTick(window, may);
    capture.DocumentComplete(window, "https://c/roster2", "<pre>", june);
    EXPECT_EQ(capture.RostersStored(), 2);
    // Stored as roster files are (the text and a closing line end).
    EXPECT_EQ(ReadAll(Temp(1)), may + "\r\n");
    EXPECT_EQ(ReadAll(Temp(2)), june + "\r\n");
    EXPECT_FALSE(fs::exists(Temp(3)));
    // A page without a roster is looked at once more on the next tick, then left.
    RecordingWindow w;
    OnlineCapture other = Make();
    other.DocumentComplete(w, "https://c/index", "<p>", "Welcome");
    // A page without a roster leaves PageChecked false after DocumentComplete; the next tick
    // checks it once more and sets it, and nothing is stored.
    EXPECT_FALSE(other.PageChecked);
    other.PageTimerTick(w, "Welcome");
    EXPECT_TRUE(other.PageChecked);
    EXPECT_EQ(other.RostersStored(), 0);
}

TEST_F(OnlineCaptureTest, ARosterThatCannotBeStoredIsToldNotDropped) {
    // A file where the captured rosters' folder goes: nothing can be stored there.
    fs::create_directories(dir.path() / "User");
    { std::ofstream(dir.path() / "User" / "temp") << "in the way"; }
    // With a plain file named temp where the folder belongs, storing fails; the roster is counted
    // as not stored and an exclamation warning is shown.
    OnlineCapture capture = Make();
    capture.DocumentComplete(window, "https://c/roster", "<pre>", Roster("may-layovers.txt"));
    EXPECT_EQ(capture.RostersStored(), 0);
    EXPECT_EQ(capture.RostersNotStored(), 1);
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().text.rfind(
                  "The roster for May 10 could not be stored, so it will not be imported.", 0),
              0u)
        << prompts.messages.back().text;
    EXPECT_EQ(prompts.messages.back().icon, Icon::Exclamation);
}

// Once the capture is ending, a page that completes late (the browser's error page for the
// pre-login address, say) leaves the status line readable until the window closes; a page
// that cannot be loaded is said on the status line and named at the end.
TEST_F(OnlineCaptureTest, AnEndingCaptureKeepsItsWordsAndFailedPagesAreNamed) {
    {
        OnlineCapture capture = Make("https://crewlink.example/statements", false);
        capture.Load(window);
        capture.PageTimerTick(window, "");
        ASSERT_EQ(window.labels.back(), "Unable to connect.  Quitting browser");
        const std::string prelogin = window.navigated.front();
        // The pre-login page fails and then completes late as an error page while quitting;
        // neither may replace the quitting label or quit again, yet the failure is recorded under
        // its step name.
        capture.PageFailed(window, prelogin, "Connection refused");
        capture.DocumentComplete(window, prelogin, "<html>", "This site can't be reached");
        EXPECT_EQ(window.labels.back(), "Unable to connect.  Quitting browser");
        EXPECT_EQ(window.quits, 1);
        ASSERT_EQ(capture.UnreachedPages().size(), 1u);
        EXPECT_EQ(capture.UnreachedPages()[0].step, "the pre-login page");
    }
    RecordingWindow w;
    OnlineCapture capture = Make();
    capture.Load(w);
    capture.PageTimerTick(w, "");
    capture.DocumentComplete(w, "https://c/index", "<p>", "Welcome");
    // A portal page failing mid-capture shows kPageFailedText but does not quit.
    capture.PageFailed(w, "https://crewlink.example/rosters?m=6", "Connection refused");
    EXPECT_EQ(w.labels.back(), std::string(kPageFailedText));
    EXPECT_EQ(w.quits, 0);
    // A failed logout after "End Auto Import" is not shown over the logout words, but told.
    capture.EndImportPressed(w);
    // After EndImportPressed the last navigation is the logout address; its failure keeps
    // kLogoutText shown but joins the unreached list.
    capture.PageFailed(w, w.navigated.back(), "Connection refused");
    EXPECT_EQ(w.labels.back(), std::string(kLogoutText));
    EXPECT_EQ(UnreachedPagesText(capture.UnreachedPages()),
              "CrewLink Online could not load these pages:\r\n"
              "\r\na page of the portal (https://crewlink.example/rosters?m=6): Connection refused"
              "\r\nthe logout page (https://crewlink.example/"
              "pkmslogout.html?filename=crewlinklogout.html): Connection refused");
    // With no failed pages the summary is empty, so nothing is told at the end.
    EXPECT_EQ(UnreachedPagesText({}), "");
}

}  // namespace
}  // namespace venquil
