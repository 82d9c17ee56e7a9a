// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmWB: the embedded browser of the online capture, over the main window's roster view.
// A strip ("Internet Import") with the status line and "End Auto Import" over a
// QWebEngineView. Every finished page goes to the capture's rules; the two timers pulse the
// button, flash the status line and look at a page a second time.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>

#include "gui/capture/capture_plugin.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QWebEngineView;
class QWebEngineLoadingInfo;

namespace venquil {

class SilentPage;

class frmWB : public QDialog, public CaptureWindow {
    Q_OBJECT

public:
    frmWB(CaptureRequest& request);
    ~frmWB() override;

    // ---- CaptureWindow
    void Navigate(const std::string& address) override;
    void SetSilent(bool silent) override;
    void SetLabel(const std::string& text, int points) override;
    void ShowBrowser() override;
    void EnableEndImport() override;
    void QuitAfterDots() override;
    void StopPageTimer() override;
    void CloseNow() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    void Timer1Tick();
    void Timer2Tick();
    void PageLoaded(bool ok);
    void LoadingChanged(const QWebEngineLoadingInfo& info);
    void LoadPending();
    void LayOut();
    void SetLabelColour(const QColor& colour);
    qint64 SinceRequest() const;

    CaptureRequest& request_;
    CaptureEvents& events_;
    QGroupBox* frame2_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* cmdEndImport_ = nullptr;
    QLabel* label1_ = nullptr;
    QWebEngineView* wb_ = nullptr;
    SilentPage* page_ = nullptr;
    QTimer timer1_, timer2_;
    int counter_ = 0, step_ = 0;
    bool flash_ = false;
    bool tickPending_ = false;
    bool quitting_ = false;
    int loadsStarted_ = 0;
    int failedLoad_ = -1;  // the load (by loadsStarted_) that could not reach its server
    bool loading_ = false;
    QUrl pending_;  // the address to load once the page being loaded has stopped
};

}  // namespace venquil
