// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmMyInputBox: the correction prompt for one invalid field of the extract. It shows the
// three-line message, offers a value to correct, and has three ways out: OK with the typed
// value, Delete Row, and Cancel (also Escape and closing the window).
#pragma once

#include <QDialog>
#include <array>

#include "app/prompts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace venquil {

class frmMyInputBox : public QDialog {
    Q_OBJECT

public:
    explicit frmMyInputBox(QWidget* parent = nullptr);

    // Caption, message (lines separated by CR, CR LF or LF) and the value offered, all
    // selected so that typing replaces it.
    void Prepare(const QString& caption, const QString& message, const QString& defaultText);
    // The message as shown, lines separated by "\n".
    QString Message() const;
    // How the dialog was left; Cancel until a button was used.
    CorrectionReply Reply() const { return reply_; }

    // Shows the prompt modally and returns the answer.
    static CorrectionReply GetData(const QString& caption, const QString& message,
                                   const QString& defaultText, QWidget* parent = nullptr);

    QLineEdit* Text1() const { return text1_; }
    // Command1(1) "OK", Command1(2) "Delete Row", Command1(3) "Cancel".
    QPushButton* Command1(int index) const { return command1_[size_t(index - 1)]; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Finish(CorrectionReply::Kind kind);

    QLabel* lblMessage_ = nullptr;
    QLineEdit* text1_ = nullptr;
    std::array<QPushButton*, 3> command1_{};
    CorrectionReply reply_;
};

}  // namespace venquil
