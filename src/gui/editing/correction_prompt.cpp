// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editing/correction_prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/util/placement.h"
#include "print/fonts.h"
#include "print/text_codec.h"

namespace venquil {

// With CustomizeWindowHint only the listed hints show, so the title bar has a close button but no
// minimise or maximise; the fixed-size hint matches the fixed layout below.
frmMyInputBox::frmMyInputBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmMyInputBox");
    setWindowTitle("Data Required...");

    lblMessage_ = new QLabel(this);
    lblMessage_->setObjectName("lblMessage");
    // Plain text, so a message that looks like markup is shown as typed.
    lblMessage_->setTextFormat(Qt::PlainText);
    lblMessage_->setFont(NamedFont("Tahoma", 9.75));
    lblMessage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    text1_->setAccessibleName("Corrected value");
    text1_->setFont(NamedFont("Tahoma", 12, true));
    lblMessage_->setBuddy(text1_);

    // Captions and kinds pair up by index: button i reports kinds[i], and its object name
    // Command1_(i+1) matches the 1-based Command1(index).
    const std::array<const char*, 3> captions = {"OK", "&Delete Row", "Cancel"};
    const std::array<CorrectionReply::Kind, 3> kinds = {
        CorrectionReply::Ok, CorrectionReply::DeleteRow, CorrectionReply::Cancel};
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    for (size_t i = 0; i < captions.size(); ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName("Command1_" + QString::number(i + 1));
        b->setMinimumWidth(100);
        const CorrectionReply::Kind kind = kinds[i];
        connect(b, &QPushButton::clicked, this, [this, kind] { Finish(kind); });
        command1_[i] = b;
        buttons->addWidget(b);
    }
    buttons->addStretch();
    // As the default button, OK is pressed by Enter in the text field.
    command1_[0]->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(12);
    layout->addWidget(lblMessage_, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->addWidget(text1_, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(text1_, command1_[0]);
    setTabOrder(command1_[0], command1_[1]);
    setTabOrder(command1_[1], command1_[2]);
}

void frmMyInputBox::Prepare(const QString& caption, const QString& message,
                            const QString& defaultText) {
    setWindowTitle(caption);
    QString lines = message;
    // CR LF must become LF before lone CRs are replaced: "a\r\nb" then gives "a\nb", not "a\n\nb".
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The message is followed by a line break, which leaves a free line under it.
    lblMessage_->setText(lines + QLatin1Char('\n'));
    text1_->setText(defaultText);
    text1_->selectAll();
    // Clears any earlier answer, so a reused dialog again reports Cancel until a button is used.
    reply_ = CorrectionReply{};
}

QString frmMyInputBox::Message() const {
    QString shown = lblMessage_->text();
    // Removes only the line break that Prepare appended.
    if (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    return shown;
}

CorrectionReply frmMyInputBox::GetData(const QString& caption, const QString& message,
                                       const QString& defaultText, QWidget* parent) {
    frmMyInputBox dialog(parent);
    dialog.Prepare(caption, message, defaultText);
    // The exec result is not used; the answer comes from reply_, which Finish or reject set.
    dialog.exec();
    return dialog.Reply();
}

void frmMyInputBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is centred each time it is shown, and the field's text is selected again once it
    // has the focus.
    CentreOn(this, nullptr);
    text1_->setFocus();
    text1_->selectAll();
}

void frmMyInputBox::Finish(CorrectionReply::Kind kind) {
    reply_.kind = kind;
    // Only OK carries text, converted to the core encoding; Delete Row and Cancel leave it empty.
    reply_.text = kind == CorrectionReply::Ok ? ToCore(text1_->text()) : std::string();
    // Cancel calls the base reject directly, so the override does not reset the reply that was
    // just set.
    if (kind == CorrectionReply::Cancel)
        QDialog::reject();
    else
        accept();
}

void frmMyInputBox::reject() {
    // Escape and closing the window come here and leave the default reply.
    reply_ = CorrectionReply{};
    QDialog::reject();
}

}  // namespace venquil
