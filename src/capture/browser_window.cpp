// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "capture/browser_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <utility>

#include "capture/shared_context.h"
#include "net/qt_network.h"

namespace venquil {

// The page of the capture: its own dialogs (alerts, confirmations) are kept quiet while the
// capture logs out. Nothing of the session is kept on disk: the profile is off the record.
class SilentPage : public QWebEnginePage {
public:
    SilentPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}
    bool silent = false;

protected:
    void javaScriptAlert(const QUrl& origin, const QString& message) override {
        if (!silent) QWebEnginePage::javaScriptAlert(origin, message);
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override {
        return silent ? false : QWebEnginePage::javaScriptConfirm(origin, message);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& value,
                          QString* result) override {
        return silent ? false : QWebEnginePage::javaScriptPrompt(origin, message, value, result);
    }
};

namespace {

const QColor kButtonFace = QColor(240, 240, 240);
const QColor kImportedYellow(255, 255, 192);
const QColor kUnableRed(235, 77, 101);

}  // namespace

frmWB::frmWB(CaptureRequest& request)
    : QDialog(request.parent), request_(request), events_(*request.events) {
    setObjectName("frmWB");
    setWindowTitle("CrewLink Online");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setGeometry(request.area);

    frame2_ = new QGroupBox("Internet Import", this);
    frame2_->setObjectName("Frame2");
    command2_ = new QPushButton("CrewLink Online", frame2_);
    command2_->setObjectName("Command2");
    command2_->setEnabled(false);
    label1_ = new QLabel(frame2_);
    label1_->setObjectName("Label1");
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setAutoFillBackground(true);
    cmdEndImport_ = new QPushButton("&End Auto Import", frame2_);
    cmdEndImport_->setObjectName("cmdEndImport");
    cmdEndImport_->setEnabled(false);
    cmdEndImport_->setAutoDefault(false);
    auto* strip = new QHBoxLayout(frame2_);
    strip->addWidget(command2_);
    strip->addWidget(label1_, 1);
    strip->addWidget(cmdEndImport_);

    auto* profile = new QWebEngineProfile(this);  // off the record
    profile->setHttpUserAgent(profile->httpUserAgent() + " Venquil");
    page_ = new SilentPage(profile, this);
    wb_ = new QWebEngineView(this);
    wb_->setObjectName("WB");
    wb_->setPage(page_);
    wb_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(frame2_);
    layout->addWidget(wb_, 1);

    connect(page_, &QWebEnginePage::loadStarted, this, [this] {
        ++loadsStarted_;
        loading_ = true;
    });
    connect(page_, &QWebEnginePage::loadFinished, this, &frmWB::PageLoaded);
    connect(page_, &QWebEnginePage::loadingChanged, this, &frmWB::LoadingChanged);
    // Pressing the button logs out at once; the quit follows from the capture's rules.
    connect(cmdEndImport_, &QPushButton::clicked, this, [this] {
        SetLabelColour(kButtonFace);
        cmdEndImport_->setStyleSheet(QString());
        events_.EndImportPressed(*this);
    });
    timer1_.setInterval(200);
    timer2_.setInterval(200);
    connect(&timer1_, &QTimer::timeout, this, &frmWB::Timer1Tick);
    connect(&timer2_, &QTimer::timeout, this, &frmWB::Timer2Tick);

    events_.Load(*this);
    timer1_.start();
    timer2_.start();
}

frmWB::~frmWB() {
    timer1_.stop();
    timer2_.stop();
    if (quitting_) QApplication::restoreOverrideCursor();
    // The page goes before its profile.
    delete wb_;
    wb_ = nullptr;
    delete page_;
    page_ = nullptr;
}

void frmWB::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (request_.browserShownMs < 0) request_.browserShownMs = SinceRequest();
}

void frmWB::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
}

void frmWB::reject() {
    // Escape ends the capture as "End Auto Import" does, once the capture can be ended.
    if (cmdEndImport_->isEnabled() && !quitting_) cmdEndImport_->click();
}

void frmWB::Navigate(const std::string& address) {
    const QUrl url(QString::fromStdString(address));
    if (!loading_) {
        page_->load(url);
        return;
    }
    // A load begun over one still in progress can share its start and finish with it, and
    // the new page's completion would never be reported. The page being loaded is stopped
    // first; the new one is loaded when it has ended (or after a while, should it not say).
    pending_ = url;
    page_->triggerAction(QWebEnginePage::Stop);
    QTimer::singleShot(5000, this, [this] { LoadPending(); });
}

void frmWB::LoadPending() {
    if (pending_.isEmpty()) return;
    const QUrl url = std::exchange(pending_, QUrl());
    page_->load(url);
}

void frmWB::SetSilent(bool silent) {
    page_->silent = silent;
}

void frmWB::SetLabel(const std::string& text, int points) {
    QFont font = label1_->font();
    font.setPointSize(points);
    label1_->setFont(font);
    QString shown = events_.FromCoreText(text);
    shown.replace("\r\n", "\n");
    label1_->setText(shown);
    LayOut();
}

void frmWB::LayOut() {
    if (layout()) layout()->activate();
}

void frmWB::ShowBrowser() {
    wb_->show();
}

void frmWB::EnableEndImport() {
    cmdEndImport_->setEnabled(true);
}

void frmWB::StopPageTimer() {
    timer2_.stop();
}

void frmWB::CloseNow() {
    QDialog::done(QDialog::Rejected);
}

void frmWB::QuitAfterDots() {
    if (quitting_) return;
    quitting_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frame2_->show();
    QPointer<frmWB> self(this);
    for (int ms : {500, 1500, 2500})
        QTimer::singleShot(ms, this, [this] { label1_->setText(label1_->text() + "."); });
    QTimer::singleShot(3000, this, [this] {
        QApplication::restoreOverrideCursor();
        quitting_ = false;
        timer1_.stop();
        timer2_.stop();
        QDialog::done(QDialog::Accepted);
    });
}

void frmWB::SetLabelColour(const QColor& colour) {
    QPalette palette = label1_->palette();
    palette.setColor(QPalette::Window, colour);
    label1_->setPalette(palette);
}

void frmWB::Timer1Tick() {
    if (counter_ <= 0) step_ = 5;
    counter_ += step_;
    if (counter_ > 100) step_ = -5;
    const QString text = label1_->text();
    if (text.startsWith("Imported") || text.startsWith("Unable")) {
        flash_ = !flash_;
        SetLabelColour(flash_ ? (text.startsWith("Imported") ? kImportedYellow : kUnableRed)
                              : kButtonFace);
    }
    // The button pulses: red 168 plus the counter's hexadecimal digits read as a decimal
    // number; a tick whose hexadecimal form holds a letter leaves the colour as it was.
    const QString hex = QString::number(counter_, 16);
    bool decimal = false;
    const int add = hex.toInt(&decimal, 10);
    if (decimal && cmdEndImport_->isEnabled() && !quitting_)
        cmdEndImport_->setStyleSheet(
            QStringLiteral("background-color: %1").arg(QColor(168 + add, 176, 251).name()));
}

void frmWB::Timer2Tick() {
    if ((events_.PageChecked() && events_.CaptureStarted()) || tickPending_) return;
    tickPending_ = true;
    QPointer<frmWB> self(this);
    page_->toPlainText([self](const QString& text) {
        if (!self) return;
        self->tickPending_ = false;
        self->events_.PageTimerTick(*self, self->events_.ToCoreText(text));
    });
}

qint64 frmWB::SinceRequest() const {
    QElapsedTimer now;
    now.start();
    return now.msecsSinceReference() - request_.startedAtMs;
}

// A page whose server could not be reached (refused, no answer, no such host, a certificate
// refused) is a failure the capture is told of; a page the server answered, whatever its
// status, is a page like any other, and a load stopped for another is neither.
void frmWB::LoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ||
        info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain || !pending_.isEmpty())
        return;
    constexpr int kAborted = -3;  // the network layer's "aborted": left for another page
    if (info.errorCode() == kAborted) return;
    failedLoad_ = loadsStarted_;
    SetLabelColour(kButtonFace);
    events_.PageFailed(*this, events_.ToCoreText(info.url().toString(QUrl::FullyEncoded)),
                       events_.ToCoreText(info.errorString()));
}

void frmWB::PageLoaded(bool) {
    loading_ = false;
    if (!pending_.isEmpty()) {  // a page left for another before it completed
        LoadPending();
        return;
    }
    if (request_.firstPageMs < 0) request_.firstPageMs = SinceRequest();
    // Every completed page starts with the status line on the button face; a flash of the
    // last page's "Imported" must not stay behind on the next page's words.
    SetLabelColour(kButtonFace);
    flash_ = false;
    if (failedLoad_ == loadsStarted_) return;
    QPointer<frmWB> self(this);
    const std::string location = events_.ToCoreText(page_->url().toString());
    // The page's HTML and text arrive later; a page left meanwhile (another load started)
    // is not reported, so that what it says cannot overwrite what the newer page says.
    const int load = loadsStarted_;
    page_->toHtml([self, location, load](const QString& html) {
        if (!self || self->loadsStarted_ != load || self->failedLoad_ == load) return;
        const std::string htmlText = self->events_.ToCoreText(html);
        self->page_->toPlainText([self, location, htmlText, load](const QString& text) {
            if (!self || self->loadsStarted_ != load || self->failedLoad_ == load) return;
            self->events_.DocumentComplete(*self, location, htmlText,
                                           self->events_.ToCoreText(text));
        });
    });
}

}  // namespace venquil

namespace {

class ModuleNetwork final : public venquil::CaptureNetwork {
public:
    std::string FetchUrl(const std::string& address) override { return net_.FetchUrl(address); }
    bool CanReach(const std::string& address, int timeoutMs) override {
        return venquil::CanReachHost(QUrl(QString::fromLatin1(address)), timeoutMs);
    }

private:
    venquil::QtNetwork net_;
};

}  // namespace

extern "C" Q_DECL_EXPORT venquil::CaptureNetwork* VenquilMakeCaptureNetwork() {
    return new ModuleNetwork;
}

// The module's entry point.
extern "C" Q_DECL_EXPORT int VenquilRunCapture(venquil::CaptureRequest* request) {
    if (!request || !request->events) return 1;
    try {
        venquil::MakeBrowserSharedContext();
        venquil::frmWB window(*request);
        window.exec();
        return 0;
    } catch (...) {
        return 1;
    }
}
