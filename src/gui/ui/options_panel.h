// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Options panel of the main window: the CrewLink statements address (locked until
// "Unlock..."), the print header and backup check boxes, the backup folder chooser, and
// OK / Cancel. While the backup folder chooser is open the panel cannot be closed: OK and
// Cancel beep and flash the chooser instead.
#pragma once

#include <QFrame>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace venquil {

class DiagnosticLog;
class ImportFrame;
class Prompts;
class Session;
class SettingsStore;
struct ProgramContext;

class OptionsPanel : public QFrame {
    Q_OBJECT

public:
    OptionsPanel(ProgramContext& ctx, SettingsStore& settings, DiagnosticLog& log, Prompts& prompts,
                 Session& session, ImportFrame& chooser, QWidget* parent = nullptr);

    // View > Options: hides the folder chooser, shows the panel with the stored address and
    // the ticks in force.
    void Open();
    // OK (true) or Cancel (false).
    void Finish(bool ok);
    // "Unlock...": the address box can be edited.
    void Unlock();
    // "Choose Folder": the chooser in backup mode, on the backup folder, in front.
    void ChooseBackupFolder();
    // The chooser's OK (true) or Cancel (false) in backup mode; the chooser is hidden.
    void BackupChooserClosed(bool ok);

    QLineEdit* txtURL() const { return txtURL_; }
    QPushButton* cmdUnlock() const { return cmdUnlock_; }
    QCheckBox* chkHeader() const { return chkHeader_; }
    QCheckBox* chkBackup() const { return chkBackup_; }
    QPushButton* cmdChooseBackup() const { return cmdChooseBackup_; }
    QLabel* BackupFolderLabel() const { return backupFolder_; }
    // cmdOptions(0) "OK", cmdOptions(1) "Cancel".
    QPushButton* cmdOptions(int index) const { return index == 0 ? cmdOK_ : cmdCancel_; }

signals:
    // The panel was hidden: the window gives the focus back to its view.
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Lock();
    void Log(const std::string& message);
    void ShowBackupFolder();
    // Runs `step`; a failure is told to the user instead of leaving the button's handler.
    template <class F>
    void Guarded(F&& step);

    ProgramContext& ctx_;
    SettingsStore& settings_;
    DiagnosticLog& log_;
    Prompts& prompts_;
    Session& session_;
    ImportFrame& chooser_;

    QLineEdit* txtURL_ = nullptr;
    QPushButton* cmdUnlock_ = nullptr;
    QCheckBox* chkHeader_ = nullptr;
    QCheckBox* chkBackup_ = nullptr;
    QPushButton* cmdChooseBackup_ = nullptr;
    QLabel* backupFolder_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace venquil
