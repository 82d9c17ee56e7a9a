// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The folder chooser of the main window: a drive list of the mounted volumes, a folder list
// and OK / Cancel. Captioned "Choose Import Folder" it picks a folder of roster files to
// import; captioned "Choose Backup Folder" it picks the folder that receives the backups.
// The folder chosen is the one the user opened (double-click or Enter), not merely the one
// highlighted, as the folder list shows it.
#pragma once

#include <QFrame>
#include <QString>

class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace venquil {

class ImportFrame : public QFrame {
    Q_OBJECT

public:
    enum class Mode { Import, Backup };
    static QString ImportCaption() { return QStringLiteral("Choose Import Folder"); }
    static QString BackupCaption() { return QStringLiteral("Choose Backup Folder"); }

    explicit ImportFrame(QWidget* parent = nullptr);

    void SetMode(Mode mode);
    Mode GetMode() const { return mode_; }
    QString Caption() const;

    // Opens `path` in the folder list (and its volume in the drive list). False, with
    // nothing changed, when it cannot be read.
    bool SetFolder(const QString& path);
    // The folder list's current folder.
    QString Folder() const { return folder_; }

    // Fills the drive list again from the volumes mounted now.
    void RefreshDrives();

    // The system beep, then three flashes of the frame's background: title-bar-text colour
    // for 0.08 seconds, then button-face colour for 0.08 seconds, with window events
    // processed meanwhile. Tells the user the chooser is still open.
    void BeepAndFlash();
    int FlashCount() const { return flashes_; }

    QLabel* CaptionLabel() const { return caption_; }
    QComboBox* Drive1() const { return drive1_; }
    QTreeWidget* Dir1() const { return dir1_; }
    QLabel* FolderLabel() const { return path_; }
    // Command1(0) "OK", Command1(1) "Cancel".
    QPushButton* Command1(int index) const { return index == 0 ? ok_ : cancel_; }

signals:
    // Command1_Click: 0 for OK, 1 for Cancel.
    void buttonClicked(int index);
    // The frame was hidden: the window gives the focus back to its view.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void DriveChanged(int index);
    void OpenItem(QTreeWidgetItem* item);
    void FillFolderList();
    int DriveIndexOf(const QString& path) const;

    Mode mode_ = Mode::Import;
    QString folder_;
    QString importFolder_;
    int flashes_ = 0;
    bool flashing_ = false;
    QLabel* caption_ = nullptr;
    QComboBox* drive1_ = nullptr;
    QLabel* path_ = nullptr;
    QTreeWidget* dir1_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace venquil
