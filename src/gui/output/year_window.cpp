// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/output/year_window.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/dates.h"
#include "app/prompts.h"
#include "gui/output/printer_loader.h"
#include "gui/output/printer_plugin.h"
#include "gui/output/year_chart_plugin.h"
#include "gui/util/guards.h"
#include "gui/util/modules.h"
#include "print/text_codec.h"
#include "print/year_page.h"
#include "schedule/proportion.h"
#include "session/session.h"
#include "session/year_glance_of.h"
#include "util/text.h"

namespace venquil {

// Looks up the chart factory symbol in the charts module. The module is the one at `modulePath`,
// or the program's own charts module when that is empty. It returns the factory's chart or null.
// On failure, when `error` is given, it also receives a message naming the path in native
// separators and the loader's own reason.
YearChart* MakeYearChart(QWidget* parent, QString* error, const QString& modulePath) {
    const QString path =
        modulePath.isEmpty() ? ProgramModulePath("libvenquil_charts.so") : modulePath;
    QLibrary module(path);
    // resolve() loads the library first if needed. A null result therefore covers both a module
    // that cannot be loaded and one that lacks the symbol.
    auto make = reinterpret_cast<MakeYearChartFunction>(module.resolve(kMakeYearChartSymbol));
    if (!make) {
        if (error)
            *error = QStringLiteral(
                         "The chart is not available: Venquil's charts module %1 could not be "
                         "loaded.  The figures below are complete; reinstalling Venquil puts "
                         "the chart back.\n\n%2")
                         .arg(QDir::toNativeSeparators(path), module.errorString());
        return nullptr;
    }
    // The module stays loaded: the chart is deleted through its code.
    return make(parent);
}

namespace {

// The order matches the header labels set in the constructor. kColumns (8) is the table's column
// count and the bound of every column loop.
enum Column { kMonth, kUk, kNonUk, kSectors, kLayovers, kDutyDays, kSoFar, kNote, kColumns };

YearChartData ChartDataOf(const YearGlance& year) {
    YearChartData data;
    QStringList words;
    for (const GlanceMonth& m : year.months) {
        data.months << FromCore(MonthAbbrev(m.month));
        data.captions << FromCore(m.name);
        data.hasData << m.hasData;
        data.ukHours << m.ukMinutes / 60.0;
        data.nonUkHours << m.nonUkMinutes / 60.0;
        data.runningPercent << (m.runningProportion ? *m.runningProportion * 100.0 : -1.0);
        // A month with data reads as its name, UK and Non-UK text, with the percentage so far
        // added only when there is one. A month without data reads "<name>: no data". The entries
        // are joined with "; ".
        words << (m.hasData ? QStringLiteral("%1: UK %2, Non-UK %3%4")
                                  .arg(FromCore(m.name), FromCore(m.ukText), FromCore(m.nonUkText),
                                       m.runningProportion
                                           ? ", " + PercentText(m.runningProportion) + " so far"
                                           : QString())
                            : QStringLiteral("%1: no data").arg(FromCore(m.name)));
    }
    data.accessibleDescription = words.join(QStringLiteral("; "));
    return data;
}

// Items carry no editable flag, so cells cannot be edited even apart from the edit triggers.
// Figures are right-aligned by default; the Month and Note columns pass false.
QTableWidgetItem* Cell(const QString& text, bool right = true) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return item;
}

}  // namespace

// Builds the heading, the empty-year note, the chart or its error, the months table, the day
// counts and the buttons, then sizes the window and fills it through Refresh. `session` and
// `prompts` are kept by reference, so both must outlive the dialog.
frmYearGlance::frmYearGlance(const Session& session, Prompts& prompts, QWidget* parent)
    : QDialog(parent), session_(session), prompts_(prompts) {
    setObjectName("frmYearGlance");
    setWindowTitle("Year at a Glance");
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    heading_ = new QLabel(this);
    heading_->setObjectName("lblYearHeading");
    QFont big = heading_->font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    big.setBold(true);
    heading_->setFont(big);
    layout->addWidget(heading_);

    empty_ = new QLabel(this);
    empty_->setObjectName("lblYearEmpty");
    empty_->setWordWrap(true);
    layout->addWidget(empty_);

    QString error;
    // When the module cannot be loaded, its reason is shown where the chart would be, and the
    // table, day counts and printing still work. With a chart, stretch 3 gives it most of the
    // spare height.
    chart_ = MakeYearChart(this, &error);
    if (chart_) {
        layout->addWidget(chart_->Widget(), 3);
        // Bar clicks pass through ChooseRow, so they get the same bounds and handler checks as
        // table rows.
        chart_->OnMonthClicked([this](int index) { ChooseRow(index); });
    } else {
        chartMissing_ = new QLabel(error, this);
        chartMissing_->setObjectName("lblChartMissing");
        chartMissing_->setWordWrap(true);
        layout->addWidget(chartMissing_);
    }

    auto* tableLabel = new QLabel("&Months of the tax year", this);
    QFont labelFont = tableLabel->font();
    labelFont.setBold(true);
    tableLabel->setFont(labelFont);
    layout->addWidget(tableLabel);
    // Thirteen rows: the twelve months in list order (0 = April), then the Year totals row at
    // index 12.
    table_ = new QTableWidget(13, kColumns, this);
    tableLabel->setBuddy(table_);
    table_->setObjectName("tblYearMonths");
    table_->setAccessibleName("Months of the tax year");
    table_->setHorizontalHeaderLabels({"Month", "UK", "Non-UK", "Sectors", "Layover days",
                                       "Days with duty", "Proportion so far", "Note"});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves focus out of the table instead of from cell to cell.
    table_->setTabKeyNavigation(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Compact rows: the whole year fits without scrolling.
    const int rowHeight = fontMetrics().height() + 6;
    table_->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Room for all 13 rows, the header, both frame edges and 2 more pixels. For example, 20-pixel
    // rows, a 24-pixel header and a 1-pixel frame give 260 + 24 + 2 + 2 = 288.
    table_->setMinimumHeight(rowHeight * 13 + table_->horizontalHeader()->sizeHint().height() +
                             2 * table_->frameWidth() + 2);
    table_->setToolTip("Enter or a double click shows the month in the main window");
    // The Year row (12) reaches ChooseRow too, which ignores it.
    connect(table_, &QTableWidget::activated, this,
            [this](const QModelIndex& index) { ChooseRow(index.row()); });
    layout->addWidget(table_, 0);

    days_ = new QGroupBox("Days of the year (for information)", this);
    days_->setObjectName("grpYearDays");
    auto* daysLayout = new QVBoxLayout(days_);
    dayLines_ = new QLabel(days_);
    dayLines_->setObjectName("lblYearDays");
    dayLines_->setWordWrap(true);
    dayLines_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    daysLayout->addWidget(dayLines_);
    layout->addWidget(days_);

    auto* buttons = new QDialogButtonBox(this);
    print_ = buttons->addButton("&Print...", QDialogButtonBox::ActionRole);
    print_->setObjectName("cmdYearPrint");
    print_->setAutoDefault(false);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setAutoDefault(false);
    connect(print_, &QPushButton::clicked, this, GuardedSlot(prompts_, [this] { Print(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // As large as the year needs, within the screen.
    QSize size(980, 860);
    // Uses the parent's screen when there is a parent, else the dialog's own, and keeps within 95%
    // of its available area. A 1280 x 720 area gives 1216 x 684, so the window becomes 980 x 684.
    if (const QScreen* screen = parent ? parent->screen() : this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);
    // Fills every cell before the table takes focus.
    Refresh();
    table_->setFocus();
}

frmYearGlance::~frmYearGlance() = default;

QWidget* frmYearGlance::Chart() const {
    return chart_ ? chart_->Widget() : nullptr;
}

// Reads the year from the session afresh and rewrites every cell, so repeated calls leave nothing
// stale. The proportion is added to the heading only when the year has one. The empty note, chart,
// day counts and Print button all follow whether any month has data.
void frmYearGlance::Refresh() {
    year_ = GlanceOfYear(session_);
    const bool any = year_.AnyData();
    heading_->setText(TaxYearTitle(year_) + (year_.proportion
                                                 ? QStringLiteral("    Non-UK Duty Proportion: ") +
                                                       PercentText(year_.proportion)
                                                 : QString()));
    empty_->setVisible(!any);
    empty_->setText(QStringLiteral("No month of tax year %1 holds any duties yet.  Import a "
                                   "roster (File > Import) and its month shows here.")
                        .arg(FromCore(year_.label)));
    if (chart_) {
        chart_->Widget()->setVisible(any);
        // The chart receives the year's data even while hidden.
        chart_->Show(ChartDataOf(year_));
    }

    long sectors = 0, layovers = 0;
    // Reads `year_.months[0]` to `[11]`, so the glance must hold at least twelve months.
    for (int i = 0; i < 12; ++i) {
        const GlanceMonth& m = year_.months[i];
        table_->setItem(i, kMonth, Cell(FromCore(m.name), false));
        // A month with data shows its own note. One without shows "no data", with ": " and the
        // note added when the note is not empty; a note "x" gives "no data: x".
        const QString note =
            m.hasData ? FromCore(m.note)
                      : QStringLiteral("no data") +
                            (m.note.empty() ? QString() : QStringLiteral(": ") + FromCore(m.note));
        table_->setItem(i, kUk, Cell(m.hasData ? FromCore(m.ukText) : QString()));
        table_->setItem(i, kNonUk, Cell(m.hasData ? FromCore(m.nonUkText) : QString()));
        table_->setItem(i, kSectors, Cell(m.hasData ? QString::number(m.sectors) : QString()));
        table_->setItem(i, kLayovers, Cell(m.hasData ? QString::number(m.layoverDays) : QString()));
        table_->setItem(i, kDutyDays, Cell(m.hasData ? QString::number(m.dutyDays) : QString()));
        // Filled even for months without data; PercentText decides what an absent proportion
        // shows.
        table_->setItem(i, kSoFar, Cell(PercentText(m.runningProportion)));
        QTableWidgetItem* noteItem = Cell(note, false);
        noteItem->setToolTip(note);
        table_->setItem(i, kNote, noteItem);
        // Greys every cell of the row in the placeholder colour; each column's item was set just
        // above, so none is null.
        if (!m.hasData)
            for (int c = 0; c < kColumns; ++c)
                table_->item(i, c)->setForeground(palette().color(QPalette::PlaceholderText));
        // The totals add every month's count, with or without data.
        sectors += m.sectors;
        layovers += m.layoverDays;
    }
    QFont bold = table_->font();
    bold.setBold(true);
    const QString none;
    // The Year row shows figures only when some month has data. The proportion always goes through
    // PercentText, and the note reads "no data" only for an empty year. Days with duty come from
    // the year's own day counts, not from adding up the months.
    const QString cells[kColumns] = {QStringLiteral("Year"),
                                     any ? FromCore(FormatHm(year_.ukMinutes)) : none,
                                     any ? FromCore(FormatHm(year_.nonUkMinutes)) : none,
                                     any ? QString::number(sectors) : none,
                                     any ? QString::number(layovers) : none,
                                     any ? QString::number(year_.days.dutyDays) : none,
                                     PercentText(year_.proportion),
                                     any ? QString() : QStringLiteral("no data")};
    for (int c = 0; c < kColumns; ++c) {
        // Month and Note are left-aligned and the rest right-aligned, all in bold.
        QTableWidgetItem* item = Cell(cells[c], c != kMonth && c != kNote);
        item->setFont(bold);
        table_->setItem(12, c, item);
    }

    QStringList lines;
    // One line of the label per day-count line.
    for (const std::string& line : DayCountLines(year_.days)) lines << FromCore(line);
    dayLines_->setText(lines.join('\n'));
    days_->setVisible(any);
    print_->setEnabled(any);
}

// Passes on only rows 0 to 11, so the Year row and -1 are ignored, and only when a handler has
// been set. The row equals the month's list index (0 = April).
void frmYearGlance::ChooseRow(int row) {
    if (row < 0 || row >= 12 || !monthChosen_) return;
    monthChosen_(row);
}

// The printer is made on first use and kept in `printer_`; a module that cannot be loaded is
// reported through the prompts. It prints `year_` as last read by Refresh, and any printing error
// is shown as an exclamation message.
void frmYearGlance::Print() {
    PrinterDevice* printer = PrinterOnFirstUse(printer_, [this](const QString& error) {
        prompts_.MessageBox(ToCore(error), Buttons::Ok, Icon::Exclamation, "");
    });
    if (!printer || !printer->AskForPrinter(this, "Print", false)) return;
    try {
        PrintYearPage(year_, printer->Device());
    } catch (const std::exception& e) {
        prompts_.MessageBox(e.what(), Buttons::Ok, Icon::Exclamation, "");
    }
}

}  // namespace venquil
