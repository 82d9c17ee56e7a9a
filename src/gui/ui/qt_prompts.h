// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The core's questions answered with dialogs: message boxes, the text-input box, the
// correction prompt and the unrecognised-code dialog. Texts arrive as Windows-1252 bytes and
// are shown as Unicode; typed answers go back as Windows-1252.
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/prompts.h"

namespace venquil {

class QtPrompts : public Prompts {
public:
    // Dialogs are owned by `parent` (the main window) and centred on it when it is shown.
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}

    void SetParent(QWidget* parent) { parent_ = parent; }
    QWidget* Parent() const { return parent_; }

    // The default button is the first (OK or Yes); Escape answers Cancel, or No when there
    // is no Cancel, or OK when OK is the only button. An empty title means "Venquil".
    Answer MessageBox(std::string_view text, Buttons buttons, Icon icon,
                      std::string_view title) override;
    std::optional<std::string> InputBox(std::string_view prompt, std::string_view title,
                                        std::string_view defaultText) override;
    // frmMyInputBox.
    CorrectionReply GetData(int row, std::string_view caption, std::string_view message,
                            std::string_view defaultText) override;
    // frmAddCode.
    StationType AskStationType(std::string_view code) override;
    void Beep() override;

    // A core text for a box: its CR LF and CR line ends as "\n".
    static QString BoxText(std::string_view text);

private:
    QPointer<QWidget> parent_;
};

}  // namespace venquil
