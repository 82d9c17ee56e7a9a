// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "program_fixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <filesystem>

#include "app/dates.h"
#include "app/ini_settings_store.h"
#include "gui/app/program_folder.h"
#include "gui/ui/main_window.h"
#include "support.h"

namespace venquil::test {

namespace {

// A new store is made on the settings file for each call rather than one kept open. Write and
// Stored therefore each go straight to the file.
IniSettingsStore StoreAt(const QString& file) {
    return IniSettingsStore(std::filesystem::path(file.toStdString()));
}

}  // namespace

// A missing or unreadable fixture gives an empty array rather than a failure.
QByteArray CliFixture(const QString& name) {
    QFile file(SourcePath("tests/fixtures/cli/" + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each station table is copied from tests/fixtures/cli/home into the temporary home, through
// `table` when one is given. A fixture that is missing is written as an empty table.
ProgramFolderFixture::ProgramFolderFixture(
    const std::function<QByteArray(const QByteArray&)>& table) {
    home = dir.filePath("home");
    QDir().mkpath(home + "/User");
    for (const QString& name : StationTableFiles()) {
        const QByteArray bytes = CliFixture("home/" + name);
        QFile file(home + "/" + name);
        const QByteArray written = table ? table(bytes) : bytes;
        // A write that fails or comes up short stops the whole run. A partly written table would
        // make later failures hard to read.
        if (!file.open(QIODevice::WriteOnly) || file.write(written) != written.size())
            qFatal("cannot write the station table %s", qPrintable(file.fileName()));
    }
    settingsFile = dir.filePath("settings.ini");
    // The variables are process-wide and the destructor unsets them, so only one fixture can be
    // alive at a time.
    qputenv("VENQUIL_HOME", home.toLocal8Bit());
    qputenv("VENQUIL_SETTINGS", settingsFile.toLocal8Bit());
    // The clipboard is cleared here and again in the destructor, so text copied in one test cannot
    // satisfy a check in the next.
    QGuiApplication::clipboard()->clear();
}

ProgramFolderFixture::~ProgramFolderFixture() {
    qunsetenv("VENQUIL_HOME");
    qunsetenv("VENQUIL_SETTINGS");
    QGuiApplication::clipboard()->clear();
}

void ProgramFolderFixture::Write(const char* section, const char* key,
                                 const std::string& value) const {
    StoreAt(settingsFile).Write(section, key, value);
}

std::optional<std::string> ProgramFolderFixture::Stored(const char* section,
                                                        const char* key) const {
    return StoreAt(settingsFile).Read(section, key);
}

void ProgramFolderFixture::KnownUser() const {
    Write("Settings", "Disclaimer", "True");
    Write("User", "Namecode", "JSMIT");
    Write("User", "FirstName", "JOHN");
    Write("User", "LastName", "SMITH");
}

std::unique_ptr<Program> ProgramFolderFixture::Start(bool* started) const {
    Program::Options options;
    options.programFolder = ProgramFolderOfThisRun().folder;
    options.today = SerialFromYmd({2011, 1, 15});
    options.quickSplash = true;  // the splash's own tests time it
    auto program = std::make_unique<Program>(options);
    const bool ok = program->Start();
    if (started) *started = ok;
    // QTest::qVerify only records the failure, unlike QVERIFY, which returns from the function.
    // The program is still returned, so the caller owns it and it is destroyed normally.
    if (ok)
        QTest::qVerify(ShowActive(program->Window()), "ShowActive(program->Window())",
                       "the main window did not become active", __FILE__, __LINE__);
    return program;
}

}  // namespace venquil::test
