// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The "Unrecognised Code..." dialog: its layout and place on the screen, each way out, and
// the core's correction filing the code through it.
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "app/view.h"
#include "editing/row_validation.h"
#include "extract/duty_parser.h"
#include "gui/extract/add_code_dialog.h"
#include "gui/ui/qt_prompts.h"
#include "support.h"

using namespace venquil;
using venquil::test::OnNextModal;

// QTest data columns and QFETCH need their types declared as metatypes, StationType and Way
// included.
Q_DECLARE_METATYPE(venquil::StationType)

namespace {

// The ways a user can answer the dialog: a click, Alt with a mnemonic letter, or Escape.
enum class Way { Click, Mnemonic, Escape };

}  // namespace
Q_DECLARE_METATYPE(Way)

class AddCodeTest : public QObject {
    Q_OBJECT

private slots:
    void LayoutTextsAndTips() {
        frmAddCode dialog;
        dialog.FillTextBox("XQZ");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QString("Unrecognised Code..."));
        // Without a close button, only the four buttons or Escape can close the dialog.
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(dialog.CodeBox()->text(), QString("XQZ"));
        QVERIFY(dialog.CodeBox()->isReadOnly());
        QVERIFY(dialog.CodeBox()->alignment().testFlag(Qt::AlignHCenter));
        QCOMPARE(dialog.CodeBox()->toolTip(),
                 QString("Shows unrecognised code - Click a button to add to database"));
        const QStringList captions{"Longhaul", "Shorthaul", "UK", "Cancel"};
        const QStringList tips{"Click for international longhaul destinations",
                               "Click for international shorthaul destinations",
                               "Click for UK stations only", "Cancel and return to extract"};
        auto* label = dialog.findChild<QLabel*>("lblSelect");
        QVERIFY(label);
        QCOMPARE(label->text(), QString("Select Code Type..."));
        // Indices 0 to 3 give the buttons left to right. Captions are compared without "&" because
        // they carry mnemonics. Each button must sit below the label, strictly right of the one
        // before it, and no narrower than its caption needs.
        for (int i = 0; i < 4; ++i) {
            QPushButton* b = dialog.Command1(i);
            QCOMPARE(b->text().remove('&'), captions[i]);
            QCOMPARE(b->toolTip(), tips[i]);
            QVERIFY(label->geometry().bottom() < b->geometry().top());
            if (i > 0) QVERIFY(dialog.Command1(i - 1)->geometry().right() < b->geometry().left());
            QVERIFY(b->width() >= b->sizeHint().width());
        }
        // Left edge at the middle of the screen, vertical centre at its middle.
        const QRect screen = dialog.screen()->availableGeometry();
        // The left edge sits exactly at the screen's middle. The vertical centre may be 1 pixel
        // off, which allows for halving an odd height.
        QCOMPARE(dialog.frameGeometry().left(), screen.center().x());
        QVERIFY(qAbs(dialog.frameGeometry().center().y() - screen.center().y()) <= 1);
        venquil::test::Shot(&dialog, "add_code");
    }

    void EachWayOutGivesItsType_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<StationType>("type");
        // The button column matters only for Click and the key column only for Mnemonic; the other
        // column is 0. Escape and Cancel both give StationType::Cancel.
        QTest::newRow("Longhaul clicked") << Way::Click << 0 << 0 << StationType::Longhaul;
        QTest::newRow("Shorthaul clicked") << Way::Click << 1 << 0 << StationType::Shorthaul;
        QTest::newRow("UK clicked") << Way::Click << 2 << 0 << StationType::UK;
        QTest::newRow("Cancel clicked") << Way::Click << 3 << 0 << StationType::Cancel;
        QTest::newRow("Escape") << Way::Escape << 0 << 0 << StationType::Cancel;
        QTest::newRow("Alt+L") << Way::Mnemonic << 0 << int(Qt::Key_L) << StationType::Longhaul;
        QTest::newRow("Alt+S") << Way::Mnemonic << 0 << int(Qt::Key_S) << StationType::Shorthaul;
        QTest::newRow("Alt+U") << Way::Mnemonic << 0 << int(Qt::Key_U) << StationType::UK;
    }
    void EachWayOutGivesItsType() {
        QFETCH(Way, way);
        QFETCH(int, button);
        QFETCH(int, key);
        // The answer must be armed before Ask, which shows the dialog modally and returns only
        // once it closes. The timer fires inside the dialog's own event loop.
        auto answered = OnNextModal<frmAddCode>([&](frmAddCode* dialog) {
            switch (way) {
                case Way::Click:
                    QTest::mouseClick(dialog->Command1(button), Qt::LeftButton);
                    break;
                case Way::Escape:
                    QTest::keyClick(dialog, Qt::Key_Escape);
                    break;
                case Way::Mnemonic:
                    venquil::test::AnswerByMnemonic(dialog, Qt::Key(key));
                    break;
            }
        });
        const StationType type = frmAddCode::Ask("XQZ");
        QVERIFY(answered->answered);
        QTEST(type, "type");
    }

    void EnterAloneFilesNothing() {
        frmAddCode dialog;
        dialog.FillTextBox("XQZ");
        QVERIFY(venquil::test::ShowActive(&dialog));
        // The key goes to the widget with the focus at the start. Enter there neither closes the
        // dialog nor changes the choice from Cancel.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.Choice(), StationType::Cancel);
        // Tab reaches the buttons in order; Enter presses the one with the focus.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.Command1(1)));
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog.Choice(), StationType::Shorthaul);
        QVERIFY(!dialog.isVisible());
    }

    void TheCorrectionFilesTheCodeTheUserChose() {
        StationTables tables;
        // None of the four lists holds XQZ or QQQ, so both codes start out unknown.
        tables.Assign("FR\r\n", "LHR\r\nMAN\r\n", "DUB\r\n", "JFK\r\n");
        // Rows 1 and 2 hold the same duty, with row 0 left empty. Each correction below uses its
        // own row.
        TextGrid grid(3, kExtractCols);
        const char* row[] = {"05/APR/10", "0123", "LHR", "0930", "XQZ", "1130"};
        for (int c = 0; c < kExtractCols; ++c) grid.Cell(1, c) = row[c];
        for (int c = 0; c < kExtractCols; ++c) grid.Cell(2, c) = row[c];
        WindowlessView view;
        QtPrompts prompts;
        // QtPrompts opens the real frmAddCode, so the test drives the same dialog a user sees. The
        // view has no window.
        PromptCorrector corrector(prompts, view, tables, MonthText{"April ", "10", "April 10"});

        QString shown;
        auto answered = OnNextModal<frmAddCode>([&](frmAddCode* dialog) {
            shown = dialog->Code();
            QTest::mouseClick(dialog->Command1(0), Qt::LeftButton);
        });
        // The code is checked as unknown first, so the filing afterwards is shown to come from the
        // dialog's answer.
        QVERIFY(!tables.IsIntStation("XQZ"));
        // Clicking Command1(0), Longhaul, must file XQZ both as longhaul and as international. It
        // must also report the cell as Corrected.
        QCOMPARE(corrector.AskStationType(grid, 1, kColTo, "XQZ"), CorrectionOutcome::Corrected);
        QVERIFY(answered->answered);
        QCOMPARE(shown, QString("XQZ"));
        QVERIFY(tables.IsLonghaulStation("XQZ"));
        QVERIFY(tables.IsIntStation("XQZ"));

        // Cancel files nothing.
        auto cancelled = OnNextModal<frmAddCode>(
            [](frmAddCode* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        // Escape on the dialog for QQQ gives Cancelled and files it as neither UK nor
        // international.
        QCOMPARE(corrector.AskStationType(grid, 2, kColTo, "QQQ"), CorrectionOutcome::Cancelled);
        QVERIFY(cancelled->answered);
        QVERIFY(!tables.IsUKStation("QQQ") && !tables.IsIntStation("QQQ"));
    }
};

// This registers the class under the name "AddCodeTest", which main matches against its first
// argument.
VENQUIL_GUI_TEST(AddCodeTest);
#include "test_add_code.moc"
