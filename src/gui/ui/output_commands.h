// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's output commands: Page Setup, the print preview, printing the roster,
// the summary window, Export (CSV), Export PDF, the evidence pack, Edit > Copy and Save
// Rosters To. They share
// the program's printer: the one Page Setup chooses, made when it is first needed (the
// printer module is loaded then, not at start).
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class QTableView;
class QWidget;

namespace venquil {

class PrinterDevice;
class Prompts;
class Session;
class frmSummary;

class OutputCommands {
public:
    OutputCommands(Session& session, Prompts& prompts, QWidget* window);
    ~OutputCommands();

    // Hides (false) or shows the schedule grid's separator column: hidden while the
    // preview is open.
    std::function<void(bool shown)> showSeparator;

    // The program's printer, made on first use; null, after telling the user, when the
    // printer module cannot be loaded.
    PrinterDevice* Printer();
    frmSummary* Summary() const;

    void PageSetup();
    void PrintPreview();
    // The roster shown, from the user's crew code on; the whole roster, with a word to the
    // user, when the code is not in it.
    void PrintRoster();
    // Closes an open summary window and shows a new one.
    void ShowSummary();
    // The month's schedule as CSV, to a file chosen in a save dialog (or `path`).
    bool ExportCsv(const QString& path = {});
    // Every month with a schedule and the summary as one PDF, to a file chosen in a save
    // dialog (or `path`).
    bool ExportPdf(const QString& path = {});
    // The tax year's evidence pack (PDF/A-1b), to a file chosen in a save dialog (or
    // `path`). `storedRank` stands in for the rank the program context does not hold.
    bool ExportEvidencePack(const std::string& storedRank, const QString& path = {});
    // The tax year's duties as a calendar (iCalendar) file, to a file chosen in a save
    // dialog (or `path`).
    bool ExportCalendar(const QString& path = {});
    // The selected block of the extract grid, when the grid is the active control.
    void Copy(QTableView* extractGrid);
    void SaveRosters();

private:
    // The save dialog for a PDF file, starting in the documents folder; ".pdf" added when
    // the name lacks it. Empty when cancelled.
    QString AskPdfFile(const QString& title, const QString& name) const;

    Session& session_;
    Prompts& prompts_;
    QWidget* window_;
    std::unique_ptr<PrinterDevice> printer_;
    QPointer<frmSummary> summary_;
};

}  // namespace venquil
