// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

// QtNetwork against a real server on 127.0.0.1, the whole update check with the Ed25519
// check, and the start of a signed updater.
#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>
#include <filesystem>

#include "local_server.h"
#include "net/qt_network.h"
#include "net/signed_start.h"
#include "update_fixture.h"

using namespace venquil;
using namespace venquil::test;
namespace fs = std::filesystem;

namespace {

// Byte i is (i*7+3)%256. Because 7 shares no factor with 256, every 256 consecutive bytes hold
// each value once, zero included; for example i=219 gives 1536 = 6*256, which is zero.
std::string EveryByte(size_t length) {
    std::string body(length, '\0');
    for (size_t i = 0; i < length; ++i) body[i] = static_cast<char>((i * 7 + 3) % 256);
    return body;
}

// Right-aligns the version and the size in ten columns each after "VQok". Descriptor("1190",
// "850000") is "VQok", six spaces, "1190", four spaces, then "850000". Both arguments must be at
// most ten characters.
std::string Descriptor(const std::string& version, const std::string& size) {
    return "VQok" + std::string(10 - version.size(), ' ') + version +
           std::string(10 - size.size(), ' ') + size;
}

}  // namespace

// A 300000-byte body that spans every byte value shows any truncation or alteration. The server
// also records the User-Agent the fetch sent.
TEST(QtNetworkFetch, BodyComesWholeAndByteForByteUnderTheAgentVenquil) {
    LocalServer server;
    const std::string body = EveryByte(300000);
    server.Set("/program", body);
    QtNetwork network;

    EXPECT_EQ(network.FetchUrl(server.Base() + "program"), body);

    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].userAgent, "Venquil");
    // Always from the server: a second fetch asks again.
    EXPECT_EQ(network.FetchUrl(server.Base() + "program"), body);
    EXPECT_EQ(server.Requests().size(), 2u);
}

// The small value given to QtNetwork is the limit the stalled fetch below is expected to run into.
TEST(QtNetworkFetch, FailuresGiveNothing) {
    LocalServer server;
    // Announces 5000 bytes but sends only 2000, then holds the connection until ReleaseStalls.
    server.Set("/stalls", LocalServer::Route{EveryByte(5000), 200, "", 2000});
    // Redirects to plain http on localhost, an address the fetcher refuses even when asked for it
    // directly.
    server.Set("/to-plain-http",
               LocalServer::Route{
                   "", 302, "http://localhost:" + std::to_string(server.Port()) + "/program"});
    server.Set("/to-local", LocalServer::Route{"", 302, server.Base() + "program"});
    server.Set("/program", EveryByte(2000));
    QtNetwork network(500);

    // A missing file is an error page's worth of nothing.
    const FetchResult missing = network.Fetch(QString::fromStdString(server.Base() + "absent"));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.body.isEmpty());
    // A body that stops coming ends with the time limit.
    const FetchResult stalled = network.Fetch(QString::fromStdString(server.Base() + "stalls"));
    EXPECT_FALSE(stalled.ok);
    EXPECT_TRUE(stalled.body.isEmpty());
    EXPECT_TRUE(stalled.error.contains("sent nothing")) << stalled.error.toStdString();
    // Frees the held server thread now rather than leaving it until the server is destroyed.
    server.ReleaseStalls();
    // Redirects are followed only to addresses that could have been fetched directly.
    EXPECT_EQ(network.FetchUrl(server.Base() + "to-local"), EveryByte(2000));
    const FetchResult redirected =
        network.Fetch(QString::fromStdString(server.Base() + "to-plain-http"));
    EXPECT_FALSE(redirected.ok);
    EXPECT_TRUE(redirected.error.contains("not an https address"))
        << redirected.error.toStdString();
    // Nothing answers on a closed port.
    LocalServer* gone = new LocalServer;
    // Deleting the server closes its listening socket, leaving an address that nothing answers on.
    const std::string closed = gone->Base() + "program";
    delete gone;
    EXPECT_EQ(network.FetchUrl(closed), "");
}

// Each address is refused before any connection is made, as the empty request list at the end
// shows.
TEST(QtNetworkFetch, PlainAddressesAreNeverRequested) {
    LocalServer server;
    server.Set("/program", EveryByte(2000));
    QtNetwork network;
    const std::string port = std::to_string(server.Port());
    const std::vector<std::string> addresses = {
        "http://localhost:" + port + "/program",
        "http://127.0.0.1:" + port + "@localhost:" + port + "/program",
        "ftp://127.0.0.1:" + port + "/program", "file:///etc/hostname", "/etc/hostname"};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        const FetchResult r = network.Fetch(QString::fromStdString(address));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_TRUE(r.error.contains("not an https address"));
    }
    EXPECT_TRUE(server.Requests().empty());
}

// A live server's port counts as reachable. After reset the same URL does not, and neither does a
// URL with no host.
TEST(CanReachHost, TellsAListeningPortFromAClosedOne) {
    auto server = std::make_unique<LocalServer>();
    const QUrl address(QString::fromStdString(server->Base() + "anything"));
    EXPECT_TRUE(CanReachHost(address, 5000));
    server.reset();
    EXPECT_FALSE(CanReachHost(address, 5000));
    EXPECT_FALSE(CanReachHost(QUrl("not an address"), 5000));
}

// The update check as the capture runs it: the real network, the real signature check, a
// real program folder.
class SignedUpdateCheck : public ::testing::Test {
protected:
    TempDir dir;
    LocalServer server;
    QtNetwork network{5000};
    // Verifies with the test public key, which is the pair SignedBy uses when it is given no
    // other.
    SodiumSignatureCheck signatures{TestKeys().publicKey};
    ScriptedPrompts prompts;
    UpdateConfig config;
    UpdateState state;
    const std::string updater = MarkerScript("updater", 4000);

    // Sets the running version to 1.18.0, which the descriptor "1180" equals. It also publishes a
    // correctly signed updater under update/.
    void SetUp() override {
        config.updateLocation = server.Base() + "update/";
        config.major = 1;
        config.minor = 18;
        config.revision = 0;
        config.programFolder = dir.path();
        PublishUpdater(updater, SignedBy(updater));
    }
    void PublishUpdater(const std::string& body, const std::string& signature) {
        server.Set("/update/venquil-update", body);
        server.Set("/update/venquil-update.sig", signature);
    }
    fs::path UpdaterPath() const { return dir.path() / "venquil-update"; }
    bool FolderEmpty() const { return fs::is_empty(dir.path()); }
    // Request paths in the order the server received them.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& r : server.Requests()) paths.push_back(r.path);
        return paths;
    }
};

TEST_F(SignedUpdateCheck, NewerVersionIsOfferedWithTheMinutesAndTheUpdaterStarts) {
    server.Set("/update/update.txt", Descriptor("1190", "850000"));
    prompts.answers = {Answer::Yes};

    // The single Yes answers the offer, and the check then downloads the updater and keeps it in
    // the program folder.
    ASSERT_TRUE(CheckForUpdate(network, signatures, prompts, config, state));

    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].title, "Upgrade Available...");
    EXPECT_NE(prompts.messages[0].text.find("(Less than 3 minute(s) using a 56k modem)."),
              std::string::npos);
    // UpdateSize takes the descriptor's size, 850000, as a float.
    EXPECT_EQ(state.UpdateSize, 850000.0f);
    EXPECT_EQ(ReadWholeFile(UpdaterPath()), updater);
    // Masking with perms::all keeps only the permission bits, and these must be 0755 so the
    // updater can be run.
    EXPECT_EQ(fs::status(UpdaterPath()).permissions() & fs::perms::all, fs::perms(0755));

    // At the program's end the kept updater is checked again and started with its two
    // arguments.
    QString why;
    ASSERT_TRUE(StartSignedProgram(QString::fromStdString(UpdaterPath().string()),
                                   {"850000", QString::fromStdString(server.Base() + "venquil")},
                                   signatures, why))
        << why.toStdString();
    // The expected line is the script's name followed by the two arguments it was started with.
    const std::string started = WaitForLine(dir.path() / "started");
    EXPECT_EQ(started, "updater 850000 " + server.Base() + "venquil\n");
}

// "1180" equals the running 1.18.0. The second descriptor carries its text only after an HTML
// prefix. Neither is taken as a newer version.
TEST_F(SignedUpdateCheck, EqualOrUnmarkedDescriptorOffersNothing) {
    for (const std::string& descriptor :
         {Descriptor("1180", "850000"),
          "<html><body>Not here</body></html>" + Descriptor("1190", "850000")}) {
        SCOPED_TRACE(descriptor);
        server.Set("/update/update.txt", descriptor);
        EXPECT_FALSE(CheckForUpdate(network, signatures, prompts, config, state));
        EXPECT_TRUE(prompts.messages.empty());
    }
}

// The updater is fetched and checked before the descriptor, so in every case the folder stays
// empty and update.txt is never requested.
TEST_F(SignedUpdateCheck, BadlySignedOrShortUpdaterIsNeverWrittenOrStarted) {
    const std::string otherKeySignature = SignedBy(updater, GenerateKeyPair());
    std::string altered = updater;
    altered[100] = '#';
    struct Case {
        const char* name;
        std::string body, signature;
        bool told;
    };
    // Every case but the last is reported as "Upgrade Not Offered...". The last is signed
    // correctly but is too short, and it is refused without any message.
    const Case cases[] = {
        {"signed with another key", updater, otherKeySignature, true},
        {"altered after signing", altered, SignedBy(updater), true},
        {"cut short", updater.substr(0, 3000), SignedBy(updater), true},
        {"garbage signature", updater, std::string(64, 'x'), true},
        {"shorter than 1000 bytes", updater.substr(0, 999), SignedBy(updater.substr(0, 999)),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh ScriptedPrompts for each case, so the message count belongs to that case alone.
        ScriptedPrompts told;
        PublishUpdater(c.body, c.signature);
        server.Set("/update/update.txt", Descriptor("1190", "850000"));

        EXPECT_FALSE(CheckForUpdate(network, signatures, told, config, state));

        EXPECT_TRUE(FolderEmpty());
        ASSERT_EQ(told.messages.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(told.messages[0].title, "Upgrade Not Offered...");
        }
    }
    // The descriptor was never asked for: no updater, no offer.
    for (const std::string& path : Paths()) EXPECT_NE(path, "/update/update.txt");
}

TEST_F(SignedUpdateCheck, UpdaterChangedOnDiskIsDeletedNotStarted) {
    server.Set("/update/update.txt", Descriptor("1190", "850000"));
    prompts.answers = {Answer::Yes};
    ASSERT_TRUE(CheckForUpdate(network, signatures, prompts, config, state));

    // After a successful check, each change fetches the updater again. It then either appends a
    // shell line after the signed bytes or removes the signature file kept beside it. Both must
    // make StartSignedProgram refuse and delete what is in the folder.
    for (const char* change : {"append", "no signature"}) {
        SCOPED_TRACE(change);
        ASSERT_TRUE(FetchUpdater(network, signatures, prompts, config));
        if (std::string(change) == "append")
            WriteFileAtomic(UpdaterPath(), updater + "rm -rf \"$HOME\"\n");
        else
            fs::remove(dir.path() / "venquil-update.sig");
        QString why;
        EXPECT_FALSE(StartSignedProgram(QString::fromStdString(UpdaterPath().string()),
                                        {"1", "https://example/venquil"}, signatures, why));
        EXPECT_TRUE(why.contains("does not carry the signature")) << why.toStdString();
        EXPECT_TRUE(FolderEmpty());
    }
    // Neither attempt ran the updater, so no "started" marker exists.
    EXPECT_FALSE(fs::exists(dir.path() / "started"));
}
