// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// venquil-update and venquil-sign run as the maker and the program run them: a temporary
// install holding venquil-update and a stand-in venquil, a settings file with the test key,
// and the new program served from 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <iostream>

#include "app/ini_settings_store.h"
#include "local_server.h"
#include "update_fixture.h"

using namespace venquil;
using namespace venquil::test;
namespace fs = std::filesystem;

namespace {

// Exit code and captured streams of one child run; the refusal tests search err for their message.
struct Outcome {
    int exitCode = -1;
    std::string err, out;
};

// Each test gets a bin folder holding a copy of the file VENQUIL_UPDATE names and an executable
// old program. It also gets a settings file carrying the test public key in base64, and the new
// program published under /dl with a valid signature.
class Install : public ::testing::Test {
protected:
    TempDir dir;
    LocalServer server;
    const std::string oldProgram = MarkerScript("old", 150000);
    const std::string newProgram = MarkerScript("new", 400000);
    fs::path folder, settingsFile;

    void SetUp() override {
        folder = dir.path() / "bin";
        fs::create_directories(folder);
        fs::copy_file(VENQUIL_UPDATE, folder / "venquil-update");
        ResetProgram();
        settingsFile = dir.path() / "settings.ini";
        IniSettingsStore(settingsFile)
            .Write("Options", "UpdateKey", ToBase64(TestKeys().publicKey));
        Publish(newProgram, SignedBy(newProgram));
    }
    // Restores the old program as an executable, so each kill run starts from the same state.
    void ResetProgram() {
        WriteFileAtomic(folder / "venquil", oldProgram);
        fs::permissions(folder / "venquil", fs::perms(0755));
    }
    // The two stall points are separate, so a download can be held inside the program or inside
    // its signature.
    void Publish(const std::string& body, const std::string& signature,
                 size_t stallAfter = std::string::npos, size_t sigStallAfter = std::string::npos) {
        server.Set("/dl/venquil", LocalServer::Route{body, 200, "", stallAfter});
        server.Set("/dl/venquil.sig", LocalServer::Route{signature, 200, "", sigStallAfter});
    }
    std::string Url() const { return server.Base() + "dl/venquil"; }
    std::string Size() const { return std::to_string(newProgram.size()); }

    // VENQUIL_SETTINGS points the updater at this test's settings file, which is where
    // KeyComesFromTheSettingsTheProgramUses expects its key to come from.
    void Start(QProcess& p, const QStringList& args) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VENQUIL_SETTINGS", QString::fromStdString(settingsFile.string()));
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString((folder / "venquil-update").string()), args);
        ASSERT_TRUE(p.waitForStarted(20000));
    }
    // Waits up to two minutes, then reads both streams once the child has ended.
    Outcome Update(const QStringList& args) const {
        QProcess p;
        Start(p, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), p.readAllStandardError().toStdString(),
                p.readAllStandardOutput().toStdString()};
    }
    // The usual two arguments: the announced size, then the download address.
    Outcome Update() const {
        return Update({QString::fromStdString(Size()), QString::fromStdString(Url())});
    }

    // "venquil" is the old program or the new one, whole, and can be run.
    void ExpectWholeProgram() const {
        const auto now = ReadWholeFile(folder / "venquil");
        ASSERT_TRUE(now.has_value());
        EXPECT_TRUE(*now == oldProgram || *now == newProgram)
            << "venquil holds " << now->size() << " bytes of neither";
        EXPECT_EQ(::access((folder / "venquil").c_str(), X_OK), 0);
    }
    // Entries in the program folder whose names start with a dot; every completed run must leave
    // none.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.starts_with(".")) names.push_back(name);
        }
        return names;
    }
};

}  // namespace

// A full run replaces the program, keeps the previous one as venquil.old, leaves the new file at
// mode 0755 and starts the new version.
TEST_F(Install, SignedDownloadReplacesTheProgramKeepsTheOldOneAndStartsIt) {
    const Outcome run = Update();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(folder / "venquil"), newProgram);
    EXPECT_EQ(ReadWholeFile(folder / "venquil.old"), oldProgram);
    struct stat st {};
    ASSERT_EQ(::stat((folder / "venquil").c_str(), &st), 0);
    // Masking with 07777 keeps the special bits as well as the permissions, so any set-id or
    // sticky bit would also fail this check.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_TRUE(Leftovers().empty());
    // The new program is started, not the old one.
    EXPECT_EQ(WaitForLine(folder / "started"), "new\n");

    // The next upgrade keeps only the program it replaces.
    const std::string third = MarkerScript("third", 2000);
    // A second update moves the previous new program into venquil.old, so that file holds only the
    // version just replaced.
    Publish(third, SignedBy(third));
    EXPECT_EQ(Update({QString::number(third.size()), QString::fromStdString(Url())}).exitCode, 0);
    EXPECT_EQ(ReadWholeFile(folder / "venquil"), third);
    EXPECT_EQ(ReadWholeFile(folder / "venquil.old"), newProgram);
}

// Every refusal must exit nonzero and name its reason on stderr. It must also leave the old
// program in place, with no venquil.old and no dot files.
TEST_F(Install, RefusalsNameTheReasonAndChangeNothing) {
    std::string altered = newProgram;
    // One byte is changed at offset 5000 after signing. The size still matches, so only the
    // signature check can catch it.
    altered[5000] = '!';
    struct Case {
        const char* name;
        std::string body, signature;
        QStringList args;  // empty: the announced size and the download address
        const char* message;
        bool settingsWithoutKey = false;
    };
    const QString url = QString::fromStdString(Url());
    const QString size = QString::fromStdString(Size());
    // Cases with empty args run with the default size and address. "signature too short" has 63
    // bytes where venquil-sign writes 64. "not https" uses plain http on localhost, pointing at
    // the test server itself.
    const Case cases[] = {
        {"size mismatch",
         newProgram,
         SignedBy(newProgram),
         {QString::number(newProgram.size() + 1), url},
         "size mismatch"},
        {"cut short", newProgram.substr(0, 200000), SignedBy(newProgram), {}, "size mismatch"},
        {"altered", altered, SignedBy(newProgram), {}, "bad signature"},
        {"other key", newProgram, SignedBy(newProgram, GenerateKeyPair()), {}, "bad signature"},
        {"signature too short",
         newProgram,
         SignedBy(newProgram).substr(0, 63),
         {},
         "bad signature"},
        {"no signature", newProgram, "", {}, "bad signature"},
        {"not https",
         newProgram,
         SignedBy(newProgram),
         {size, QString::fromStdString("http://localhost:" + std::to_string(server.Port()) +
                                       "/dl/venquil")},
         "only downloaded over https"},
        {"plain http elsewhere",
         newProgram,
         SignedBy(newProgram),
         {size, "http://www.venquil.co.uk/update/venquil"},
         "only downloaded over https"},
        {"download failed",
         newProgram,
         SignedBy(newProgram),
         {size, QString::fromStdString(server.Base() + "absent/venquil")},
         "download failed"},
        {"size not a number", newProgram, SignedBy(newProgram), {"lots", url}, "not a number"},
        {"one argument", newProgram, SignedBy(newProgram), {size}, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Publish(c.body, c.signature);
        // Publish always serves a signature, so this case swaps in a 404 for it.
        if (std::string(c.name) == "no signature")
            server.Set("/dl/venquil.sig", LocalServer::Route{"gone", 404, "", std::string::npos});
        const Outcome run = c.args.isEmpty() ? Update() : Update(c.args);

        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(ReadWholeFile(folder / "venquil"), oldProgram);
        EXPECT_FALSE(fs::exists(folder / "venquil.old"));
        EXPECT_TRUE(Leftovers().empty());
    }
    EXPECT_FALSE(fs::exists(folder / "started"));
}

// Three settings files in turn: one naming another key, one without UpdateKey, and one whose
// UpdateKey is not base64. Each must be refused.
TEST_F(Install, KeyComesFromTheSettingsTheProgramUses) {
    // A settings file naming another key refuses what the test key signed.
    IniSettingsStore(settingsFile)
        .Write("Options", "UpdateKey", ToBase64(GenerateKeyPair().publicKey));
    Outcome run = Update();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("bad signature"), std::string::npos) << run.err;

    // Without the setting the maker's key applies, which did not sign the test program.
    fs::remove(settingsFile);
    // The file was removed first, so the new file carries only Backup and UpdateKey is unset.
    IniSettingsStore(settingsFile).Write("Options", "Backup", "1");
    run = Update();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("bad signature"), std::string::npos) << run.err;

    // Adds an UpdateKey whose text cannot be decoded.
    IniSettingsStore(settingsFile).Write("Options", "UpdateKey", "not base64!");
    run = Update();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("not a public key"), std::string::npos) << run.err;
    EXPECT_EQ(ReadWholeFile(folder / "venquil"), oldProgram);
}

// Without venquil beside the updater, the run fails with "no <path>" and creates no program.
TEST_F(Install, NoProgramBesideTheUpdaterIsNothingToReplace) {
    fs::remove(folder / "venquil");
    const Outcome run = Update();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("no " + (folder / "venquil").string()), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder / "venquil"));
}

// Kills at chosen moments, and at moments spread over a run, must never leave the program partial
// or unrunnable.
TEST_F(Install, KilledUpdateLeavesAWorkingProgram) {
    // Killed while the program, then while its signature, is coming in.
    for (const bool inSignature : {false, true}) {
        SCOPED_TRACE(inSignature ? "in the signature" : "in the program");
        // Either the program stalls after 200000 bytes or the signature stalls after 20; the other
        // file is served whole.
        Publish(newProgram, SignedBy(newProgram), inSignature ? std::string::npos : 200000,
                inSignature ? 20 : std::string::npos);
        QProcess p;
        Start(p, {QString::fromStdString(Size()), QString::fromStdString(Url())});
        // Kills only once the server holds the stalled connection, so the updater is known to be
        // mid-download at that point.
        ASSERT_TRUE(server.WaitForStall(60000));
        p.kill();
        ASSERT_TRUE(p.waitForFinished(20000));
        // Lets the held server thread end before the next case.
        server.ReleaseStalls();
        ExpectWholeProgram();
        EXPECT_EQ(ReadWholeFile(folder / "venquil"), oldProgram);
    }

    // Killed at moments spread over a whole run, the replacement included.
    Publish(newProgram, SignedBy(newProgram));
    int finished = 0;
    // Delays of 0, 4, ..., 200 ms give 51 runs, each starting from a reset old program. Runs that
    // finish before their delay are counted rather than killed.
    for (int delayMs = 0; delayMs <= 200; delayMs += 4) {
        SCOPED_TRACE(delayMs);
        ResetProgram();
        QProcess p;
        Start(p, {QString::fromStdString(Size()), QString::fromStdString(Url())});
        // Returns as soon as the child ends, or after delayMs if it has not ended by then.
        p.waitForFinished(delayMs);
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            ASSERT_TRUE(p.waitForFinished(20000));
        } else {
            ++finished;
        }
        ExpectWholeProgram();
    }
    // The count is only printed; how many runs finish depends on timing.
    std::cout << "runs that finished before the kill: " << finished << " of 51\n";

    // What the stopped runs left is cleared by the next one, which succeeds.
    ResetProgram();
    // After the kills, a full run must still succeed and remove any dot files the stopped runs
    // left.
    EXPECT_EQ(Update().exitCode, 0);
    EXPECT_EQ(ReadWholeFile(folder / "venquil"), newProgram);
    EXPECT_TRUE(Leftovers().empty());
}

// keygen writes a 64-byte key file with mode 0600 and prints the base64 public key, 32 bytes once
// decoded, on its first output line. sign writes a 64-byte signature to the file's name plus .sig.
TEST(VenquilSign, KeysSignaturesAndChecksWorkTogether) {
    TempDir dir;
    auto run = [](const QStringList& args) {
        QProcess p;
        p.start(VENQUIL_SIGN, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return Outcome{p.exitCode(), p.readAllStandardError().toStdString(),
                       p.readAllStandardOutput().toStdString()};
    };
    const QString key = QString::fromStdString((dir.path() / "maker.key").string());
    const QString file = QString::fromStdString((dir.path() / "venquil").string());
    WriteFileAtomic(dir.path() / "venquil", MarkerScript("new", 5000));

    const Outcome made = run({"keygen", key});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string publicKey = made.out.substr(0, made.out.find('\n'));
    EXPECT_EQ(FromBase64(publicKey).value_or("").size(), 32u);
    EXPECT_EQ(fs::status(dir.path() / "maker.key").permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(fs::file_size(dir.path() / "maker.key"), 64u);
    // An existing key is never overwritten.
    EXPECT_NE(run({"keygen", key}).exitCode, 0);
    EXPECT_EQ(run({"pubkey", key}).out, publicKey + "\n");

    ASSERT_EQ(run({"sign", key, file}).exitCode, 0);
    const auto signature = ReadWholeFile(dir.path() / "venquil.sig");
    ASSERT_TRUE(signature.has_value());
    EXPECT_EQ(signature->size(), 64u);
    // The signature is the libsodium one the updater checks.
    EXPECT_TRUE(SodiumSignatureCheck(*FromBase64(publicKey))
                    .Verify(*ReadWholeFile(dir.path() / "venquil"), *signature));
    EXPECT_EQ(run({"verify", QString::fromStdString(publicKey), file}).exitCode, 0);

    // Appending one newline changes the file after signing, so verify exits 1 with "BAD
    // signature". The test's own key also fails, and an unknown command exits 2.
    WriteFileAtomic(dir.path() / "venquil", MarkerScript("new", 5000) + "\n");
    const Outcome bad = run({"verify", QString::fromStdString(publicKey), file});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("BAD signature"), std::string::npos);
    EXPECT_NE(
        run({"verify", QString::fromStdString(ToBase64(TestKeys().publicKey)), file}).exitCode, 0);
    EXPECT_EQ(run({"frobnicate"}).exitCode, 2);
}
