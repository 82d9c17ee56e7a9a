// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/output/save_rosters_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <system_error>

#include "gui/util/guards.h"
#include "gui/util/placement.h"
#include "gui/util/twips.h"
#include "output/roster_output.h"
#include "print/fonts.h"
#include "print/text_codec.h"

namespace venquil {

namespace {

// The caution was laid out for a label that wraps at spaces, with a run of 44 spaces
// pushing the second paragraph onto a line of its own; here that is a line break.
const QString kCaution = QStringLiteral(
    "All rosters for this tax year will be saved to the selected folder.  If the folder "
    "contains rosters already they will be overwritten.\n"
    "Click 'Cancel' to return to Venquil without saving rosters, 'Create New' to create a new "
    "folder or 'OK' to save your rosters in .TXT format.");

// Twips of the client area.
constexpr int kWidth = 7350;
constexpr int kHeight = 4305;
constexpr int kMargin = 120;
constexpr int kGap = 90;
constexpr int kListWidth = 3495;
constexpr int kButtonWidth = 1095;
constexpr int kButtonHeight = 375;

std::filesystem::path ToPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// `folder` is `root` or lies inside it.
bool IsInside(const QString& folder, const QString& root) {
    if (root == QLatin1String("/")) return folder.startsWith(QLatin1Char('/'));
    return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

QString WithSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The root folders of the mounted file systems, "/" first. Mounts of single files (as
// containers bind them) are not places to save to and are left out.
QStringList DriveRoots() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        if (QFileInfo(root).isDir() && !roots.contains(root)) roots << root;
    }
    std::sort(roots.begin(), roots.end());
    roots.removeAll(QStringLiteral("/"));
    roots.prepend(QStringLiteral("/"));
    return roots;
}

QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

frmSaveRosters::frmSaveRosters(std::filesystem::path taxYearFolder, Prompts& prompts,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      taxYearFolder_(std::move(taxYearFolder)),
      prompts_(prompts) {
    setObjectName("frmSaveRosters");
    setWindowTitle("Save Rosters To...");
    setFont(NamedFont("Tahoma", 9));
    setFixedSize(TwipsToPixels(kWidth, kHeight, this));

    drive1_ = new QComboBox(this);
    drive1_->setObjectName("Drive1");
    drive1_->setAccessibleName("Drive");
    drive1_->addItems(DriveRoots());

    dirModel_ = new QFileSystemModel(this);
    dirModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    dirModel_->setReadOnly(true);
    dirModel_->setRootPath(QStringLiteral("/"));
    dir1_ = new QTreeView(this);
    dir1_->setObjectName("Dir1");
    dir1_->setAccessibleName("Folder");
    dir1_->setModel(dirModel_);
    dir1_->setHeaderHidden(true);
    for (int c = 1; c < dirModel_->columnCount(); ++c) dir1_->hideColumn(c);
    dir1_->setSelectionMode(QAbstractItemView::SingleSelection);
    dir1_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    frame1_ = new QGroupBox("Caution:", this);
    frame1_->setObjectName("Frame1");
    label1_ = new QLabel(kCaution, frame1_);
    label1_->setObjectName("Label1");
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* frame1Layout = new QVBoxLayout(frame1_);
    frame1Layout->addWidget(label1_);
    frame1Layout->addStretch();

    cmdCreateNew_ = MakeButton("Create New", "Command1_0", this);
    cmdOk_ = MakeButton("OK", "Command1_1", this);
    cmdCancel_ = MakeButton("Cancel", "Command1_2", this);
    cmdOk_->setDefault(true);

    // Drawn over the buttons while it is open, so it paints its own background.
    frame2_ = new QGroupBox("New Folder", this);
    frame2_->setObjectName("Frame2");
    frame2_->setAutoFillBackground(true);
    label2_ = new QLabel("Type the name of the new folder and click OK to create it.", frame2_);
    label2_->setObjectName("Label2");
    label2_->setWordWrap(true);
    text1_ = new QLineEdit(frame2_);
    text1_->setObjectName("Text1");
    text1_->setAccessibleName("New folder");
    cmdPanelOk_ = MakeButton("OK", "Command2_0", frame2_);
    cmdPanelCancel_ = MakeButton("Cancel", "Command2_1", frame2_);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(cmdPanelOk_);
    panelButtons->addWidget(cmdPanelCancel_);
    auto* frame2Layout = new QVBoxLayout(frame2_);
    frame2Layout->addWidget(label2_);
    frame2Layout->addWidget(text1_);
    frame2Layout->addLayout(panelButtons);
    frame2_->hide();

    PlaceControls();
    setTabOrder(drive1_, dir1_);
    setTabOrder(dir1_, cmdCreateNew_);
    setTabOrder(cmdCreateNew_, cmdOk_);
    setTabOrder(cmdOk_, cmdCancel_);
    setTabOrder(cmdCancel_, text1_);
    setTabOrder(text1_, cmdPanelOk_);
    setTabOrder(cmdPanelOk_, cmdPanelCancel_);

    connect(drive1_, &QComboBox::currentIndexChanged, this, &frmSaveRosters::DriveChanged);
    connect(dir1_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frmSaveRosters::FolderChanged);
    // Listings arrive and are sorted after the selection is made, moving it; it is brought
    // back into view each time until the user takes the list over.
    connect(dirModel_, &QFileSystemModel::directoryLoaded, this, &frmSaveRosters::ScrollToPending,
            Qt::QueuedConnection);
    connect(dirModel_, &QAbstractItemModel::rowsInserted, this, &frmSaveRosters::ScrollToPending,
            Qt::QueuedConnection);
    connect(dirModel_, &QAbstractItemModel::layoutChanged, this, &frmSaveRosters::ScrollToPending,
            Qt::QueuedConnection);
    for (QObject* part : std::initializer_list<QObject*>{
             dir1_, dir1_->viewport(), dir1_->verticalScrollBar(), dir1_->horizontalScrollBar()})
        part->installEventFilter(this);
    // The dialog runs its own event loop: what writes files is guarded here.
    connect(cmdCreateNew_, &QPushButton::clicked, this,
            GuardedSlot(prompts_, [this] { CreateNew(); }));
    connect(cmdOk_, &QPushButton::clicked, this, GuardedSlot(prompts_, [this] { SaveRosters(); }));
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPanelOk_, &QPushButton::clicked, this,
            GuardedSlot(prompts_, [this] { CreateFolder(); }));
    connect(cmdPanelCancel_, &QPushButton::clicked, this, &frmSaveRosters::HidePanel);

    // The list starts at the working folder; one the list does not show (a hidden folder)
    // gives way to its nearest shown parent.
    QDir start(QDir::currentPath());
    while (!ShowFolder(start.absolutePath()) && start.cdUp()) {
    }
    FolderChanged();
    dir1_->setFocus();
}

void frmSaveRosters::Run(const std::filesystem::path& taxYearFolder, Prompts& prompts,
                         QWidget* parent) {
    frmSaveRosters dialog(taxYearFolder, prompts, parent);
    dialog.exec();
}

void frmSaveRosters::PlaceControls() {
    const int margin = TwipsToPixels(kMargin, this);
    const int gap = TwipsToPixels(kGap, this);
    const int right = width() - margin;
    const int bottom = height() - margin;

    // The buttons at the bottom right, each widened when its caption needs more room than
    // the layout gives (the stand-in faces are wider than the ones it was drawn for).
    const QList<QPushButton*> row{cmdCreateNew_, cmdOk_, cmdCancel_};
    QList<int> widths;
    int rowWidth = 2 * gap;
    int buttonHeight = TwipsToPixels(kButtonHeight, this);
    for (QPushButton* b : row) {
        widths << std::max(TwipsToPixels(kButtonWidth, this),
                           b->fontMetrics().horizontalAdvance(b->text()) + 2 * gap);
        rowWidth += widths.back();
        buttonHeight = std::max(buttonHeight, b->sizeHint().height());
    }
    const int buttonTop = bottom - buttonHeight;
    int x = right - rowWidth;
    for (int i = 0; i < row.size(); ++i) {
        row[i]->setGeometry(x, buttonTop, widths[i], buttonHeight);
        x += widths[i] + gap;
    }

    // The right half holds the caution above the buttons; the lists take the left half,
    // giving up what the button row needs beyond it.
    const int left = std::min(right - TwipsToPixels(kListWidth, this), right - rowWidth);
    const int listWidth = left - 2 * margin;
    drive1_->setGeometry(margin, margin, listWidth, drive1_->sizeHint().height());
    const int listTop = drive1_->geometry().bottom() + 1 + gap;
    dir1_->setGeometry(margin, listTop, listWidth, bottom - listTop);
    frame1_->setGeometry(left, margin, right - left, buttonTop - gap - margin);

    // The panel stands on the buttons' row and grows upwards as far as its texts need.
    const int panelWidth = right - left;
    QLayout* panelLayout = frame2_->layout();
    const int panelHeight =
        std::max(panelLayout->hasHeightForWidth() ? panelLayout->totalHeightForWidth(panelWidth)
                                                  : frame2_->sizeHint().height(),
                 buttonHeight);
    frame2_->setGeometry(left, bottom - panelHeight, panelWidth, panelHeight);
}

QString frmSaveRosters::ChosenFolder() const {
    const QModelIndex current = dir1_->currentIndex();
    return current.isValid() ? dirModel_->filePath(current) : QDir::currentPath();
}

bool frmSaveRosters::ShowFolder(const QString& folder) {
    const QModelIndex index = dirModel_->index(folder);
    if (!index.isValid()) return false;
    pendingScroll_ = dirModel_->filePath(index);
    dir1_->setCurrentIndex(index);
    dir1_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

void frmSaveRosters::ScrollToPending() {
    if (pendingScroll_.isEmpty()) return;
    const QModelIndex index = dirModel_->index(pendingScroll_);
    if (index.isValid()) dir1_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

bool frmSaveRosters::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            pendingScroll_.clear();
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSaveRosters::SelectDriveOf(const QString& folder) {
    int best = -1;
    for (int i = 0; i < drive1_->count(); ++i) {
        const QString root = drive1_->itemText(i);
        if (IsInside(folder, root) && (best < 0 || root.size() > drive1_->itemText(best).size()))
            best = i;
    }
    if (best < 0) return;
    driveIndex_ = best;
    const QSignalBlocker quiet(drive1_);
    drive1_->setCurrentIndex(best);
}

void frmSaveRosters::DriveChanged(int index) {
    const QString root = drive1_->itemText(index);
    if (index >= 0 && QDir(root).isReadable() && ShowFolder(root)) {
        driveIndex_ = index;
        return;
    }
    prompts_.Beep();
    const QSignalBlocker quiet(drive1_);
    drive1_->setCurrentIndex(driveIndex_);
}

void frmSaveRosters::FolderChanged() {
    const QString folder = ChosenFolder();
    if (folder != pendingScroll_) pendingScroll_.clear();  // the user has moved on
    text1_->setText(WithSeparator(folder));
    SelectDriveOf(folder);
}

void frmSaveRosters::CreateNew() {
    text1_->setText(WithSeparator(ChosenFolder()));
    for (QPushButton* b : {cmdCreateNew_, cmdOk_, cmdCancel_}) b->setEnabled(false);
    cmdOk_->setDefault(false);
    cmdPanelOk_->setDefault(true);
    frame2_->show();
    frame2_->raise();
    text1_->setFocus(Qt::OtherFocusReason);
    text1_->end(false);
}

void frmSaveRosters::HidePanel() {
    const bool hadFocus = frame2_->isAncestorOf(focusWidget());
    frame2_->hide();
    for (QPushButton* b : {cmdCreateNew_, cmdOk_, cmdCancel_}) b->setEnabled(true);
    cmdPanelOk_->setDefault(false);
    cmdOk_->setDefault(true);
    if (hadFocus) cmdCreateNew_->setFocus(Qt::OtherFocusReason);
}

void frmSaveRosters::CreateFolder() {
    // A name typed without a folder in front is made in the chosen folder.
    const QString typed = text1_->text().trimmed();
    const QString path = QDir::cleanPath(QDir(ChosenFolder()).absoluteFilePath(typed));
    const QFileInfo info(path);
    QString problem;
    if (info.exists() && !info.isDir()) {
        problem = QStringLiteral(
                      "%1 is a file, not a folder.  Type another name for the new "
                      "folder.")
                      .arg(path);
    } else if (!info.exists()) {
        std::error_code ec;
        std::filesystem::create_directories(ToPath(path), ec);
        if (ec || !QFileInfo(path).isDir()) {
            problem = QStringLiteral("The folder %1 could not be created.").arg(path);
            if (ec) problem += QStringLiteral("  %1.").arg(QString::fromLocal8Bit(ec.message()));
        }
    }
    if (!problem.isEmpty()) {
        prompts_.MessageBox(ToCore(problem), Buttons::Ok, Icon::Exclamation, "New Folder");
        text1_->setFocus(Qt::OtherFocusReason);
        return;
    }
    ShowFolder(path);
    HidePanel();
    dir1_->setFocus(Qt::OtherFocusReason);
}

void frmSaveRosters::SaveRosters() {
    const QString folder = ChosenFolder();
    // The dialog is gone before the message about the saving appears.
    accept();
    SaveRostersAsText(taxYearFolder_, ToPath(folder), prompts_);
}

void frmSaveRosters::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOn(this, parentWidget());
    ScrollToPending();
}

void frmSaveRosters::keyPressEvent(QKeyEvent* event) {
    // Escape backs out of the New Folder panel first, and out of the dialog after.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        frame2_->isVisible()) {
        HidePanel();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace venquil
