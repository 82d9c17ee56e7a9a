// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/util/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace venquil {

QString ProgramModulePath(const QString& fileName) {
    const QString dir = QCoreApplication::applicationDirPath();
    // Tried in this order: beside the executable, as in a build tree, then the two library folders
    // next to its bin folder. The first that exists wins, with ".." resolved.
    for (const QString& candidate : {dir + "/" + fileName, dir + "/../lib/venquil/" + fileName,
                                     dir + "/../lib/x86_64-linux-gnu/venquil/" + fileName})
        if (QFileInfo::exists(candidate)) return QDir::cleanPath(candidate);
    return dir + "/" + fileName;
}

}  // namespace venquil
