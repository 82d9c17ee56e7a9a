// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/util/guards.h"

#include <QGuiApplication>
#include <exception>
#include <string>

#include "app/prompts.h"

namespace venquil {

WaitCursor::WaitCursor() {
    // Qt keeps override cursors on a stack: each guard pushes one and its destructor pops one, so
    // nested guards unwind in order.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

FrozenUpdates::FrozenUpdates(std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) {
        widget->setUpdatesEnabled(false);
        // Held as a QPointer, so the destructor can tell whether the widget was deleted while
        // frozen.
        widgets_.append(widget);
    }
}

FrozenUpdates::~FrozenUpdates() {
    for (const QPointer<QWidget>& widget : widgets_)
        if (widget) widget->setUpdatesEnabled(true);
}

bool RunGuarded(Prompts& prompts, const std::function<void()>& command) {
    std::string what;
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        // Something not derived from std::exception carries no text, so a fixed one is shown
        // instead.
        what = "An unexpected error occurred.";
    }
    // Only the text outlives the catch blocks. The message is shown after them, once the exception
    // object is gone.
    prompts.MessageBox("Venquil could not finish this command.  " + what, Buttons::Ok,
                       Icon::Exclamation, "");
    return false;
}

}  // namespace venquil
