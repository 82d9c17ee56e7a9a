// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's "windows-1252" converter and the core's codec read every byte alike, so the settings
// store and the windows, which convert through the core, show what Qt would.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/ini_settings_store.h"
#include "util/windows1252.h"

namespace venquil {
namespace {

TEST(CodecAgreementTest, QtReadsEveryByteAsTheCoreDoes) {
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid()) GTEST_SKIP() << "Qt has no Windows-1252 converter here";
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString qt = decoder.decode(QByteArrayView(&byte, 1));
        const std::u16string core = Windows1252ToUtf16(std::string(1, byte));
        ASSERT_EQ(qt.size(), 1) << "byte " << b;
        EXPECT_EQ(char16_t(qt.at(0).unicode()), core.at(0)) << "byte " << b;
    }
}

// A settings file edited by hand: the store reads a character the code page cannot hold as
// "?" (not the SUB control Qt's converter writes) and a C1 control as its byte.
TEST(CodecAgreementTest, SettingsStoreReadsHandWrittenTextByTheOneRule) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "venquil-codec-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path file = fs::path(pattern) / "Venquil.ini";
    std::ofstream(file, std::ios::binary)
        << "[User]\nLastName=\xCE\xA9mega \xF0\x9F\x98\x80\nFirstName=\xE2\x82\xAC\xC2\x81\n";
    const IniSettingsStore store(file);
    EXPECT_EQ(store.Read("User", "LastName"), std::string("?mega ?"));
    EXPECT_EQ(store.Read("User", "FirstName"), std::string("\x80\x81"));
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace venquil
