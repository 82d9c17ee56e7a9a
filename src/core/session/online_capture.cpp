// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/online_capture.h"

#include <exception>

#include "extract/roster.h"
#include "update/update_check.h"
#include "util/files.h"

namespace venquil {

namespace {

// The scheme and host (with port) of an address, with a slash: "https://host:443/".
std::string OriginOf(std::string_view address) {
    const size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) return {};
    const size_t end = address.find_first_of("/?#", scheme + 3);
    return std::string(address.substr(0, end == std::string_view::npos ? address.size() : end)) +
           "/";
}

std::string WithSlash(std::string site) {
    if (!site.empty() && site.back() != '/') site += '/';
    return site;
}

std::string PercentEncoded(std::string_view text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

bool IsAllowedAddress(std::string_view address) {
    return IsDownloadAddress(address);
}

std::string PreLoginAddress(const CaptureSites& sites, std::string_view firstName,
                            std::string_view lastName) {
    // The names go in as the Windows-1252 bytes the settings hold, each byte encoded.
    return WithSlash(sites.makerSite) + "prelogin.php?username=" + PercentEncoded(firstName) +
           "%20" + PercentEncoded(lastName);
}

std::string CurrentStatementsAddress(const CaptureSites& sites) {
    return WithSlash(sites.makerSite) + "currentstatements.php";
}

std::string LogoutAddress(const CaptureSites& sites) {
    const std::string statements =
        sites.strURL.empty() ? CurrentStatementsAddress(sites) : sites.strURL;
    return OriginOf(statements) + "pkmslogout.html?filename=crewlinklogout.html";
}

OnlineCapture::OnlineCapture(ProgramContext& ctx, Prompts& prompts, TempRosterStore& store,
                             CaptureSites sites, Services services)
    : ctx_(ctx),
      prompts_(prompts),
      store_(store),
      sites_(std::move(sites)),
      services_(std::move(services)) {}

void OnlineCapture::SetLabel(CaptureWindow& window, std::string text, int points) {
    label_ = std::move(text);
    window.SetLabel(label_, points);
}

void OnlineCapture::Quit(CaptureWindow& window) {
    quitting_ = true;
    window.QuitAfterDots();
}

void OnlineCapture::Load(CaptureWindow& window) {
    CaptureStarted = false;
    quitting_ = false;
    unreached_.clear();
    const std::string prelogin = PreLoginAddress(sites_, ctx_.FirstName, ctx_.LastName);
    if (IsAllowedAddress(prelogin)) window.Navigate(prelogin);
}

void OnlineCapture::PageTimerTick(CaptureWindow& window, const std::string& pageText) {
    if (!PageChecked) {
        PageChecked = true;
        CheckPageForRoster(window, pageText);
    }
    if (CaptureStarted) return;
    CaptureStarted = true;
    try {
        SetLabel(window, std::string(kConnectingText), 16);
        statements_ = sites_.strURL.empty() ? CurrentStatementsAddress(sites_) : sites_.strURL;
        // The program opens only addresses whose server TLS has checked (or this machine's).
        if (!IsAllowedAddress(statements_) || !services_.canConnect ||
            !services_.canConnect(statements_)) {
            window.EnableEndImport();
            window.ShowBrowser();
            SetLabel(window, std::string(kNoConnectionText), 14);
            Quit(window);
            return;
        }
        window.EnableEndImport();
        updateReady_ = services_.checkForUpdate && services_.checkForUpdate();
        if (updateReady_) {
            SetLabel(window, std::string(kUpgradeText), 14);
            Quit(window);
            return;
        }
        window.Navigate(statements_);
    } catch (const std::exception& e) {
        window.StopPageTimer();
        prompts_.MessageBox(e.what(), Buttons::Ok, Icon::None, "");
        prompts_.MessageBox("You must have Qt WebEngine 6 or later installed to use this feature.",
                            Buttons::Ok, Icon::Critical, "Unable To Initialise Qt WebEngine...");
        window.CloseNow();
    }
}

void OnlineCapture::DocumentComplete(CaptureWindow& window, const std::string& location,
                                     const std::string& html, const std::string& text) {
    window.ShowBrowser();
    PageChecked = false;
    // Once the capture is ending (logging out, no connection, an upgrade), what it said stays
    // readable until the window closes: a page finishing late says nothing over it.
    if (quitting_ || location.empty()) return;
    if (location.find("logout") != std::string::npos) {
        SetLabel(window, std::string(kLogoutText), 14);
        Quit(window);
        return;
    }
    if (html.find("pkmslogin.form") != std::string::npos) {
        SetLabel(window, std::string(kLoginText), 16);
    } else if (text.find("unavailable offline") != std::string::npos) {
        SetLabel(window, std::string(kOfflineText), 14);
        Quit(window);
        return;
    } else {
        SetLabel(window, std::string(kBrowseText), 14);
    }
    CheckPageForRoster(window, text);
}

void OnlineCapture::PageFailed(CaptureWindow& window, const std::string& location,
                               const std::string& reason) {
    window.ShowBrowser();
    // Pages are told apart by their address without its query, which the browser may
    // give back encoded otherwise than it was asked for.
    auto samePage = [&location](const std::string& address) {
        return !address.empty() &&
               location.substr(0, location.find('?')) == address.substr(0, address.find('?'));
    };
    std::string step = "a page of the portal";
    if (samePage(PreLoginAddress(sites_, ctx_.FirstName, ctx_.LastName))) {
        step = "the pre-login page";
    } else if (samePage(statements_)) {
        step = "the statements page";
    } else if (samePage(LogoutAddress(sites_))) {
        step = "the logout page";
    }
    unreached_.push_back({std::move(step), location, reason});
    if (quitting_) return;
    PageChecked = true;  // the browser's own error page holds no roster
    SetLabel(window, std::string(kPageFailedText), 14);
}

void OnlineCapture::EndImportPressed(CaptureWindow& window) {
    SetLabel(window, std::string(kLogoutText), 14);
    window.SetSilent(true);
    // Quitting before the logout page is asked for: should it fail at once, its failure is
    // remembered, not shown over the status line.
    quitting_ = true;
    const std::string logout = LogoutAddress(sites_);
    if (IsAllowedAddress(logout)) window.Navigate(logout);
    window.QuitAfterDots();
}

std::string UnreachedPagesText(const std::vector<UnreachedPage>& pages) {
    if (pages.empty()) return {};
    std::string text = "CrewLink Online could not load " +
                       std::string(pages.size() == 1 ? "this page" : "these pages") + ":\r\n";
    for (const UnreachedPage& p : pages) {
        text += "\r\n" + p.step + " (" + p.address + ")";
        if (!p.reason.empty()) text += ": " + p.reason;
    }
    return text;
}

bool OnlineCapture::CheckPageForRoster(CaptureWindow& window, const std::string& pageText) {
    try {
        ctx_.RosterFound = false;
        // The page is recognised with the line ends its import will read it with.
        FindRosterMonth(NormaliseLineEnds(pageText), ctx_, prompts_);
        if (!ctx_.RosterFound) return false;
        PageChecked = true;
        try {
            store_.SaveTempRoster(ctx_.programFolder, pageText);
        } catch (const std::exception& e) {
            // The page is still open: the user hears at once, and can try again.
            ++failedToStore_;
            prompts_.MessageBox("The roster for " + ctx_.RosterMonthName + ctx_.RosterYearText +
                                    " could not be stored, so it will not be imported.  " +
                                    e.what(),
                                Buttons::Ok, Icon::Exclamation, "");
            return false;
        }
        ++stored_;
        prompts_.Beep();
        SetLabel(window,
                 "Imported Roster for " + ctx_.RosterMonthName + ctx_.RosterYearText + "." +
                     "  Use the menu above your roster\r\nto import another or the button on "
                     "the right to finish.",
                 10);
        return true;
    } catch (...) {
        return false;  // a page that cannot be read or stored yields no roster
    }
}

}  // namespace venquil
