// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/signed_start.h"

#include <QFile>
#include <QFileDevice>
#include <QProcess>

#include "util/files.h"

namespace venquil {

bool StartSignedProgram(const QString& program, const QStringList& arguments,
                        const SignatureCheck& signatures, QString& why) {
    const QString signaturePath = program + QString::fromLatin1(kSignatureSuffix);
    // encodeName turns the Qt path into the local 8-bit file name form, so non-ASCII paths reach
    // the file system as Qt would pass them.
    const auto body = ReadWholeFile(QFile::encodeName(program).toStdString());
    const auto signature = ReadWholeFile(QFile::encodeName(signaturePath).toStdString());
    // A missing program has nothing to delete, so it only sets the reason.
    if (!body) {
        why = "The updater program " + program + " is missing.";
        return false;
    }
    // The size check comes before Verify. Any failure (no signature file, wrong size, or no match)
    // deletes both files, so the unverified program is not left in place.
    if (!signature || signature->size() != kSignatureSize ||
        !signatures.Verify(*body, *signature)) {
        QFile::remove(program);
        QFile::remove(signaturePath);
        why = "The updater program " + program +
              " does not carry the signature of Venquil's maker, so it has been deleted and "
              "was not run.";
        return false;
    }
    // Adds the owner's execute bit to whatever permissions the downloaded file already has.
    QFile::setPermissions(
        program, QFile::permissions(program) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    // startDetached runs the program directly, with no shell, as a process that outlives this one.
    if (!QProcess::startDetached(program, arguments)) {
        why = "The updater program " + program + " could not be started.";
        return false;
    }
    return true;
}

}  // namespace venquil
