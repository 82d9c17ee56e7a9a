// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Recognising a roster and its month, and cutting its duty section into lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/context.h"
#include "app/prompts.h"

namespace venquil {

inline constexpr std::string_view kSequenceMarker = "S  E  Q  U  E  N  C  E";

// The 1-based position just after the sequence marker, 0 when the text has none (it is no
// roster).
int RosterSectionStart(std::string_view text);

// Sets the recognition values of `ctx` (RosterFound, RosterMonth, ...). A roster without a
// month key makes the user supply the month through `prompts` (AskRosterDate).
void FindRosterMonth(std::string_view text, ProgramContext& ctx, Prompts& prompts);
void AskRosterDate(ProgramContext& ctx, Prompts& prompts);

// The accepted answer to the date question, as month and four-digit year; nullopt when the
// answer is refused. Exposed for the command line, which takes the same answer as an option.
bool ParseRosterDateAnswer(std::string_view answer, int& month, int& year);

// Views into the roster text: they live as long as the text does.
using RosterLines = std::vector<std::string_view>;

// The trimmed duty lines of a recognised roster; `sectionStart` comes from the
// recognition of the same text. Every kept line is returned: the roster layout's limits of
// 32,767 characters and 150 lines are not imposed here.
RosterLines CleanRoster(std::string_view text, int sectionStart);

}  // namespace venquil
