// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmAbout: the program's name, version and build, what it is for and how to reach its
// maker, its licence (no warranty), where its source and the licences are; "&System Info..."
// shows the system information window.
#pragma once

#include <QDialog>

#include "gui/util/version.h"

class QLabel;
class QPushButton;

namespace venquil {

class SystemInfoDialog;

class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(const AppVersion& version = CurrentVersion(), QWidget* parent = nullptr);

    // Opens the system information window, modal over the About box.
    void StartSysInfo();

    QLabel* lblTitle() const { return lblTitle_; }
    QLabel* lblVersion() const { return lblVersion_; }
    QLabel* lblBuild() const { return lblBuild_; }
    QLabel* lblDescription() const { return lblDescription_; }
    QLabel* lblLicence() const { return lblLicence_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdSysInfo() const { return cmdSysInfo_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* lblTitle_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QLabel* lblBuild_ = nullptr;
    QLabel* lblDescription_ = nullptr;
    QLabel* lblLicence_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdSysInfo_ = nullptr;
};

}  // namespace venquil
