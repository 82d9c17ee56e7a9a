// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/app/personal_details_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/prompts.h"
#include "gui/util/colours.h"
#include "gui/util/placement.h"
#include "print/fonts.h"
#include "print/text_codec.h"

namespace venquil {

namespace {

constexpr std::array<const char*, 3> kRanks = {"CAPT", "SFO", "FO"};

// Makes a box wide enough for `characters` capital W's plus 16 pixels, in the same font the box
// types in; the code box asks for 6, the name boxes for 16.
QLineEdit* EntryBox(QWidget* parent, const QString& name, int characters) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFont(NamedFont("Lucida Console", 15.75, true));
    const QFontMetrics metrics(box->font());
    box->setMinimumWidth(metrics.horizontalAdvance(QString(characters, QLatin1Char('W'))) + 16);
    // Every change shows the whole text in capitals, the caret at its end.
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        // Calling setText here emits textChanged again, but on that second pass the text is
        // already in capitals, so the guard on the next line ends the loop after one round.
        const QString upper = text.toUpper();
        if (upper != text) box->setText(upper);
        box->setCursorPosition(int(box->text().size()));
    });
    return box;
}

// Which box the first failing check is about, found with the core's own checks: each box is
// checked alone, with the others holding values that pass.
enum class Faulty { Code, FirstName, LastName, Rank };

// The order of the checks decides which box is blamed when several are wrong: the code before the
// first name before the last name. Anything the first three checks pass alone is put down to the
// rank, including details that fail only in combination.
Faulty FirstFaulty(const PersonalDetails& d) {
    if (CheckPersonalDetails({d.namecode, "A", "A", "FO"})) return Faulty::Code;
    if (CheckPersonalDetails({"ABCDE", d.firstName, "A", "FO"})) return Faulty::FirstName;
    if (CheckPersonalDetails({"ABCDE", "A", d.lastName, "FO"})) return Faulty::LastName;
    return Faulty::Rank;
}

}  // namespace

// With CustomizeWindowHint and only WindowTitleHint, Qt gives the dialog a title bar without
// close, minimise or maximise buttons, so OK and Cancel are the ways out.
frmNewUser::frmNewUser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmNewUser");
    setWindowTitle("Personal Details");

    lblWelcome_ = new QLabel(
        "Welcome to Venquil - the complete solution to non-resident duty logging.  "
        "Please enter your details below.",
        this);
    lblWelcome_->setObjectName("lblWelcome");
    lblWelcome_->setWordWrap(true);
    lblWelcome_->setTextFormat(Qt::PlainText);
    QFont welcomeFont = NamedFont("Tahoma", 10, true);
    lblWelcome_->setFont(welcomeFont);

    txtNamecode_ = EntryBox(this, "txtNamecode", 6);
    // The code box stays at its six-character width, while the name boxes grow with column 1, the
    // only stretching column.
    txtNamecode_->setFixedWidth(txtNamecode_->minimumWidth());
    txtFirstName_ = EntryBox(this, "txtFirstName", 16);
    txtLastName_ = EntryBox(this, "txtLastName", 16);

    const QFont labelFont = NamedFont("Tahoma", 9.75, true);
    // The buddy makes the ampersand letter move focus to that widget; for example, Alt+R lands on
    // the first rank option.
    auto label = [this, &labelFont](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setFont(labelFont);
        l->setBuddy(buddy);
        return l;
    };

    auto* ranks = new QHBoxLayout;
    ranks->setSpacing(6);
    for (size_t i = 0; i < kRanks.size(); ++i) {
        const QString rank = QLatin1String(kRanks[i]);
        // The radio buttons all share this dialog as parent, so Qt's auto-exclusivity unchecks the
        // others when one is checked.
        optRank_[i] = new QRadioButton(this);
        optRank_[i]->setObjectName("optRank" + QString::number(i));
        optRank_[i]->setAccessibleName("Rank " + rank);
        txtRank_[i] = new QLineEdit(rank, this);
        txtRank_[i]->setObjectName("txtRank" + QString::number(i));
        // The rank boxes only show the rank. They take no focus or typing; a click on one reaches
        // eventFilter, which checks the matching option.
        txtRank_[i]->setReadOnly(true);
        txtRank_[i]->setAlignment(Qt::AlignCenter);
        txtRank_[i]->setFocusPolicy(Qt::NoFocus);
        txtRank_[i]->setFont(NamedFont("Lucida Console", 15.75, true));
        // The width fits "CAPT", the longest rank, plus one more letter and 12 pixels, so all
        // three boxes are the same size.
        txtRank_[i]->setFixedWidth(
            QFontMetrics(txtRank_[i]->font()).horizontalAdvance(QStringLiteral("CAPTW")) + 12);
        txtRank_[i]->installEventFilter(this);
        txtRank_[i]->setCursor(Qt::PointingHandCursor);
        // toggled fires for the option being unchecked as well, so only the one turning on calls
        // ChooseRank.
        connect(optRank_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) ChooseRank(int(i));
        });
        ranks->addWidget(optRank_[i]);
        ranks->addWidget(txtRank_[i]);
        if (i + 1 < kRanks.size()) ranks->addSpacing(14);
    }
    ranks->addStretch();
    // Index -1 greys all three boxes and leaves rank_ empty, so no rank counts as chosen until the
    // user picks one.
    ChooseRank(-1);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(10);
    form->addWidget(label("&Five Letter Code", txtNamecode_), 0, 0);
    form->addWidget(txtNamecode_, 0, 1, Qt::AlignLeft);
    form->addWidget(label("&Rank", optRank_[0]), 1, 0);
    form->addLayout(ranks, 1, 1);
    form->addWidget(label("F&irst Name", txtFirstName_), 2, 0);
    form->addWidget(txtFirstName_, 2, 1);
    form->addWidget(label("&Last Name", txtLastName_), 3, 0);
    form->addWidget(txtLastName_, 3, 1);
    form->setColumnStretch(1, 1);

    cmdOK_ = new QPushButton("OK", this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdCancel_->setObjectName("cmdCancel");
    for (QPushButton* b : {cmdOK_, cmdCancel_}) b->setMinimumWidth(90);
    connect(cmdOK_, &QPushButton::clicked, this, &frmNewUser::TryAccept);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(14);
    layout->addWidget(lblWelcome_);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to its size hint, so it can't be resized. The fixed label width
    // gives the word wrap a width to break at.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lblWelcome_->setFixedWidth(460);

    // Each rank option is its own stop in the tab order, between the code box and the first name.
    setTabOrder(txtNamecode_, optRank_[0]);
    setTabOrder(optRank_[0], optRank_[1]);
    setTabOrder(optRank_[1], optRank_[2]);
    setTabOrder(optRank_[2], txtFirstName_);
    setTabOrder(txtFirstName_, txtLastName_);
    setTabOrder(txtLastName_, cmdOK_);
    setTabOrder(cmdOK_, cmdCancel_);
    txtNamecode_->setFocus();
}

QString frmNewUser::WelcomeText() const {
    return lblWelcome_->text();
}

// The return value of exec is not needed: details_ is set only in TryAccept, just before accept.
// Cancel, Escape and reject leave it nullopt, and the result is copied out before the dialog is
// destroyed.
std::optional<PersonalDetails> frmNewUser::Ask(QWidget* parent) {
    frmNewUser dialog(parent);
    dialog.exec();
    return dialog.Details();
}

void frmNewUser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOn(this, nullptr);
    // Focus is set again on every show, as well as in the constructor.
    txtNamecode_->setFocus();
}

// The press is not consumed here; it goes on to the base class after the option has been checked.
bool frmNewUser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (size_t i = 0; i < txtRank_.size(); ++i)
            if (watched == txtRank_[i]) optRank_[i]->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}

void frmNewUser::ChooseRank(int index) {
    // The grey colours come from the dialog's palette rather than the box's, so a box that was
    // highlighted doesn't pass its yellow and periwinkle on to itself.
    const QPalette normal = palette();
    for (size_t i = 0; i < txtRank_.size(); ++i) {
        QPalette pal = txtRank_[i]->palette();
        if (int(i) == index) {
            pal.setColor(QPalette::Base, colours::LightYellow());
            pal.setColor(QPalette::Text, colours::Periwinkle());
        } else {
            // The system's inactive-border and grey-text colours.
            pal.setColor(QPalette::Base, normal.color(QPalette::Inactive, QPalette::Window));
            pal.setColor(QPalette::Text, normal.color(QPalette::Disabled, QPalette::Text));
        }
        txtRank_[i]->setPalette(pal);
    }
    // A negative index only recolours; rank_ keeps what it held.
    if (index >= 0) rank_ = txtRank_[size_t(index)]->text();
}

void frmNewUser::TryAccept() {
    // The texts go to the check as typed, untrimmed. With no rank chosen, the rank is empty.
    const PersonalDetails entered{ToCore(txtNamecode_->text()), ToCore(txtFirstName_->text()),
                                  ToCore(txtLastName_->text()), ToCore(rank_)};
    const std::optional<std::string> problem = CheckPersonalDetails(entered);
    if (!problem) {
        details_ = entered;
        accept();
        return;
    }
    QMessageBox box(QMessageBox::Information, FromCore(kAppTitle), FromCore(*problem),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // The first rank option is the default target, used when the rank is blamed.
    QWidget* next = optRank_[0];
    switch (FirstFaulty(entered)) {
        case Faulty::Code:
            next = txtNamecode_;
            break;
        case Faulty::FirstName:
            next = txtFirstName_;
            break;
        case Faulty::LastName:
            next = txtLastName_;
            break;
        case Faulty::Rank:
            break;
    }
    // Only a text box is cleared: for the rank case the radio button just takes focus. For
    // example, a rejected code is wiped and the caret waits in the empty code box.
    if (auto* entry = qobject_cast<QLineEdit*>(next)) entry->clear();
    next->setFocus();
}

}  // namespace venquil
