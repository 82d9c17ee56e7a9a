// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A calendar (iCalendar, RFC 5545) of the duties Venquil holds: one event a row of the
// extract over its span in UTC, named by its flight number or duty code and its stations,
// with the month and the time the schedule credits it; each layover day an all-day event at
// its station. Each event's UID is made from what the duty is, so a second export of the
// same duties updates a calendar program's events instead of doubling them.
#pragma once

#include <string>
#include <vector>

#include "util/text_grid.h"

namespace venquil {

struct CalendarMonth {
    std::string name;   // "May 10"
    TextGrid extract;   // as the extract grid holds it
    TextGrid schedule;  // built from it
};

struct CalendarFile {
    std::string text;  // the file, CR LF lines folded at 75 octets
    int events = 0;
};

// `stamp` is the time the file is made, as iCalendar writes it ("20261214T093000Z").
CalendarFile MakeCalendar(const std::vector<CalendarMonth>& months, const std::string& stamp);

// Escapes a TEXT value (backslash, semicolon, comma, line ends).
std::string CalendarText(std::string_view text);
// Folds a content line into lines of at most 75 octets, each ended by CR LF, never
// splitting a UTF-8 character.
std::string FoldedLine(std::string_view line);

}  // namespace venquil
