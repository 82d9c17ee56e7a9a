// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows the core's start-up asks for: the terms window while the acceptance question
// is open, and the personal details dialog.
#pragma once

#include <QPointer>
#include <optional>

#include "gui/app/terms_window.h"
#include "session/startup.h"

namespace venquil {

class QtStartupUi : public StartupUi {
public:
    QtStartupUi() = default;
    ~QtStartupUi() override;
    QtStartupUi(const QtStartupUi&) = delete;
    QtStartupUi& operator=(const QtStartupUi&) = delete;

    // Shows frmDisclaimer maximised, not modal.
    void ShowTerms() override;
    void CloseTerms() override;
    // frmNewUser, modal; nullopt when cancelled.
    std::optional<PersonalDetails> AskPersonalDetails() override;

    // The terms window while it is shown, else null.
    frmDisclaimer* Terms() const { return terms_; }

private:
    QPointer<frmDisclaimer> terms_;
};

}  // namespace venquil
