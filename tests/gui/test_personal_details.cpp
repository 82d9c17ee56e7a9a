// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The personal details dialog: capitals as typed, the checks in their order with the box
// concerned emptied, the rank boxes' colours, and the ways out.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui/app/personal_details_dialog.h"
#include "support.h"

using namespace venquil;
using venquil::test::OnNextModal;

class PersonalDetailsTest : public QObject {
    Q_OBJECT

private slots:
    // Checks the caption, the welcome text, that there is no close box, that OK is the default
    // button, the bold 15.75-point entry boxes, and the three read-only, centred rank boxes in the
    // order CAPT, SFO, FO.
    void CaptionWelcomeAndNoCloseBox() {
        frmNewUser dialog;
        QCOMPARE(dialog.windowTitle(), QString("Personal Details"));
        QCOMPARE(dialog.WelcomeText(),
                 QString("Welcome to Venquil - the complete solution to non-resident duty "
                         "logging.  Please enter your details below."));
        // Without a close box, the dialog can only be left by OK, Cancel or Escape.
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(dialog.OkButton()->isDefault());
        for (QLineEdit* box : {dialog.CodeBox(), dialog.FirstNameBox(), dialog.LastNameBox()}) {
            QVERIFY(box->font().bold());
            QCOMPARE(box->font().pointSizeF(), 15.75);
        }
        QStringList rankTexts;
        for (int i = 0; i < 3; ++i) {
            rankTexts << dialog.RankBox(i)->text();
            QVERIFY(dialog.RankBox(i)->isReadOnly());
            QVERIFY(dialog.RankBox(i)->alignment().testFlag(Qt::AlignHCenter));
        }
        QCOMPARE(rankTexts, QStringList({"CAPT", "SFO", "FO"}));
    }

    void TheCodeBoxHasTheCaretAndTabFollowsTheForm() {
        frmNewUser dialog;
        QVERIFY(venquil::test::ShowActive(&dialog));
        // QTRY_COMPARE waits, because focus settles only after the window has been activated and
        // events have been processed.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.CodeBox()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The Tab order goes from the code box to the first rank option, then to the first name
        // box and the last name box.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.RankOption(0)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.FirstNameBox()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.LastNameBox()));
        // Mnemonics reach the boxes by their labels.
        QTest::keyClick(&dialog, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.CodeBox()));
        QTest::keyClick(&dialog, Qt::Key_L, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.LastNameBox()));
    }

    void TypingTurnsIntoCapitalsWithTheCaretAtTheEnd() {
        frmNewUser dialog;
        dialog.show();
        QTest::keyClicks(dialog.CodeBox(), "abcde");
        QCOMPARE(dialog.CodeBox()->text(), QString("ABCDE"));
        // TypeText is used for the accented letter, and the check shows it is turned into a
        // capital as well.
        venquil::test::TypeText(dialog.FirstNameBox(), QString::fromUtf8("rené"));
        QCOMPARE(dialog.FirstNameBox()->text(), QString::fromUtf8("RENÉ"));
        dialog.LastNameBox()->setText("SMIT");
        // The caret is put between SM and IT; after X is typed it is expected at the end, position
        // 5, not at 3, because the text is rewritten in capitals.
        dialog.LastNameBox()->setCursorPosition(2);
        QTest::keyClick(dialog.LastNameBox(), Qt::Key_X);
        QCOMPARE(dialog.LastNameBox()->text(), QString("SMXIT"));
        QCOMPARE(dialog.LastNameBox()->cursorPosition(), 5);
    }

    void ChoosingARankColoursItsBox() {
        frmNewUser dialog;
        dialog.show();
        // The click at (6, 6) falls on the option's indicator.
        QTest::mouseClick(dialog.RankOption(1), Qt::LeftButton, {}, QPoint(6, 6));
        QCOMPARE(dialog.Rank(), QString("SFO"));
        // The chosen rank's box gets its own base and text colours, while the other boxes take the
        // dialog's inactive window colour and disabled text colour.
        QCOMPARE(dialog.RankBox(1)->palette().color(QPalette::Base), QColor(255, 255, 192));
        QCOMPARE(dialog.RankBox(1)->palette().color(QPalette::Text), QColor(168, 176, 251));
        for (int other : {0, 2}) {
            QCOMPARE(dialog.RankBox(other)->palette().color(QPalette::Base),
                     dialog.palette().color(QPalette::Inactive, QPalette::Window));
            QCOMPARE(dialog.RankBox(other)->palette().color(QPalette::Text),
                     dialog.palette().color(QPalette::Disabled, QPalette::Text));
        }
        // A click on a rank's box chooses it too.
        QTest::mouseClick(dialog.RankBox(0), Qt::LeftButton);
        QVERIFY(dialog.RankOption(0)->isChecked());
        QCOMPARE(dialog.Rank(), QString("CAPT"));
        QCOMPARE(dialog.RankBox(1)->palette().color(QPalette::Base),
                 dialog.palette().color(QPalette::Inactive, QPalette::Window));
    }

    // Each row gives the text typed into each box, the rank index to click (-1 for none), the
    // message expected, and which box should be emptied.
    void OkRefusesIncompleteDetailsInOrder_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("rank");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("emptied");

        // Four letters, six letters and a digit are all refused, while ABCDE passes in the rows
        // below.
        QTest::newRow("four letters") << "ABCD"
                                      << "JOHN"
                                      << "SMITH" << 0 << "You must enter a valid Namecode!"
                                      << "code";
        QTest::newRow("a digit in the code") << "AB1DE"
                                             << "JOHN"
                                             << "SMITH" << 0 << "You must enter a valid Namecode!"
                                             << "code";
        QTest::newRow("six letters") << "ABCDEF"
                                     << "JOHN"
                                     << "SMITH" << 0 << "You must enter a valid Namecode!"
                                     << "code";
        // When everything is missing, only the code is reported, so the checks stop at the first
        // failure.
        QTest::newRow("everything missing: the code comes first")
            << ""
            << ""
            << "" << -1 << "You must enter a valid Namecode!"
            << "code";
        // A first name made only of spaces is refused, although spaces around a real name are
        // kept, as the test below shows.
        QTest::newRow("first name of spaces") << "ABCDE"
                                              << "   "
                                              << "SMITH" << 2 << "You must enter a First Name!"
                                              << "first";
        // The last name is checked before the rank.
        QTest::newRow("no last name, no rank: the name comes first")
            << "ABCDE"
            << "JOHN"
            << "" << -1 << "You must enter a Last Name!"
            << "last";
        // With only the rank missing, no box is emptied.
        QTest::newRow("no rank") << "ABCDE"
                                 << "JOHN"
                                 << "SMITH" << -1 << "You must choose a Rank!"
                                 << "";
    }
    void OkRefusesIncompleteDetailsInOrder() {
        QFETCH(QString, code);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, rank);
        QFETCH(QString, message);
        QFETCH(QString, emptied);

        frmNewUser dialog;
        dialog.show();
        QTest::keyClicks(dialog.CodeBox(), code);
        QTest::keyClicks(dialog.FirstNameBox(), first);
        QTest::keyClicks(dialog.LastNameBox(), last);
        // Rank -1 leaves every rank unchosen.
        if (rank >= 0) QTest::mouseClick(dialog.RankBox(rank), Qt::LeftButton);

        QString shownText, shownTitle;
        int shownIcon = -1, shownButtons = -1;
        auto answered = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            shownText = box->text();
            shownTitle = box->windowTitle();
            shownIcon = box->icon();
            shownButtons = int(box->standardButtons());
            // A screenshot is taken for one row only.
            if (QTest::currentDataTag() == QByteArray("first name of spaces"))
                venquil::test::Shot(box, "personal_details_message");
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QVERIFY(answered->answered);
        QCOMPARE(shownText, message);
        QCOMPARE(shownTitle, QString("Venquil"));
        QCOMPARE(shownIcon, int(QMessageBox::Information));
        QCOMPARE(shownButtons, int(QMessageBox::Ok));

        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.Details());
        // A box is expected to be empty only if it is the one that failed or nothing was typed
        // into it; the boxes that passed keep their text.
        QCOMPARE(dialog.CodeBox()->text().isEmpty(), emptied == "code" || code.isEmpty());
        QCOMPARE(dialog.FirstNameBox()->text().isEmpty(), emptied == "first" || first.isEmpty());
        QCOMPARE(dialog.LastNameBox()->text().isEmpty(), emptied == "last" || last.isEmpty());
    }

    void OkAcceptsCompleteDetailsAsTyped() {
        frmNewUser dialog;
        dialog.show();
        QTest::keyClicks(dialog.CodeBox(), "abcde");
        venquil::test::TypeText(dialog.FirstNameBox(), QString::fromUtf8(" josé "));
        QTest::keyClicks(dialog.LastNameBox(), "smith");
        QTest::mouseClick(dialog.RankBox(1), Qt::LeftButton);
        venquil::test::Shot(&dialog, "personal_details");
        // Return in the last name box presses the default OK button.
        QTest::keyClick(dialog.LastNameBox(), Qt::Key_Return);  // the default button

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const auto details = dialog.Details();
        QVERIFY(details);
        QCOMPARE(details->namecode, std::string("ABCDE"));
        // The spaces around the name survive, though a first name of spaces alone is refused
        // above.
        QCOMPARE(details->firstName, std::string(" JOS\xC9 "));  // untrimmed, Windows-1252
        QCOMPARE(details->lastName, std::string("SMITH"));
        QCOMPARE(details->rank, std::string("SFO"));
    }

    void EscapeAndCancelLeaveWithNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Cancel") << false;
    }
    // Escape and Cancel both reject the dialog and leave Details() empty, even when every box is
    // filled correctly.
    void EscapeAndCancelLeaveWithNothing() {
        QFETCH(bool, escape);
        frmNewUser dialog;
        dialog.show();
        QTest::keyClicks(dialog.CodeBox(), "abcde");
        QTest::keyClicks(dialog.FirstNameBox(), "john");
        QTest::keyClicks(dialog.LastNameBox(), "smith");
        QTest::mouseClick(dialog.RankBox(2), Qt::LeftButton);
        // Escape sent to a box reaches the dialog and rejects it.
        if (escape)
            QTest::keyClick(dialog.FirstNameBox(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.Details());
    }
};

VENQUIL_GUI_TEST(PersonalDetailsTest);
#include "test_personal_details.moc"
