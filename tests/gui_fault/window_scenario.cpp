// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One run of the desktop program's main window through one step that writes the program
// folder (saving the year, closing, changing the tax year, importing captured rosters), as
// the child process the write-fault tests start with the fault library preloaded. It works
// in the folder named by VENQUIL_HOME and writes what it saw into VENQUIL_GUI_FAULT_OUT:
//
//   before/, fault/, final/   the month files of the tax-year folder before the step, after
//                             it, and after the recovery once the fault is gone (the import
//                             of the next capture for "capture", then a save and a close)
//   step-messages.txt         the messages the step showed, one a line
//   recovery-messages.txt     those of the recovery
//   figures-before.txt, figures-after.txt   the month shown, before and after the step
//   state.txt                 "visible=", "modified=", "taxyear=" after the step; "closed="
//                             after the recovery
//
// Two opens of missing files inside the folder, ".step-begins" and ".step-ends", mark the
// step in the fault library's trace.
#include "window_scenario.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "app/dates.h"
#include "gui/app/program_folder.h"
#include "gui/editing/grid_model.h"
#include "gui/store/load_tax_year_dialog.h"
#include "gui/ui/main_window.h"
#include "message_log.h"

namespace venquil::fault {

namespace {

QByteArray Source(const QString& relative) {
    QFile file(QStringLiteral(VENQUIL_SOURCE_DIR) + "/" + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

void Mark(const QString& home, const char* name) {
    const QByteArray path = QFile::encodeName(home + "/" + name);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

// The month files (.ros, .ext, .edt) of the year folder, copied into `to`.
void Keep(const QString& yearFolder, const QString& to) {
    QDir().mkpath(to);
    const QDir year(yearFolder);
    for (const QFileInfo& info : year.entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly)) Write(to + "/" + info.fileName(), file.readAll());
    }
}

QString Figures(frmMain* window) {
    QStringList lines{window->cmbMonthYr()->currentText()};
    for (GridModel* model : {window->ExtractModel(), window->ScheduleModel()}) {
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < model->columnCount(); ++c)
                row << model->index(r, c).data().toString();
            lines << row.join('|');
        }
    }
    lines << window->StatusPanelLabel(StatusPanel::Proportion)->text();
    return lines.join('\n') + '\n';
}

QByteArray OneALine(const QStringList& messages) {
    QByteArray out;
    for (QString m : messages) out += m.replace('\n', "\\n").toUtf8() + '\n';
    return out;
}

void ImportClipboard(frmMain* window, const QByteArray& roster) {
    QGuiApplication::clipboard()->setText(QString::fromLatin1(roster));
    window->Import();
    QGuiApplication::clipboard()->clear();
}

}  // namespace

int RunWindowScenario(const QString& step) {
    const QString home = qEnvironmentVariable("VENQUIL_HOME");
    const QString out = qEnvironmentVariable("VENQUIL_GUI_FAULT_OUT");
    const QString year = home + "/User/10-11";
    QDir().mkpath(out);
    QGuiApplication::clipboard()->clear();

    test::MessageLog log;
    Program::Options options;
    options.programFolder = ProgramFolderOfThisRun().folder;
    options.today = SerialFromYmd({2011, 1, 15});
    options.quickSplash = true;  // the splash's own tests time it
    Program program(options);
    if (!program.Start()) {
        Write(out + "/step-messages.txt", OneALine(log.Messages()));
        return 3;
    }
    frmMain* window = program.Window();

    // May saved; June and July unsaved work, or waiting as captured rosters.
    ImportClipboard(window, Source("tests/fixtures/cli/may-worked-example.txt"));
    window->Save();
    const QByteArray june = Source("tests/fixtures/cli/june-turnround.txt");
    const QByteArray july = Source("tests/fixtures/cli/july-layover-edges.txt");
    if (step == "capture") {
        QDir().mkpath(home + "/User/temp");
        Write(home + "/User/temp/1", june + "\r\n");
        Write(home + "/User/temp/2", july + "\r\n");
    } else {
        ImportClipboard(window, june);
        ImportClipboard(window, july);
    }
    if (step == "taxyear") QDir().mkpath(home + "/User/09-10");
    Keep(year, out + "/before");
    Write(out + "/figures-before.txt", Figures(window).toUtf8());
    const QStringList setup = log.Messages();
    log.Clear();

    Mark(home, ".step-begins");
    if (step == "save") {
        window->Save();
    } else if (step == "close") {
        window->close();
    } else if (step == "taxyear") {
        log.SetOtherModal([](QWidget* modal) {
            auto* dialog = qobject_cast<frmLoadTaxYear*>(modal);
            if (!dialog) return void(modal->close());
            const auto items = dialog->List1()->findItems("09-10", Qt::MatchExactly);
            if (!items.isEmpty()) dialog->List1()->setCurrentItem(items.first());
            QTest::mouseClick(dialog->LoadButton(), Qt::LeftButton);
            // A year that could not be left keeps the dialog open: the user cancels it.
            if (dialog->isVisible()) QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
        });
        window->OpenTaxYear();
        log.SetOtherModal({});
    } else if (step == "capture") {
        window->ImportCapturedRosters();
    }
    Mark(home, ".step-ends");

    Keep(year, out + "/fault");
    Write(out + "/step-messages.txt", OneALine(log.Messages()));
    const bool visible = window->isVisible();
    QByteArray state =
        "visible=" + QByteArray::number(visible) +
        "\nmodified=" + QByteArray::number(window->isWindowModified()) +
        "\ntaxyear=" + QByteArray::fromStdString(window->GetSession().Context().TaxYearLabel) +
        "\n";
    Write(out + "/figures-after.txt", Figures(window).toUtf8());

    // The fault is gone: what the step did not do, a save and a close do now.
    log.Clear();
    if (visible) {
        // Captured rosters that could not be imported wait for the next capture's import.
        if (step == "capture") window->ImportCapturedRosters();
        window->Save();
        window->close();
    }
    state += "closed=" + QByteArray::number(!window->isVisible()) + "\n";
    Write(out + "/state.txt", state);
    Write(out + "/recovery-messages.txt", OneALine(log.Messages()));
    Write(out + "/setup-messages.txt", OneALine(setup));
    Keep(year, out + "/final");
    return 0;
}

}  // namespace venquil::fault
