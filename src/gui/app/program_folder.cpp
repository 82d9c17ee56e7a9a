// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/app/program_folder.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "app/dates.h"
#include "app/ini_settings_store.h"
#include "gui/app/qt_startup_ui.h"
#include "gui/app/splash_window.h"
#include "gui/ui/main_window.h"
#include "gui/ui/qt_prompts.h"
#include "gui/util/desktop_open.h"
#include "net/signed_start.h"
#include "print/text_codec.h"
#include "session/startup.h"
#include "sign/signatures.h"
#include "store/save_journal.h"

namespace venquil {

namespace {

// The question a second Venquil asks when another holds the program folder. It appears
// unbidden, often while the user is typing in the first Venquil, and takes the keyboard:
// Return would open read-only and R or Q choose a button (a message box takes a button's
// letter without Alt), so a keystroke meant for the other window would answer a question
// nobody has read. Its buttons therefore take no answer until it has been on the screen
// for a moment.
class FolderInUseBox : public QMessageBox {
public:
    static constexpr int kAnswerDelayMs = 800;

    explicit FolderInUseBox(const QString& text)
        : QMessageBox(QMessageBox::Warning, FromCore(kAppTitle), text) {
        setObjectName("FolderInUse");
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (armed_) return;
        armed_ = true;
        for (QAbstractButton* button : buttons()) button->setEnabled(false);
        QTimer::singleShot(kAnswerDelayMs, this, [this] {
            for (QAbstractButton* button : buttons()) button->setEnabled(true);
        });
    }

private:
    bool armed_ = false;
};

}  // namespace

const QStringList& StationTableFiles() {
    static const QStringList files{"Codes.txt", "UKCodes.txt", "SHCodes.txt", "LHCodes.txt"};
    return files;
}

int TodaySerial() {
    const QDate today = QDate::currentDate();
    return SerialFromYmd({today.year(), today.month(), today.day()});
}

// ---- the start

Program::Program(Options options) : options_(std::move(options)) {}

Program::~Program() = default;

bool Program::Start() {
    ctx_.programFolder = options_.programFolder;
    ctx_.today = options_.today != 0 ? options_.today : TodaySerial();
    settings_ = std::make_unique<IniSettingsStore>(options_.settingsFile);
    log_ = std::make_unique<DiagnosticLog>(DiagnosticLog::FromEnvironment(ctx_.programFolder));
    prompts_ = std::make_unique<QtPrompts>();

    if (!TakeFolder()) return false;
    if (auto problem = settings_->LoadProblem())
        prompts_->MessageBox(*problem, Buttons::Ok, Icon::Exclamation, "");

    // A window that may not write never extracts: the clipboard is left alone.
    const std::string clipboard =
        readOnly_ ? std::string() : ToCore(QGuiApplication::clipboard()->text());
    StartupResult started;
    {
        QtStartupUi ui;
        started = RunStartup(ctx_, *settings_, *prompts_, ui, *log_, tables_, clipboard);
    }
    if (!started.run) return false;

    try {
        window_ = std::make_unique<frmMain>(ctx_, tables_, *settings_, *log_);
        window_->SetReadOnly(readOnly_);
        frmSplash splash;
        if (options_.quickSplash) {
            // A clock on which the minimum time has always passed.
            splash.SetStepInterval(0);
            splash.SetClock({[t = qint64(0)]() mutable { return t += frmSplash::kMinimumShownMs; },
                             [](int) {}});
        }
        // A question during the load (unsaved work of a stopped run) is not hidden by it.
        window_->SetBeforeQuestion([&splash] { splash.hide(); });
        splash.ShowWhile([this] { window_->LoadWindow(); });
        window_->SetBeforeQuestion({});
        window_->ShowAtStart();
    } catch (const std::exception& e) {
        window_.reset();
        ShowStartupError(e.what());
        return false;
    }
    if (started.clipboardAccepted) {
        try {
            window_->GetSession().ExtractClipboardRoster();
        } catch (const std::exception& e) {
            window_->GetPrompts().MessageBox(
                std::string("The roster on the clipboard could not be extracted.  ") + e.what(),
                Buttons::Ok, Icon::Exclamation, "");
        }
    }
    return true;
}

bool Program::TakeFolder() {
    LockAttempt attempt = LockProgramFolder(ctx_.programFolder);
    if (!attempt.lock) {
        FolderInUseBox box(QtPrompts::BoxText(attempt.message) +
                           "\n\nOpen Read-Only shows your data without letting you change it; "
                           "Quit ends this Venquil.");
        QPushButton* readOnly = box.addButton("Open &Read-Only", QMessageBox::AcceptRole);
        QPushButton* quit = box.addButton("&Quit", QMessageBox::RejectRole);
        box.setDefaultButton(readOnly);
        box.setEscapeButton(quit);
        box.exec();
        if (box.clickedButton() != readOnly) return false;
        readOnly_ = true;
        return true;
    }
    lock_ = std::move(attempt.lock);
    // What a writer stopped by a crash left half done is finished first.
    const FolderRecovery recovery = RecoverProgramFolder(ctx_.programFolder);
    if (!recovery.problem.empty()) {
        prompts_->MessageBox(recovery.problem +
                                 "  Venquil tries again when you next save; check that the "
                                 "program folder can be written.",
                             Buttons::Ok, Icon::Exclamation, "");
    } else if (recovery.finishedSave) {
        prompts_->MessageBox("A save that was interrupted earlier has now been finished.",
                             Buttons::Ok, Icon::Information, "");
    }
    return true;
}

void Program::ShowStartupError(const std::string& what) {
    prompts_->MessageBox(
        "Venquil encountered initialization errors.  The program will now shut down.\r\n"
        "To fix the problem, try each of the following in turn:\r\n\r\n"
        "+ Email the following information to      " +
            std::string(kSupportAddress) + "\r\n\r\nVenquilSub:    Main.\r\n" + what,
        Buttons::Ok, Icon::None, "");
}

void Program::Terminate() {
    if (!window_) return;
    const UpdateState& update = window_->GetSession().Update();
    if (update.UpdateReady) {
        // Only the updater the maker signed is run; one changed since it was fetched is
        // deleted, and the next capture fetches it again.
        const QString updater = QDir(QString::fromStdString(ctx_.programFolder.string()))
                                    .filePath(QString::fromLatin1(kUpdaterFileName));
        QString why;
        if (!StartSignedProgram(
                updater,
                {QString::number(std::llround(update.UpdateSize)), FromCore(update.UpdateUrl)},
                UpdateKeyCheck(*settings_), why))
            prompts_->MessageBox("Venquil could not be upgraded.  " + ToCore(why), Buttons::Ok,
                                 Icon::Exclamation, "");
    }
    const QString logPath = log_ ? QString::fromStdString(log_->LogPath().string()) : QString();
    if (log_ && log_->LogEnabled && QFileInfo::exists(logPath)) OpenWithDesktop(logPath);
}

}  // namespace venquil
