// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/store/load_tax_year_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/util/colours.h"
#include "gui/util/placement.h"
#include "print/fonts.h"

namespace venquil {

// A fixed-size dialog listing `labels` in the order given. The list is 170 pixels wide and eight
// rows tall: a font 16 pixels high gives 20-pixel rows and a list 166 pixels high. A double click
// on an item loads it, like Load.
frmLoadTaxYear::frmLoadTaxYear(const QStringList& labels, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmLoadTaxYear");
    setWindowTitle("Load Tax Year");

    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list1_->setAccessibleName("Tax years");
    list1_->setFont(NamedFont("Tahoma", 9.75, true));
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette pal = list1_->palette();
    pal.setColor(QPalette::Base, colours::LightYellow());
    pal.setColor(QPalette::Text, colours::Periwinkle());
    list1_->setPalette(pal);
    list1_->addItems(labels);
    const int rowHeight = QFontMetrics(list1_->font()).height() + 4;
    list1_->setFixedSize(170, rowHeight * 8 + 6);
    connect(list1_, &QListWidget::itemDoubleClicked, this, [this] { Load(); });

    cmdLoad_ = new QPushButton("Load", this);
    cmdLoad_->setObjectName("cmdLoad");
    cmdLoad_->setDefault(true);
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdCancel_->setObjectName("cmdCancel");
    for (QPushButton* b : {cmdLoad_, cmdCancel_}) b->setMinimumWidth(90);
    connect(cmdLoad_, &QPushButton::clicked, this, &frmLoadTaxYear::Load);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(cmdLoad_);
    buttons->addWidget(cmdCancel_);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(14);
    layout->addWidget(list1_);
    layout->addLayout(buttons);
    // The window takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    list1_->setFocus();
}

// Runs the dialog modally with `handler`. It returns the chosen label only when the dialog was
// accepted; Cancel or closing the window gives nullopt.
std::optional<QString> frmLoadTaxYear::Ask(const QStringList& labels, QWidget* parent,
                                           LoadHandler handler) {
    frmLoadTaxYear dialog(labels, parent);
    dialog.SetLoadHandler(std::move(handler));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.ChosenLabel();
}

// Takes the first selected item and emits `loadRequested` before asking the handler. A handler
// that returns false keeps the dialog open with nothing chosen, so another try is possible.
// Without a handler the dialog accepts at once.
void frmLoadTaxYear::Load() {
    if (!chosen_.isEmpty()) return;  // already loaded (Enter and a double-click together)
    const QList<QListWidgetItem*> selected = list1_->selectedItems();
    if (selected.isEmpty()) return;
    const QString label = selected.first()->text();
    emit loadRequested(label);
    if (loadHandler_ && !loadHandler_(label)) return;
    chosen_ = label;
    accept();
}

}  // namespace venquil

namespace venquil {

// Centres on the parent each time the dialog is shown.
void frmLoadTaxYear::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOn(this, parentWidget());
}

}  // namespace venquil
