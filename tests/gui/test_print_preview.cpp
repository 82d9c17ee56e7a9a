// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Printed schedules as a reader of the PDF sees them (pdftotext -bbox), and the print preview
// and the output commands of the real program on a tax year imported by venquil-cli.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <optional>

#include "app/calendar.h"
#include "app/dates.h"
#include "app/ini_settings_store.h"
#include "gui/app/program_folder.h"
#include "gui/editing/extract_grid_view.h"
#include "gui/editing/schedule_grid_view.h"
#include "gui/extract/add_code_dialog.h"
#include "gui/output/print_preview.h"
#include "gui/output/printer_loader.h"
#include "gui/output/printer_plugin.h"
#include "gui/output/summary_window.h"
#include "gui/output/year_window.h"
#include "gui/ui/main_window.h"
#include "gui/ui/output_commands.h"
#include "gui/util/colours.h"
#include "output/csv_export.h"
#include "print/evidence_pack.h"
#include "print/schedule_pack.h"
#include "print/text_codec.h"
#include "print/year_pack.h"
#include "session/session.h"
#include "support.h"
#include "util/grid_columns.h"

using namespace venquil;
using venquil::test::OnNextModal;

namespace {

// A word of a PDF page as pdftotext places it, in points from the page's top-left corner.
struct Word {
    int page;
    double x, y, right;
    QString text;
};

std::vector<Word> ReadWords(const QString& pdf, int* pages = nullptr) {
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    std::vector<Word> words;
    QXmlStreamReader xml(p.readAllStandardOutput());
    int page = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("page")) ++page;
        if (xml.name() != QLatin1String("word")) continue;
        const auto a = xml.attributes();
        Word w{page,
               a.value("xMin").toDouble(),
               a.value("yMin").toDouble(),
               a.value("xMax").toDouble(),
               {}};
        w.text = xml.readElementText();
        words.push_back(w);
    }
    if (pages) *pages = page + 1;
    return words;
}

// The size of the first page of a PDF file in points, as pdfinfo reads it.
QSizeF PageSizeOf(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    static const QRegularExpression size(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)");
    const auto m = size.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

std::vector<Word> Find(const std::vector<Word>& words, const QString& text, int page = -1) {
    std::vector<Word> found;
    for (const Word& w : words)
        if (w.text == text && (page < 0 || w.page == page)) found.push_back(w);
    return found;
}

// A schedule as the schedule build leaves it, `duties` duty rows long.
TextGrid Schedule(int duties) {
    TextGrid g(2 + duties + 4, kScheduleCols);
    for (int c = 0; c < kScheduleCols; ++c) g.Cell(0, c) = kScheduleHeadings[c];
    g.SetRowFlag(0, TextGrid::kBold);
    for (int r = 0; r < duties; ++r) {
        g.Cell(2 + r, kSchedDate) = "0" + std::to_string(1 + r % 9) + "/APR/10";
        g.Cell(2 + r, kSchedFlightNo) = "BA" + std::to_string(100 + r);
        g.Cell(2 + r, kSchedIntReport) = "1:00";
    }
    const int R = g.Rows();
    for (int c = 0; c < kScheduleCols; ++c)
        if (c != kSeparatorCol) g.Cell(R - 4, c) = g.Cell(R - 2, c) = " ";
    g.Cell(R - 3, kSchedDate) = g.Cell(R - 3, kSchedFlightNo) = "Column Totals:";
    g.Cell(R - 3, kSchedIntReport) = std::to_string(duties) + ":00";
    g.Cell(R - 1, kSchedDate) = g.Cell(R - 1, kSchedFlightNo) = "Monthly Total Duty Time:";
    for (int c = kSchedUkReport; c < kScheduleCols; ++c)
        if (c != kSeparatorCol)
            g.Cell(R - 1, c) =
                c < kSeparatorCol ? "UK:   0:45" : "Non-UK:   " + std::to_string(duties) + ":00";
    return g;
}

QString WritePack(const QTemporaryDir& dir,
                  const std::vector<std::pair<std::string, TextGrid>>& months, bool header) {
    PdfPack pack;
    for (const auto& [caption, grid] : months) pack.months.push_back({caption, &grid});
    pack.text = {header, "", "Jane", "Smith"};
    pack.title = "Tax year 2010-11 - Jane Smith";
    pack.author = "Jane Smith";
    const QString file = dir.filePath("pack.pdf");
    WritePdfPack(pack, file.toStdString());
    return file;
}

// A program folder holding tax year 10-11 with the rosters given, imported by venquil-cli,
// and a user who has started before; the program starts on `month`'s schedule.
struct YearFixture {
    QTemporaryDir dir;
    QString home, settingsFile;

    YearFixture(const QStringList& rosters, int month) {
        home = dir.filePath("home");
        QDir().mkpath(home + "/User");
        for (const QString& table : StationTableFiles())
            QFile::copy(test::SourcePath("tests/fixtures/cli/home/" + table), home + "/" + table);
        settingsFile = dir.filePath("settings.ini");
        qputenv("VENQUIL_HOME", home.toLocal8Bit());
        qputenv("VENQUIL_SETTINGS", settingsFile.toLocal8Bit());
        QStringList args{"--home",  home, "import", "--tax-year", "10-11", "--unknown-station",
                         "longhaul"};
        for (const QString& r : rosters) args << test::SourcePath("tests/fixtures/cli/" + r);
        if (!rosters.isEmpty()) {
            QProcess cli;
            cli.start(VENQUIL_CLI, args);
            cli.waitForFinished(60000);
            if (cli.exitCode() != 0) qWarning() << cli.readAllStandardError();
        }
        IniSettingsStore store(std::filesystem::path(settingsFile.toStdString()));
        store.Write("Settings", "Disclaimer", "True");
        store.Write("User", "Namecode", "JSMIT");
        store.Write("User", "FirstName", "JOHN");
        store.Write("User", "LastName", "SMITH");
        store.Write("Settings", "Tax Year", "10-11");
        store.Write("Settings", "SMonth", std::to_string(month));
        store.Write("Settings", "Tab", "3");
    }
    ~YearFixture() {
        qunsetenv("VENQUIL_HOME");
        qunsetenv("VENQUIL_SETTINGS");
    }

    std::unique_ptr<Program> Start() {
        Program::Options options;
        options.programFolder = ProgramFolderOfThisRun().folder;
        options.today = SerialFromYmd({2011, 1, 15});
        options.quickSplash = true;  // the splash's own tests time it
        auto program = std::make_unique<Program>(options);
        if (!program->Start()) return nullptr;
        program->Window()->activateWindow();
        return program;
    }
};

// Whether a library whose file name holds `name` is mapped into this process.
bool Mapped(const char* name) {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// What ldd says the desktop program is linked with; nullopt when ldd did not finish.
std::optional<QString> LinkedLibraries() {
    QProcess ldd;
    ldd.start("ldd", {VENQUIL_PROGRAM});
    if (!ldd.waitForFinished(30000)) return std::nullopt;
    return QString::fromLocal8Bit(ldd.readAllStandardOutput());
}

// Every modal window that opens while it watches, closed at once and named in `seen`.
struct ModalWatch {
    QStringList seen;
    QTimer timer;
    ModalWatch() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                seen << modal->metaObject()->className() + QStringLiteral(": ") +
                            (box ? box->text() : modal->windowTitle());
                modal->close();
            }
        });
        timer.start(15);
    }
};

// Answers a save dialog with `path`, typed into its file name box as a user would. (Its
// selectFile leaves the box alone once the box has the focus, which on a loaded machine it
// may already have: the dialog then answered with the name it proposed.)
void ChooseFile(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (name)
        name->setText(path);
    else
        dialog->selectFile(path);
    if (!QTest::qWaitFor([&] { return dialog->selectedFiles().value(0) == path; }, 10000))
        qWarning() << "the dialog still chooses" << dialog->selectedFiles();
    QMetaObject::invokeMethod(dialog, "accept");
}

// The words of each page, in reading order.
std::vector<QStringList> PageTexts(const QString& pdf) {
    std::vector<QStringList> pages;
    for (const Word& w : ReadWords(pdf)) {
        if (w.page >= int(pages.size())) pages.resize(w.page + 1);
        pages[w.page] << w.text;
    }
    return pages;
}

}  // namespace

class SchedulePrintTest : public QObject {
    Q_OBJECT

private slots:
    void PageReadsAsMeasured() {
        QTemporaryDir dir;
        const TextGrid april = Schedule(2);
        for (bool header : {false, true}) {
            const QString file = WritePack(dir, {{"April 10", april}}, header);
            int pages = 0;
            const auto words = ReadWords(file, &pages);
            QCOMPARE(pages, 1);
            // The credit line at the left margin (a quarter inch), one row pitch above the table.
            const auto produced = Find(words, "Produced");
            const auto date = Find(words, "Date");
            QCOMPARE(int(produced.size()), 1);
            QCOMPARE(int(date.size()), 1);
            QVERIFY(std::abs(produced[0].x - 18) < 1.5);
            QVERIFY(produced[0].y < date[0].y);
            QVERIFY(date[0].y - produced[0].y > 8 && date[0].y - produced[0].y < 16);
            QCOMPARE(Find(words, "Smith.").size(), size_t(1));
            // The title only when the option is on, centred half the printable width from the
            // sheet's left edge; the table then starts lower.
            const auto title = Find(words, "April");
            QCOMPARE(int(title.size()), header ? 1 : 0);
            if (header) {
                const auto year = Find(words, "10");
                QCOMPARE(int(year.size()), 1);
                QVERIFY(std::abs((title[0].x + year[0].right) / 2 - (842 - 36) / 2.0) < 2);
            }
            QVERIFY(header ? date[0].y > 36 + 20 : std::abs(date[0].y - (18 + 36 + 1)) < 2);

            // "Column Totals:" once, centred in column 1; the last row's three texts.
            const double cw = (842 - 36 - 1.44) / 15;
            const auto totals = Find(words, "Totals:");
            QCOMPARE(int(totals.size()), 1);
            const double middle = (Find(words, "Column")[0].x + totals[0].right) / 2;
            QVERIFY2(std::abs(middle - (18 + 1.5 * cw)) < 2, qPrintable(QString::number(middle)));
            const double lastY = Find(words, "Monthly")[0].y;
            QStringList lastRow;
            for (const Word& w : words)
                if (std::abs(w.y - lastY) < 3) lastRow << w.text;
            QCOMPARE(lastRow, QStringList({"Monthly", "Total", "Duty", "Time:", "UK:", "0:45",
                                           "Non-UK:", "2:00"}));
            QVERIFY(Find(words, "Column")[0].y < lastY);
        }
        // Look at it: a page as a picture.
        QDir().mkpath("/tmp/venquil-shots");
        QProcess::execute("pdftoppm", {"-png", "-r", "60", "-singlefile", dir.filePath("pack.pdf"),
                                       "/tmp/venquil-shots/schedule-page"});
    }

    void LongMonthContinuesOnAnotherSheet() {
        QTemporaryDir dir;
        const TextGrid busy = Schedule(60);
        int pages = 0;
        const auto words = ReadWords(WritePack(dir, {{"April 10", busy}}, true), &pages);
        QCOMPARE(pages, 2);
        for (int page = 0; page < 2; ++page) {
            QCOMPARE(Find(words, "Flight", page).size(),
                     size_t(3));  // "Flight No.", "UK Flight", "INT Flight"
            QCOMPARE(Find(words, "Produced", page).size(), size_t(1));
            for (const Word& w : words)
                if (w.page == page) QVERIFY2(w.y < 595 - 18, qPrintable(w.text));
        }
        QCOMPARE(Find(words, "Totals:", 1).size(), size_t(1));
        QCOMPARE(Find(words, "Monthly", 1).size(), size_t(1));
        QStringList flights;
        for (const Word& w : words)
            if (w.text.startsWith("BA")) flights << w.text;
        QCOMPARE(flights.size(), 60);
        for (int r = 0; r < 60; ++r) QCOMPARE(flights[r], QString("BA%1").arg(100 + r));
    }

    void PdfCarriesTitleAuthorAndEmbeddedFonts() {
        QTemporaryDir dir;
        const TextGrid april = Schedule(2);
        const QString file = WritePack(dir, {{"April 10", april}}, false);
        auto pdfinfo = [](const QStringList& args) {
            QProcess info;
            info.start("pdfinfo", args);
            info.waitForFinished(30000);
            return QString::fromUtf8(info.readAllStandardOutput());
        };
        QString out = pdfinfo({file}) + pdfinfo({"-meta", file});
        QVERIFY2(out.contains("Title:           Tax year 2010-11 - Jane Smith"), qPrintable(out));
        QVERIFY(out.contains("<dc:creator><rdf:Seq><rdf:li>Jane Smith</rdf:li>"));
        QProcess fonts;
        fonts.start("pdffonts", {file});
        fonts.waitForFinished(30000);
        const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split('\n');
        int embedded = 0;
        for (const QString& line : lines.mid(2))
            if (!line.trimmed().isEmpty()) {
                QVERIFY2(line.contains(QRegularExpression("\\byes\\b")), qPrintable(line));
                ++embedded;
            }
        QVERIFY(embedded >= 1);
    }

    void UnwritableTargetLeavesNothingBehind() {
        QTemporaryDir dir;
        const TextGrid april = Schedule(2);
        PdfPack pack;
        pack.months.push_back({"April 10", &april});
        const QString file = dir.filePath("missing-folder/pack.pdf");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, WritePdfPack(pack, file.toStdString()));
        QVERIFY(!QFile::exists(file));
        // An existing file is replaced whole or not at all.
        const QString existing = dir.filePath("old.pdf");
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        WritePdfPack(pack, existing.toStdString());
        QVERIFY(QFileInfo(existing).size() > 1000);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

// A printer on a PDF file whose set-up dialog fails, as a printer module may.
class FailingSetupPrinter final : public PrinterDevice {
public:
    explicit FailingSetupPrinter(const QString& file) : writer_(file) {}
    QPagedPaintDevice& Device() override { return writer_; }
    bool AskForPrinter(QWidget*, const QString&, bool) override {
        ++asked;
        throw std::runtime_error("The printer module stopped.");
    }
    void SetOutputFile(const QString&) override {}
    QString OutputFile() const override { return writer_.objectName(); }
    QPageLayout::Orientation DefaultOrientation() const override { return QPageLayout::Portrait; }
    int asked = 0;

private:
    QPdfWriter writer_;
};

class PrintPreviewTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Print Support (and CUPS with it) is loaded with the printer module, when the
    // preview first needs the printer, not at start. First of the class: another test of
    // the same run may have loaded it already.
    void PrintingIsLoadedWithTheFirstPreview() {
        if (Mapped("libvenquil_printer.so")) QSKIP("an earlier test of this run loaded printing");
        const std::optional<QString> needed = LinkedLibraries();
        QVERIFY(needed);
        QVERIFY2(needed->contains("libQt6Widgets"), qPrintable(*needed));
        QVERIFY2(!needed->contains("PrintSupport") && !needed->contains("libcups"),
                 qPrintable(*needed));

        YearFixture f({"april-overlap.txt"}, 4);
        auto program = f.Start();
        QVERIFY(program);
        frmMain* window = program->Window();
        QVERIFY(window->isVisible());
        QVERIFY(!Mapped("libQt6PrintSupport"));
        QVERIFY(!Mapped("libcups"));
        bool loaded = false;
        auto answer = OnNextModal<frmPrintPreview>([&](frmPrintPreview* preview) {
            loaded = Mapped("libQt6PrintSupport") && Mapped("libvenquil_printer.so");
            preview->reject();
        });
        window->MenuItem("mnuFilePrintPreview")->trigger();
        QVERIFY(answer->answered);
        QVERIFY(loaded);

        // Without the module: no printer, and a message that says what is missing.
        QString error;
        const QString missing = f.dir.filePath("lib/libvenquil_printer.so");
        QVERIFY(!MakePrinter(&error, missing));
        QVERIFY2(error.startsWith("Printing is not available") && error.contains(missing),
                 qPrintable(error));
    }

    // Printing reads each month from its files: the month shown stays shown, nothing is
    // asked even when the month shown holds a row that would ask for a correction when
    // left, and every other month's page is the page showing it would print.
    void ExportingTheYearLeavesTheMonthShownAlone() {
        YearFixture f({"april-overlap.txt", "may-layovers.txt", "january-parser.txt"}, 4);
        auto program = f.Start();
        QVERIFY(program);
        frmMain* window = program->Window();
        Session& session = window->GetSession();

        // The pages of January and May as the month list shows them.
        YearSchedules shown;
        for (int index : {9, 1}) {
            window->ChooseMonth(index);
            shown.grids.push_back(session.ScheduleGrid());
            shown.captions.push_back(session.MonthList()[index]);
        }
        window->ChooseMonth(0);
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("April 10"));
        const QString byShowing = f.dir.filePath("shown.pdf");
        WritePdfPack(MakePdfPack(session, shown, nullptr), byShowing.toStdString());
        const std::vector<QStringList> expected = PageTexts(byShowing);
        QCOMPARE(int(expected.size()), 2);

        // April gets a row with only a date: leaving April would ask for its duty.
        session.InsertRow(2);
        QVERIFY(session.CommitEdit(2, kColDate, "8"));
        const std::vector<int> selectionsBefore{session.MonthListIndex(),
                                                window->cmbMonthYr()->currentIndex()};
        const TextGrid aprilInView = session.ScheduleGrid();

        ModalWatch watch;
        const QString pdf = f.dir.filePath("year.pdf");
        QVERIFY(window->Output().ExportPdf(pdf));
        watch.timer.stop();
        QCOMPARE(watch.seen, QStringList());
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("April 10"));
        QCOMPARE((std::vector<int>{session.MonthListIndex(), window->cmbMonthYr()->currentIndex()}),
                 selectionsBefore);
        QVERIFY(session.MonthEdited(4));
        QVERIFY(session.ScheduleGrid() == aprilInView);
        const std::vector<QStringList> pages = PageTexts(pdf);
        QCOMPARE(int(pages.size()), 4);  // January, April, May, the summary
        QCOMPARE(pages[0], expected[0]);
        QCOMPARE(pages[2], expected[1]);
        QVERIFY(pages[1].join(' ').contains("/APR/10"));
    }

    void PreviewPrintsTickedMonthsInCalendarOrder() {
        YearFixture f({"april-overlap.txt", "may-layovers.txt", "january-parser.txt"}, 4);
        auto program = f.Start();
        QVERIFY(program);
        frmMain* window = program->Window();
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("April 10"));
        const QString printed = f.dir.filePath("printed.pdf");
        QVERIFY(window->Output().Printer());
        window->Output().Printer()->SetOutputFile(printed);

        bool checked = false;
        auto answer = OnNextModal<frmPrintPreview>([&](frmPrintPreview* preview) {
            [&] {
                QVERIFY(window->Fg2()->isColumnHidden(kSeparatorCol));
                QVERIFY(preview->PreviewScale() > 0);
                // The current month ticked; the months with schedules enabled and clear.
                for (int m = 1; m <= 12; ++m) {
                    const bool scheduled = m == 1 || m == 4 || m == 5;
                    QCOMPARE(preview->MonthBox(m)->isEnabled(), scheduled);
                    QCOMPARE(preview->MonthBox(m)->isChecked(), m == 4);
                }
                QCOMPARE(preview->MonthBox(1)->text(), QString("Jan"));
                // Entire Year ticks exactly the enabled boxes; clearing it leaves April.
                QTest::mouseClick(preview->EntireYear(), Qt::LeftButton, {},
                                  QPoint(8, preview->EntireYear()->height() / 2));
                QCOMPARE(preview->TickedMonths(), std::vector<int>({1, 4, 5}));
                QTest::mouseClick(preview->EntireYear(), Qt::LeftButton, {},
                                  QPoint(8, preview->EntireYear()->height() / 2));
                QCOMPARE(preview->TickedMonths(), std::vector<int>({4}));

                // Two clicks on the page: enlarged 1.2 times, then exactly as it opened.
                const QRect opening = preview->Page()->geometry();
                QTest::mouseClick(preview->Page(), Qt::LeftButton, {}, QPoint(40, 40));
                QVERIFY(preview->Zoomed());
                QVERIFY(std::abs(preview->Page()->width() - opening.width() * 1.2) < 2);
                test::Shot(preview, "print-preview-zoomed");
                QTest::mouseClick(preview->Page(), Qt::LeftButton, {}, QPoint(40, 40));
                QVERIFY(!preview->Zoomed());
                QCOMPARE(preview->Page()->geometry(), opening);
                QCOMPARE(test::MuteLabels(preview), QStringList());

                // Nothing ticked: no print job.
                preview->MonthBox(4)->setChecked(false);
                preview->Print();
                QVERIFY(!QFile::exists(printed));

                preview->MonthBox(1)->setChecked(true);
                preview->MonthBox(4)->setChecked(true);
                preview->IncludeSummary()->setChecked(true);
                QTest::mouseClick(preview->PrintButton(), Qt::LeftButton);
                QCOMPARE(window->cmbMonthYr()->currentText(), QString("April 10"));
                QVERIFY(window->Fg2()->isColumnHidden(kSeparatorCol));
                test::Shot(preview, "print-preview");
                checked = true;
            }();
            preview->reject();
        });
        window->MenuItem("mnuFilePrintPreview")->trigger();
        QVERIFY(answer->answered);
        QVERIFY(checked);
        QVERIFY(!window->Fg2()->isColumnHidden(kSeparatorCol));

        int pages = 0;
        const auto words = ReadWords(printed, &pages);
        QCOMPARE(pages, 3);  // January, April, then the summary in the same file
        QStringList firstDates, secondDates;
        for (const Word& w : words) {
            if (w.text.contains("/JAN/")) firstDates << QString::number(w.page);
            if (w.text.contains("/APR/")) secondDates << QString::number(w.page);
        }
        QVERIFY(!firstDates.isEmpty());
        QCOMPARE(QSet<QString>(firstDates.begin(), firstDates.end()), QSet<QString>{"0"});
        QCOMPARE(QSet<QString>(secondDates.begin(), secondDates.end()), QSet<QString>{"1"});
        QCOMPARE(Find(words, "YEAR", 2).size(), size_t(1));
        QCOMPARE(Find(words, "John", 0).size(), size_t(1));  // the credit line
    }

    void ExportCopyAndSummaryFromTheMainWindow() {
        YearFixture f({"april-overlap.txt", "may-layovers.txt"}, 4);
        auto program = f.Start();
        QVERIFY(program);
        frmMain* window = program->Window();
        Session& session = window->GetSession();

        // Export: the schedule's CSV, written whole.
        const QString csv = f.dir.filePath("April 10.csv");
        QVERIFY(window->Output().ExportCsv(csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), ScheduleCsv(session.ScheduleGrid()));

        // Export PDF of the year: every month with a schedule and the summary.
        const QString pdf = f.dir.filePath("year.pdf");
        QVERIFY(window->Output().ExportPdf(pdf));
        int pages = 0;
        const auto words = ReadWords(pdf, &pages);
        QCOMPARE(pages, 3);
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("April 10"));
        QVERIFY(!Find(words, "2010-11", 2).empty());

        // Copy: the extract grid's block when the grid is active, nothing otherwise.
        QGuiApplication::clipboard()->setText("before");
        window->ChooseMonth(1);  // May 10: rows enough for a block
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        window->ChooseTab(Tab::Extract);
        ExtractGridView* grid = window->Fg1();
        grid->setFocus();
        QVERIFY(test::ShowActive(window));
        const QModelIndex from = grid->model()->index(1, 2), to = grid->model()->index(0, 0);
        grid->setCurrentIndex(from);
        grid->selectionModel()->select(QItemSelection(to, from),
                                       QItemSelectionModel::ClearAndSelect);
        window->MenuItem("mnuEditCopy")->trigger();
        const TextGrid& extract = session.ExtractGrid();
        QVERIFY(extract.Rows() >= 3);
        QString expected;
        for (int r = 1; r <= 2; ++r)
            expected += FromCore(extract.Cell(r, 0)) + "\t" + FromCore(extract.Cell(r, 1)) + "\t" +
                        FromCore(extract.Cell(r, 2)) + "\r";
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        window->ChooseTab(Tab::Roster);
        QGuiApplication::clipboard()->setText("before");
        window->MenuItem("mnuEditCopy")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));

        // The summary window: one at a time, built afresh.
        window->ToolbarButton(5)->trigger();
        QPointer<frmSummary> first = window->Output().Summary();
        QVERIFY(first && first->isVisible());
        window->ToolbarButton(5)->trigger();
        QVERIFY(first);  // closed, not yet gone
        QVERIFY(!first->isVisible());
        QVERIFY(window->Output().Summary() && window->Output().Summary() != first.data());
        QVERIFY(window->Output().Summary()->isVisible());
        QTRY_VERIFY(!first);  // and then destroyed
        QVERIFY(window->Output().Summary()->RTsum()->toPlainText().contains("2010-11"));
        window->Output().Summary()->close();
    }

    void PrintRosterFromTheCrewCodeOn() {
        YearFixture f({"may-layovers.txt"}, 5);
        {
            IniSettingsStore store(std::filesystem::path(f.settingsFile.toStdString()));
            store.Write("User", "Namecode", "ANOTH");
        }
        auto program = f.Start();
        QVERIFY(program);
        frmMain* window = program->Window();
        window->ChooseTab(Tab::Roster);
        // A month without a roster has nothing to print.
        QString told;
        auto none = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            told = box->text();
            box->accept();
        });
        window->MenuItem("mnuFilePrintRoster")->trigger();
        QVERIFY(none->answered);
        QCOMPARE(told, QString("There is no roster on file for April 10 to print."));
        window->ChooseMonth(1);
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        const QString printed = f.dir.filePath("roster.pdf");
        QVERIFY(window->Output().Printer());
        window->Output().Printer()->SetOutputFile(printed);
        auto accept =
            OnNextModal<QDialog>([](QDialog* dialog) { dialog->accept(); }, "QPrintDialog");
        window->MenuItem("mnuFilePrintRoster")->trigger();
        QVERIFY(accept->answered);
        int pages = 0;
        auto words = ReadWords(printed, &pages);
        QVERIFY(pages >= 1);
        QVERIFY(!words.empty());
        QCOMPARE(words.front().text, QString("ANOTH"));  // what precedes the code is left out
        // In the printer's own orientation (portrait), not the schedules' landscape.
        const QSizeF sheet = PageSizeOf(printed);
        QVERIFY2(sheet.height() > sheet.width(), qPrintable(QString::number(sheet.width())));
        QVERIFY(Find(words, "CREW").empty());
        // Fixed pitch: the roster's columns stand as they do in the file.
        QCOMPARE(Find(words, "Base:").size(), size_t(1));

        // A code the roster does not hold: the whole roster, and a word to the user. The
        // crew code is read when the program starts.
        program.reset();
        {
            IniSettingsStore store(std::filesystem::path(f.settingsFile.toStdString()));
            store.Write("User", "Namecode", "ZZZZZ");
        }
        program = f.Start();
        QVERIFY(program);
        window = program->Window();
        window->ChooseTab(Tab::Roster);
        window->ChooseMonth(1);
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        QVERIFY(window->Output().Printer());
        window->Output().Printer()->SetOutputFile(printed);
        QFile::remove(printed);
        auto note = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            told = box->text();
            box->accept();
            OnNextModal<QDialog>([](QDialog* dialog) { dialog->accept(); }, "QPrintDialog");
        });
        window->MenuItem("mnuFilePrintRoster")->trigger();
        QVERIFY(note->answered);
        QVERIFY2(told.contains("ZZZZZ") && told.contains("whole roster"), qPrintable(told));
        words = ReadWords(printed, &pages);
        QVERIFY(!words.empty());
        QCOMPARE(words.front().text, QString("FLIGHT"));
    }

    // The preview runs its own event loop: a button whose command throws tells the user
    // and leaves the preview working, instead of the exception reaching Qt's loop.
    void PreviewButtonThatThrowsIsToldAndThePreviewGoesOn() {
        YearFixture f({"april-overlap.txt"}, 4);
        auto program = f.Start();
        QVERIFY(program);
        frmMain* window = program->Window();
        FailingSetupPrinter printer(f.dir.filePath("unused.pdf"));
        frmPrintPreview preview(window->GetSession(), window->GetPrompts(), printer, window);
        QVERIFY(test::ShowActive(&preview));

        QString told;
        auto box = OnNextModal<QMessageBox>([&](QMessageBox* message) {
            told = message->text();
            message->accept();
        });
        QTest::mouseClick(preview.SetupButton(), Qt::LeftButton);
        QVERIFY(box->answered);
        QCOMPARE(printer.asked, 1);
        QCOMPARE(told, QString("Venquil could not finish this command.  "
                               "The printer module stopped."));
        QVERIFY(preview.isVisible());
        QVERIFY(!QApplication::overrideCursor());
        // The preview still answers its buttons.
        QTest::mouseClick(preview.SelectMonthsButton(), Qt::LeftButton);
        QVERIFY(preview.SelectMonthsPanel()->isVisible());
    }
};

// File > Export Evidence Pack... with the save dialog answered: the pack of the year shown,
// its cover signed with the stored details.
class EvidencePackTest : public QObject {
    Q_OBJECT

private slots:
    void MenuWritesThePackOfTheYear() {
        YearFixture f({"may-layovers.txt", "january-parser.txt"}, 5);
        {
            IniSettingsStore store(std::filesystem::path(f.settingsFile.toStdString()));
            store.Write("User", "Rank", "FO");
        }
        auto program = f.Start();
        QVERIFY(program);
        frmMain* window = program->Window();
        auto* action = window->findChild<QAction*>("mnuFileExportEvidence");
        QVERIFY(action);
        QCOMPARE(action->text(), QString("Export Evidence Pac&k..."));
        const QString shown = window->cmbMonthYr()->currentText();

        const QString pdf = f.dir.filePath("evidence.pdf");
        QString title;
        auto dialog = OnNextModal<QFileDialog>([&](QFileDialog* d) {
            title = d->windowTitle();
            ChooseFile(d, pdf);
        });
        action->trigger();
        QVERIFY(dialog->answered);
        QCOMPARE(title, QString("Export Evidence Pack"));
        QVERIFY(QFile::exists(pdf));
        QVERIFY(!QApplication::overrideCursor());
        const std::vector<QStringList> pages = PageTexts(pdf);
        QVERIFY(pages.size() > 4);
        const QString cover = pages[0].join(' ');
        for (const char* expected :
             {"Evidence Pack", "Name: John Smith", "Crew code: JSMIT", "Rank: FO",
              "Tax year: 2010-11", "UK duty time:", "Non-UK Duty Proportion:"})
            QVERIFY2(cover.contains(expected), qPrintable(expected + (" in " + cover)));
        QVERIFY(pages[1].join(' ').contains("May 10: tax schedule"));
        // The month shown stays shown.
        QCOMPARE(window->cmbMonthYr()->currentText(), shown);

        // A folder that does not exist: told, nothing written, the cursor back.
        const QString nowhere = f.dir.filePath("no/such.pdf");
        QString told;
        auto box = OnNextModal<QMessageBox>([&](QMessageBox* message) {
            told = message->text();
            message->accept();
        });
        QVERIFY(!window->Output().ExportEvidencePack("FO", nowhere));
        QVERIFY(box->answered);
        QVERIFY2(told.startsWith("The evidence pack " + nowhere + " could not be written.  "),
                 qPrintable(told));
        QVERIFY(!QFile::exists(nowhere));
        QVERIFY(!QApplication::overrideCursor());
    }

    // File > Export Calendar...: the year's duties as an iCalendar file, where the save
    // dialog says; a folder that does not exist is told and left without a file.
    void MenuWritesTheCalendarOfTheYear() {
        YearFixture f({"may-layovers.txt", "january-parser.txt"}, 5);
        auto program = f.Start();
        QVERIFY(program);
        frmMain* window = program->Window();
        auto* action = window->findChild<QAction*>("mnuFileExportCalendar");
        QVERIFY(action);
        QCOMPARE(action->text(), QString("Export Ca&lendar..."));
        const QString ics = f.dir.filePath("year.ics");
        QString title, proposed;
        auto dialog = OnNextModal<QFileDialog>([&](QFileDialog* d) {
            title = d->windowTitle();
            proposed = d->selectedFiles().value(0);
            ChooseFile(d, ics);
        });
        action->trigger();
        QVERIFY(dialog->answered);
        QCOMPARE(title, QString("Export Calendar"));
        QVERIFY2(proposed.endsWith("Tax Year 10-11.ics"), qPrintable(proposed));
        QFile file(ics);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
        QVERIFY(text.contains("SUMMARY:0117 LHR-JFK\r\n"));
        QVERIFY(text.contains("DESCRIPTION:January 11\\; credited "));
        QVERIFY(text.endsWith("END:VCALENDAR\r\n"));

        const QString nowhere = f.dir.filePath("no/such.ics");
        QString told;
        auto box = OnNextModal<QMessageBox>([&](QMessageBox* message) {
            told = message->text();
            message->accept();
        });
        QVERIFY(!window->Output().ExportCalendar(nowhere));
        QVERIFY(box->answered);
        QVERIFY2(told.startsWith("The calendar " + nowhere + " could not be written.  "),
                 qPrintable(told));
        QVERIFY(!QFile::exists(nowhere));
    }

    // What the caller gives for a month (its corrections and digests) is printed: the
    // digests on the cover, the corrections with the month.
    void MonthEvidenceIsPrinted() {
        YearFixture f({"may-layovers.txt"}, 5);
        auto program = f.Start();
        QVERIFY(program);
        QList<int> asked;
        const EvidencePack pack =
            CollectEvidence(program->Window()->GetSession(), "2026-12-14 09:30 UTC",
                            [&](int month, const MonthPaths& files) {
                                asked << month;
                                MonthEvidence e;
                                if (month != 5) return e;
                                e.corrections.push_back(
                                    {"2026-12-13 18:02", "JSMIT", "Row 2: Arr 1880 became 1800"});
                                e.digests.push_back({files.strExtractPath.filename().string(),
                                                     std::string(64, 'a')});
                                return e;
                            });
        QCOMPARE(asked, (QList<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3}));
        const QString pdf = f.dir.filePath("given.pdf");
        WriteEvidencePack(pack, pdf.toStdString());
        const std::vector<QStringList> pages = PageTexts(pdf);
        QVERIFY(pages.size() > 4);
        const QString cover = pages[0].join(' ');
        QVERIFY2(cover.contains("May 10 0510.ext " + QString(64, 'a')), qPrintable(cover));
        QVERIFY(cover.contains("Made: 2026-12-14 09:30 UTC"));
        QString all;
        for (const QStringList& page : pages) all += page.join(' ') + ' ';
        QVERIFY(all.contains("2026-12-13 18:02 JSMIT Row 2: Arr 1880 became 1800"));
        QCOMPARE(all.count("No corrections recorded"), 11);
    }
};

// A user story on a real window: three corrections (an edit, a deleted row, a station filed)
// are marked where they stand, listed under View > Corrections..., each row leads back to
// its roster line, and the evidence pack prints them with the roster they came from.
class CorrectionsTest : public QObject {
    Q_OBJECT

private slots:
    void ThreeCorrectionsMarkedListedTracedAndPrinted() {
        YearFixture f({"may-layovers.txt", "january-parser.txt"}, 5);
        auto program = f.Start();
        QVERIFY(program);
        frmMain* window = program->Window();
        Session& session = window->GetSession();
        session.SelectMonth(ListIndexOfMonth(5));
        QCOMPARE(window->cmbMonthYr()->currentText(), QString("May 10"));
        window->ChooseTab(Tab::Extract);
        ExtractGridView* grid = window->Fg1();
        QAbstractItemModel* model = grid->model();
        QCOMPARE(model->index(0, kColDate).data().toString(), QString("05/MAY/10"));
        // The first duty is the roster's line 6, quoted in every cell's tooltip.
        const QString firstLine = "Roster line 6: 05 WED    0117 LHR 1030 JFK 1800";
        QCOMPARE(model->index(0, kColDuty).data(Qt::ToolTipRole).toString(), firstLine);
        QVERIFY(!model->index(0, kColDep).data(Qt::BackgroundRole).isValid());

        // An edit typed into the grid, a deleted row, a station filed as it is typed.
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, kColDep));
        QTest::keyClicks(grid, "1");
        QTest::keyClicks(grid->Overlay(), "045");
        QTest::keyClick(grid->Overlay(), Qt::Key_Return);
        QCOMPARE(session.ExtractGrid().Cell(1, kColDep), std::string("1045"));
        auto yes = OnNextModal<QMessageBox>([](QMessageBox* box) {
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        session.DeleteKey(2, kColDuty);
        QVERIFY(yes->answered);
        auto filed = OnNextModal<frmAddCode>(
            [](frmAddCode* dialog) { QTest::mouseClick(dialog->Command1(1), Qt::LeftButton); });
        QVERIFY(session.CommitEdit(2, kColTo, "XYZ"));
        QVERIFY(filed->answered);

        // The edited cell is marked, and says what it was; the screen reader hears it too.
        const QModelIndex edited = model->index(0, kColDep);
        QCOMPARE(edited.data(Qt::BackgroundRole).value<QColor>(), colours::Corrected());
        const QString tip = edited.data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith("Changed by you on ") && tip.contains("it was \"1030\"") &&
                     tip.endsWith(firstLine),
                 qPrintable(tip));
        QVERIFY(edited.data(Qt::AccessibleDescriptionRole).toString().contains("it was \"1030\""));
        QVERIFY(model->index(1, kColTo).data(Qt::BackgroundRole).isValid());

        // Ctrl+L shows the Roster tab with the row's line selected and highlighted.
        QVERIFY(test::ShowActive(window));
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, kColDuty));
        QTest::keyClick(grid, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(window->Ts1()->currentIndex(), 0);
        QTextCursor cursor = window->Rt1()->textCursor();
        QCOMPARE(cursor.blockNumber(), 5);
        QCOMPARE(cursor.selectedText(), QString("05 WED    0117 LHR 1030 JFK 1800"));
        QCOMPARE(window->Rt1()->extraSelections().size(), 1);
        // The grids offer the same on their context menus.
        for (QTableView* view :
             {static_cast<QTableView*>(window->Fg1()), static_cast<QTableView*>(window->Fg2())}) {
            QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
            QStringList texts;
            for (QAction* a : view->actions()) texts << a->text();
            QCOMPARE(texts, (QStringList{"Roster &Line", "&Corrections..."}));
        }

        // View > Corrections... lists the three, oldest first.
        QStringList listed;
        QString title;
        auto dialog = OnNextModal<QDialog>([&](QDialog* d) {
            title = d->windowTitle();
            auto* list = d->findChild<QTreeWidget*>("lstCorrections");
            for (int i = 0; list && i < list->topLevelItemCount(); ++i)
                listed << list->topLevelItem(i)->text(2);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        window->findChild<QAction*>("mnuViewCorrections")->trigger();
        QVERIFY(dialog->answered);
        QCOMPARE(title, QString("Corrections"));
        QCOMPARE(listed.size(), 3);
        QVERIFY2(listed[0].contains("1030") && listed[0].contains("1045"), qPrintable(listed[0]));
        QVERIFY2(listed[1].startsWith("Row 2 deleted (08/MAY/10 0112 JFK 1000 LHR 1700)"),
                 qPrintable(listed[1]));
        QVERIFY2(listed[2].contains("XYZ") && listed[2].contains("hort"), qPrintable(listed[2]));

        // Saved, the pack holds the three corrections beside the roster's numbered lines.
        QVERIFY(session.SaveToDisk().complete);
        const QString pdf = f.dir.filePath("evidence.pdf");
        QVERIFY(window->Output().ExportEvidencePack("FO", pdf));
        QString all;
        for (const QStringList& page : PageTexts(pdf)) all += page.join(' ') + ' ';
        for (const QString& correction : listed)
            QVERIFY2(all.contains(correction.simplified()),
                     qPrintable(correction + " in " + all.mid(all.indexOf("deleted") - 300, 600)));
        // The roster as stored (its numbered lines are checked by venquil-cli's pack test).
        QVERIFY(all.contains("0117 LHR 1030 JFK 1800 REST JFK 0112 JFK 1000 LHR 1700"));
    }
};

// View > Year at a Glance on a year imported by venquil-cli: the charts module loads with
// the first window, the figures are those of `venquil-cli summary --json`, the window
// follows the session, a month chosen in it is shown, and the year's page prints.
class YearAtAGlanceTest : public QObject {
    Q_OBJECT

    static QJsonObject SummaryJson(const YearFixture& f) {
        QProcess cli;
        cli.start(VENQUIL_CLI, {"--home", f.home, "summary", "--tax-year", "10-11", "--json"});
        cli.waitForFinished(60000);
        return QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    }

private slots:
    // First of the class: another test of the same run may have loaded the module already.
    void ChartsLoadWithTheFirstWindowAndAgreeWithTheSummary() {
        if (Mapped("libvenquil_charts.so")) QSKIP("an earlier test of this run loaded the charts");
        const std::optional<QString> needed = LinkedLibraries();
        QVERIFY(needed);
        QVERIFY2(!needed->contains("Charts"), qPrintable(*needed));

        YearFixture f({"may-layovers.txt", "june-turnround.txt", "january-parser.txt"}, 5);
        auto program = f.Start();
        QVERIFY(program);
        frmMain* window = program->Window();
        QVERIFY(!Mapped("libQt6Charts"));
        window->MenuItem("mnuViewYearAtAGlance")->trigger();
        frmYearGlance* year = window->YearWindow();
        QVERIFY(year && year->isVisible());
        QVERIFY(Mapped("libQt6Charts") && Mapped("libvenquil_charts.so"));
        QCOMPARE(year->windowTitle(), QString("Year at a Glance"));
        QVERIFY(year->Chart() && year->Chart()->isVisible());
        QVERIFY(!year->EmptyNote()->isVisible());

        const QJsonObject json = SummaryJson(f);
        const QJsonArray months = json["months"].toArray();
        QCOMPARE(months.size(), 12);
        QTableWidget* table = year->Table();
        for (int i = 0; i < 12; ++i) {
            const QJsonObject m = months[i].toObject();
            QCOMPARE(table->item(i, 0)->text(), m["month"].toString());
            if (m["hasData"].toBool()) {
                QCOMPARE(table->item(i, 1)->text(), m["uk"].toObject()["text"].toString());
                QCOMPARE(table->item(i, 2)->text(), m["nonUk"].toObject()["text"].toString());
            } else {
                // A gap, not a zero.
                QVERIFY(table->item(i, 1)->text().isEmpty());
                QVERIFY(table->item(i, 7)->text().startsWith("no data"));
            }
        }
        QCOMPARE(table->item(12, 6)->text(), json["proportion"].toObject()["text"].toString());
        QVERIFY(year->Heading()->text().contains(json["proportion"].toObject()["text"].toString()));
        QVERIFY(year->DayCounts()->title().contains("for information"));
        // The chart speaks to a screen reader in words.
        QVERIFY(year->Chart()->accessibleDescription().contains("June 10: no data") ||
                year->Chart()->accessibleDescription().contains("July 10: no data"));

        // An edit of the month shown reaches the window by itself.
        Session& session = window->GetSession();
        const QString mayUk = table->item(1, 1)->text();
        const QString mayNonUk = table->item(1, 2)->text();
        window->ChooseMonth(1);
        QCOMPARE(session.Context().CurrentMonth, 5);
        QVERIFY(session.CommitEdit(1, kColArr, "2000"));  // two hours longer in New York
        session.ShowNonUKProportion(false);
        QTRY_VERIFY(table->item(1, 2)->text() != mayNonUk || table->item(1, 1)->text() != mayUk);
        QCOMPARE(table->item(1, 2)->text().toStdString(), session.TotalsOf(5).nonUk);

        // Enter on January's row shows January in the main window.
        table->setFocus();
        table->setCurrentCell(9, 0);
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_COMPARE(session.Context().CurrentMonth, 1);
    }

    void AnEmptyYearSaysSo() {
        YearFixture f({}, 4);
        auto program = f.Start();
        QVERIFY(program);
        program->Window()->findChild<QAction*>("tbYearAtAGlance")->trigger();
        frmYearGlance* year = program->Window()->YearWindow();
        QVERIFY(year);
        QVERIFY(year->EmptyNote()->isVisible());
        QVERIFY(
            year->EmptyNote()->text().startsWith("No month of tax year 10-11 holds any duties"));
        QVERIFY(!year->PrintButton()->isEnabled());
        QVERIFY(!year->DayCounts()->isVisible());
        for (int i = 0; i < 12; ++i) QVERIFY(year->Table()->item(i, 7)->text() == "no data");
    }

    // The preview's "Include Year at a Glance" puts the page after the summary, landscape,
    // with the months' figures as text a reader can find.
    void ThePackEndsWithTheYearsPage() {
        YearFixture f({"may-layovers.txt", "june-turnround.txt"}, 5);
        auto program = f.Start();
        QVERIFY(program);
        const QString pdf = f.dir.filePath("year.pdf");
        bool written = false;
        auto answer = OnNextModal<frmPrintPreview>([&](frmPrintPreview* preview) {
            preview->IncludeSummary()->setChecked(true);
            preview->IncludeYearPage()->setChecked(true);
            written = preview->ExportPdf(pdf);
            preview->reject();
        });
        program->Window()->MenuItem("mnuFilePrintPreview")->trigger();
        QVERIFY(answer->answered);
        QVERIFY(written);
        const std::vector<QStringList> pages = PageTexts(pdf);
        QCOMPARE(int(pages.size()), 2);  // the summary, then the year
        const QString last = pages[1].join(' ');
        QVERIFY2(last.contains("Year at a Glance - Tax Year 2010-11"), qPrintable(last));
        const QJsonObject may = SummaryJson(f)["months"].toArray()[1].toObject();
        QVERIFY2(last.contains("May 10 " + may["uk"].toObject()["text"].toString() + " " +
                               may["nonUk"].toObject()["text"].toString()),
                 qPrintable(last));
        QVERIFY(last.contains("for information"));
        const QSizeF size = PageSizeOf(pdf);
        QVERIFY(size.width() > size.height());
    }
};

VENQUIL_GUI_TEST(YearAtAGlanceTest);

VENQUIL_GUI_TEST(CorrectionsTest);
VENQUIL_GUI_TEST(EvidencePackTest);
VENQUIL_GUI_TEST(SchedulePrintTest);
VENQUIL_GUI_TEST(PrintPreviewTest);

#include "test_print_preview.moc"
