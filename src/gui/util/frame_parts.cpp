// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/util/frame_parts.h"

#include <QApplication>
#include <QPalette>

namespace venquil {

// The parent must not be null, because its palette supplies the caption's colours. The font is the
// label's own font, made bold and 10% larger.
QLabel* MakeFrameCaption(const QString& text, const QString& objectName, QWidget* parent) {
    auto* caption = new QLabel(text, parent);
    caption->setObjectName(objectName);
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    caption->setFont(bold);
    // Without autofill, the Window colour set below would not be painted behind the text.
    caption->setAutoFillBackground(true);
    caption->setContentsMargins(8, 4, 8, 4);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::Window, parent->palette().color(QPalette::Highlight));
    palette.setColor(QPalette::WindowText, parent->palette().color(QPalette::HighlightedText));
    caption->setPalette(palette);
    return caption;
}

bool MoveFocusWithinFrame(QWidget* frame, const QList<QWidget*>& order, bool next) {
    if (!frame->isVisible()) {
        // Hiding moves the focus out through here: it waits with the parent until the
        // window gives it to the view.
        if (frame->parentWidget()) frame->parentWidget()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    QList<QWidget*> chain;
    for (QWidget* w : order)
        if (w->isEnabled() && w->isVisible()) chain.push_back(w);
    // Finds where the focus is among the usable controls. When it is outside them, returning false
    // lets the base class move it.
    const qsizetype at0 = chain.indexOf(QApplication::focusWidget());
    if (at0 < 0) return false;
    // Adding size-1 steps back one place without going negative. With 3 controls, Backtab from
    // index 0 gives (0+2)%3=2 and Tab from index 2 gives (2+1)%3=0. The chain is not empty here,
    // because the focus widget was found in it.
    const qsizetype at = (at0 + (next ? 1 : chain.size() - 1)) % chain.size();
    chain[at]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace venquil
