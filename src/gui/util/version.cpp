// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/util/version.h"

namespace venquil {

QString VersionLine(const AppVersion& v) {
    // The minor number is padded to two decimal digits with '0', so a minor of 5 shows as "05".
    return QStringLiteral("Version %1.%2").arg(v.major).arg(v.minor, 2, 10, QLatin1Char('0'));
}

QString BuildLine(const AppVersion& v) {
    return QStringLiteral("Build %1").arg(v.revision);
}

QIcon AppIcon() {
    QIcon icon;
    for (const char* size : {"48", "128", "256"})
        icon.addFile(QStringLiteral(":/icons/venquil-%1.png").arg(QLatin1String(size)));
    return icon;
}

}  // namespace venquil
