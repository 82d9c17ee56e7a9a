// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The core's questions as the user meets them: message boxes with their icons, buttons and
// titles, the input box, and the two dialogs that answer the correction questions.
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "gui/editing/correction_prompt.h"
#include "gui/extract/add_code_dialog.h"
#include "gui/ui/qt_prompts.h"
#include "support.h"

using namespace venquil;
using venquil::test::OnNextModal;

// Drives QtPrompts through each of its questions and answers the dialog it opens with a handler
// set up beforehand by OnNextModal. Each handler records what the dialog showed, then leaves it by
// key or click. The test then checks both what was recorded and the value QtPrompts returned. The
// data-driven message box test pairs the core's Buttons and Icon values with Qt's standard buttons
// and icons. These metatype declarations let those enums, and Answer, travel through QTest data
// columns.
Q_DECLARE_METATYPE(venquil::Buttons)
Q_DECLARE_METATYPE(venquil::Icon)
Q_DECLARE_METATYPE(venquil::Answer)

namespace {

// How the test leaves a message box.
enum class Press { Enter, Escape, ClickYes, ClickNo, ClickCancel };

}  // namespace
// Press is declared here, after the anonymous namespace closes, so QTest can hold it in a data
// column like the core enums.
Q_DECLARE_METATYPE(Press)

class QtPromptsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the call's inputs, how the box is left, and what the box must show and
    // return. shownIcon and shownButtons are plain ints so they compare directly with the ints
    // read off the box.
    void MessageBoxesHaveTheirIconButtonsTitleAndAnswer_data() {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<Press>("press");
        QTest::addColumn<int>("shownIcon");
        QTest::addColumn<int>("shownButtons");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<Answer>("answer");

        // Worked value: yesNo is the bitwise OR of the Yes and No flags. A YesNo prompt therefore
        // passes only if the box shows exactly those two standard buttons and no others.
        const int yesNo = QMessageBox::Yes | QMessageBox::No;
        const int yesNoCancel = yesNo | QMessageBox::Cancel;
        // An empty QByteArray becomes an empty string_view, and the box must then carry the
        // application's title instead.
        QTest::newRow("OK, no icon, empty title is the application's")
            << Buttons::Ok << Icon::None << QByteArray() << Press::Enter << int(QMessageBox::NoIcon)
            << int(QMessageBox::Ok) << "Venquil" << Answer::Ok;
        // With only OK on offer, Escape still yields Answer::Ok rather than some other answer.
        QTest::newRow("Escape on a lone OK answers OK")
            << Buttons::Ok << Icon::Information << QByteArray("Import Report") << Press::Escape
            << int(QMessageBox::Information) << int(QMessageBox::Ok) << "Import Report"
            << Answer::Ok;
        // Enter presses the default button, so this row proves Yes is the default of a YesNo box.
        QTest::newRow("the terms question, Yes by default")
            << Buttons::YesNo << Icon::Question << QByteArray("Continue?") << Press::Enter
            << int(QMessageBox::Question) << yesNo << "Continue?" << Answer::Yes;
        QTest::newRow("No clicked")
            << Buttons::YesNo << Icon::Question << QByteArray("Delete Method") << Press::ClickNo
            << int(QMessageBox::Question) << yesNo << "Delete Method" << Answer::No;
        // Without a Cancel button to map it to, Escape must answer No.
        QTest::newRow("Escape without Cancel answers No")
            << Buttons::YesNo << Icon::Question << QByteArray("Continue?") << Press::Escape
            << int(QMessageBox::Question) << yesNo << "Continue?" << Answer::No;
        QTest::newRow("save question, Escape is Cancel")
            << Buttons::YesNoCancel << Icon::Question << QByteArray("Save Changes?")
            << Press::Escape << int(QMessageBox::Question) << yesNoCancel << "Save Changes?"
            << Answer::Cancel;
        QTest::newRow("save question, Cancel clicked")
            << Buttons::YesNoCancel << Icon::Question << QByteArray("Save Changes?")
            << Press::ClickCancel << int(QMessageBox::Question) << yesNoCancel << "Save Changes?"
            << Answer::Cancel;
        // Icon::Exclamation has no Qt icon of that name, and this row pins it to
        // QMessageBox::Warning.
        QTest::newRow("exclamation is a warning")
            << Buttons::Ok << Icon::Exclamation << QByteArray("Partial Import...") << Press::Enter
            << int(QMessageBox::Warning) << int(QMessageBox::Ok) << "Partial Import..."
            << Answer::Ok;
        // Passing the application's name as the title must show the same title as the empty case
        // above.
        QTest::newRow("critical, Yes clicked")
            << Buttons::YesNoCancel << Icon::Critical << QByteArray("Venquil") << Press::ClickYes
            << int(QMessageBox::Critical) << yesNoCancel << "Venquil" << Answer::Yes;
    }
    void MessageBoxesHaveTheirIconButtonsTitleAndAnswer() {
        QFETCH(Buttons, buttons);
        QFETCH(Icon, icon);
        QFETCH(QByteArray, title);
        QFETCH(Press, press);
        QFETCH(int, shownIcon);
        QFETCH(int, shownButtons);
        QFETCH(QString, shownTitle);

        // -1 matches no expected icon or button set, so a handler that never ran fails these
        // compares too.
        int seenIcon = -1, seenButtons = -1;
        QString seenTitle;
        // The handler is registered before the call because MessageBox blocks in the box's modal
        // loop until it is answered. The reference captures stay valid because that call returns
        // inside this scope.
        auto answered = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            seenIcon = box->icon();
            seenButtons = int(box->standardButtons());
            seenTitle = box->windowTitle();
            switch (press) {
                case Press::Enter:
                    QTest::keyClick(box, Qt::Key_Return);
                    break;
                case Press::Escape:
                    QTest::keyClick(box, Qt::Key_Escape);
                    break;
                case Press::ClickYes:
                    // Clicking the box's own Yes widget tests the mouse path, separately from the
                    // key presses above.
                    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                    break;
                case Press::ClickNo:
                    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                    break;
                case Press::ClickCancel:
                    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
                    break;
            }
        });
        QtPrompts prompts;
        const Answer answer = prompts.MessageBox(
            "Text", buttons, icon, std::string_view(title.constData(), size_t(title.size())));
        QVERIFY(answered->answered);
        QCOMPARE(seenIcon, shownIcon);
        QCOMPARE(seenButtons, shownButtons);
        QCOMPARE(seenTitle, shownTitle);
        // QTEST compares the returned answer with the row's answer column.
        QTEST(answer, "answer");
    }

    void MessageTextsShowAccentsPoundsAndLineBreaks() {
        QString text;
        auto answered = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            // Plain text format is required so the <b> markup in the core's text is shown
            // literally, not rendered.
            QCOMPARE(box->textFormat(), Qt::PlainText);
            venquil::test::Shot(box, "message_box");
            QTest::keyClick(box, Qt::Key_Return);
        });
        QtPrompts prompts;
        // The core text mixes \r\n pairs, a lone \r and non-ASCII bytes. The expected QString
        // shows that both kinds of break become \n, and those bytes become the characters written
        // in the UTF-8 literal.
        prompts.MessageBox(
            "Venquil found and imported 1 roster for the following month:\r\n\r\n"
            "Caf\xE9 crew allowance \xA3"
            "12 <b>not bold</b>\rnext",
            Buttons::Ok, Icon::Information, "Import Report");
        QVERIFY(answered->answered);
        QCOMPARE(text, QString::fromUtf8(
                           "Venquil found and imported 1 roster for the following month:\n\n"
                           "Café crew allowance £12 <b>not bold</b>\nnext"));
    }

    // This is the reverse path from the message box: text typed in Unicode must come back as the
    // core's single-byte form, as in the expected string.
    void InputBoxReturnsTheTypedTextAsCoreBytes() {
        auto answered = OnNextModal<QInputDialog>([](QInputDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Venquil"));
            QCOMPARE(dialog->labelText(), QString("Which month?"));
            QCOMPARE(dialog->textValue(), QString("April"));
            auto* edit = dialog->findChild<QLineEdit*>();
            // The field opens holding the default "April", checked above, so it is cleared before
            // typing.
            edit->clear();
            venquil::test::TypeText(edit, QString::fromUtf8("Juné"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QtPrompts prompts;
        // The empty title argument must fall back to "Venquil", which the handler checks.
        const auto typed = prompts.InputBox("Which month?", "", "April");
        QVERIFY(answered->answered);
        QVERIFY(typed.has_value());
        QCOMPARE(*typed, std::string("Jun\xE9"));
    }

    void InputBoxCancelledGivesNothing() {
        auto answered = OnNextModal<QInputDialog>(
            [](QInputDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QtPrompts prompts;
        // Escape must give an empty optional, not the default text "April".
        QVERIFY(!prompts.InputBox("Which month?", "Month", "April").has_value());
        QVERIFY(answered->answered);
    }

    // GetData shows frmMyInputBox with the given caption and a converted message. The button at
    // Command1(2) answers CorrectionReply::DeleteRow.
    void GetDataOpensTheCorrectionPrompt() {
        QString caption, message;
        auto answered = OnNextModal<frmMyInputBox>([&](frmMyInputBox* dialog) {
            caption = dialog->windowTitle();
            message = dialog->Message();
            QTest::mouseClick(dialog->Command1(2), Qt::LeftButton);
        });
        QtPrompts prompts;
        // The message holds a lone \r and a non-ASCII byte; the expected text shows them converted
        // in the same way as in MessageBox.
        const CorrectionReply reply =
            prompts.GetData(3, "Invalid Data In Row 3...",
                            "   The Date for row 3 is invalid \x97\r   second", "04/APR/10");
        QVERIFY(answered->answered);
        QCOMPARE(reply.kind, CorrectionReply::DeleteRow);
        QCOMPARE(caption, QString("Invalid Data In Row 3..."));
        QCOMPARE(message, QString::fromUtf8("   The Date for row 3 is invalid —\n   second"));
    }

    // AskStationType shows the code in frmAddCode, and pressing the button at Command1(1) returns
    // StationType::Shorthaul.
    void AskStationTypeOpensTheCodeDialog() {
        QString shown;
        auto answered = OnNextModal<frmAddCode>([&](frmAddCode* dialog) {
            shown = dialog->Code();
            QTest::mouseClick(dialog->Command1(1), Qt::LeftButton);
        });
        QtPrompts prompts;
        QCOMPARE(prompts.AskStationType("XQZ"), StationType::Shorthaul);
        QVERIFY(answered->answered);
        QCOMPARE(shown, QString("XQZ"));
    }

    // A QtPrompts built with a window must parent its dialogs to that window. The owner is shown
    // first so it is on screen when the box opens.
    void DialogsAreOwnedByTheGivenWindow() {
        QWidget owner;
        owner.setWindowTitle("Venquil");
        owner.resize(500, 400);
        owner.show();
        QWidget* parentSeen = nullptr;
        auto answered = OnNextModal<QMessageBox>([&](QMessageBox* box) {
            parentSeen = box->parentWidget();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QtPrompts prompts(&owner);
        prompts.MessageBox("Owned", Buttons::Ok, Icon::None, "");
        QVERIFY(answered->answered);
        QCOMPARE(parentSeen, &owner);
    }
};

VENQUIL_GUI_TEST(QtPromptsTest);
#include "test_qt_prompts.moc"
