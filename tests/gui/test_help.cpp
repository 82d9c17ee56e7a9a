// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The manual and its window: Contents and Search open the right tab, every link and index
// entry leads to a page and anchor that exist, the search finds terms and words, and a
// program without its manual says so.
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include "gui/ui/help_window.h"
#include "support.h"

using namespace venquil;
using venquil::test::OnNextModal;

namespace {

// Reads a manual file under HelpWindow::DefaultHelpRoot() as UTF-8. A file that is missing or
// cannot be opened gives an empty string, and CheckTarget reads an empty result as a target that
// leads nowhere, so a file that exists but is empty fails the same way.
QString Raw(const QString& file) {
    QFile f(HelpWindow::DefaultHelpRoot() + QLatin1Char('/') + file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// This is a plain substring search for name="anchor" in the raw HTML. An anchor written only as an
// id, or with single quotes, is not found.
bool HasAnchor(const QString& file, const QString& anchor) {
    return Raw(file).contains(QStringLiteral("name=\"%1\"").arg(anchor));
}

// "page.html#anchor" leads somewhere real.
void CheckTarget(const QString& target, const QString& from) {
    // For "schedule.html#layover", section('#', 0, 0) gives "schedule.html" and section('#', 1)
    // gives "layover". A target with no '#' gives an empty anchor, so only the page's existence is
    // checked.
    const QString file = target.section('#', 0, 0);
    const QString anchor = target.section('#', 1);
    // The message names the place the link came from and its target. A failed QVERIFY2 returns
    // from this helper only: the caller keeps looping over the other links, but the test is still
    // marked failed.
    QVERIFY2(!Raw(file).isEmpty(), qPrintable(from + " -> " + target));
    if (!anchor.isEmpty()) QVERIFY2(HasAnchor(file, anchor), qPrintable(from + " -> " + target));
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    // Covers four things: Contents opens tab 0 on index.html; the contents list carries each
    // listed topic title; a second request for the same owner gives back the same window; and
    // Return on a chosen row shows that page.
    void ContentsOpensTheFirstPageAndListsTheTopics() {
        QWidget owner;
        owner.setWindowTitle("Venquil");
        HelpWindow* help = ShowHelpContents(&owner);
        QVERIFY(help);
        // Tab and page are read only after the window is exposed on screen.
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->Tabs()->currentIndex(), 0);
        QCOMPARE(help->Browser()->source().fileName(), QString("index.html"));
        QCOMPARE(help->Browser()->documentTitle(), QString("Venquil Help"));
        QStringList titles;
        for (int i = 0; i < help->ContentsList()->count(); ++i)
            titles << help->ContentsList()->item(i)->text();
        for (const char* topic : {"Importing rosters", "Checking and correcting the extract",
                                  "The tax schedule and its columns", "The Non-UK Duty Proportion",
                                  "Backups and where your data is kept"})
            QVERIFY2(titles.contains(topic), topic);
        venquil::test::Shot(help, "help_contents");

        // A second request raises the same window.
        QCOMPARE(ShowHelpContents(&owner), help);

        // Choosing a topic shows it.
        const int row = int(titles.indexOf("The tax schedule and its columns"));
        help->ContentsList()->setCurrentRow(row);
        // The topic is opened by Return on the list, with the row made current first by
        // setCurrentRow.
        QTest::keyClick(help->ContentsList(), Qt::Key_Return);
        QCOMPARE(help->Browser()->source().fileName(), QString("schedule.html"));
        QVERIFY(help->Browser()->toPlainText().contains("INT Layover"));
        venquil::test::Shot(help, "help_schedule");
    }

    void EveryLinkAndIndexEntryLeadsToAPlace() {
        HelpWindow help;
        // Requiring at least 8 pages keeps the loops below from passing with nothing to check.
        QVERIFY(help.Pages().size() >= 8);
        // Static, so the pattern is built once. It captures only double-quoted href values.
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
        for (const HelpWindow::Page& page : help.Pages()) {
            QVERIFY2(!page.title.isEmpty(), qPrintable(page.file));
            for (auto it = href.globalMatch(Raw(page.file)); it.hasNext();) {
                const QString target = it.next().captured(1);
                // Stylesheet links are skipped, so only page and anchor targets are checked.
                if (target.endsWith(".css")) continue;
                CheckTarget(target, page.file);
            }
        }
        // The index must have more entries than there are pages. Each index entry is then checked
        // with its term, not a page, as the message origin.
        QVERIFY(help.Index().size() > help.Pages().size());
        for (const HelpWindow::IndexEntry& entry : help.Index())
            CheckTarget(entry.page, entry.term);
    }

    void TheManualSpeaksToUsers() {
        HelpWindow help;
        for (const HelpWindow::Page& page : help.Pages()) {
            // Checks each page's text, not its raw HTML, for "Part" followed by a digit at a word
            // start, for example "Part 2". The failure message names the page's file.
            QVERIFY2(!page.text.contains(QRegularExpression("\\bPart \\d")), qPrintable(page.file));
        }
    }

    // Search opens tab 1 with an empty search box that has the focus, and the index list shows
    // every index entry unfiltered.
    void SearchOpensTheIndexReadyForAWord() {
        QWidget owner;
        owner.setWindowTitle("Venquil");
        owner.show();
        HelpWindow* help = ShowHelpSearch(&owner);
        QVERIFY(help);
        QVERIFY(test::ShowActive(help));
        QCOMPARE(help->Tabs()->currentIndex(), 1);
        QVERIFY(help->SearchBox()->text().isEmpty());
        // QTRY_COMPARE retries while events are processed, because focus can arrive after the
        // window is shown.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(help->SearchBox()));
        QCOMPARE(help->IndexList()->count(), help->Index().size());

        // keyClicks types one character at a time, so the list is filtered once per keystroke.
        // After the whole word, row 0 must be current and contain it.
        QTest::keyClicks(help->SearchBox(), "layover");
        QVERIFY(help->IndexList()->count() >= 1);
        QVERIFY(help->IndexList()->item(0)->text().contains("layover", Qt::CaseInsensitive));
        QCOMPARE(help->IndexList()->currentRow(), 0);
        venquil::test::Shot(help, "help_index");
        // Return in the search box opens the current index entry: its page plus the entry's
        // fragment.
        QTest::keyClick(help->SearchBox(), Qt::Key_Return);
        QCOMPARE(help->Browser()->source().fileName(), QString("schedule.html"));
        QCOMPARE(help->Browser()->source().fragment(), QString("layover"));
    }

    void AWordInThePagesIsFoundToo() {
        HelpWindow help;
        help.show();
        // The window is shown directly here, not through ShowHelpSearch, so ShowSearch is what
        // switches it to the search tab.
        help.ShowSearch();
        QTest::keyClicks(help.SearchBox(), "Heathrow");
        // No index term has the word; the page that mentions it is offered under a heading.
        QListWidget* list = help.IndexList();
        // One heading row plus one matching page gives a count of 2. The heading has no
        // ItemIsSelectable flag, so the page row 1 starts current.
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(0)->text().startsWith("Pages that mention"));
        QVERIFY(!(list->item(0)->flags() & Qt::ItemIsSelectable));
        QCOMPARE(list->currentRow(), 1);
        // Up from row 1 would land on the heading, so the current row must stay 1.
        QTest::keyClick(help.SearchBox(), Qt::Key_Up);  // the heading cannot be chosen
        QCOMPARE(list->currentRow(), 1);
        // Key_Enter (the keypad key) opens the entry just as Return does.
        QTest::keyClick(help.SearchBox(), Qt::Key_Enter);
        QCOMPARE(help.Browser()->source().fileName(), QString("schedule.html"));
    }

    void WithoutAManualTheUserIsTold() {
        QWidget owner;
        owner.setWindowTitle("Venquil - 10-11");
        QString text, title;
        // Starts at -1 so that a box that never opened cannot match QMessageBox::Information.
        int icon = -1;
        // The answer is arranged before the call that raises the box. The handler records text,
        // title and icon, then closes the box with Return.
        auto answered = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // The help root given does not exist. The call must then return null after telling the
        // user, and the box takes the owner's window title.
        QVERIFY(!ShowHelpContents(&owner, "/nonexistent/help"));
        QVERIFY(answered->answered);
        QCOMPARE(text, QString("Unable to display Help Contents. There is no Help associated "
                               "with this project."));
        QCOMPARE(title, QString("Venquil - 10-11"));
        QCOMPARE(icon, int(QMessageBox::Information));
    }
};

VENQUIL_GUI_TEST(HelpTest);
#include "test_help.moc"
