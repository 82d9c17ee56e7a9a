// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs one online capture: loads the browser module (Qt WebEngine is loaded here, and only
// here), shows the browser window over the roster view and returns when the capture has
// ended. The capture's rules are OnlineCapture's; this is the glue.
#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <string>

#include "session/online_capture.h"
#include "update/update_check.h"

class QWidget;

namespace venquil {

struct CaptureOutcome {
    bool ran = false;  // false: the browser could not be started (`error` says why)
    QString error;
    bool updateReady = false;
    int rostersStored = 0;
    std::string statementsAddress;
    std::string unreachedPages;  // what to tell of pages that could not be loaded, or empty
    qint64 browserShownMs = -1;  // from the call to the browser window shown
    qint64 firstPageMs = -1;     // from the call to the first page loaded
};

// The browser module's path: beside the program, or in the installed library folder.
QString CaptureModulePath();

// `checkForUpdate` runs the update check over the module's network; true when the user
// accepted an upgrade.
CaptureOutcome RunOnlineCapture(QWidget* parent, const QRect& area, ProgramContext& ctx,
                                Prompts& prompts, TempRosterStore& store, const CaptureSites& sites,
                                const std::function<bool(Network&)>& checkForUpdate);

}  // namespace venquil
