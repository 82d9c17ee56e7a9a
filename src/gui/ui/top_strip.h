// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's row along the top: the toolbar on the left, the month list in the middle
// and the tab strip on the right with the thin progress bar above it.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QTabBar;
class QToolBar;

namespace venquil {

class TopStrip : public QWidget {
public:
    // The controls become the strip's children; `correction` (the month under correction)
    // lies over the month list.
    TopStrip(QToolBar* toolbar, QComboBox* months, QTabBar* tabs, QProgressBar* progress,
             QLabel* correction, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Places the controls in the strip as it is now.
    void Arrange();

protected:
    void resizeEvent(QResizeEvent*) override { Arrange(); }

private:
    QToolBar* toolbar_;
    QComboBox* months_;
    QTabBar* tabs_;
    QProgressBar* progress_;
    QLabel* correction_;
};

}  // namespace venquil
