// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// View > Corrections...: the changes made by hand to the month shown, from its correction
// log, in the order they were made.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "store/correction_log.h"

class QTreeWidget;

namespace venquil {

class CorrectionsDialog : public QDialog {
    Q_OBJECT

public:
    // `month` names the month ("June 10"); `entries` are its log as the session has it.
    CorrectionsDialog(const std::string& month, const std::vector<CorrectionEntry>& entries,
                      QWidget* parent = nullptr);

    QTreeWidget* List() const { return list_; }

private:
    QTreeWidget* list_ = nullptr;
};

}  // namespace venquil
