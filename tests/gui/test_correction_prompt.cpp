// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The correction prompt as the core's row walk uses it: the caption and three-line message,
// the offered value, a refused value asked again, Delete Row and Cancel.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/view.h"
#include "editing/row_validation.h"
#include "extract/duty_parser.h"
#include "gui/editing/correction_prompt.h"
#include "gui/ui/qt_prompts.h"
#include "support.h"

using namespace venquil;
using venquil::test::OnNextModal;

namespace {

// Five April duties; row 3's departure time is out of range.
TextGrid AprilExtract() {
    // The six texts of each row are read in the grid's column order, and the loop below reads
    // `rows[r][c]` for every `c` below `kExtractCols`, so that count must not exceed six.
    const char* rows[5][6] = {
        {"05/APR/10", "0117", "LHR", "1030", "JFK", "1800"},
        {"06/APR/10", "0112", "JFK", "1900", "LHR", "0200"},
        {"09/APR/10", "0560", "LHR", "2500", "DUB", "1015"},
        {"09/APR/10", "0561", "DUB", "1100", "LHR", "1215"},
        {"12/APR/10", "0940", "LHR", "0700", "MAN", "0800"},
    };
    // Six rows for five duties: the loop fills rows 1 to 5 and leaves row 0 alone, so the grid row
    // numbers match those the prompt names ("row 3"), and deleting one duty leaves `Rows()` at 5.
    TextGrid grid(6, kExtractCols);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < kExtractCols; ++c) grid.Cell(r + 1, c) = rows[r][c];
    return grid;
}

// Each argument is a CRLF-separated list of station codes; every station the April rows use (LHR,
// MAN, DUB, JFK) is in one of them.
StationTables Tables() {
    StationTables tables;
    tables.Assign("FR\r\n", "LHR\r\nMAN\r\n", "DUB\r\n", "JFK\r\n");
    return tables;
}

// Records the row highlight the prompt is shown with.
struct HighlightView : WindowlessView {
    // Each row number `HiLiteRow` was called with, in order, and how many times the highlight was
    // cleared; the first test expects one of each.
    QVector<int> highlighted;
    int cleared = 0;
    void HiLiteRow(int row) override { highlighted << row; }
    void ClearRowHighlight() override { ++cleared; }
};

}  // namespace

class CorrectionPromptTest : public QObject {
    Q_OBJECT

private slots:
    void CaptionMessageAndOfferedValue() {
        StationTables tables = Tables();
        TextGrid grid = AprilExtract();
        HighlightView view;
        QtPrompts prompts;
        PromptCorrector corrector(prompts, view, tables, MonthText{"April ", "10", "April 10"});

        QString caption, message, offered, selected;
        QStringList buttons;
        bool okIsDefault = false;
        // The handler runs on the next modal input box, while `CorrectRow` below waits in that
        // dialog, so the captured values are only read after `CorrectRow` returns.
        auto answered = OnNextModal<frmMyInputBox>([&](frmMyInputBox* dialog) {
            caption = dialog->windowTitle();
            message = dialog->Message();
            offered = dialog->Text1()->text();
            selected = dialog->Text1()->selectedText();
            for (int i = 1; i <= 3; ++i) buttons << dialog->Command1(i)->text().remove('&');
            okIsDefault = dialog->Command1(1)->isDefault();
            venquil::test::Shot(dialog, "correction_prompt");
            QTest::keyClicks(dialog->Text1(), "0930");  // replaces the selected offer
            QTest::keyClick(dialog->Text1(), Qt::Key_Return);
        });
        // Row 3's departure "2500" is out of range; the typed "0930" passes the check, so the
        // outcome is Corrected and the cell holds it.
        QCOMPARE(corrector.CorrectRow(grid, 3, kColDep), CorrectionOutcome::Corrected);
        QVERIFY(answered->answered);
        QCOMPARE(caption, QString("Invalid Data In Row 3..."));
        QCOMPARE(message, QString::fromUtf8("   The Departure Time for row 3 is invalid —\n"
                                            "   please correct the entry or delete the row.\n"
                                            "   Press 'Cancel' to edit the grid as normal."));
        QCOMPARE(offered, QString("1234"));
        QCOMPARE(selected, QString("1234"));
        QCOMPARE(buttons, QStringList({"OK", "Delete Row", "Cancel"}));
        QVERIFY(okIsDefault);
        QCOMPARE(grid.Cell(3, kColDep), std::string("0930"));
        // The row is highlighted once while the prompt is open, and the highlight is cleared once
        // after it closes.
        QCOMPARE(view.highlighted, QVector<int>({3}));
        QCOMPARE(view.cleared, 1);
    }

    void ARefusedValueIsAskedForAgainWithTheSameOffer() {
        StationTables tables = Tables();
        TextGrid grid = AprilExtract();
        // Only the date column is asked about below, so row 3's bad departure time plays no part
        // here.
        grid.Cell(3, kColDate) = "31/APR/10";
        WindowlessView view;
        QtPrompts prompts;
        PromptCorrector corrector(prompts, view, tables, MonthText{"April ", "10", "April 10"});

        QStringList offers;
        std::shared_ptr<venquil::test::ModalAnswer> second;
        auto first = OnNextModal<frmMyInputBox>([&](frmMyInputBox* dialog) {
            offers << dialog->Text1()->text();
            // This handler is registered from inside the first dialog, so it catches the dialog
            // opened after the refusal and not the first one.
            second = OnNextModal<frmMyInputBox>([&](frmMyInputBox* again) {
                offers << again->Text1()->text();
                again->Text1()->setText("10");
                QTest::mouseClick(again->Command1(1), Qt::LeftButton);
            });
            // Clicking OK with "31" gives a reply the check refuses, so the same prompt opens
            // again.
            dialog->Text1()->setText("31");  // April has no 31st
            QTest::mouseClick(dialog->Command1(1), Qt::LeftButton);
        });
        QCOMPARE(corrector.CorrectRow(grid, 3, kColDate), CorrectionOutcome::Corrected);
        QVERIFY(first->answered);
        QVERIFY(second && second->answered);
        // The suggestion is the day after the row above, both times, as the date reads
        // before the check puts the month in capitals.
        QCOMPARE(offers, QStringList({"07/Apr/10", "07/Apr/10"}));
        // A day number alone is completed with the row's month and year: "10" becomes "10/APR/10".
        QCOMPARE(grid.Cell(3, kColDate), std::string("10/APR/10"));
    }

    void DeleteRowRemovesTheRowAndStopsTheWalk() {
        StationTables tables = Tables();
        TextGrid grid = AprilExtract();
        WindowlessView view;
        QtPrompts prompts;
        PromptCorrector corrector(prompts, view, tables, MonthText{"April ", "10", "April 10"});
        // Alt+D answers through the mnemonic of the "Delete Row" button, whose text carries an
        // '&'.
        auto answered = OnNextModal<frmMyInputBox>(
            [](frmMyInputBox* dialog) { venquil::test::AnswerByMnemonic(dialog, Qt::Key_D); });
        // The walk finds row 3's bad time and the answer deletes the row, so validation reports
        // the extract as not valid.
        QVERIFY(!ValidateExtract(grid, MonthText{"April ", "10", "April 10"}, tables, corrector));
        QVERIFY(answered->answered);
        QCOMPARE(grid.Rows(), 5);
        QCOMPARE(grid.Cell(3, kColDuty), std::string("0561"));  // row 4 moved up
    }

    void CancelAndEscapeLeaveTheGridAsItWas_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void CancelAndEscapeLeaveTheGridAsItWas() {
        QFETCH(bool, escape);
        StationTables tables = Tables();
        TextGrid grid = AprilExtract();
        // A copy to compare with: the whole grid must come back unchanged, not only the asked
        // cell.
        const TextGrid before = grid;
        WindowlessView view;
        QtPrompts prompts;
        PromptCorrector corrector(prompts, view, tables, MonthText{"April ", "10", "April 10"});
        auto answered = OnNextModal<frmMyInputBox>([&](frmMyInputBox* dialog) {
            // Text is typed first, so the test shows the typed value is dropped rather than that
            // nothing was typed.
            QTest::keyClicks(dialog->Text1(), "0930");
            if (escape)
                QTest::keyClick(dialog->Text1(), Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->Command1(3), Qt::LeftButton);
        });
        // Escape and the third button both give Cancelled, and the grid keeps its own value.
        QCOMPARE(corrector.CorrectRow(grid, 3, kColDep), CorrectionOutcome::Cancelled);
        QVERIFY(answered->answered);
        QVERIFY(grid == before);
    }

    void TheReplyCarriesTheTypedTextAsCoreBytes() {
        frmMyInputBox dialog;
        // The message's "\r\n" and lone "\r" both become "\n", as the next comparison shows.
        dialog.Prepare("Data Required...", "   line one\r\n   line two\r", "UK");
        QCOMPARE(dialog.Message(), QString("   line one\n   line two\n"));
        dialog.show();
        dialog.Text1()->setText(QString::fromUtf8("É1"));
        QTest::mouseClick(dialog.Command1(1), Qt::LeftButton);
        QCOMPARE(dialog.Reply().kind, CorrectionReply::Ok);
        // "É" reaches the core as the one Latin-1 byte 0xC9, not as its two UTF-8 bytes.
        QCOMPARE(dialog.Reply().text, std::string("\xC9"
                                                  "1"));
    }
};

VENQUIL_GUI_TEST(CorrectionPromptTest);
#include "test_correction_prompt.moc"
