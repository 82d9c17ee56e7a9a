// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/extract/add_code_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/util/colours.h"
#include "print/fonts.h"

namespace venquil {

namespace {

// One button of the dialog: its caption with mnemonic, its tooltip, and the StationType that
// clicking it records as the choice.
struct ButtonSpec {
    const char* caption;
    const char* toolTip;
    StationType type;
};

// The order sets each button's index: kButtons[i] becomes command1_[i] and object "Command1_i", so
// reordering changes what Command1(index) returns and the tab order.
constexpr std::array<ButtonSpec, 4> kButtons = {{
    {"&Longhaul", "Click for international longhaul destinations", StationType::Longhaul},
    {"&Shorthaul", "Click for international shorthaul destinations", StationType::Shorthaul},
    {"&UK", "Click for UK stations only", StationType::UK},
    {"Cancel", "Cancel and return to extract", StationType::Cancel},
}};

}  // namespace

// The flags ask for a title bar without the window's system buttons, so the user leaves only by a
// button or by Escape, which goes through reject.
frmAddCode::frmAddCode(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmAddCode");
    setWindowTitle("Unrecognised Code...");

    txtCode_ = new QLineEdit(this);
    txtCode_->setObjectName("txtCode");
    txtCode_->setAccessibleName("Unrecognised code");
    txtCode_->setReadOnly(true);
    txtCode_->setAlignment(Qt::AlignCenter);
    txtCode_->setFont(NamedFont("Tahoma", 20, true));
    txtCode_->setToolTip("Shows unrecognised code - Click a button to add to database");
    QPalette pal = txtCode_->palette();
    pal.setColor(QPalette::Base, colours::LightYellow());
    pal.setColor(QPalette::Text, Qt::black);
    txtCode_->setPalette(pal);
    // The dialog filters the box's events so that eventFilter can clear the selection whenever the
    // box takes the focus.
    txtCode_->installEventFilter(this);

    auto* lblSelect = new QLabel("Select Code Type...", this);
    lblSelect->setObjectName("lblSelect");
    lblSelect->setFont(NamedFont("Tahoma", 9.75, true));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (size_t i = 0; i < kButtons.size(); ++i) {
        auto* b = new QPushButton(kButtons[i].caption, this);
        b->setObjectName("Command1_" + QString::number(i));
        b->setToolTip(kButtons[i].toolTip);
        // No button becomes the dialog's default when it has the focus; keyPressEvent handles
        // Enter itself and clicks only the focused button.
        b->setAutoDefault(false);
        b->setMinimumWidth(92);
        const StationType type = kButtons[i].type;
        // Each lambda captures its own button's type by value, so the click records that type
        // through Choose.
        connect(b, &QPushButton::clicked, this, [this, type] { Choose(type); });
        command1_[i] = b;
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(txtCode_);
    layout->addSpacing(4);
    layout->addWidget(lblSelect);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtCode_, command1_[0]);
    for (size_t i = 0; i + 1 < command1_.size(); ++i) setTabOrder(command1_[i], command1_[i + 1]);
}

void frmAddCode::FillTextBox(const QString& code) {
    txtCode_->setText(code);
    // A reused dialog starts from Cancel again, so a stale choice from an earlier code is never
    // returned.
    choice_ = StationType::Cancel;
}

QString frmAddCode::Code() const {
    return txtCode_->text();
}

// The dialog lives on the stack only for this call; exec's result is ignored because Choice
// already says which button closed it.
StationType frmAddCode::Ask(const QString& code, QWidget* parent) {
    frmAddCode dialog(parent);
    dialog.FillTextBox(code);
    dialog.exec();
    return dialog.Choice();
}

void frmAddCode::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Left edge at the middle of the screen, vertical centre at its middle: the extract grid
    // on the left half stays in view.
    if (const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = scr->availableGeometry();
        QRect frame = frameGeometry();
        // For example, on an available area 1920 pixels wide starting at x 0, the frame's left
        // edge lands at x 960.
        frame.moveLeft(area.center().x());
        frame.moveTop(area.center().y() - frame.height() / 2);
        move(frame.topLeft());
    }
    txtCode_->setFocus();
}

bool frmAddCode::eventFilter(QObject* watched, QEvent* event) {
    // The code is shown, not edited: no selection when the box takes the focus.
    if (watched == txtCode_ && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(txtCode_, &QLineEdit::deselect, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

void frmAddCode::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAddCode::Choose(StationType type) {
    choice_ = type;
    if (type == StationType::Cancel)
        reject();
    else
        accept();
}

void frmAddCode::reject() {
    // Both Escape and closing the window reach here, so the choice is forced to Cancel whatever
    // was recorded before.
    choice_ = StationType::Cancel;
    QDialog::reject();
}

}  // namespace venquil
