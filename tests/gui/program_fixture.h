// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A program folder for tests that start the whole desktop program: a temporary folder named
// by VENQUIL_HOME holding the station tables of the fixtures, a settings file beside it named
// by VENQUIL_SETTINGS, and an empty clipboard. Programs started from it take today to be
// 15 January 2011.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gui/app/program_folder.h"

namespace venquil::test {

struct ProgramFolderFixture {
    QTemporaryDir dir;
    QString home;
    QString settingsFile;

    // Each station table passes through `table` first, when given.
    explicit ProgramFolderFixture(const std::function<QByteArray(const QByteArray&)>& table = {});
    ~ProgramFolderFixture();
    ProgramFolderFixture(const ProgramFolderFixture&) = delete;
    ProgramFolderFixture& operator=(const ProgramFolderFixture&) = delete;

    void Write(const char* section, const char* key, const std::string& value) const;
    std::optional<std::string> Stored(const char* section, const char* key) const;
    // A user who accepted the terms and gave the details at an earlier start.
    void KnownUser() const;

    // The start as `venquil` makes it (the program folder from the environment), its main
    // window made active; `started` says whether the start went on to the main window.
    std::unique_ptr<Program> Start(bool* started = nullptr) const;

    QString YearFile(const QString& name) const { return home + "/User/10-11/" + name; }
};

// A file of the test fixtures ("tests/fixtures/cli/<name>"), whole, or empty.
QByteArray CliFixture(const QString& name);

}  // namespace venquil::test
