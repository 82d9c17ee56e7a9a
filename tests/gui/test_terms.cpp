// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The terms window: maximised, the document filling it at any size, and the document's
// heading, paragraphs and the four red conditions formatted as they must be read.
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include "gui/app/qt_startup_ui.h"
#include "gui/app/terms_window.h"
#include "print/fonts.h"
#include "support.h"

using namespace venquil;

namespace {

// Walks the blocks from the document's start and returns the first one whose text contains `text`.
// When none matches it returns a default-constructed, invalid block, so callers check isValid()
// before reading any format from it.
QTextBlock BlockContaining(const QTextDocument* doc, const QString& text) {
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.text().contains(text)) return b;
    return {};
}

// Leading fragments that are empty or only whitespace are skipped, so spacing before the words
// cannot decide the format the tests read. A block with no visible text yields a default
// QTextCharFormat, and the size, colour and underline checks made on it then fail.
QTextCharFormat FormatOf(const QTextBlock& block) {
    // The format of the block's first fragment with text.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid() && !it.fragment().text().trimmed().isEmpty())
            return it.fragment().charFormat();
    return {};
}

}  // namespace

class TermsTest : public QObject {
    Q_OBJECT

private slots:
    // Shows the window through QtStartupUi rather than constructing it directly, so the window the
    // user gets is the one checked. CloseTerms must leave Terms() null afterwards.
    void ShownMaximisedWithTheDocumentFillingTheWindow() {
        QtStartupUi ui;
        ui.ShowTerms();
        frmDisclaimer* terms = ui.Terms();
        QVERIFY(terms);
        QVERIFY(QTest::qWaitForWindowExposed(terms));
        QCOMPARE(terms->windowTitle(), QString("Venquil - Terms and Conditions"));
        QVERIFY(terms->windowState().testFlag(Qt::WindowMaximized));
        QVERIFY(!terms->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!terms->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // QTRY_COMPARE polls because the layout settles through the event loop after the window is
        // exposed, so the document's geometry can still lag the maximised size here.
        QTRY_COMPARE(terms->Document()->geometry(), terms->rect());
        venquil::test::Shot(terms, "terms");

        terms->showNormal();
        terms->resize(520, 380);
        // The resize is waited for before comparing, since after showNormal the window system may
        // apply the new size late; once it has, the document must already match without polling.
        QTRY_COMPARE(terms->size(), QSize(520, 380));
        QCOMPARE(terms->Document()->geometry(), terms->rect());
        terms->resize(900, 640);
        // A second, larger size checks that the document follows growth as well as shrinking.
        QTRY_COMPARE(terms->Document()->geometry(), terms->rect());

        ui.CloseTerms();
        QVERIFY(!ui.Terms());
    }

    void HeadingIsCentredUnderlinedAndLarger() {
        frmDisclaimer terms;
        const QTextDocument* doc = terms.Document()->document();
        const QTextBlock heading = BlockContaining(doc, "IMPORTANT");
        QVERIFY(heading.isValid());
        QCOMPARE(heading.text().simplified(), QString("VENQUIL: IMPORTANT"));
        // The heading joins its words with a no-break space (U+00A0), so the line cannot break
        // between them. simplified() in the comparison above turns that character into a plain
        // space, which is why both checks are made.
        QVERIFY(heading.text().contains(QString("VENQUIL:") + QChar(0xA0) + " IMPORTANT"));
        QVERIFY(heading.blockFormat().alignment().testFlag(Qt::AlignHCenter));
        const QTextCharFormat f = FormatOf(heading);
        QVERIFY(f.fontUnderline());
        QCOMPARE(f.fontPointSize(), 18.0);
    }

    // Each of the five phrases must sit in a block that is justified, 14 pt, and whose first
    // family is the name InstalledFamily gives for Times New Roman rather than the literal string.
    void ParagraphsAreJustifiedSerifAndStateTheTerms() {
        frmDisclaimer terms;
        const QTextDocument* doc = terms.Document()->document();
        for (const char* words :
             {"'as is'", "no liability", "responsible for the complete",
              "no substitute for a qualified accountant", "do not install or use"}) {
            const QTextBlock block = BlockContaining(doc, words);
            QVERIFY2(block.isValid(), words);
            QVERIFY(block.blockFormat().alignment().testFlag(Qt::AlignJustify));
            const QTextCharFormat f = FormatOf(block);
            QCOMPARE(f.fontPointSize(), 14.0);
            QCOMPARE(f.fontFamilies().toStringList().value(0), InstalledFamily("Times New Roman"));
        }
    }

    void TheFourConditionsAreIndentedAndRed() {
        frmDisclaimer terms;
        const QTextDocument* doc = terms.Document()->document();
        // This block's left margin is the baseline that each condition's margin must exceed to
        // count as indented.
        const QTextBlock first = BlockContaining(doc, "'as is'");
        const QStringList conditions = frmDisclaimer::Conditions();
        QCOMPARE(conditions.size(), 4);
        QCOMPARE(conditions[0],
                 QString("You MUST CHECK the data extracted from each roster for accuracy and "
                         "integrity."));
        QCOMPARE(conditions[1],
                 QString("You MUST CHECK the Tax Schedules produced each month for accuracy "
                         "and integrity."));
        QCOMPARE(conditions[2],
                 QString("You MUST PRINT a copy of each Tax Schedule and keep it as a backup "
                         "against inadvertent data loss."));
        QCOMPARE(conditions[3],
                 QString("You MUST PRINT a copy of the tax year summary and keep it as a backup "
                         "against inadvertent data loss."));
        for (const QString& condition : conditions) {
            const QTextBlock block = BlockContaining(doc, condition);
            QVERIFY2(block.isValid(), qPrintable(condition));
            // An exact comparison holds each condition alone in its own block, not just somewhere
            // inside a longer paragraph.
            QCOMPARE(block.text(), condition);
            QCOMPARE(FormatOf(block).foreground().color(), QColor(Qt::red));
            QVERIFY(block.blockFormat().leftMargin() > first.blockFormat().leftMargin());
        }
    }

    void TheContactAddressIsCentredInBlue() {
        frmDisclaimer terms;
        // The address is found by its text, so the check holds wherever the block falls in the
        // document.
        const QTextBlock contact =
            BlockContaining(terms.Document()->document(), "support@venquil.co.uk");
        QVERIFY(contact.isValid());
        QVERIFY(contact.blockFormat().alignment().testFlag(Qt::AlignHCenter));
        QCOMPARE(FormatOf(contact).foreground().color(), QColor(Qt::blue));
    }
};

VENQUIL_GUI_TEST(TermsTest);
#include "test_terms.moc"
