// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The fixed figures of the duty time rules, in minutes. The rules credit them and the
// evidence pack's method statement quotes them, so the two cannot say different things.
#pragma once

namespace venquil::credits {

inline constexpr int kReportMinutes = 60;   // before the first sector of a duty
inline constexpr int kDebriefMinutes = 30;  // after the last sector of a duty
inline constexpr int kShorthaulTurnroundMinutes = 45;
inline constexpr int kLonghaulTurnroundMinutes = 90;    // turnround at a longhaul station
inline constexpr int kTurnroundGapMinutes = 660;        // a ground gap under this is a turnround
inline constexpr int kCrossBorderUkFlightMinutes = 15;  // UK share of a cross-border sector
inline constexpr int kLayoverShareDivisor = 4;          // a quarter of the layover time counts
// Duties of 1 to this day of April in an April roster belong to the previous tax year.
inline constexpr int kOverlapLastAprilDay = 5;

}  // namespace venquil::credits
