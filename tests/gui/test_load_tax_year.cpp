// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Load Tax Year dialog: the list, Load only with a year selected, the caller keeping the
// dialog open, double-click, keyboard, and Cancel.
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "gui/store/load_tax_year_dialog.h"
#include "support.h"

using namespace venquil;
using venquil::test::OnNextModal;

namespace {

// Three labels shared by every test here, expected in the list in this order. Row 0 is "08-09",
// row 1 "09-10", row 2 "10-11".
const QStringList kLabels{"08-09", "09-10", "10-11"};

// visualItemRect is in viewport coordinates, so this point suits clicks sent to the list's
// viewport(), not to the list itself.
QPoint CentreOf(QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}

}  // namespace

class LoadTaxYearTest : public QObject {
    Q_OBJECT

private slots:
    void ListsTheYearsInThePlainLook() {
        frmLoadTaxYear dialog(kLabels);
        QCOMPARE(dialog.windowTitle(), QString("Load Tax Year"));
        QCOMPARE(dialog.List1()->count(), 3);
        for (int i = 0; i < 3; ++i) QCOMPARE(dialog.List1()->item(i)->text(), kLabels[i]);
        // No row starts selected. The next test relies on this to press Load with nothing chosen.
        QVERIFY(dialog.List1()->selectedItems().isEmpty());
        QCOMPARE(dialog.List1()->font().pointSizeF(), 9.75);
        QVERIFY(dialog.List1()->font().bold());
        QCOMPARE(dialog.List1()->palette().color(QPalette::Base), QColor(255, 255, 192));
        QCOMPARE(dialog.List1()->palette().color(QPalette::Text), QColor(168, 176, 251));
        // Load is the default button, so Return in the dialog acts as Load.
        QVERIFY(dialog.LoadButton()->isDefault());
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    }

    void LoadWithNothingSelectedDoesNothing() {
        frmLoadTaxYear dialog(kLabels);
        int asked = 0;
        // The comma operator counts the call, then returns true.
        dialog.SetLoadHandler([&](const QString&) { return ++asked, true; });
        dialog.show();
        // With no selection, Load must neither call the handler nor close the dialog, and
        // ChosenLabel stays empty.
        QTest::mouseClick(dialog.LoadButton(), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(asked, 0);
        QVERIFY(dialog.ChosenLabel().isEmpty());
    }

    // Ask shows the dialog over mainWindow and returns the label the handler accepted. The modal
    // answer clicks row 1 ("09-10") and then Load.
    void LoadAsksTheCallerAndClosesWithTheYear() {
        QWidget mainWindow;
        mainWindow.setGeometry(40, 30, 560, 420);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

        QStringList asked;
        QPoint dialogCentre;
        auto answered = OnNextModal<frmLoadTaxYear>([&](frmLoadTaxYear* dialog) {
            // The centre is taken while the dialog is open, since its frame is only placed then.
            dialogCentre = dialog->frameGeometry().center();
            QTest::mouseClick(dialog->List1()->viewport(), Qt::LeftButton, {},
                              CentreOf(dialog->List1(), 1));
            venquil::test::Shot(dialog, "load_tax_year");
            QTest::mouseClick(dialog->LoadButton(), Qt::LeftButton);
        });
        const auto loaded = frmLoadTaxYear::Ask(kLabels, &mainWindow, [&](const QString& label) {
            asked << label;
            return true;
        });
        QVERIFY(answered->answered);
        QCOMPARE(asked, QStringList({"09-10"}));
        QCOMPARE(loaded, std::optional<QString>("09-10"));
        // Centred on the main window.
        QVERIFY((dialogCentre - mainWindow.frameGeometry().center()).manhattanLength() <= 2);
    }

    void CancelInTheSaveQuestionKeepsTheDialogOpen() {
        frmLoadTaxYear dialog(kLabels);
        bool refuse = true;
        QStringList asked;
        dialog.SetLoadHandler([&](const QString& label) {
            asked << label;
            // A handler returning false keeps the dialog open with no chosen label. Returning true
            // lets it accept with the label.
            return !refuse;
        });
        dialog.show();
        QTest::mouseClick(dialog.List1()->viewport(), Qt::LeftButton, {},
                          CentreOf(dialog.List1(), 2));
        QTest::mouseClick(dialog.LoadButton(), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.ChosenLabel().isEmpty());
        // The user thinks again and loads.
        refuse = false;
        // Same row, now allowed: the dialog closes accepted, and the handler has been asked twice
        // with the same label.
        QTest::mouseClick(dialog.LoadButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.ChosenLabel(), QString("10-11"));
        QCOMPARE(asked, QStringList({"10-11", "10-11"}));
    }

    void DoubleClickLoads() {
        frmLoadTaxYear dialog(kLabels);
        int asked = 0;
        dialog.SetLoadHandler([&](const QString&) { return ++asked, true; });
        dialog.show();
        const QPoint at = CentreOf(dialog.List1(), 0);
        QTest::mouseClick(dialog.List1()->viewport(), Qt::LeftButton, {}, at);
        // A single click selects row 0 first, then the double click loads it. The handler must be
        // asked exactly once.
        QTest::mouseDClick(dialog.List1()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.ChosenLabel(), QString("08-09"));
        QCOMPARE(asked, 1);
    }

    void KeyboardChoosesAndLoads() {
        frmLoadTaxYear dialog(kLabels);
        // The list holds focus once the dialog is active, so keys go to it.
        QVERIFY(venquil::test::ShowActive(&dialog));
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.List1()));
        // The first year has the focus frame; Down selects the next one.
        QTest::keyClick(dialog.List1(), Qt::Key_Down);
        QCOMPARE(dialog.List1()->selectedItems().value(0)->text(), QString("09-10"));
        // No load handler is set in this test, and Return still accepts with the selected label.
        QTest::keyClick(dialog.List1(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.ChosenLabel(), QString("09-10"));
    }

    void CancelAndEscapeChangeNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    // Runs once per data row. Whether by Cancel or by Escape, Ask returns an empty optional and
    // never calls the handler, even though row 0 was selected.
    void CancelAndEscapeChangeNothing() {
        QFETCH(bool, escape);
        int asked = 0;
        auto answered = OnNextModal<frmLoadTaxYear>([&](frmLoadTaxYear* dialog) {
            QTest::mouseClick(dialog->List1()->viewport(), Qt::LeftButton, {},
                              CentreOf(dialog->List1(), 0));
            if (escape)
                QTest::keyClick(dialog->List1(), Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
        });
        // Ask is given no parent window here.
        const auto loaded = frmLoadTaxYear::Ask(kLabels, nullptr, [&](const QString&) {
            ++asked;
            return true;
        });
        QVERIFY(answered->answered);
        QVERIFY(!loaded);
        QCOMPARE(asked, 0);
    }
};

VENQUIL_GUI_TEST(LoadTaxYearTest);
#include "test_load_tax_year.moc"
