// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/ui/corrections_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "output/evidence.h"
#include "print/text_codec.h"

namespace venquil {

// Only the corrections part of EvidenceOfLog's result is shown; the second argument is passed
// empty. Whether any lines came back decides the heading, the list's state and the first focus.
CorrectionsDialog::CorrectionsDialog(const std::string& month,
                                     const std::vector<CorrectionEntry>& entries, QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmCorrections");
    setWindowTitle("Corrections");
    const std::vector<CorrectionLine> lines = EvidenceOfLog(entries, {}).corrections;

    auto* heading = new QLabel(this);
    heading->setObjectName("lblCorrectionsMonth");
    heading->setText(lines.empty()
                         ? FromCore("No corrections recorded for " + month + ".")
                         : FromCore("Changes made by hand to " + month + ", oldest first:"));

    list_ = new QTreeWidget(this);
    list_->setObjectName("lstCorrections");
    list_->setAccessibleName("Corrections");
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAlternatingRowColors(true);
    list_->setHeaderLabels({"When (UTC)", "By", "Change"});
    for (const CorrectionLine& line : lines) {
        auto* item = new QTreeWidgetItem(
            list_, {FromCore(line.when), FromCore(line.who), FromCore(line.text)});
        // The tooltip repeats the change so that it can be read whole when the stretched last
        // column cuts it short.
        item->setToolTip(2, FromCore(line.text));
    }
    list_->header()->setStretchLastSection(true);
    // Room beside the widest entry, so that the columns do not run into each other.
    for (int column : {0, 1}) {
        list_->resizeColumnToContents(column);
        list_->setColumnWidth(column, list_->columnWidth(column) + 16);
    }
    // The first row is made current so the keyboard starts on the oldest change.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    // An empty list is disabled, and the focus goes to Close instead, so Enter or Escape closes at
    // once.
    list_->setEnabled(!lines.empty());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Close is the default button, so Enter closes the dialog even while the list has the focus.
    buttons->button(QDialogButtonBox::Close)->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    // The starting size is 760 by 380 pixels. The list's stretch of 1 gives it any height the user
    // adds.
    resize(760, 380);
    (lines.empty() ? static_cast<QWidget*>(buttons) : list_)->setFocus();
}

}  // namespace venquil
