// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What went wrong, as the core reports it: a kind the windows and venquil-cli decide on, and
// the words the user reads. Operations that can fail return an Outcome: their value, or the
// problem that stopped them.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace venquil {

enum class ProblemKind {
    Unreadable,   // a file that is there could not be read
    Damaged,      // a file was read, but some of what it holds is not valid
    Unwritable,   // a file could not be written, replaced or removed
    Lost,         // a file the program relied on has gone
    Refused,      // input the program does not take (a roster giving too many rows)
    NeedsAnswer,  // a question needs the user's answer, and none could be asked here
    ReadOnly,     // another Venquil holds the program folder: nothing may be written
    Unfinished,   // saved, but the last steps failed: the next writer to open the folder
                  // makes them
    Unconfirmed,  // saved, but the system did not confirm that it reached the disk
};

struct Problem {
    ProblemKind kind = ProblemKind::Unreadable;
    std::string text;  // for the user: names the file or month, and says why

    bool operator==(const Problem&) const = default;
};

// The success of an operation that has no value to give.
struct Done {
    bool operator==(const Done&) const = default;
};

// The value of an operation that can fail, or its problem.
template <class T = Done>
class [[nodiscard]] Outcome {
public:
    Outcome() requires std::is_default_constructible_v<T> : v_(T{}) {}
    Outcome(T value) : v_(std::move(value)) {}
    Outcome(Problem problem) : v_(std::move(problem)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& operator*() const& { return std::get<0>(v_); }
    T& operator*() & { return std::get<0>(v_); }
    T&& operator*() && { return std::get<0>(std::move(v_)); }
    const T* operator->() const { return &std::get<0>(v_); }

    // Only for an outcome that is not ok().
    const Problem& problem() const { return std::get<1>(v_); }

private:
    std::variant<T, Problem> v_;
};

}  // namespace venquil
