// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmYearGlance: the loaded tax year at a glance. A chart of each month's UK and Non-UK duty
// time with the Non-UK Duty Proportion as it builds up (drawn by the charts module, loaded
// when the window first opens), a table of the months' figures, and the year's day counts
// for information. It follows the session: the main window asks it to refresh after every
// edit, import or save. Choosing a month (a click on its bar, or Enter or a double click on
// its row) shows that month in the main window.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "output/year_glance.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace venquil {

class PrinterDevice;
class Prompts;
class Session;
class YearChart;

// The chart of the charts module, made on first use; null, with the reason in `error`, when
// the module cannot be loaded.
YearChart* MakeYearChart(QWidget* parent, QString* error, const QString& modulePath = {});

class frmYearGlance : public QDialog {
    Q_OBJECT

public:
    frmYearGlance(const Session& session, Prompts& prompts, QWidget* parent = nullptr);
    ~frmYearGlance() override;

    // Reads the year from the session again and shows it.
    void Refresh();
    const YearGlance& Shown() const { return year_; }

    // Called with the list index (0 = April) of the month the user chose.
    void OnMonthChosen(std::function<void(int)> handler) { monthChosen_ = std::move(handler); }

    // ---- the controls
    QTableWidget* Table() const { return table_; }
    QWidget* Chart() const;  // null when the charts module could not be loaded
    QLabel* Heading() const { return heading_; }
    QLabel* EmptyNote() const { return empty_; }
    QGroupBox* DayCounts() const { return days_; }
    QPushButton* PrintButton() const { return print_; }

public slots:
    // Asks for the printer and prints the year's page on it; cancelling prints nothing.
    void Print();

private:
    void ChooseRow(int row);

    const Session& session_;
    Prompts& prompts_;
    YearGlance year_;
    YearChart* chart_ = nullptr;
    QLabel* chartMissing_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* empty_ = nullptr;
    QTableWidget* table_ = nullptr;
    QGroupBox* days_ = nullptr;
    QLabel* dayLines_ = nullptr;
    QPushButton* print_ = nullptr;
    std::function<void(int)> monthChosen_;
    std::unique_ptr<PrinterDevice> printer_;
};

}  // namespace venquil
