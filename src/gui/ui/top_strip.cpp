// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/ui/top_strip.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QToolBar>
#include <algorithm>

#include "gui/util/twips.h"

namespace venquil {

namespace {

// Height of the thin progress bar. sizeHint leaves room for it plus 4 pixels between it and the
// tabs, and Arrange puts it 2 pixels below the strip's top.
constexpr int kProgressHeight = 6;

}  // namespace

TopStrip::TopStrip(QToolBar* toolbar, QComboBox* months, QTabBar* tabs, QProgressBar* progress,
                   QLabel* correction, QWidget* parent)
    : QWidget(parent),
      toolbar_(toolbar),
      months_(months),
      tabs_(tabs),
      progress_(progress),
      correction_(correction) {
    // Making each control a child of the strip means the strip owns it and deletes it. The casts
    // give the braced list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(toolbar), static_cast<QWidget*>(months),
                       static_cast<QWidget*>(tabs), static_cast<QWidget*>(progress),
                       static_cast<QWidget*>(correction)})
        w->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TopStrip::sizeHint() const {
    // The height is the tallest of the toolbar, the month list, and the tabs stacked under the
    // progress bar, plus 6. For example, tabs 24 high give 24+6+4=34, so 40 if that is the
    // tallest. The width is the three hints plus 32 pixels between them.
    const int height = std::max({toolbar_->sizeHint().height(), months_->sizeHint().height(),
                                 tabs_->sizeHint().height() + kProgressHeight + 4}) +
                       6;
    const int width =
        toolbar_->sizeHint().width() + months_->sizeHint().width() + tabs_->sizeHint().width() + 32;
    return {width, height};
}

void TopStrip::Arrange() {
    const int w = width();
    const int h = height();
    const QSize bar = toolbar_->sizeHint();
    toolbar_->setGeometry(0, (h - bar.height()) / 2, bar.width(), bar.height());
    const QSize tabs = tabs_->sizeHint();
    // The tabs sit flush in the bottom-right corner. They are placed before the progress bar so
    // that tabs_->x() already holds their new position.
    tabs_->setGeometry(w - tabs.width(), h - tabs.height(), tabs.width(), tabs.height());
    progress_->setGeometry(tabs_->x(), 2, tabs.width(), kProgressHeight);
    // Centred on the window, but never over the tab strip or the toolbar.
    const QSize list = months_->sizeHint();
    // Example with w=800, a list 200 wide and tabs 300 wide: centring gives 300, but the limit
    // before the tabs is 800-300-200-8=292, so 292 is used. The next line still keeps it at least
    // 8 pixels right of the toolbar.
    int left = std::min(w / 2 - list.width() / 2, w - tabs.width() - list.width() - 8);
    left = std::max(left, bar.width() + 8);
    months_->setGeometry(left, (h - list.height()) / 2, list.width(), list.height());
    // The month under correction lies over the month list.
    const QRect g = months_->geometry();
    // The label is inset 60 twips at the left and top, and is 400 twips narrower and 120 twips
    // shorter, so that it is also 60 twips clear at the bottom.
    correction_->setGeometry(g.x() + TwipsToPixels(60, this), g.y() + TwipsToPixels(60, this),
                             g.width() - TwipsToPixels(400, this),
                             g.height() - TwipsToPixels(120, this));
}

}  // namespace venquil
