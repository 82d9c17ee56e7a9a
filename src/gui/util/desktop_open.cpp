// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/util/desktop_open.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "app/prompts.h"
#include "print/text_codec.h"

namespace venquil {

bool OpenWithDesktop(const QString& path, QWidget* parent) {
    // The desktop's opener took the path, so there is nothing to tell the user.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return true;
    const QString what = QFileInfo(path).isDir() ? "folder" : "file";
    // The modal box shows the path with native separators, so the user can find the file or folder
    // by hand.
    QMessageBox box(QMessageBox::Warning, FromCore(kAppTitle),
                    "The " + what + " could not be opened: this desktop has no program set to " +
                        "open it (on Debian, the package xdg-utils provides one).\n\n" +
                        QDir::toNativeSeparators(path) + "\n\nYou can open it yourself from there.",
                    QMessageBox::Ok, parent);
    // The object name lets the box be found with findChild.
    box.setObjectName("CannotOpen");
    // Selectable text lets the user copy the path out of the box.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
    return false;
}

}  // namespace venquil
