// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/util/documents_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace venquil {

QString DocumentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A fresh account may have no Documents folder: a dialog asked to start in one that
    // does not exist starts in the working folder instead.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

}  // namespace venquil
