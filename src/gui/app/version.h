// The program's version as the build fixes it, and its texts on the splash and About box.
#pragma once

#include <QIcon>
#include <QString>

namespace venquil {

struct AppVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

AppVersion CurrentVersion();

// "Version 1.18": the minor number always has two digits (1.5 shows as "Version 1.05").
QString VersionLine(const AppVersion& v);
// "Build 1036".
QString BuildLine(const AppVersion& v);

// The application icon, in all the sizes built into the program.
QIcon AppIcon();

}  // namespace venquil
