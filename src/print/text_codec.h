// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Text crosses between the core and the windows here: the core holds Windows-1252 bytes,
// exactly as the roster, extract and table files hold them; Qt holds Unicode.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace venquil {

// Core bytes to text for a widget: "\xA3" becomes "£", "\x97" an em dash.
QString FromCore(std::string_view bytes);

// Widget text to core bytes. A character that Windows-1252 cannot hold becomes "?".
std::string ToCore(const QString& text);

}  // namespace venquil
