// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmAddCode, "Unrecognised Code...": shows a station code found in no table and lets the
// user file it as a longhaul, shorthaul or UK station, or cancel the correction.
#pragma once

#include <QDialog>
#include <array>

#include "app/prompts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace venquil {

class frmAddCode : public QDialog {
    Q_OBJECT

public:
    explicit frmAddCode(QWidget* parent = nullptr);

    // Prepares the dialog for one code.
    void FillTextBox(const QString& code);
    QString Code() const;
    // The button used to leave the dialog; Cancel until one was.
    StationType Choice() const { return choice_; }

    // Shows the dialog modally for `code` and returns the button chosen.
    static StationType Ask(const QString& code, QWidget* parent = nullptr);

    // Command1(0) to Command1(3): "Longhaul", "Shorthaul", "UK", "Cancel".
    QPushButton* Command1(int index) const { return command1_[size_t(index)]; }
    QLineEdit* CodeBox() const { return txtCode_; }

    // Escape and closing the window are Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Enter presses the button that has the focus and nothing else: there is no default
    // choice, so a stray Enter never files a code.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(StationType type);

    QLineEdit* txtCode_ = nullptr;
    std::array<QPushButton*, 4> command1_{};
    StationType choice_ = StationType::Cancel;
};

}  // namespace venquil
