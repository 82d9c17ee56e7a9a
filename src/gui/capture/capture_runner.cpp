// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/capture/capture_runner.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QLibrary>
#include <memory>

#include "gui/capture/capture_plugin.h"
#include "gui/util/modules.h"
#include "print/text_codec.h"

namespace venquil {

namespace {

// The capture's rules behind the module's pure interface.
class Events final : public CaptureEvents {
public:
    explicit Events(OnlineCapture& capture) : capture_(capture) {}
    void Load(CaptureWindow& window) override { capture_.Load(window); }
    void PageTimerTick(CaptureWindow& window, const std::string& pageText) override {
        capture_.PageTimerTick(window, pageText);
    }
    void DocumentComplete(CaptureWindow& window, const std::string& location,
                          const std::string& html, const std::string& text) override {
        capture_.DocumentComplete(window, location, html, text);
    }
    void PageFailed(CaptureWindow& window, const std::string& location,
                    const std::string& reason) override {
        capture_.PageFailed(window, location, reason);
    }
    void EndImportPressed(CaptureWindow& window) override { capture_.EndImportPressed(window); }
    bool PageChecked() const override { return capture_.PageChecked; }
    bool CaptureStarted() const override { return capture_.CaptureStarted; }
    std::string ToCoreText(const QString& text) const override { return ToCore(text); }
    QString FromCoreText(const std::string& text) const override { return FromCore(text); }

private:
    OnlineCapture& capture_;
};

// Qt WebEngine, loaded with the module after the application has started, warns that the
// program should have set Qt::AA_ShareOpenGLContexts before it started: "seems to be
// initialized from a plugin" as its library loads, "must be set before QCoreApplication is
// created" as the module makes the shared context itself (capture/shared_context.h). Setting
// it at start would load the OpenGL driver at every start; the module follows the advice its
// own way. Those two lines are kept from the user while a capture runs; every other message
// passes.
class SharedContextAdviceFilter {
public:
    SharedContextAdviceFilter() { Previous() = qInstallMessageHandler(&Filter); }
    ~SharedContextAdviceFilter() { qInstallMessageHandler(Previous()); }
    SharedContextAdviceFilter(const SharedContextAdviceFilter&) = delete;
    SharedContextAdviceFilter& operator=(const SharedContextAdviceFilter&) = delete;

private:
    static QtMessageHandler& Previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && text.contains(QLatin1String("AA_ShareOpenGLContexts"))) return;
        if (QtMessageHandler previous = Previous()) previous(type, context, text);
    }
};

}  // namespace

QString CaptureModulePath() {
    return ProgramModulePath("libvenquil_capture.so");
}

CaptureOutcome RunOnlineCapture(QWidget* parent, const QRect& area, ProgramContext& ctx,
                                Prompts& prompts, TempRosterStore& store, const CaptureSites& sites,
                                const std::function<bool(Network&)>& checkForUpdate) {
    CaptureOutcome outcome;
    // Chromium ends the whole process when it is started as root with its sandbox on: say
    // so instead.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") &&
        !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox")) {
        outcome.error = QStringLiteral(
            "The browser does not run for the system administrator (root).  Start Venquil as "
            "yourself to use CrewLink Online.");
        return outcome;
    }
    QElapsedTimer clock;
    clock.start();
    const SharedContextAdviceFilter quiet;
    QLibrary module(CaptureModulePath());
    auto run = reinterpret_cast<RunCaptureFunction>(module.resolve(kRunCaptureSymbol));
    auto makeNetwork =
        reinterpret_cast<MakeCaptureNetworkFunction>(module.resolve(kMakeCaptureNetworkSymbol));
    if (!run || !makeNetwork) {
        outcome.error = module.errorString();
        return outcome;
    }
    const std::unique_ptr<CaptureNetwork> network(makeNetwork());
    OnlineCapture::Services services;
    services.canConnect = [&network](const std::string& address) {
        return network->CanReach(address, 5000);
    };
    services.checkForUpdate = [&network, &checkForUpdate] { return checkForUpdate(*network); };
    OnlineCapture capture(ctx, prompts, store, sites, std::move(services));
    Events events(capture);
    CaptureRequest request;
    request.parent = parent;
    request.area = area;
    request.events = &events;
    request.startedAtMs = clock.msecsSinceReference();
    if (run(&request) != 0) {
        outcome.error = QStringLiteral("The browser window could not be opened.");
        return outcome;
    }
    outcome.ran = true;
    outcome.updateReady = capture.UpdateReady();
    outcome.rostersStored = capture.RostersStored();
    outcome.statementsAddress = capture.StatementsAddress();
    outcome.unreachedPages = UnreachedPagesText(capture.UnreachedPages());
    outcome.browserShownMs = request.browserShownMs;
    outcome.firstPageMs = request.firstPageMs;
    // The module stays loaded: Qt WebEngine cannot be unloaded and started again.
    return outcome;
}

}  // namespace venquil
