// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tax-year summary: where the texts land in the document, what a reader sees on the
// printed page (real PDF files read back with pdftotext -bbox: each value under its month,
// the totals under "Total", the sizes of the type), and the window with its Print button.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <array>
#include <cmath>
#include <stdexcept>

#include "gui/output/printer_plugin.h"
#include "gui/output/summary_window.h"
#include "gui/util/twips.h"
#include "print/summary_document.h"
#include "support.h"

using namespace venquil;
using venquil::test::OnNextModal;

namespace {

const QStringList kHeadings{"Apr", "May", "Jun", "Jul", "Aug", "Sep",
                            "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"};
constexpr double kPointsPerInch = 72;
constexpr double kColumnTolerance = 6;  // points: less than a fifth of a tab stop

// Totals by calendar month (index 0 = January) from months named in tax-year order.
std::array<MonthTotals, 12> Totals(const QStringList& uk, const QStringList& nonUk) {
    std::array<MonthTotals, 12> totals;
    for (int i = 0; i < 12; ++i) {
        const int calendar = (i + 3) % 12;  // April is tax-year month 0
        totals[calendar].uk = uk.value(i).toStdString();
        totals[calendar].nonUk = nonUk.value(i).toStdString();
    }
    return totals;
}

SummaryDocument Values(const QStringList& uk, const QStringList& nonUk, float proportion,
                       const std::string& first = "Anne", const std::string& last = "Smith") {
    return BuildSummaryValues("10-11", Totals(uk, nonUk), proportion, first, last);
}

// --- The printed page, as pdftotext sees it ---------------------------------------------

struct Word {
    QString text;
    QRectF box;  // points from the top-left corner of the sheet
};
using Line = QList<Word>;

struct Page {
    QSizeF size;
    QList<Line> lines;  // top to bottom, each left to right
    int pages = 0;

    // The first line from `from` on whose words start with `first`; -1 when none.
    int Find(const QStringList& first, int from = 0) const {
        for (int i = from; i < lines.size(); ++i) {
            if (lines[i].size() < first.size()) continue;
            bool same = true;
            for (int w = 0; w < first.size() && same; ++w) same = lines[i][w].text == first[w];
            if (same) return i;
        }
        return -1;
    }
};

QString Unescape(QString text) {
    return text.replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&apos;", "'")
        .replace("&amp;", "&");
}

Page ReadPdf(const QString& pdf) {
    QProcess process;
    process.start("pdftotext", {"-bbox", pdf, "-"});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw std::runtime_error("pdftotext failed on " + pdf.toStdString());
    const QString html = QString::fromUtf8(process.readAllStandardOutput());

    Page page;
    static const QRegularExpression pageTag(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
    for (auto it = pageTag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (page.pages++ == 0)
            page.size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    static const QRegularExpression wordTag(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<Word> words;
    for (auto it = wordTag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.append({Unescape(m.captured(5)), QRectF(topLeft, bottomRight)});
    }
    // Words of one line share a baseline; type of different sizes on it ends a little
    // lower or higher, far less than the distance between lines.
    std::sort(words.begin(), words.end(),
              [](const Word& a, const Word& b) { return a.box.bottom() < b.box.bottom(); });
    for (const Word& w : words) {
        if (page.lines.isEmpty() || w.box.bottom() - page.lines.last().first().box.bottom() > 3)
            page.lines.append(Line());
        page.lines.last().append(w);
    }
    for (Line& line : page.lines)
        std::sort(line.begin(), line.end(),
                  [](const Word& a, const Word& b) { return a.box.left() < b.box.left(); });
    return page;
}

QStringList Texts(const Line& line) {
    QStringList texts;
    for (const Word& w : line) texts << w.text;
    return texts;
}

// The summary printed as a whole job on an A4 landscape PDF with quarter-inch margins.
void PrintToPdf(const SummaryDocument& values, const QString& path) {
    const auto doc = BuildSummaryDocument(values);
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    PrintSummary(*doc, writer);
}

struct PrintedSummary {
    Page page;
    int title = -1, headings = -1, nonUk = -1, uk = -1, proportion = -1, credit = -1;
    QList<double> columns;  // left edge of each month heading, then of "Total"
};

// Reads the page back and finds its parts in the order they must stand.
PrintedSummary ReadSummary(const QString& pdf) {
    PrintedSummary s;
    s.page = ReadPdf(pdf);
    s.title = s.page.Find({"TAX", "YEAR"});
    s.headings = s.page.Find(kHeadings + QStringList{"Total"}, s.title + 1);
    const int label = s.page.Find({"Non-"}, s.headings + 1);
    if (label >= 0 && s.page.Find({"UK"}, label + 1) == label + 1) s.nonUk = label + 2;
    s.uk = s.page.Find({"UK"}, s.nonUk + 1);
    s.proportion = s.page.Find({"Non-UK", "Duty", "Proportion", "="}, s.uk + 1);
    s.credit = s.page.Find({"Produced", "using", "Venquil", "for"}, s.proportion + 1);
    if (s.headings >= 0)
        for (const Word& w : s.page.lines[s.headings]) s.columns << w.box.left();
    return s;
}

// The column (0 = April … 11 = March, 12 = Total) a value starting at `x` stands under.
int ColumnAt(const PrintedSummary& s, double x) {
    for (int c = 0; c < s.columns.size(); ++c)
        if (std::abs(s.columns[c] - x) <= kColumnTolerance) return c;
    return -1;
}

// A values line as the columns it fills: "" where nothing stands.
QStringList ByColumn(const PrintedSummary& s, const Line& line, bool skipLabel) {
    QStringList cells(13);
    for (int i = skipLabel ? 1 : 0; i < line.size(); ++i) {
        const int c = ColumnAt(s, line[i].box.left());
        if (c < 0) return {"off the columns: " + line[i].text};
        cells[c] = line[i].text;
    }
    return cells;
}

// The x of the start of `field` (tab-separated, from 0) in a block laid out on screen.
qreal FieldX(const QTextBlock& block, int field) {
    int position = 0;
    for (int f = 0; f < field; ++f) position = block.text().indexOf('\t', position) + 1;
    const QTextLine line = block.layout()->lineForTextPosition(position);
    return block.layout()->position().x() + line.cursorToX(position);
}

}  // namespace

class SummaryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString Pdf(const QString& name) const { return dir_.filePath(name + ".pdf"); }

private slots:
    void TemplateIsFilledAtItsPlaces() {
        const auto doc = BuildSummaryDocument(Values({"10:30"}, {"20:45"}, 0.f));
        const QString empties = QString("\t").repeated(11);
        const QStringList expected{
            "TAX YEAR", " 2010-11",
            "",         "Apr\tMay\tJun\tJul\tAug\tSep\tOct\tNov\tDec\t Jan\tFeb\tMar\t\tTotal",
            "",         "Non-",
            "UK",       "\t20:45\t" + empties + "\t20:45",
            "",         "UK\t10:30\t" + empties + "\t10:30",
            "",         "",
            "",         "        Non-UK Duty Proportion = 00.00%",
            "",         "",
            "",         "",
            "",         "Produced using Venquil for Anne Smith."};
        QCOMPARE(doc->toPlainText().split('\n'), expected);

        // Sizes and weights: the title plain, everything from the headings on bold.
        struct Expect {
            int block;
            qreal points;
            bool bold;
        };
        for (const Expect& e : {Expect{0, 16, false}, Expect{1, 16, false}, Expect{3, 12, true},
                                Expect{5, 10, true}, Expect{6, 10, true}, Expect{7, 8, true},
                                Expect{13, 14, true}, Expect{19, 10, true}}) {
            const QTextBlock block = doc->findBlockByNumber(e.block);
            const QTextCharFormat last = QTextCursor(block).charFormat();
            QTextCursor end(block);
            end.movePosition(QTextCursor::EndOfBlock);
            for (const QTextCharFormat& f : {last, end.charFormat()}) {
                QCOMPARE(f.fontPointSize(), e.points);
                QCOMPARE(f.fontWeight() >= QFont::Bold, e.bold);
            }
        }
        // "UK" keeps the label's size; its values are smaller.
        QTextCursor uk(doc->findBlockByNumber(9));
        uk.setPosition(uk.position() + 1);
        QCOMPARE(uk.charFormat().fontPointSize(), 10.0);
        uk.movePosition(QTextCursor::EndOfBlock);
        QCOMPARE(uk.charFormat().fontPointSize(), 8.0);

        QCOMPARE(doc->firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
        const QTextBlockFormat headings = doc->findBlockByNumber(3).blockFormat();
        QCOMPARE(headings.headingLevel(), 2);
        QCOMPARE(headings.alignment(), Qt::AlignJustify);
        QCOMPARE(doc->findBlockByNumber(4).blockFormat().textIndent(), 0.0);
        QVERIFY(doc->defaultTextOption().tabs().isEmpty());
        // Half an inch at the resolution the document is laid out at on screen.
        const qreal dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        QCOMPARE(doc->defaultTextOption().tabStopDistance(), dpi / 2);
        QCOMPARE(headings.textIndent(), dpi / 2);
    }

    void OnScreenEachValueStandsUnderItsHeading() {
        const QStringList uk{"1:00", "2:00", "3:00", "4:00",  "5:00",  "6:00",
                             "7:00", "8:00", "9:00", "10:00", "11:00", "12:00"};
        frmSummary window(Values(uk, uk, 0.5f));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTextDocument* doc = window.Document();
        doc->documentLayout()->documentSize();  // lays it all out
        const QTextBlock headings = doc->findBlockByNumber(3);
        const qreal inch = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        const qreal left = FieldX(headings, 0) - inch / 2;
        for (int block : {7, 9}) {
            for (int field = 1; field <= 14; ++field) {
                if (field == 13) continue;  // the empty field before the year total
                const qreal x = FieldX(doc->findBlockByNumber(block), field);
                QCOMPARE(x, FieldX(headings, field - 1));
                QCOMPARE(x - left, field * inch / 2);
            }
        }
        // The headings line is one line: "Total" does not wrap under "Apr".
        QCOMPARE(headings.layout()->lineCount(), 1);
    }

    void PrintedValuesStandUnderTheirMonths() {
        const QStringList uk{"10:01", "11:02", "12:03", "13:04", "14:05",  "15:06",
                             "16:07", "17:08", "18:09", "19:10", "145:05", "21:12"};
        const QStringList nonUk{"120:13", "121:14", "122:15", "123:16", "124:17", "125:18",
                                "126:19", "127:20", "128:21", "129:22", "130:23", "131:24"};
        // At most one hour carried a month: the UK minutes reach 60 once (in February),
        // the Non-UK minutes in August, December and February.
        const QString ukTotal = "312:12", nonUkTotal = "1509:42";
        const QString pdf = Pdf("full_year");
        PrintToPdf(Values(uk, nonUk, 0.4567f, "Ren\xE9", "O'Brien"), pdf);
        const PrintedSummary s = ReadSummary(pdf);
        QCOMPARE(s.page.pages, 1);
        QVERIFY(s.page.size.width() > s.page.size.height());  // landscape

        QVERIFY(s.title >= 0);
        QCOMPARE(Texts(s.page.lines[s.title]), QStringList({"TAX", "YEAR"}));
        QCOMPARE(Texts(s.page.lines[s.title + 1]), QStringList({"2010-11"}));
        // Both centred on the sheet (the year's leading space moves it a little).
        for (int i : {s.title, s.title + 1}) {
            const Line& line = s.page.lines[i];
            const double centre = (line.first().box.left() + line.last().box.right()) / 2;
            QVERIFY2(std::abs(centre - s.page.size.width() / 2) < 6, qPrintable(line[0].text));
        }

        QVERIFY(s.headings > s.title);
        QCOMPARE(Texts(s.page.lines[s.headings]), kHeadings + QStringList{"Total"});
        // Half-inch stops on paper: "Apr" half an inch in from the margin, "Total" two
        // stops after "Mar" (the leading space of " Jan" aside, every heading on a stop).
        const double margin = 0.25 * kPointsPerInch;
        for (int c = 0; c < 13; ++c) {
            if (c == 9) continue;
            const double stop = margin + (c < 12 ? c + 1 : 14) * kPointsPerInch / 2;
            QVERIFY2(std::abs(s.columns[c] - stop) < 1, qPrintable(kHeadings.value(c, "Total")));
        }

        QVERIFY2(s.nonUk > s.headings, "no values line under the Non- / UK label");
        QVERIFY(s.uk > s.nonUk);
        QCOMPARE(ByColumn(s, s.page.lines[s.nonUk], false), nonUk + QStringList{nonUkTotal});
        QCOMPARE(s.page.lines[s.uk].first().text, QString("UK"));
        QCOMPARE(ByColumn(s, s.page.lines[s.uk], true), uk + QStringList{ukTotal});

        QVERIFY(s.proportion > s.uk);
        QCOMPARE(Texts(s.page.lines[s.proportion]),
                 QStringList({"Non-UK", "Duty", "Proportion", "=", "45.67%"}));
        QVERIFY(s.credit > s.proportion);
        QCOMPARE(Texts(s.page.lines[s.credit]),
                 QStringList({"Produced", "using", "Venquil", "for", QString::fromUtf8("René"),
                              "O'Brien."}));
        QCOMPARE(s.credit, s.page.lines.size() - 1);

        // The type's sizes, from the heights of the words against the 16-point title.
        const double title = s.page.lines[s.title][0].box.height();
        auto points = [&](int line, int word) {
            return 16 * s.page.lines[line][word].box.height() / title;
        };
        QCOMPARE(qRound(points(s.headings, 0)), 12);
        QCOMPARE(qRound(points(s.nonUk - 1, 0)), 10);
        QCOMPARE(qRound(points(s.nonUk, 0)), 8);
        QCOMPARE(qRound(points(s.uk, 0)), 10);
        QCOMPARE(qRound(points(s.uk, 1)), 8);
        QCOMPARE(qRound(points(s.proportion, 4)), 14);
        QCOMPARE(qRound(points(s.credit, 0)), 10);
        // The proportion stands four lines below the UK line, the credit line six below it.
        const double lineOf14 = s.page.lines[s.proportion][0].box.height();
        const double gap =
            s.page.lines[s.proportion][0].box.bottom() - s.page.lines[s.uk][0].box.bottom();
        QVERIFY2(gap > 3 * lineOf14 && gap < 5 * lineOf14, qPrintable(QString::number(gap)));
        const double gap2 =
            s.page.lines[s.credit][0].box.bottom() - s.page.lines[s.proportion][0].box.bottom();
        QVERIFY2(gap2 > 5 * lineOf14 && gap2 < 7 * lineOf14, qPrintable(QString::number(gap2)));
    }

    void SparseYearsAndTheirTotals_data() {
        QTest::addColumn<QStringList>("uk");  // tax-year order, "" for no schedule
        QTest::addColumn<QStringList>("nonUk");
        QTest::addColumn<float>("proportion");
        QTest::addColumn<QString>("ukTotal");
        QTest::addColumn<QString>("nonUkTotal");
        QTest::addColumn<QString>("shown");
        const QString none;
        QTest::newRow("only April")
            << QStringList{"10:30"} << QStringList{"20:45"} << 0.f << "10:30"
            << "20:45"
            << "00.00%";
        QTest::newRow("minutes carry")
            << QStringList{"0:40", "0:35"} << QStringList{none, none, none, none,   none, none,
                                                          none, none, none, "0:40", none, "0:35"}
            << 0.05f << "1:15"
            << "1:15"
            << "05.00%";
        QTest::newRow("all abroad, one month")
            << QStringList{} << QStringList{none, none, "7:05"} << 1.f << "0:00"
            << "7:05"
            << "100.00%";
    }
    void SparseYearsAndTheirTotals() {
        QFETCH(QStringList, uk);
        QFETCH(QStringList, nonUk);
        QFETCH(float, proportion);
        QFETCH(QString, ukTotal);
        QFETCH(QString, nonUkTotal);
        QFETCH(QString, shown);
        const QString pdf =
            Pdf(QString("sparse_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        PrintToPdf(Values(uk, nonUk, proportion), pdf);
        const PrintedSummary s = ReadSummary(pdf);
        QVERIFY(s.nonUk > s.headings && s.uk > s.nonUk && s.proportion > s.uk);

        auto expected = [](QStringList months, const QString& total) {
            while (months.size() < 12) months << QString();
            return months + QStringList{total};
        };
        // An empty Non-UK line leaves no line for pdftotext to find; here each has a total.
        QCOMPARE(ByColumn(s, s.page.lines[s.nonUk], false), expected(nonUk, nonUkTotal));
        QCOMPARE(ByColumn(s, s.page.lines[s.uk], true), expected(uk, ukTotal));
        QCOMPARE(s.page.lines[s.proportion].last().text, shown);
    }

    void ADeviceThatCannotOpenIsAnError() {
        const auto doc = BuildSummaryDocument(Values({"1:00"}, {"2:00"}, 0.5f));
        QPdfWriter writer(dir_.filePath("no such folder/summary.pdf"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QPainter::begin.*"));
        try {
            PrintSummary(*doc, writer);
            QFAIL("printing on a device that cannot open did not fail");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QString(e.what()).contains("could not be printed"), e.what());
        }
        QVERIFY(!QFile::exists(dir_.filePath("no such folder/summary.pdf")));
    }

    void WindowShowsTheYearWithAPrintButton() {
        const QStringList uk{"45:30", "50:10", "38:55", "", "61:05", "44:40",
                             "47:20", "52:35", "40:00", "", "39:45", "48:15"};
        const QStringList nonUk{"60:15", "72:40", "55:05", "", "80:30", "66:45",
                                "70:10", "75:55", "58:20", "", "61:35", "69:50"};
        frmSummary window(Values(uk, nonUk, 0.5873f));
        QCOMPARE(window.windowTitle(), QString("Summary"));
        // At least its design size, larger when its page needs it (see below).
        QVERIFY(window.width() >= TwipsToPixels(10965, &window));
        QVERIFY(window.height() >= TwipsToPixels(6915, &window));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // The box fills the window above the strip of the Print button.
        QCOMPARE(window.RTsum()->geometry(),
                 QRect(0, 0, window.width(), window.height() - TwipsToPixels(540, &window)));
        QVERIFY(window.RTsum()->isReadOnly());
        QCOMPARE(window.RTsum()->document(), window.Document());
        QVERIFY(window.Document()->toPlainText().contains("Non-UK Duty Proportion = 58.73%"));
        QCOMPARE(window.PrintButton()->text(), QString("Print"));
        QVERIFY(window.PrintButton()->isEnabled());
        // Print stands 420 twips in from the right edge and 35 below the box.
        QCOMPARE(window.PrintButton()->size(), TwipsToPixels(1215, 495, &window));
        QCOMPARE(window.PrintButton()->geometry().right() + 1,
                 window.width() - TwipsToPixels(420, &window));
        QCOMPARE(window.PrintButton()->y(),
                 window.RTsum()->geometry().bottom() + 1 + TwipsToPixels(35, &window));
        QVERIFY(window.Printer());
        QCOMPARE(window.Printer()->Device().pageLayout().orientation(), QPageLayout::Landscape);

        QVERIFY(venquil::test::ShowActive(&window));
        // Centred on the screen.
        const QRect screen = window.screen()->availableGeometry();
        QVERIFY((window.frameGeometry().center() - screen.center()).manhattanLength() <= 2);
        venquil::test::Shot(&window, "summary");

        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // The window opens as large as its page: every column, the total and the credit line in
    // sight without scrolling, and the window on the screen.
    void OpensAtTheSizeItsPageNeeds_data() {
        QTest::addColumn<QStringList>("uk");
        QTest::addColumn<QStringList>("nonUk");
        QTest::addColumn<QString>("lastName");
        QTest::newRow("a worked year")
            << QStringList{"45:30", "50:10", "38:55", "", "61:05", "44:40",
                           "47:20", "52:35", "40:00", "", "39:45", "48:15"}
            << QStringList{"60:15", "72:40", "55:05", "", "80:30", "66:45",
                           "70:10", "75:55", "58:20", "", "61:35", "69:50"}
            << "Smith";
        QTest::newRow("long months and a long name")
            << QStringList{"145:30", "150:10", "138:55", "161:05", "144:40", "147:20",
                           "152:35", "140:00", "139:45", "148:15", "151:05", "149:50"}
            << QStringList{"160:15", "172:40", "155:05", "180:30", "166:45", "170:10",
                           "175:55", "158:20", "161:35", "169:50", "171:25", "168:40"}
            << "Fitzgerald-Montgomery-Smythe";
    }
    void OpensAtTheSizeItsPageNeeds() {
        QFETCH(QStringList, uk);
        QFETCH(QStringList, nonUk);
        QFETCH(QString, lastName);
        frmSummary window(Values(uk, nonUk, 0.5873f, "Anne-Marie", lastName.toStdString()));
        QVERIFY(venquil::test::ShowActive(&window));
        QTextEdit* box = window.RTsum();
        QVERIFY(!box->horizontalScrollBar()->isVisible());
        QVERIFY(!box->verticalScrollBar()->isVisible());
        // The widest line (a values line, or the credit line) ends inside the box.
        QVERIFY(window.Document()->idealWidth() <= box->viewport()->width());
        QVERIFY(window.Document()->size().height() <= box->viewport()->height());
        QVERIFY(window.screen()->availableGeometry().contains(window.frameGeometry()));
        venquil::test::Shot(&window,
                            QString("summary-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    }

    void PrintAsksForThePrinterAndCancelPrintsNothing_data() {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("cancel") << false << false;
        QTest::newRow("print") << true << false;
        QTest::newRow("keyboard to Print, cancel") << false << true;
    }
    void PrintAsksForThePrinterAndCancelPrintsNothing() {
        QFETCH(bool, accept);
        QFETCH(bool, keyboard);
        frmSummary window(Values({"10:30"}, {"20:45"}, 0.6638f));
        const QString pdf =
            Pdf(QString("window_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(window.Printer());
        window.Printer()->SetOutputFile(pdf);
        QVERIFY(venquil::test::ShowActive(&window));

        auto answered = OnNextModal<QDialog>(
            [&](QDialog* dialog) {
                if (accept)
                    dialog->accept();
                else
                    dialog->reject();
            },
            "QPrintDialog");
        if (keyboard) {
            // From the text, Tab reaches Print; Space presses it.
            QCOMPARE(window.focusWidget(), static_cast<QWidget*>(window.RTsum()));
            for (int i = 0; i < 4 && window.focusWidget() != window.PrintButton(); ++i)
                QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_Tab);
            QCOMPARE(window.focusWidget(), static_cast<QWidget*>(window.PrintButton()));
            QTest::keyClick(window.PrintButton(), Qt::Key_Space);
        } else {
            QTest::mouseClick(window.PrintButton(), Qt::LeftButton);
        }
        QVERIFY(answered->answered);
        QVERIFY(window.isVisible());
        QCOMPARE(QFile::exists(pdf), accept);
        if (!accept) return;
        const PrintedSummary s = ReadSummary(pdf);
        QCOMPARE(s.page.pages, 1);
        QVERIFY(s.page.size.width() > s.page.size.height());
        QVERIFY(s.uk > s.nonUk && s.nonUk > s.headings);
        QCOMPARE(s.page.lines[s.proportion].last().text, QString("66.38%"));
        QCOMPARE(ByColumn(s, s.page.lines[s.uk], true).first(), QString("10:30"));
    }
};

VENQUIL_GUI_TEST(SummaryTest);
#include "test_summary.moc"
