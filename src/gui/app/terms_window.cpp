// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/app/terms_window.h"

#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "print/fonts.h"
#include "print/text_codec.h"
#include "session/startup.h"

namespace venquil {

// The conditions are listed apart so TermsHtml can set each one in red with a deeper indent; they
// are escaped when inserted.
QStringList frmDisclaimer::Conditions() {
    return {
        "You MUST CHECK the data extracted from each roster for accuracy and integrity.",
        "You MUST CHECK the Tax Schedules produced each month for accuracy and integrity.",
        "You MUST PRINT a copy of each Tax Schedule and keep it as a backup against "
        "inadvertent data loss.",
        "You MUST PRINT a copy of the tax year summary and keep it as a backup against "
        "inadvertent data loss.",
    };
}

QString frmDisclaimer::TermsHtml() {
    const QString serif = InstalledFamily("Times New Roman");
    // The paragraph template is justified with 36-pixel side margins and a 14-pixel gap below; arg
    // puts each text in as it stands, without escaping.
    const QString paragraph =
        QStringLiteral("<p align=\"justify\" style=\"margin: 0 36px 14px 36px;\">%1</p>");
    QString html = QStringLiteral(
                       "<html><body style=\"font-family: '%1'; font-size: 14pt;\">"
                       "<p align=\"center\" style=\"font-size: 18pt; margin: 18px 0 24px 0;\">"
                       "<u>VENQUIL:&nbsp; IMPORTANT</u></p>")
                       .arg(serif);
    html += paragraph.arg(
        "This software is provided 'as is' to aid overseas duty logging for non-resident "
        "flight crew.  It helps you keep a record of the duty time you work inside and "
        "outside the United Kingdom, month by month and over each tax year.");
    html += paragraph.arg(
        "No warranty of any kind, expressed or implied, is given, and no liability is "
        "accepted for erroneously produced duty logs, or for any loss, tax assessment, "
        "penalty or other consequence arising from the use of this software or of the "
        "figures it produces.");
    html += paragraph.arg(
        "You remain responsible for the complete and accurate logging of your duty time.  "
        "By using this software you agree to the following conditions of use:");
    // Each condition is escaped before insertion, so characters such as < or & show as text rather
    // than markup.
    for (const QString& condition : Conditions())
        html += QStringLiteral(
                    "<p align=\"justify\" style=\"margin: 0 72px 10px 96px; color: #ff0000;\">"
                    "%1</p>")
                    .arg(condition.toHtmlEscaped());
    // An empty paragraph with a non-breaking space, used as a vertical gap after the red
    // conditions.
    html += QStringLiteral("<p style=\"margin: 0;\">&nbsp;</p>");
    html += paragraph.arg(
        "This software is no substitute for a qualified accountant.  Take professional "
        "advice on your own tax position, and have your records checked before you rely on "
        "them in a tax return.");
    html += paragraph.arg(
        "If you do not agree with these terms and conditions, do not install or use this "
        "software.  Questions about these terms may be sent to:");
    // The support address is escaped and shown centred in blue. With links turned off in the
    // browser, it is only text to read.
    html += QStringLiteral(
                "<p align=\"center\" style=\"color: #0000ff; margin: 0 0 18px 0;\">"
                "%1</p></body></html>")
                .arg(FromCore(kSupportAddress).toHtmlEscaped());
    return html;
}

frmDisclaimer::frmDisclaimer(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmDisclaimer");
    setWindowTitle("Venquil - Terms and Conditions");
    setWindowState(Qt::WindowMaximized);

    rt1_ = new QTextBrowser(this);
    rt1_->setObjectName("Rt1");
    rt1_->setAccessibleName("Terms and Conditions");
    // With setOpenLinks off, the browser doesn't follow a clicked link by itself.
    rt1_->setOpenLinks(false);
    rt1_->document()->setDocumentMargin(24);
    rt1_->setHtml(TermsHtml());

    auto* layout = new QVBoxLayout(this);
    // Zero margins let the text browser fill the whole window; the 24-pixel margin lies inside its
    // document.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rt1_);
}

}  // namespace venquil
