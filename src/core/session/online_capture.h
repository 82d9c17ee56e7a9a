// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The online capture's rules, without a browser: which page is which (the login page, the
// statements site reporting itself offline, a logout address), what the status line says,
// when a page holds a roster and where it is stored, the start of a capture (the connection
// test, the update check, the statements page) and its end. The browser window forwards its
// events here and does what the capture asks of it through CaptureWindow.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/context.h"
#include "app/prompts.h"
#include "store/month_files.h"

namespace venquil {

// What the capture asks of the browser window.
class CaptureWindow {
public:
    virtual ~CaptureWindow() = default;
    virtual void Navigate(const std::string& address) = 0;
    // The browser keeps its own dialogs to itself (the logout page).
    virtual void SetSilent(bool silent) = 0;
    // The status line and its size in points; the window lays itself out again.
    virtual void SetLabel(const std::string& text, int points) = 0;
    virtual void ShowBrowser() = 0;
    virtual void EnableEndImport() = 0;
    // Shows the pointer busy, adds a dot to the status line at 0.5, 1.5 and 2.5 seconds and
    // closes the window after 3 seconds, window events running meanwhile.
    virtual void QuitAfterDots() = 0;
    virtual void StopPageTimer() = 0;
    // Closes the window at once.
    virtual void CloseNow() = 0;
};

// A page of the portal that could not be loaded, for the word at the end of the capture.
struct UnreachedPage {
    std::string step;  // "the statements page", "the logout page", "a page of the portal"
    std::string address;
    std::string reason;  // the browser's words
};

// The addresses of a capture. Every address the program opens by itself is https, except a
// page served on this machine (127.0.0.1), which the tests use.
struct CaptureSites {
    std::string makerSite;  // "https://www.venquil.co.uk/": pre-login and current statements
    std::string strURL;     // the statements page the user set (Options); may be empty
};

// "https://..." or "http://127.0.0.1[:port]/...": an address the program may open itself.
bool IsAllowedAddress(std::string_view address);
// The maker's pre-login page: "prelogin.php?username=" and the user's names, each
// percent-encoded (a name is data, never part of the address's structure).
std::string PreLoginAddress(const CaptureSites& sites, std::string_view firstName,
                            std::string_view lastName);
// The maker's current-statements page.
std::string CurrentStatementsAddress(const CaptureSites& sites);
// CrewLink's logout page, on the host of the statements page.
std::string LogoutAddress(const CaptureSites& sites);

class OnlineCapture {
public:
    struct Services {
        // Whether the statements host can be reached at all.
        std::function<bool(const std::string& address)> canConnect;
        // The update check; true when the user accepted an upgrade.
        std::function<bool()> checkForUpdate;
    };

    OnlineCapture(ProgramContext& ctx, Prompts& prompts, TempRosterStore& store, CaptureSites sites,
                  Services services);

    // The window's load: the pre-login page.
    void Load(CaptureWindow& window);
    // The page timer's tick with the shown page's text: a page not yet examined is
    // examined once more; the first tick starts the capture.
    void PageTimerTick(CaptureWindow& window, const std::string& pageText);
    // A page finished loading: its address, HTML and text.
    void DocumentComplete(CaptureWindow& window, const std::string& location,
                          const std::string& html, const std::string& text);
    // A page could not be loaded (no answer from its server, a refused connection, ...).
    // The status line says so unless the capture is already ending; either way the page
    // is remembered for the word at the end.
    void PageFailed(CaptureWindow& window, const std::string& location, const std::string& reason);
    // "End Auto Import" pressed: log out of CrewLink, then quit.
    void EndImportPressed(CaptureWindow& window);
    // Stores the page's text when it holds a roster; true when it did.
    bool CheckPageForRoster(CaptureWindow& window, const std::string& pageText);

    const std::string& Label() const { return label_; }
    bool UpdateReady() const { return updateReady_; }
    int RostersStored() const { return stored_; }
    // Rosters recognised on a page that could not be stored (the user was told).
    int RostersNotStored() const { return failedToStore_; }
    // The statements page the capture opened (the maker's when strURL was empty; the
    // caller stores it back in strURL).
    const std::string& StatementsAddress() const { return statements_; }
    // Whether the capture is ending (its window quits after the dots): pages that finish
    // loading meanwhile leave the status line as it is.
    bool Quitting() const { return quitting_; }
    // The pages that could not be loaded, in order.
    const std::vector<UnreachedPage>& UnreachedPages() const { return unreached_; }

    bool PageChecked = false;
    bool CaptureStarted = false;

private:
    void SetLabel(CaptureWindow& window, std::string text, int points);
    void Quit(CaptureWindow& window);

    ProgramContext& ctx_;
    Prompts& prompts_;
    TempRosterStore& store_;
    CaptureSites sites_;
    Services services_;
    std::string label_;
    std::string statements_;
    bool updateReady_ = false;
    bool quitting_ = false;
    std::vector<UnreachedPage> unreached_;
    int stored_ = 0;
    int failedToStore_ = 0;
};

// The status texts.
inline constexpr std::string_view kConnectingText = "Connecting, Please Wait...";
inline constexpr std::string_view kNoConnectionText = "Unable to connect.  Quitting browser";
inline constexpr std::string_view kUpgradeText = "Preparing for upgrade.  Quitting browser";
inline constexpr std::string_view kLoginText = "Please Login...";
inline constexpr std::string_view kOfflineText = "Unable to connect.  Quitting Browser";
inline constexpr std::string_view kBrowseText = "Please browse to the roster you wish to import...";
inline constexpr std::string_view kLogoutText = "Logging Out/Quitting Browser.  Please Wait";
inline constexpr std::string_view kPageFailedText =
    "Unable to load this page.  Use the menu above your roster\r\nto try again or the button on "
    "the right to finish.";

// What the user is told after a capture in which pages could not be loaded; empty when
// every page loaded.
std::string UnreachedPagesText(const std::vector<UnreachedPage>& pages);

}  // namespace venquil
