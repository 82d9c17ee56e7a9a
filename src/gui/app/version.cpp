/*
 * Gives the program's version as three numbers the build may set through its macros, falling back
 * to 1.0.0, and turns them into display lines; AppIcon gathers the 48, 128 and 256 images from the
 * resources into one icon.
 */
#include "gui/app/version.h"

#ifndef VENQUIL_VERSION_MAJOR
#define VENQUIL_VERSION_MAJOR 1
#endif
#ifndef VENQUIL_VERSION_MINOR
#define VENQUIL_VERSION_MINOR 0
#endif
#ifndef VENQUIL_VERSION_REVISION
#define VENQUIL_VERSION_REVISION 0
#endif

namespace venquil {

AppVersion CurrentVersion() {
    return {VENQUIL_VERSION_MAJOR, VENQUIL_VERSION_MINOR, VENQUIL_VERSION_REVISION};
}

QString VersionLine(const AppVersion& v) {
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
