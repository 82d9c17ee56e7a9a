// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The calendar of a tax year's duties (output/calendar_export.h) from the months a Session
// holds: what venquil-cli ics and File > Export Calendar... write.
#pragma once

#include <string>
#include <vector>

#include "output/calendar_export.h"
#include "session/session.h"

namespace venquil {

// The duties of calendar month `only`, or of every month of the tax year when it is 0, with
// the parts of extracts that could not be read named in `problems` ("May 10: ...").
CalendarFile CalendarOfYear(const Session& session, int only, std::vector<std::string>* problems);

}  // namespace venquil
