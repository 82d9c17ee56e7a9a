// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/ui/qt_prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "gui/editing/correction_prompt.h"
#include "gui/extract/add_code_dialog.h"
#include "print/text_codec.h"

namespace venquil {

namespace {

QString Title(std::string_view title) {
    // An empty title falls back to kAppTitle.
    return FromCore(title.empty() ? kAppTitle : title);
}

QMessageBox::Icon BoxIcon(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Exclamation:
            // The core's Exclamation is shown with Qt's Warning icon; None, and any value not
            // listed, give no icon.
            return QMessageBox::Warning;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QString QtPrompts::BoxText(std::string_view text) {
    QString shown = FromCore(text);
    // CR LF is replaced before lone CR; in the other order "a\r\nb" would become "a\n\nb" instead
    // of "a\nb".
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

Answer QtPrompts::MessageBox(std::string_view text, Buttons buttons, Icon icon,
                             std::string_view title) {
    QMessageBox box(BoxIcon(icon), Title(title), BoxText(text), QMessageBox::NoButton, parent_);
    // Plain text keeps characters such as "<" in core texts from being read as markup.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
    }
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            break;
    }
    // No standard button was matched, so the answer is the one that Escape would have given for
    // these buttons.
    if (buttons == Buttons::YesNo) return Answer::No;
    if (buttons == Buttons::YesNoCancel) return Answer::Cancel;
    return Answer::Ok;
}

std::optional<std::string> QtPrompts::InputBox(std::string_view prompt, std::string_view title,
                                               std::string_view defaultText) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(Title(title));
    dialog.setLabelText(BoxText(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(FromCore(defaultText));
    // Cancel yields nullopt, so it is never confused with an accepted empty answer.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ToCore(dialog.textValue());
}

CorrectionReply QtPrompts::GetData(int /*row*/, std::string_view caption, std::string_view message,
                                   std::string_view defaultText) {
    // The row argument is not used by this dialog.
    return frmMyInputBox::GetData(FromCore(caption), FromCore(message), FromCore(defaultText),
                                  parent_);
}

StationType QtPrompts::AskStationType(std::string_view code) {
    return frmAddCode::Ask(FromCore(code), parent_);
}

void QtPrompts::Beep() {
    QApplication::beep();
}

}  // namespace venquil
