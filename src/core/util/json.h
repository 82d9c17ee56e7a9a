// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts as JSON writes them, for the files and reports Venquil writes in JSON.
#pragma once

#include <string>
#include <string_view>

namespace venquil {

// Appends `text1252` (Windows-1252, as texts are held in memory) to `out` as a JSON string:
// quoted, in UTF-8, with quotes, backslashes and control characters escaped.
void AppendJsonString(std::string& out, std::string_view text1252);

}  // namespace venquil
