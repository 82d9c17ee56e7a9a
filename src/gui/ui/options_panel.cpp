// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/ui/options_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "app/context.h"
#include "app/prompts.h"
#include "app/settings.h"
#include "gui/import/import_frame.h"
#include "gui/util/colours.h"
#include "gui/util/frame_parts.h"
#include "gui/util/guards.h"
#include "gui/util/twips.h"
#include "print/fonts.h"
#include "print/text_codec.h"
#include "session/session.h"

namespace venquil {

namespace {

// A framed Options panel inside the main window that edits the CrewLink statements address, the
// two print and backup ticks, and the backup folder. Open loads the ticks from the session and the
// address from the context; Finish either puts the stored address back (Cancel) or writes address
// and ticks to the settings (OK), then relocks the address box. Tick changes reach the session as
// soon as they are toggled. The backup folder is picked through the shared ImportFrame, which
// stays in Backup mode until BackupChooserClosed returns it to Import, and Finish refuses to close
// while that mode is on.
constexpr const char* kWarning =
    "Warning:  Change this URL only if the airline changes the address of the CrewLink "
    "statements page.  You must Unlock the text box then paste in the full new address.  "
    "Press F1 for more help.";

}  // namespace

OptionsPanel::OptionsPanel(ProgramContext& ctx, SettingsStore& settings, DiagnosticLog& log,
                           Prompts& prompts, Session& session, ImportFrame& chooser,
                           QWidget* parent)
    : QFrame(parent),
      ctx_(ctx),
      settings_(settings),
      log_(log),
      prompts_(prompts),
      session_(session),
      chooser_(chooser) {
    setObjectName("Frame1_1");
    setAccessibleName("Options");
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    // The panel's background is painted with the palette's button colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    auto* caption = MakeFrameCaption("Options", "Frame1_1_Caption", this);

    // CrewLink URL
    auto* urlGroup = new QGroupBox("CrewLink URL", this);
    // The address box starts read-only: the constructor ends by calling Lock, and only Unlock
    // makes it editable.
    txtURL_ = new QLineEdit(urlGroup);
    txtURL_->setObjectName("txtURL");
    txtURL_->setAccessibleName("CrewLink URL");
    txtURL_->setFont(NamedFont("Tahoma", 12, true));
    QPalette urlPalette = txtURL_->palette();
    urlPalette.setColor(QPalette::Base, colours::LightYellow());
    urlPalette.setColor(QPalette::Text, colours::Periwinkle());
    txtURL_->setPalette(urlPalette);
    cmdUnlock_ = new QPushButton("&Unlock...", urlGroup);
    cmdUnlock_->setObjectName("cmdUnlock");
    auto* warning = new QLabel(kWarning, urlGroup);
    warning->setObjectName("lblWarning");
    warning->setWordWrap(true);
    auto* urlRow = new QHBoxLayout;
    urlRow->addWidget(txtURL_, 1);
    urlRow->addWidget(cmdUnlock_);
    auto* urlLayout = new QVBoxLayout(urlGroup);
    urlLayout->addLayout(urlRow);
    urlLayout->addWidget(warning);

    // Other Options
    auto* otherGroup = new QGroupBox("Other Options", this);
    chkHeader_ = new QCheckBox("Print Month/Year Header on &Tax Schedules", otherGroup);
    chkHeader_->setObjectName("chkHeader");
    auto* otherLayout = new QVBoxLayout(otherGroup);
    otherLayout->addWidget(chkHeader_);

    // Backup Options
    auto* backupGroup = new QGroupBox("Backup Options", this);
    chkBackup_ = new QCheckBox("&Backup on Exit", backupGroup);
    chkBackup_->setObjectName("chkBackup");
    cmdChooseBackup_ = new QPushButton("Choose F&older", backupGroup);
    cmdChooseBackup_->setObjectName("cmdChooseBackup");
    backupFolder_ = new QLabel(backupGroup);
    backupFolder_->setObjectName("lblBackupFolder");
    backupFolder_->setWordWrap(true);
    backupFolder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    backupFolder_->setAccessibleDescription("Backup folder");  // its name is the folder shown
    auto* backupRow = new QHBoxLayout;
    backupRow->addWidget(chkBackup_, 1);
    backupRow->addWidget(cmdChooseBackup_);
    auto* backupLayout = new QVBoxLayout(backupGroup);
    backupLayout->addLayout(backupRow);
    backupLayout->addWidget(backupFolder_);

    cmdOK_ = new QPushButton("OK", this);
    cmdOK_->setObjectName("cmdOptions_0");
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdCancel_->setObjectName("cmdOptions_1");
    // With autoDefault, Return on a focused button presses that button instead of reaching this
    // panel's keyPressEvent.
    for (QPushButton* b : {cmdUnlock_, cmdChooseBackup_, cmdOK_, cmdCancel_})
        b->setAutoDefault(true);
    for (QPushButton* b : {cmdOK_, cmdCancel_}) b->setMinimumWidth(TwipsToPixels(1100, this));
    cmdOK_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 10);
    body->setSpacing(8);
    body->addWidget(urlGroup);
    body->addWidget(otherGroup);
    body->addWidget(backupGroup);
    body->addStretch(1);
    body->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(0);
    outer->addWidget(caption);
    outer->addLayout(body, 1);
    // The minimum width is given in twips (7600) and converted to pixels for this widget.
    setMinimumWidth(TwipsToPixels(7600, this));

    // The chain starts at Unlock, the widget Open focuses, and follows the same order as the list
    // in focusNextPrevChild.
    QWidget::setTabOrder(cmdUnlock_, txtURL_);
    QWidget::setTabOrder(txtURL_, chkHeader_);
    QWidget::setTabOrder(chkHeader_, chkBackup_);
    QWidget::setTabOrder(chkBackup_, cmdChooseBackup_);
    QWidget::setTabOrder(cmdChooseBackup_, cmdOK_);
    QWidget::setTabOrder(cmdOK_, cmdCancel_);

    connect(cmdUnlock_, &QPushButton::clicked, this, GuardedSlot(prompts_, [this] { Unlock(); }));
    connect(cmdChooseBackup_, &QPushButton::clicked, this,
            GuardedSlot(prompts_, [this] { ChooseBackupFolder(); }));
    connect(cmdOK_, &QPushButton::clicked, this, GuardedSlot(prompts_, [this] { Finish(true); }));
    connect(cmdCancel_, &QPushButton::clicked, this,
            GuardedSlot(prompts_, [this] { Finish(false); }));
    // Each toggle goes straight to the session, before OK; Cancel does not undo it, it only skips
    // writing the settings.
    connect(chkHeader_, &QCheckBox::toggled, this,
            [this](bool on) { session_.SetPrintHeader(on); });
    connect(chkBackup_, &QCheckBox::toggled, this,
            [this](bool on) { session_.SetBackupOnExit(on); });

    // The panel is built locked and hidden; Open is what shows it.
    Lock();
    hide();
}

// Any std::exception thrown by the step becomes an exclamation message box instead of leaving the
// slot; other exception types pass through.
template <class F>
void OptionsPanel::Guarded(F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        prompts_.MessageBox(e.what(), Buttons::Ok, Icon::Exclamation, "");
    }
}

void OptionsPanel::Log(const std::string& message) {
    log_.WriteLog(message);
}

// Unlock is enabled only while the box is locked; Unlock disables it again until Finish calls
// Lock.
void OptionsPanel::Lock() {
    txtURL_->setReadOnly(true);
    txtURL_->setToolTip("Locked: press Unlock... to change the address");
    cmdUnlock_->setEnabled(true);
}

void OptionsPanel::Unlock() {
    txtURL_->setReadOnly(false);
    txtURL_->setToolTip(QString());
    cmdUnlock_->setEnabled(false);
    txtURL_->setFocus(Qt::OtherFocusReason);
    // Selecting all lets a paste replace the whole address, as the warning text asks.
    txtURL_->selectAll();
}

void OptionsPanel::ShowBackupFolder() {
    backupFolder_->setText(
        QStringLiteral("Backups go to %1").arg(QDir::toNativeSeparators(FromCore(ctx_.strBackup))));
}

void OptionsPanel::Open() {
    // The folder chooser is hidden first, so the two panels are not open together.
    chooser_.hide();
    {
        // The ticks in force: as loaded, or as the user left them this run.
        const QSignalBlocker a(chkHeader_), b(chkBackup_);
        chkHeader_->setChecked(session_.PrintHeader());
        chkBackup_->setChecked(session_.BackupOnExit());
    }
    txtURL_->setText(FromCore(ctx_.strURL));
    // Cursor at 0 shows the start of an address longer than the box.
    txtURL_->setCursorPosition(0);
    ShowBackupFolder();
    show();
    raise();
    cmdUnlock_->setFocus(Qt::OtherFocusReason);
    // Logging runs through Guarded, so a failed log write only shows a message and the panel stays
    // open.
    Guarded([&] { Log("[frmMain mnuViewOptions_Click] txtURL = " + ToCore(txtURL_->text())); });
}

void OptionsPanel::Finish(bool ok) {
    // Both buttons and the Escape and Return keys come through here, so none of them can close the
    // panel while the chooser is in Backup mode.
    if (chooser_.GetMode() == ImportFrame::Mode::Backup) {
        // The backup folder is still being chosen.
        chooser_.BeepAndFlash();
        return;
    }
    hide();
    Guarded([&] {
        if (!ok) {
            // Cancel throws away any edit by reloading the address from the context.
            txtURL_->setText(FromCore(ctx_.strURL));
            Log("[frmMain cmdOptions_Click CANCEL] txtURL = " + ToCore(txtURL_->text()));
            return;
        }
        ctx_.strURL = ToCore(txtURL_->text());
        Log("[frmMain cmdOptions_Click OK] strURL = " + ctx_.strURL);
        // OK stores the address and both ticks in one batch; the backup folder is stored
        // separately, in BackupChooserClosed.
        SettingsChanges(settings_)
            .Put(settings_keys::kNewUrl, ctx_.strURL)
            .Put(settings_keys::kPrintHeader, chkHeader_->isChecked())
            .Put(settings_keys::kBackup, chkBackup_->isChecked())
            .Write();
        Log("[frmMain cmdOptions_Click OK] Registry entry 'newURL' saved as " + ctx_.strURL);
    });
    // Lock runs after OK, Cancel, or an exception caught by Guarded, so the box is read-only the
    // next time the panel opens.
    Lock();
}

void OptionsPanel::ChooseBackupFolder() {
    chooser_.SetMode(ImportFrame::Mode::Backup);
    // If the stored backup folder cannot be set in the chooser, it starts in the user's home
    // folder.
    if (!chooser_.SetFolder(FromCore(ctx_.strBackup))) chooser_.SetFolder(QDir::homePath());
    chooser_.show();
    chooser_.raise();
}

// On cancel nothing is stored, but the chooser still goes back to Import mode and the label is
// refreshed.
void OptionsPanel::BackupChooserClosed(bool ok) {
    Guarded([&] {
        if (ok) {
            ctx_.strBackup = ToCore(chooser_.Folder());
            PutText(settings_, settings_keys::kBackupFolder, ctx_.strBackup, ctx_);
            Log("[frmMain Command1_Click OK] Registry entry 'BackupFolder' saved as " +
                ctx_.strBackup);
        }
    });
    chooser_.SetMode(ImportFrame::Mode::Import);
    ShowBackupFolder();
    // Focus returns to Choose Folder only when the panel is still open.
    if (isVisible()) cmdChooseBackup_->setFocus(Qt::OtherFocusReason);
}

// isVisibleTo(parent) stays true when the whole window hides, so closed is emitted only when the
// panel itself is hidden, as Finish does.
void OptionsPanel::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Hidden by itself, not with the window.
    if (!isVisibleTo(parentWidget())) emit closed();
}

// Escape acts as Cancel and Return or Enter as OK, with the same Backup-mode check in Finish.
void OptionsPanel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            Finish(false);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Finish(true);
            return;
        default:
            QFrame::keyPressEvent(event);
    }
}

// The default focus move runs only when MoveFocusWithinFrame returns false.
bool OptionsPanel::focusNextPrevChild(bool next) {
    // Tab stays inside the panel while it is open.
    return MoveFocusWithinFrame(
               this,
               {cmdUnlock_, txtURL_, chkHeader_, chkBackup_, cmdChooseBackup_, cmdOK_, cmdCancel_},
               next) ||
           QFrame::focusNextPrevChild(next);
}

}  // namespace venquil
