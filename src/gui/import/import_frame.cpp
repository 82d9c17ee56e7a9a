// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/import/import_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/util/frame_parts.h"
#include "gui/util/twips.h"

namespace venquil {

namespace {

// Runs a local event loop until the timer fires after `ms` milliseconds, so painting and input
// keep being handled during the wait, including calls that re-enter the caller.
void WaitProcessingEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
}

}  // namespace

ImportFrame::ImportFrame(QWidget* parent) : QFrame(parent) {
    setObjectName("Frame1_0");
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    // The frame starts in the button-face colour, the same colour BeepAndFlash returns it to after
    // each flash.
    SetBackground(this, palette().color(QPalette::Button));

    caption_ = MakeFrameCaption(ImportCaption(), "Frame1_0_Caption", this);

    auto* driveLabel = new QLabel("&Drive:", this);
    drive1_ = new QComboBox(this);
    drive1_->setObjectName("Drive1");
    drive1_->setAccessibleName("Drive list");
    drive1_->setToolTip("The mounted drives and volumes");
    driveLabel->setBuddy(drive1_);

    auto* folderLabel = new QLabel("&Folders:", this);
    path_ = new QLabel(this);
    path_->setObjectName("FolderPath");
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path_->setWordWrap(true);
    path_->setAccessibleDescription("Folder opened");  // its name is the path it shows

    dir1_ = new QTreeWidget(this);
    dir1_->setObjectName("Dir1");
    dir1_->setAccessibleName("Folder list");
    dir1_->setAccessibleDescription("Double-click a folder, or press Enter on it, to open it");
    dir1_->setHeaderHidden(true);
    dir1_->setRootIsDecorated(false);
    dir1_->setItemsExpandable(false);
    dir1_->setIndentation(14);
    dir1_->setUniformRowHeights(true);
    // Every folder shown is open: no expand or collapse marks.
    dir1_->setStyleSheet("QTreeWidget::branch { image: none; border-image: none; }");
    // The folder list is at least 2600 twips tall, enough for the chain of parent folders plus
    // some subfolders.
    dir1_->setMinimumHeight(TwipsToPixels(2600, this));
    folderLabel->setBuddy(dir1_);

    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("Command1_0");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("Command1_1");
    for (QPushButton* b : {ok_, cancel_}) {
        b->setAutoDefault(true);
        b->setMinimumWidth(TwipsToPixels(1100, this));
    }
    ok_->setDefault(true);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 10);
    body->setSpacing(6);
    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(driveLabel);
    driveRow->addWidget(drive1_, 1);
    body->addLayout(driveRow);
    body->addWidget(folderLabel);
    body->addWidget(path_);
    body->addWidget(dir1_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    body->addLayout(buttons);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(0);
    outer->addWidget(caption_);
    outer->addLayout(body, 1);

    setMinimumSize(TwipsToPixels(5200, 5000, this));
    setAccessibleName(ImportCaption());

    // The frame only reports the button; whoever owns it decides what OK and Cancel do and whether
    // to hide it.
    connect(ok_, &QPushButton::clicked, this, [this] { emit buttonClicked(0); });
    connect(cancel_, &QPushButton::clicked, this, [this] { emit buttonClicked(1); });
    // activated is emitted only for a choice made by the user, so DriveChanged never runs for
    // index changes made in code; those are also wrapped in QSignalBlocker.
    connect(drive1_, &QComboBox::activated, this, &ImportFrame::DriveChanged);
    connect(dir1_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item, int) { OpenItem(item); });

    // The drive list is filled before the first folder is opened; with folder_ still empty it
    // selects the volume holding the home folder.
    RefreshDrives();
    SetFolder(QDir::homePath());
}

void ImportFrame::SetMode(Mode mode) {
    // The folder of the last import waits while a backup folder is chosen.
    if (mode_ == Mode::Import && mode == Mode::Backup) importFolder_ = folder_;
    if (mode_ == Mode::Backup && mode == Mode::Import && !SetFolder(importFolder_))
        SetFolder(QDir::homePath());
    mode_ = mode;
    caption_->setText(Caption());
    setAccessibleName(Caption());
}

QString ImportFrame::Caption() const {
    return mode_ == Mode::Backup ? BackupCaption() : ImportCaption();
}

void ImportFrame::RefreshDrives() {
    QList<QStorageInfo> volumes;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady()) volumes.push_back(v);
    // Sorted by mount point so the list order does not depend on the order the system reports
    // volumes in.
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    // Clearing and refilling the list reports no signals while it is rebuilt.
    const QSignalBlocker block(drive1_);
    drive1_->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QStorageInfo& v : volumes) {
        QString text = v.rootPath();
        // The shown text adds the volume name in brackets when it differs from the mount point;
        // the item data keeps only the mount point, which DriveIndexOf and DriveChanged read.
        if (!v.name().isEmpty() && v.name() != v.rootPath())
            text += QStringLiteral("  [%1]").arg(v.name());
        drive1_->addItem(icon, text, v.rootPath());
    }
    // The list is never empty: the filesystem root stands in, so DriveIndexOf always has an item 0
    // to return.
    if (drive1_->count() == 0) drive1_->addItem(icon, QDir::rootPath(), QDir::rootPath());
    drive1_->setCurrentIndex(DriveIndexOf(folder_.isEmpty() ? QDir::homePath() : folder_));
}

// For example, with items "/", "/home" and "/media/usb" and the path "/home/user/rosters", "/"
// holds it at length 1 and "/home" at length 5, so the "/home" item wins; "/homework" would not
// match "/home" because the prefix tested is "/home/".
int ImportFrame::DriveIndexOf(const QString& path) const {
    // The volume whose mount point is the longest leading part of the path.
    int best = 0;
    int bestLength = -1;
    for (int i = 0; i < drive1_->count(); ++i) {
        QString root = drive1_->itemData(i).toString();
        // "/" holds every path; a root that already ends in a slash, such as "C:/", is used as it
        // is.
        const bool holds = root == QLatin1String("/") || path == root ||
                           path.startsWith(root.endsWith('/') ? root : root + '/');
        // With the strict comparison, an equally long root later in the list never replaces an
        // earlier one; when no root holds the path, item 0 is returned.
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = int(root.size());
        }
    }
    return best;
}

bool ImportFrame::SetFolder(const QString& path) {
    const QDir dir(path);
    if (path.isEmpty() || !dir.exists() || !dir.isReadable()) return false;
    // A relative path is made absolute and cleaned, so folder_ never ends in "/." or contains
    // "..".
    folder_ = QDir::cleanPath(dir.absolutePath());
    path_->setText(QDir::toNativeSeparators(folder_));
    path_->setToolTip(path_->text());
    {
        const QSignalBlocker block(drive1_);
        drive1_->setCurrentIndex(DriveIndexOf(folder_));
    }
    FillFolderList();
    return true;
}

void ImportFrame::FillFolderList() {
    dir1_->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The folders from the root down to the one opened, then the folders inside it.
    QStringList chain;
    // The loop walks up until the root or a failed cdUp; for example, "/home/user" gives the chain
    // "/", "/home", "/home/user".
    for (QDir d(folder_);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    QTreeWidgetItem* parent = nullptr;
    for (const QString& p : chain) {
        // The root is shown by its full path ("/" or "C:/"), since its dirName would be empty;
        // every other folder is shown by its last name.
        const QString name = QDir(p).isRoot() ? p : QDir(p).dirName();
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(dir1_);
        item->setText(0, name);
        item->setIcon(0, open);
        // Each item carries its full path, which OpenItem passes to SetFolder when the item is
        // activated.
        item->setData(0, Qt::UserRole, p);
        item->setExpanded(true);
        parent = item;
    }
    QTreeWidgetItem* current = parent;
    // Subfolders are sorted by name, ignoring case; without QDir::Hidden in the filter, hidden
    // folders are not listed.
    const QStringList subfolders =
        QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders) {
        auto* item = new QTreeWidgetItem(current);
        item->setText(0, name);
        item->setIcon(0, closed);
        item->setData(0, Qt::UserRole, QDir(folder_).filePath(name));
    }
    dir1_->expandAll();
    // The opened folder is marked bold and made current so that the keyboard starts from it.
    if (current) {
        QFont bold = dir1_->font();
        bold.setBold(true);
        current->setFont(0, bold);
        dir1_->setCurrentItem(current);
        dir1_->scrollToItem(current);
    }
}

void ImportFrame::OpenItem(QTreeWidgetItem* item) {
    if (!item) return;
    // An unreadable folder only beeps, and the list keeps the folder shown before.
    if (!SetFolder(item->data(0, Qt::UserRole).toString())) QApplication::beep();
}

void ImportFrame::DriveChanged(int index) {
    // A drive that cannot be opened (no medium, no permission) keeps the folder shown.
    if (!SetFolder(drive1_->itemData(index).toString())) {
        QApplication::beep();
        const QSignalBlocker block(drive1_);
        // The drive list is set back to the volume of the folder still shown, without reporting
        // the change.
        drive1_->setCurrentIndex(DriveIndexOf(folder_));
    }
}

void ImportFrame::BeepAndFlash() {
    QApplication::beep();
    // WaitProcessingEvents lets another BeepAndFlash run during a flash; that call only beeps, so
    // flashes never overlap and flashes_ counts finished sequences.
    if (flashing_) return;
    flashing_ = true;
    const QColor titleText = palette().color(QPalette::HighlightedText);
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    // Three cycles of 80 ms plus 80 ms make about half a second of flashing.
    for (int i = 0; i < 3; ++i) {
        SetBackground(this, titleText);
        repaint();
        WaitProcessingEvents(80);
        SetBackground(this, buttonFace);
        repaint();
        WaitProcessingEvents(80);
    }
    ++flashes_;
    flashing_ = false;
}

void ImportFrame::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            emit buttonClicked(1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in the folder list opens the folder; elsewhere it is OK.
            if (focusWidget() == dir1_) return;
            emit buttonClicked(0);
            return;
        default:
            QFrame::keyPressEvent(event);
    }
}

bool ImportFrame::focusNextPrevChild(bool next) {
    // Tab stays inside the frame while it is open.
    return MoveFocusWithinFrame(this, {drive1_, dir1_, ok_, cancel_}, next) ||
           QFrame::focusNextPrevChild(next);
}

void ImportFrame::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Hidden by itself, not with the window.
    if (!isVisibleTo(parentWidget())) emit closed();
}

void ImportFrame::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // The drives are read again on each showing, so volumes mounted since the last one appear.
    RefreshDrives();
    dir1_->setFocus(Qt::OtherFocusReason);
}

}  // namespace venquil
