// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Scope guards for what the desktop program turns on and must turn off again whatever
// happens in between (the wait pointer, frozen painting, state a command changes for its
// time only), and the guarded slot: a command run from the event loop whose exception is
// told to the user instead of reaching Qt, which cannot pass it on.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>

namespace venquil {

class Prompts;

// The wait pointer over the whole program while it lives.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Widgets that do not paint while it lives; one deleted meanwhile is passed over.
class FrozenUpdates {
public:
    explicit FrozenUpdates(std::initializer_list<QWidget*> widgets);
    ~FrozenUpdates();
    FrozenUpdates(const FrozenUpdates&) = delete;
    FrozenUpdates& operator=(const FrozenUpdates&) = delete;

private:
    QList<QPointer<QWidget>> widgets_;
};

// Runs `undo` when it goes.
template <class Undo>
class ScopeExit {
public:
    explicit ScopeExit(Undo undo) : undo_(std::move(undo)) {}
    ~ScopeExit() { undo_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Undo undo_;
};

// Runs `command`. Whatever it throws stops here: the user is told through `prompts` that the
// command could not be finished, and why, and the program goes on. False when it threw.
bool RunGuarded(Prompts& prompts, const std::function<void()>& command);

// `command` as a slot for connect(), run through RunGuarded. Every connection whose slot can
// throw takes one, in the main window and in the dialogs it opens alike.
template <class Command>
auto GuardedSlot(Prompts& prompts, Command command) {
    return [&prompts, command = std::move(command)] { RunGuarded(prompts, command); };
}

}  // namespace venquil
