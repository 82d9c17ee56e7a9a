// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any page text through the online capture's rules, as the browser window hands it over: the
// page timer, the finished page (its address and HTML chosen by the input's last bytes) and
// End Auto Import, on a recording window and a program folder of the process's own. The
// capture must neither crash nor hang, must open only addresses it may open, and must store
// a roster page exactly as it was shown, and only a page the import recognises.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/calendar.h"
#include "app/dates.h"
#include "extract/roster.h"
#include "fuzz_support.h"
#include "session/online_capture.h"
#include "store/month_files.h"

using namespace venquil;
namespace fs = std::filesystem;

namespace {

struct RecordingWindow : CaptureWindow {
    std::vector<std::string> navigated;
    std::string label;
    void Navigate(const std::string& address) override { navigated.push_back(address); }
    void SetSilent(bool) override {}
    void SetLabel(const std::string& text, int points) override {
        FUZZ_CHECK(points > 0);
        label = text;
    }
    void ShowBrowser() override {}
    void EnableEndImport() override {}
    void QuitAfterDots() override {}
    void StopPageTimer() override {}
    void CloseNow() override {}
};

const char* const kLocations[] = {
    "https://crewlink.example.com/statements/roster.html",
    "https://crewlink.example.com/pkmslogout.html?filename=crewlinklogout.html",
    "",
    "http://127.0.0.1:8080/page",
};
const char* const kHtml[] = {
    "<html><body><pre>roster</pre></body></html>",
    "<form action=\"/pkmslogin.form\" method=\"post\"></form>",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string location = kLocations[in.ConsumeIntegralInRange(0, 3)];
    const std::string html = kHtml[in.ConsumeIntegralInRange(0, 1)];
    const bool connects = in.ConsumeBool();
    const bool typedDate = in.ConsumeBool();
    const std::string text = in.ConsumeRemainingBytesAsString();

    const fs::path home = fuzz::ProcessFolder("page_text");
    const fs::path temp = UserFolder(home) / "temp";
    fs::remove_all(temp);

    ProgramContext ctx;
    ctx.programFolder = home;
    ctx.today = SerialFromYmd({2010, 6, 1});
    ctx.FirstName = "A N";
    ctx.LastName = "Other";
    fuzz::ScriptedPrompts prompts;
    if (typedDate) prompts.inputAnswer = "May/2010";
    TempRosterStore store;
    OnlineCapture capture(
        ctx, prompts, store,
        CaptureSites{"https://www.venquil.co.uk/",
                     "https://crewlink.example.com/statements/current.html"},
        {[connects](const std::string&) { return connects; }, [] { return false; }});
    RecordingWindow window;
    capture.Load(window);
    capture.PageTimerTick(window, text);
    capture.DocumentComplete(window, location, html, text);
    capture.PageTimerTick(window, text);
    capture.EndImportPressed(window);

    for (const std::string& address : window.navigated) FUZZ_CHECK(IsAllowedAddress(address));
    FUZZ_CHECK(capture.Label() == window.label);

    // Every stored page is the page as shown, and a roster as the import reads it.
    int files = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(temp, ec)) {
        ++files;
        const auto stored = ReadRosterFile(entry.path());
        FUZZ_CHECK(stored && *stored == text);
    }
    FUZZ_CHECK(files == capture.RostersStored());
    if (files > 0) {
        ProgramContext fresh;
        fresh.today = ctx.today;
        fuzz::ScriptedPrompts again;
        if (typedDate) again.inputAnswer = "May/2010";
        FindRosterMonth(text, fresh, again);
        FUZZ_CHECK(fresh.RosterFound);
    }
    return 0;
}
