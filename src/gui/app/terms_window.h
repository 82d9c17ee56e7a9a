// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// frmDisclaimer: the terms of use, shown maximised at the first start while the program
// asks whether the user accepts them. Its only control is the document box, which always
// fills the window.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace venquil {

class frmDisclaimer : public QWidget {
    Q_OBJECT

public:
    explicit frmDisclaimer(QWidget* parent = nullptr);

    QTextBrowser* Document() const { return rt1_; }

    // The four conditions the user must keep, as the document shows them in red.
    static QStringList Conditions();
    // The formatted document.
    static QString TermsHtml();

private:
    QTextBrowser* rt1_ = nullptr;
};

}  // namespace venquil
