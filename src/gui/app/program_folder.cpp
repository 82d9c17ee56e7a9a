#include "gui/app/program_folder.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>

#include "app/dates.h"
#include "gui/app/qt_prompts.h"
#include "gui/app/qt_startup_ui.h"
#include "gui/app/splash_window.h"
#include "print/text_codec.h"
#include "gui/ui/main_window.h"
#include "net/signed_start.h"
#include "session/startup.h"
#include "settings/qt_settings_store.h"
#include "sign/signatures.h"
#include "store/save_journal.h"

namespace venquil {

namespace {

std::filesystem::path ToPath(const QString& folder) {
    return std::filesystem::path(QFile::encodeName(folder).toStdString());
}

bool HoldsTables(const QString& folder) {
    for (const QString& table : StationTableFiles())
        if (!QFileInfo(QDir(folder).filePath(table)).isFile()) return false;
    return true;
}

// The program folder in use: it must have its "User" folder (either spelling).
ProgramFolderChoice Use(const QString& folder, bool seeded = false) {
    ProgramFolderChoice choice;
    const QDir dir(folder);
    if (!dir.exists("User") && !dir.exists("user") && !dir.mkpath("User")) {
        choice.problem = "Venquil cannot create the folder " + ToCore(dir.filePath("User")) + ".";
        return choice;
    }
    choice.folder = ToPath(dir.absolutePath());
    choice.seeded = seeded;
    return choice;
}

}  // namespace

const QStringList& StationTableFiles() {
    static const QStringList files{"Codes.txt", "UKCodes.txt", "SHCodes.txt", "LHCodes.txt"};
    return files;
}

ProgramFolderChoice ChooseProgramFolder(const QString& home, const QString& executableFolder,
                                        const QString& perUserFolder,
                                        const QStringList& seedFolders) {
    if (!home.isEmpty()) {
        // The folder the user named: a missing table there is an error to show, not to mend.
        if (!QDir().mkpath(home)) {
            ProgramFolderChoice choice;
            choice.problem = "Venquil cannot create its program folder " + ToCore(home) + ".";
            return choice;
        }
        return Use(home);
    }
    if (!executableFolder.isEmpty() &&
        QFileInfo(QDir(executableFolder).filePath("Codes.txt")).isFile() &&
        QFileInfo(executableFolder).isWritable())
        return Use(executableFolder);

    if (!QDir().mkpath(perUserFolder)) {
        ProgramFolderChoice choice;
        choice.problem = "Venquil cannot create its program folder " + ToCore(perUserFolder) + ".";
        return choice;
    }
    bool seeded = false;
    if (!QFileInfo(QDir(perUserFolder).filePath("Codes.txt")).isFile()) {
        // First start: the default station tables as installed.
        for (const QString& seed : seedFolders) {
            if (!HoldsTables(seed)) continue;
            for (const QString& table : StationTableFiles()) {
                const QString target = QDir(perUserFolder).filePath(table);
                if (!QFileInfo(target).exists()) QFile::copy(QDir(seed).filePath(table), target);
            }
            seeded = true;
            break;
        }
    }
    return Use(perUserFolder, seeded);
}

ProgramFolderChoice ProgramFolderOfThisRun(const QString& installedDataFolder) {
    const QString exe = QCoreApplication::applicationDirPath();
    return ChooseProgramFolder(qEnvironmentVariable("VENQUIL_HOME"), exe,
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                               {QDir::cleanPath(exe + "/../share/venquil"), installedDataFolder});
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
    settings_ = std::make_unique<QtSettingsStore>(options_.settingsFile);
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
        QMessageBox box(QMessageBox::Warning, FromCore(kAppTitle),
                        QtPrompts::BoxText(attempt.message) +
                            "\n\nOpen Read-Only shows your data without letting you change it; "
                            "Quit ends this Venquil.");
        box.setObjectName("FolderInUse");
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
    const UpdateState& update = window_->GetSession().update;
    if (update.UpdateReady) {
        // Only the updater the maker signed is run; one changed since it was fetched is
        // deleted, and the next capture fetches it again.
        const QString updater = QDir(QString::fromStdString(ctx_.programFolder.string()))
                                    .filePath(QString::fromLatin1(kUpdaterFileName));
        QString why;
        if (!StartSignedProgram(updater,
                                {QString::number(std::llround(update.UpdateSize)),
                                 FromCore(update.UpdateUrl)},
                                UpdateKeyCheck(*settings_), why))
            prompts_->MessageBox("Venquil could not be upgraded.  " + ToCore(why), Buttons::Ok,
                                 Icon::Exclamation, "");
    }
    if (log_ && log_->LogEnabled &&
        QFileInfo::exists(QString::fromStdString(log_->LogPath().string())))
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(QString::fromStdString(log_->LogPath().string())));
}

}  // namespace venquil
