// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/ui/output_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QPagedPaintDevice>
#include <QTableView>
#include <QTextDocument>
#include <algorithm>

#include "app/prompts.h"
#include "gui/editing/grid_model.h"
#include "gui/output/print_preview.h"
#include "gui/output/printer_loader.h"
#include "gui/output/save_rosters_dialog.h"
#include "gui/output/summary_window.h"
#include "gui/util/documents_folder.h"
#include "gui/util/guards.h"
#include "output/csv_export.h"
#include "output/roster_output.h"
#include "print/evidence_pack.h"
#include "print/fonts.h"
#include "print/schedule_pack.h"
#include "print/summary_document.h"
#include "print/text_codec.h"
#include "print/year_pack.h"
#include "session/session.h"
#include "session/year_calendar.h"
#include "util/files.h"

namespace venquil {

OutputCommands::OutputCommands(Session& session, Prompts& prompts, QWidget* window)
    : session_(session), prompts_(prompts), window_(window) {}

OutputCommands::~OutputCommands() {
    // The summary window deletes itself when closed, which turns the guarded pointer null, so only
    // a summary still open at this point is deleted here.
    if (summary_) delete summary_.data();
}

frmSummary* OutputCommands::Summary() const {
    return summary_.data();
}

PrinterDevice* OutputCommands::Printer() {
    // The printer is made here at most once and kept in printer_; a load failure reaches the user
    // as an exclamation box with the loader's own text, and the null return makes every caller
    // stop before touching printer_.
    return PrinterOnFirstUse(printer_, [this](const QString& error) {
        prompts_.MessageBox(ToCore(error), Buttons::Ok, Icon::Exclamation, "");
    });
}

void OutputCommands::PageSetup() {
    if (!Printer()) return;
    // The choice stays with the printer; cancelling leaves it as it was.
    printer_->AskForPrinter(window_, "Page Setup", false);
}

void OutputCommands::PrintPreview() {
    if (!Printer()) return;
    if (showSeparator) showSeparator(false);
    // Declared before the preview, so it is destroyed after it: the separator comes back once the
    // preview is gone, whether exec returns or throws.
    const ScopeExit restore([this] {
        if (showSeparator) showSeparator(true);
    });
    frmPrintPreview preview(session_, prompts_, *printer_, window_);
    preview.exec();
}

void OutputCommands::PrintRoster() {
    // The reference is taken before the on-file check because the text printed later is a view
    // into this same string, which must not change until printing ends.
    const std::string& roster = session_.RosterView();
    if (!session_.RosterOnFile()) {
        prompts_.MessageBox(
            "There is no roster on file for " + session_.Context().CurrentMonthYear + " to print.",
            Buttons::Ok, Icon::Information, "");
        return;
    }
    const std::string_view text = RosterPrintText(roster, session_.Context().Namecode);
    // The printed text is the roster from the crew code on, so an equal length means the code was
    // not found. For example, in a 5000-character roster whose code starts at offset 1200 the text
    // is 3800 characters long and no word is given; an empty roster never triggers this message.
    if (text.size() == roster.size() && !roster.empty()) {
        prompts_.MessageBox(
            "Your crew code " +
                (session_.Context().Namecode.empty() ? std::string("(none given)")
                                                     : session_.Context().Namecode) +
                " is not in this roster, so the whole roster will be printed.",
            Buttons::Ok, Icon::Information, "");
    }
    // The printer is loaded only after the user has been told about a missing crew code, so that
    // word is given even when loading fails.
    if (!Printer()) return;
    // The roster is printed the way the printer prints by default: the schedules' landscape
    // is theirs alone.
    printer_->Device().setPageOrientation(printer_->DefaultOrientation());
    // The orientation is reset before the print dialog opens so that the dialog shows it; a
    // cancelled dialog returns false and nothing is printed.
    if (!printer_->AskForPrinter(window_, "Print Roster", true)) return;
    QTextDocument document;
    // Fixed-width type keeps the roster's space-aligned columns lined up on paper.
    document.setDefaultFont(NamedFont("Lucida Console", 7));
    document.setPlainText(FromCore(text));
    document.print(&printer_->Device());
}

void OutputCommands::ShowSummary() {
    // Closing a window with WA_DeleteOnClose schedules its deletion, so no more than one summary
    // window stays open.
    if (summary_) summary_->close();
    summary_ = new frmSummary(SummaryValuesOf(session_), window_);
    summary_->setAttribute(Qt::WA_DeleteOnClose);
    summary_->show();
}

bool OutputCommands::ExportCsv(const QString& path) {
    const int index = session_.MonthListIndex();
    // No valid month selected: false without a message, and no dialog is opened.
    if (index < 0 || index >= int(session_.MonthList().size())) return false;
    QString file = path;
    if (file.isEmpty()) {
        const QString name = FromCore(session_.MonthList()[index]) + ".csv";
        file =
            QFileDialog::getSaveFileName(window_, "Export", QDir(DocumentsFolder()).filePath(name),
                                         "Comma Separated Values (*.csv)");
        if (file.isEmpty()) return false;
        // The extension is added only to a name typed in the dialog; a path passed in is used
        // exactly as given.
        if (!file.endsWith(".csv", Qt::CaseInsensitive)) file += ".csv";
    }
    try {
        ExportScheduleCsv(session_.ScheduleGrid(), file.toStdString());
    } catch (const std::exception& e) {
        prompts_.MessageBox(
            "The schedule could not be exported to " + ToCore(file) + ".  " + e.what(), Buttons::Ok,
            Icon::Exclamation, "");
        return false;
    }
    return true;
}

QString OutputCommands::AskPdfFile(const QString& title, const QString& name) const {
    QString file = QFileDialog::getSaveFileName(
        window_, title, QDir(DocumentsFolder()).filePath(name), "PDF Files (*.pdf)");
    if (!file.isEmpty() && !file.endsWith(".pdf", Qt::CaseInsensitive)) file += ".pdf";
    return file;
}

bool OutputCommands::ExportPdf(const QString& path) {
    const QString file =
        !path.isEmpty()
            ? path
            : AskPdfFile(
                  "Export PDF",
                  QStringLiteral("Tax Year %1.pdf").arg(FromCore(session_.Context().TaxYearLabel)));
    if (file.isEmpty()) return false;
    // The wait cursor lives only inside this immediately invoked lambda, so the normal cursor is
    // back before any unread-part boxes appear.
    const YearSchedules schedules = [this] {
        const WaitCursor busy;
        return CollectSchedules(session_, MonthsWithSchedules(session_));
    }();
    ReportUnreadParts(schedules, prompts_);
    // Owned here and lent as a raw pointer, so the summary document outlives the whole write.
    const std::unique_ptr<QTextDocument> summary = BuildSummaryDocument(SummaryValuesOf(session_));
    try {
        // Printing errors reported through the callback are shown but do not stop the write; only
        // an exception ends it with false.
        WritePdfPack(MakePdfPack(session_, schedules, summary.get()), file.toStdString(),
                     [this](const std::string& source, const std::string& description) {
                         prompts_.MessageBox(PrintingErrorMessage(source, description), Buttons::Ok,
                                             Icon::None, "");
                     });
    } catch (const std::exception& e) {
        prompts_.MessageBox("The PDF file " + ToCore(file) + " could not be written.  " + e.what(),
                            Buttons::Ok, Icon::Exclamation, "");
        return false;
    }
    return true;
}

bool OutputCommands::ExportEvidencePack(const std::string& storedRank, const QString& path) {
    const std::string& label = session_.Context().TaxYearLabel;
    const QString file =
        !path.isEmpty() ? path
                        : AskPdfFile("Export Evidence Pack",
                                     QStringLiteral("Evidence Pack %1.pdf").arg(FromCore(label)));
    if (file.isEmpty()) return false;
    EvidencePack pack = [this] {
        const WaitCursor busy;
        return CollectEvidence(session_, EvidenceTimestamp());
    }();
    // The rank given by the caller is used only when collecting found none.
    if (pack.rank.empty()) pack.rank = storedRank;
    if (!pack.HasAnySchedule()) {
        prompts_.MessageBox("Tax year " + label +
                                " has no schedule for any month: there is no evidence pack to "
                                "write.",
                            Buttons::Ok, Icon::Exclamation, "");
        return false;
    }
    // Unread parts are reported before writing, but the pack is still written without them.
    if (!pack.problems.empty()) {
        std::string text;
        // CR LF line ends are turned into "\n" when the box shows the text.
        for (const std::string& line : pack.problems) text += line + "\r\n";
        prompts_.MessageBox(text + "The evidence pack leaves out what could not be read.",
                            Buttons::Ok, Icon::Exclamation, "");
    }
    // The exception text is kept so the failure box opens after the block ends and the wait cursor
    // is gone.
    std::string failure;
    {
        const WaitCursor busy;
        try {
            WriteEvidencePack(pack, file.toStdString(),
                              [this](const std::string& source, const std::string& description) {
                                  prompts_.MessageBox(PrintingErrorMessage(source, description),
                                                      Buttons::Ok, Icon::None, "");
                              });
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (!failure.empty()) {
        prompts_.MessageBox(
            "The evidence pack " + ToCore(file) + " could not be written.  " + failure, Buttons::Ok,
            Icon::Exclamation, "");
        return false;
    }
    return true;
}

bool OutputCommands::ExportCalendar(const QString& path) {
    const std::string& label = session_.Context().TaxYearLabel;
    QString file = path;
    if (file.isEmpty()) {
        file = QFileDialog::getSaveFileName(
            window_, "Export Calendar",
            QDir(DocumentsFolder())
                .filePath(QStringLiteral("Tax Year %1.ics").arg(FromCore(label))),
            "Calendar Files (*.ics)");
        if (file.isEmpty()) return false;
        if (!file.endsWith(".ics", Qt::CaseInsensitive)) file += ".ics";
    }
    std::vector<std::string> problems;
    const CalendarFile calendar = [&] {
        const WaitCursor busy;
        // Unreadable parts are gathered in problems rather than ending the export.
        return CalendarOfYear(session_, 0, &problems);
    }();
    if (!problems.empty()) {
        std::string text;
        for (const std::string& line : problems) text += line + "\r\n";
        prompts_.MessageBox(text + "The calendar leaves out what could not be read.", Buttons::Ok,
                            Icon::Exclamation, "");
    }
    try {
        WriteOutputFile(file.toStdString(), calendar.text);
    } catch (const std::exception& e) {
        prompts_.MessageBox("The calendar " + ToCore(file) + " could not be written.  " + e.what(),
                            Buttons::Ok, Icon::Exclamation, "");
        return false;
    }
    // A year with no duties still gets its file written; the user is told only after the write
    // succeeds.
    if (calendar.events == 0)
        prompts_.MessageBox(
            "Tax year " + label + " has no duties: the calendar was written without events.",
            Buttons::Ok, Icon::Information, "");
    return true;
}

void OutputCommands::Copy(QTableView* extractGrid) {
    // Copying happens only while the grid has the focus in the active window, so Edit > Copy does
    // nothing for other controls.
    if (!extractGrid || !extractGrid->hasFocus() || !extractGrid->isActiveWindow()) return;
    QItemSelectionModel* selection = extractGrid->selectionModel();
    if (!selection) return;
    const QModelIndexList cells = selection->selectedIndexes();
    int top, left, bottom, right;
    // With nothing selected the current cell alone is copied.
    if (cells.isEmpty()) {
        const QModelIndex current = extractGrid->currentIndex();
        if (!current.isValid()) return;
        top = bottom = current.row();
        left = right = current.column();
    } else {
        top = left = INT_MAX;
        bottom = right = -1;
        // A selection that is not one rectangle is widened to its bounding block: cells (2,1) and
        // (4,3) give rows 2 to 4 and columns 1 to 3.
        for (const QModelIndex& cell : cells) {
            top = std::min(top, cell.row());
            bottom = std::max(bottom, cell.row());
            left = std::min(left, cell.column());
            right = std::max(right, cell.column());
        }
    }
    // Only the rows are turned into grid rows; the columns are passed to CopyExtractCells
    // unchanged.
    const std::string text = CopyExtractCells(session_.ExtractGrid(), GridModel::ToGridRow(top),
                                              left, GridModel::ToGridRow(bottom), right);
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(FromCore(text));
}

void OutputCommands::SaveRosters() {
    // The dialog starts in the folder that holds the edit path.
    frmSaveRosters dialog(session_.Paths().strEditPath.parent_path(), prompts_, window_);
    dialog.exec();
}

}  // namespace venquil
