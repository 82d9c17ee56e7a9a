// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmNewUser: the personal details asked for at the first start. Every box turns what is
// typed into capitals; OK checks the details in order and says what is missing; Cancel and
// Escape leave it with nothing entered.
#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "session/startup.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace venquil {

class frmNewUser : public QDialog {
    Q_OBJECT

public:
    explicit frmNewUser(QWidget* parent = nullptr);

    // The accepted details (texts as typed, not trimmed); nullopt unless OK was accepted.
    std::optional<PersonalDetails> Details() const { return details_; }
    // Shows the dialog modally, centred on the screen.
    static std::optional<PersonalDetails> Ask(QWidget* parent = nullptr);

    QLineEdit* CodeBox() const { return txtNamecode_; }
    QLineEdit* FirstNameBox() const { return txtFirstName_; }
    QLineEdit* LastNameBox() const { return txtLastName_; }
    QRadioButton* RankOption(int index) const { return optRank_[size_t(index)]; }
    QLineEdit* RankBox(int index) const { return txtRank_[size_t(index)]; }
    QPushButton* OkButton() const { return cmdOK_; }
    QPushButton* CancelButton() const { return cmdCancel_; }
    QString WelcomeText() const;
    // The rank chosen, empty when none.
    QString Rank() const { return rank_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseRank(int index);
    void TryAccept();

    QLabel* lblWelcome_ = nullptr;
    QLineEdit* txtNamecode_ = nullptr;
    QLineEdit* txtFirstName_ = nullptr;
    QLineEdit* txtLastName_ = nullptr;
    std::array<QRadioButton*, 3> optRank_{};
    std::array<QLineEdit*, 3> txtRank_{};
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QString rank_;
    std::optional<PersonalDetails> details_;
};

}  // namespace venquil
