// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The boundary between the desktop program and its browser module. Qt WebEngine is large
// and slow to load, so the browser window lives in a module of its own
// (libvenquil_capture.so), loaded only when a capture starts. The module calls back into the
// program only through the pure interfaces below.
#pragma once

#include <QRect>
#include <string>

#include "session/online_capture.h"
#include "update/update_check.h"

class QWidget;

namespace venquil {

// The capture's rules, as the browser window sees them (the program forwards to
// OnlineCapture).
class CaptureEvents {
public:
    virtual ~CaptureEvents() = default;
    virtual void Load(CaptureWindow& window) = 0;
    virtual void PageTimerTick(CaptureWindow& window, const std::string& pageText) = 0;
    virtual void DocumentComplete(CaptureWindow& window, const std::string& location,
                                  const std::string& html, const std::string& text) = 0;
    virtual void PageFailed(CaptureWindow& window, const std::string& location,
                            const std::string& reason) = 0;
    virtual void EndImportPressed(CaptureWindow& window) = 0;
    virtual bool PageChecked() const = 0;
    virtual bool CaptureStarted() const = 0;
    // Windows-1252 bytes of the core to and from the page's Unicode text.
    virtual std::string ToCoreText(const QString& text) const = 0;
    virtual QString FromCoreText(const std::string& text) const = 0;
};

struct CaptureRequest {
    QWidget* parent = nullptr;  // the main window
    QRect area;                 // where the browser window stands, in global coordinates
    CaptureEvents* events = nullptr;
    // When the capture was asked for (QElapsedTimer::msecsSinceReference of a started
    // timer: the monotonic clock both sides read).
    qint64 startedAtMs = 0;
    // Filled by the module: milliseconds from startedAtMs to the browser window shown, and
    // to the first page loaded.
    qint64 browserShownMs = -1;
    qint64 firstPageMs = -1;
};

// The module's entry point: shows the browser window modally and returns when the capture
// has ended. 0 when it ran; otherwise the browser could not be started.
using RunCaptureFunction = int (*)(CaptureRequest* request);
inline constexpr const char* kRunCaptureSymbol = "VenquilRunCapture";

// The network the capture uses (the connection test, the update check's fetches) comes from
// the module as well, so that Qt Network too is loaded with the browser and not at start.
class CaptureNetwork : public Network {
public:
    // Whether a connection to the address's host can be made within `timeoutMs`.
    virtual bool CanReach(const std::string& address, int timeoutMs) = 0;
};

// A new CaptureNetwork, owned by the caller (deleted through its virtual destructor while
// the module is loaded, which it stays).
using MakeCaptureNetworkFunction = CaptureNetwork* (*)();
inline constexpr const char* kMakeCaptureNetworkSymbol = "VenquilMakeCaptureNetwork";

}  // namespace venquil
