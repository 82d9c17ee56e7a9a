// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows name their faces as the crew's desktop has them (Arial, Tahoma, Lucida
// Console, a serif face). Where a face is not installed its metric-compatible stand-in is
// used, so texts keep the width they were laid out for.
#pragma once

#include <QFont>
#include <QString>

namespace venquil {

// `family` when it is installed, else the first installed of its stand-ins, else `family`
// itself (Qt then substitutes as it can).
QString InstalledFamily(const QString& family);

QFont NamedFont(const QString& family, qreal pointSize, bool bold = false, bool italic = false);

}  // namespace venquil
