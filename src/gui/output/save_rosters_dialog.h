// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmSaveRosters: chooses the folder the tax year's rosters are saved to as text files, with
// a small panel for making a new folder first. The saving itself is the core's
// SaveRostersAsText; the dialog closes before its message is shown.
#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>

#include "app/prompts.h"

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace venquil {

class frmSaveRosters : public QDialog {
    Q_OBJECT

public:
    frmSaveRosters(std::filesystem::path taxYearFolder, Prompts& prompts,
                   QWidget* parent = nullptr);

    // Shows the dialog modally, centred on `parent`; the rosters are saved when it ends
    // with OK.
    static void Run(const std::filesystem::path& taxYearFolder, Prompts& prompts,
                    QWidget* parent = nullptr);

    // The folder selected in the folder list (absolute, "/" separators, no trailing "/").
    QString ChosenFolder() const;

    QComboBox* Drive1() const { return drive1_; }
    QTreeView* Dir1() const { return dir1_; }
    QFileSystemModel* Dir1Model() const { return dirModel_; }
    QGroupBox* Frame1() const { return frame1_; }
    QLabel* Label1() const { return label1_; }
    QGroupBox* Frame2() const { return frame2_; }
    QLineEdit* Text1() const { return text1_; }
    QPushButton* CreateNewButton() const { return cmdCreateNew_; }
    QPushButton* OkButton() const { return cmdOk_; }
    QPushButton* CancelButton() const { return cmdCancel_; }
    QPushButton* PanelOkButton() const { return cmdPanelOk_; }
    QPushButton* PanelCancelButton() const { return cmdPanelCancel_; }

public slots:
    void CreateNew();     // "Create New": opens the New Folder panel
    void CreateFolder();  // the panel's OK
    void HidePanel();     // the panel's Cancel
    void SaveRosters();   // OK

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DriveChanged(int index);
    void FolderChanged();
    // Makes `folder` the folder list's selection and brings it into view, also once its
    // parents' listings arrive (the model reads folders in the background).
    bool ShowFolder(const QString& folder);
    void ScrollToPending();
    void SelectDriveOf(const QString& folder);
    void PlaceControls();

    std::filesystem::path taxYearFolder_;
    Prompts& prompts_;

    QComboBox* drive1_ = nullptr;
    QTreeView* dir1_ = nullptr;
    QFileSystemModel* dirModel_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QLabel* label1_ = nullptr;
    QPushButton* cmdCreateNew_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLabel* label2_ = nullptr;
    QPushButton* cmdPanelOk_ = nullptr;
    QPushButton* cmdPanelCancel_ = nullptr;

    QString pendingScroll_;  // the folder kept in view while the listings arrive
    int driveIndex_ = -1;    // the drive the folder list is on
};

}  // namespace venquil
