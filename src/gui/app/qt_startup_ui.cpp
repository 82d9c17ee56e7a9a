// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/app/qt_startup_ui.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "gui/app/personal_details_dialog.h"

namespace venquil {

QtStartupUi::~QtStartupUi() {
    delete terms_.data();
}

void QtStartupUi::ShowTerms() {
    if (!terms_) terms_ = new frmDisclaimer;
    // The whole screen also where no window manager maximises windows.
    if (const QScreen* scr = QGuiApplication::primaryScreen())
        terms_->setGeometry(scr->availableGeometry());
    terms_->showMaximized();
    terms_->raise();
    QCoreApplication::processEvents();
}

void QtStartupUi::CloseTerms() {
    if (!terms_) return;
    terms_->close();
    delete terms_.data();
}

std::optional<PersonalDetails> QtStartupUi::AskPersonalDetails() {
    return frmNewUser::Ask();
}

}  // namespace venquil
