// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the evidence pack tells an adviser about how the figures are made: what counts as
// duty time, how each credit is given, how UK and international duty are told apart and how
// the proportion is computed. Every figure in it is one of the rules' own constants
// (schedule/credit_rules.h), so the statement says what the code does.
#pragma once

#include <string>
#include <vector>

namespace venquil {

struct MethodSection {
    std::string heading;
    std::vector<std::string> paragraphs;
};

std::vector<MethodSection> MethodStatement();

}  // namespace venquil
