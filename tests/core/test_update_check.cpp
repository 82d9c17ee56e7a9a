// SPDX-FileCopyrightText: 2026 The Venquil developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "session_fixture.h"
#include "support.h"
#include "update/update_check.h"
#include "util/files.h"

using namespace venquil;
using venquil::test::ScriptedPrompts;
using venquil::test::SessionFixture;
using venquil::test::TempDir;
namespace fs = std::filesystem;

namespace {

// A server scripted by address; unknown addresses give an empty body, as an unreachable
// host does.
class ScriptedNetwork : public Network {
public:
    // Bodies are keyed by the full address. An address with no entry returns an empty string.
    std::map<std::string, std::string> bodies;
    // Every address requested is recorded in order, even when fail makes the fetch throw. This
    // lets tests check which downloads happened and in what sequence.
    std::vector<std::string> fetched;
    bool fail = false;

    std::string FetchUrl(const std::string& address) override {
        fetched.push_back(address);
        if (fail) throw std::runtime_error("connection reset");
        auto it = bodies.find(address);
        return it == bodies.end() ? std::string() : it->second;
    }
};

// Pads the text on the left to the ten-character width of a descriptor field.
std::string RightAligned(const std::string& s) {
    return std::string(10 - s.size(), ' ') + s;
}

// Descriptor("1190", "850000") is "VQok", six spaces, "1190", four spaces, "850000": two
// right-aligned ten-character fields after the four-character prefix.
std::string Descriptor(const std::string& version, const std::string& size) {
    return "VQok" + RightAligned(version) + RightAligned(size);
}

// An updater body carrying every byte value, so a text conversion on the way would show.
std::string UpdaterBody(size_t length) {
    // Byte i holds i mod 256, so the body cycles through every value from 0 to 255, including NUL,
    // CR, LF and 0x1A.
    std::string body(length, '\0');
    for (size_t i = 0; i < length; ++i) body[i] = static_cast<char>(i % 256);
    return body;
}

// Stands in for the Ed25519 check (tested against libsodium with the programs): a signature
// is 64 bytes derived from every byte of the message and a key, so any change to the message
// or the key makes it fail.
class KeyedSignatures : public SignatureCheck {
public:
    // The key is mixed into the starting hash, so another key, as in KeyedSignatures(7), signs the
    // same message differently.
    explicit KeyedSignatures(uint64_t key = 0x5eed) : key_(key) {}
    // Each of the kSignatureSize rounds folds the whole message into the running value h, then
    // mixes in the round number and takes the top byte. Every output byte therefore depends on
    // every message byte, on the key and on the earlier rounds.
    std::string Sign(std::string_view message) const {
        std::string signature(kSignatureSize, '\0');
        uint64_t h = 1469598103934665603ull ^ key_;
        for (size_t round = 0; round < kSignatureSize; ++round) {
            for (unsigned char c : message) h = (h ^ c) * 1099511628211ull;
            h = (h ^ round) * 1099511628211ull;
            signature[round] = static_cast<char>(h >> 56);
        }
        return signature;
    }
    // The comparison is of whole strings, so an empty signature, or one a byte short or a byte
    // long, fails on its length alone. The method is const, so calls is mutable.
    bool Verify(std::string_view message, std::string_view signature) const override {
        ++calls;
        return signature == Sign(message);
    }
    mutable int calls = 0;

private:
    uint64_t key_;
};

// These addresses join the default location by plain concatenation. The fixture's Publish uses
// AddressInLocation, and the fetched lists show that both produce the same addresses.
const std::string kUpdaterAddress = std::string(kDefaultUpdateLocation) + "venquil-update";
const std::string kSignatureAddress = kUpdaterAddress + ".sig";
const std::string kDescriptorAddress = std::string(kDefaultUpdateLocation) + "update.txt";

// The installed version is 1.18.0, the program folder is an empty temporary folder, and a signed
// 5000-byte updater is published at the default location. So each test starts with a valid updater
// available and nothing on disk. No descriptor is published until a test adds one.
class UpdateCheckTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedNetwork network;
    ScriptedPrompts prompts;
    KeyedSignatures signatures;
    UpdateState state;
    UpdateConfig config;

    void SetUp() override {
        config.major = 1;
        config.minor = 18;
        config.revision = 0;
        config.programFolder = dir.path();
        Publish(kDefaultUpdateLocation, UpdaterBody(5000));
    }
    // The updater and its signature at `location`.
    void Publish(std::string_view location, const std::string& body) {
        // A location without a closing "/" still gets one before the name, as the mirror test's
        // fetched addresses show.
        const std::string address = AddressInLocation(location, "venquil-update");
        // Publishing again at the same location overwrites both the body and its signature.
        network.bodies[address] = body;
        // The signature is made with the fixture's key, so it verifies against the same body until
        // a test replaces one of the two.
        network.bodies[address + ".sig"] = signatures.Sign(body);
    }
    fs::path UpdaterPath() const { return dir.path() / "venquil-update"; }
    fs::path SignaturePath() const { return dir.path() / "venquil-update.sig"; }
    // The names are sorted so the comparison does not depend on directory order.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

// The version number is the decimal digits of each part written one after the other: 1, 18, 0
// gives 1180 and 2, 0, 12 gives 2012. Leading zeros vanish, so 0, 0, 7 gives 7. The installed
// 1.18.0 (1180) is older than a descriptor's 1190, and 1.18.1 gives 1181.
TEST(UpdateVersion, DigitsAreWrittenOneAfterTheOther) {
    struct Case {
        int major, minor, revision;
        long expected;
    };
    for (const Case& c : {Case{1, 18, 0, 1180}, Case{1, 19, 0, 1190}, Case{2, 0, 12, 2012},
                          Case{10, 2, 3, 1023}, Case{0, 0, 7, 7}}) {
        EXPECT_EQ(VersionNumber(c.major, c.minor, c.revision), c.expected)
            << c.major << "." << c.minor << "." << c.revision;
    }
}

// Validity rests only on the text starting with "VQok", checked case-sensitively. Fields that hold
// no number read as 0 and do not make the descriptor invalid. Each field's number is read from its
// start and stops at the first character that is not a digit, such as a space or the line end.
TEST(UpdateDescriptorParse, FieldsAreReadAsLeadingNumbers) {
    struct Case {
        std::string text;
        bool valid;
        long version;
        double size;
    };
    const Case cases[] = {
        {Descriptor("1190", "850000"), true, 1190, 850000},
        {Descriptor("1190", "850000") + "\r\n", true, 1190, 850000},  // line end stops the number
        {"VQok1190      " + RightAligned("0"), true, 1190, 0},        // left-aligned version
        {"VQok" + RightAligned("abc") + RightAligned("x"), true, 0, 0},  // fields without numbers
        {"VQok", true, 0, 0},
        {"VQok 1190", true, 1190, 0},  // size from the whole text, which starts "VQok"
        {"VQok  1190    850000", true, 1190, 850000},
        {"vqok" + RightAligned("1190") + RightAligned("850000"), false, 0, 0},
        {"<html><body>404 Not Found</body></html>", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const UpdateDescriptor d = ParseUpdateDescriptor(c.text);
        EXPECT_EQ(d.valid, c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(d.version, c.version) << c.text;
        EXPECT_EQ(d.size, c.size) << c.text;
    }
}

// 56 kbit/s is 7000 bytes a second, or 420000 bytes a minute. The result is floor(size / 420000) +
// 1: 419999 gives 1, 420000 gives 2, 839999 gives 2, and 840000 gives 3.
TEST(UpdateEstimate, WholeMinutesAtFiftySixKPlusOne) {
    struct Case {
        double size;
        long minutes;
    };
    for (const Case& c : {Case{0, 1}, Case{419999, 1}, Case{420000, 2}, Case{850000, 3},
                          Case{839999, 2}, Case{840000, 3}}) {
        EXPECT_EQ(DownloadMinutes(c.size), c.minutes) << c.size;
    }
}

TEST(UpdateAddress, OnlyHttpsOrTheLocalHostIsAllowed) {
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://www.venquil.co.uk/update/", true},
        {"https://mirror.example", true},
        {"http://127.0.0.1/update/", true},
        {"http://127.0.0.1:8080/update/venquil", true},
        {"http://127.0.0.1", true},
        {"http://www.venquil.co.uk/update/", false},
        {"http://localhost/update/", false},
        {"http://127.0.0.1.evil.example/", false},  // another host that starts the same
        {"http://127.0.0.1@evil.example/", false},  // user information, then another host
        {"http://127.0.0.1:80@evil.example/", false},
        {"http://127.0.0.1:/", false},
        {"https:///path", false},
        {"https://", false},
        {"HTTPS://www.venquil.co.uk/", false},
        {"ftp://www.venquil.co.uk/", false},
        {"file:///tmp/update/", false},
        {"www.venquil.co.uk/update/", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDownloadAddress(c.address), c.allowed) << c.address;
}

// The fetch order shows that the updater and its signature are downloaded and verified before the
// descriptor is read. 850000 bytes gives the 3 minutes in the question. UpdateUrl holds the
// descriptor's address, and the folder afterwards holds only the two final files.
TEST_F(UpdateCheckTest, NewerVersionIsOfferedAndAccepted) {
    network.bodies[kDescriptorAddress] = Descriptor("1190", "850000");
    prompts.answers = {Answer::Yes};

    EXPECT_TRUE(CheckForUpdate(network, signatures, prompts, config, state));

    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Would you like to download and install this upgrade now? (Less than 3 minute(s) "
              "using a 56k modem).\r\nVenquil will restart during the upgrade and you will be "
              "given the chance to save any recent changes.");
    EXPECT_EQ(prompts.messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(prompts.messages[0].icon, Icon::Question);
    EXPECT_EQ(prompts.messages[0].title, "Upgrade Available...");
    EXPECT_EQ(state.UpdateSize, 850000.0f);
    EXPECT_EQ(state.UpdateUrl, kDescriptorAddress);
    EXPECT_FALSE(state.UpdateReady);  // the capture stores the answer, not the check
    EXPECT_EQ(network.fetched,
              (std::vector<std::string>{kUpdaterAddress, kSignatureAddress, kDescriptorAddress}));
    // The updater is written whole, runnable, with the signature it came with beside it.
    EXPECT_EQ(ReadWholeFile(UpdaterPath()), UpdaterBody(5000));
    EXPECT_EQ(ReadWholeFile(SignaturePath()), signatures.Sign(UpdaterBody(5000)));
    const fs::perms mode = fs::status(UpdaterPath()).permissions();
    // Only the permission bits are compared, masked with perms::all: the updater must be readable
    // and runnable by everyone and writable only by its owner.
    EXPECT_EQ(mode & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"venquil-update", "venquil-update.sig"}));
}

// An offer is made only when the descriptor's version is greater than the installed one: 1190
// against 1190 or 1200 gives none, and against 1181 gives one. True is returned only when the
// question is asked and answered Yes. No still shows the question but returns false.
TEST_F(UpdateCheckTest, OfferDependsOnVersionSizeAndAnswer) {
    struct Case {
        const char* name;
        int minor, revision;
        std::string descriptor;
        std::deque<Answer> answers;
        bool result;
        int minutes;  // in the question; 0 when nothing is asked
    };
    const Case cases[] = {
        {"same version", 19, 0, Descriptor("1190", "850000"), {}, false, 0},
        {"newer installed", 20, 0, Descriptor("1190", "850000"), {}, false, 0},
        {"revision one higher", 18, 1, Descriptor("1190", "850000"), {Answer::Yes}, true, 3},
        {"answer No", 18, 0, Descriptor("1190", "850000"), {Answer::No}, false, 3},
        {"exactly one minute's worth", 18, 0, Descriptor("1190", "420000"), {Answer::Yes}, true, 2},
        {"size zero", 18, 0, Descriptor("1190", "0"), {Answer::Yes}, true, 1},
        {"error page", 18, 0, "<html>Service Unavailable</html>", {}, false, 0},
        {"nothing fetched", 18, 0, "", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh prompts and state for each case keep earlier messages and sizes from carrying
        // over. Network and config are shared, so config's minor and revision are set in every
        // case.
        ScriptedPrompts asked;
        asked.answers = c.answers;
        UpdateState st;
        config.minor = c.minor;
        config.revision = c.revision;
        network.bodies[kDescriptorAddress] = c.descriptor;

        EXPECT_EQ(CheckForUpdate(network, signatures, asked, config, st), c.result);

        // When nothing is asked, UpdateSize stays 0, even for the same-version case whose
        // descriptor gives a size. The size is stored only with the offer.
        if (c.minutes == 0) {
            EXPECT_TRUE(asked.messages.empty());
            EXPECT_EQ(st.UpdateSize, 0.0f);
        } else {
            ASSERT_EQ(asked.messages.size(), 1u);
            EXPECT_EQ(asked.messages[0].text, UpgradeQuestion(c.minutes));
            EXPECT_NE(asked.messages[0].text.find("(Less than " + std::to_string(c.minutes) +
                                                  " minute(s)"),
                      std::string::npos);
        }
    }
}

// 33554433 (2^25 + 1) cannot be held exactly in a float, so comparing with a double passes only if
// UpdateSize keeps the full value. 33554433 / 420000 is 79.9, which floors to 79, plus one gives
// 80 minutes.
TEST_F(UpdateCheckTest, LargeSizeIsKeptToTheByte) {
    network.bodies[kDescriptorAddress] = Descriptor("1190", "33554433");
    prompts.answers = {Answer::Yes};
    EXPECT_TRUE(CheckForUpdate(network, signatures, prompts, config, state));
    EXPECT_EQ(state.UpdateSize, 33554433.0);
    EXPECT_EQ(prompts.messages.at(0).text, UpgradeQuestion(80));
}

// A 999-byte updater is refused before its signature is even fetched. Nothing is written, the
// descriptor is never requested, and no message is shown. The next test shows that 1000 bytes is
// enough.
TEST_F(UpdateCheckTest, ShortUpdaterIsNotWrittenAndNoDescriptorIsFetched) {
    Publish(kDefaultUpdateLocation, UpdaterBody(999));
    network.bodies[kDescriptorAddress] = Descriptor("1190", "850000");

    EXPECT_FALSE(CheckForUpdate(network, signatures, prompts, config, state));

    EXPECT_TRUE(FolderNames().empty());
    EXPECT_EQ(network.fetched, std::vector<std::string>{kUpdaterAddress});
    EXPECT_TRUE(prompts.messages.empty());  // nothing there, or an error page: no news
}

TEST_F(UpdateCheckTest, UpdaterOfAThousandBytesIsWritten) {
    Publish(kDefaultUpdateLocation, UpdaterBody(1000));
    EXPECT_TRUE(FetchUpdater(network, signatures, prompts, config));
    EXPECT_EQ(ReadWholeFile(UpdaterPath()), UpdaterBody(1000));
}

// The altered body flips the lowest bit of one byte, and the cut body is still over 1000 bytes, so
// both reach the signature check. After any refusal the descriptor is not fetched. A missing or
// empty signature reads "has no signature"; any other mismatch reads "does not carry the
// signature".
TEST_F(UpdateCheckTest, UpdaterWithoutTheMakersSignatureIsRefusedAndTheUserTold) {
    const std::string body = UpdaterBody(5000);
    std::string altered = body;
    altered[2500] ^= 1;
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::string> signature;  // nullopt: none published
        const char* why;
    };
    const Case cases[] = {
        {"no signature", body, std::nullopt, "has no signature"},
        {"empty signature", body, std::string(), "has no signature"},
        {"altered on the way", altered, signatures.Sign(body), "does not carry the signature"},
        {"cut short on the way", body.substr(0, 4000), signatures.Sign(body),
         "does not carry the signature"},
        {"signed with another key", body, KeyedSignatures(7).Sign(body),
         "does not carry the signature"},
        {"signature cut short", body, signatures.Sign(body).substr(0, 63),
         "does not carry the signature"},
        {"signature with a byte more", body, signatures.Sign(body) + "x",
         "does not carry the signature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts told;
        network.fetched.clear();
        network.bodies[kUpdaterAddress] = c.body;
        // Erasing the entry makes the signature fetch return an empty body, the same as an
        // unreachable address.
        if (c.signature)
            network.bodies[kSignatureAddress] = *c.signature;
        else
            network.bodies.erase(kSignatureAddress);
        network.bodies[kDescriptorAddress] = Descriptor("1190", "850000");

        EXPECT_FALSE(CheckForUpdate(network, signatures, told, config, state));

        EXPECT_TRUE(FolderNames().empty());  // nothing written, no temporary file left
        EXPECT_EQ(network.fetched, (std::vector<std::string>{kUpdaterAddress, kSignatureAddress}));
        ASSERT_EQ(told.messages.size(), 1u);
        EXPECT_EQ(told.messages[0].title, "Upgrade Not Offered...");
        EXPECT_EQ(told.messages[0].buttons, Buttons::Ok);
        EXPECT_NE(told.messages[0].text.find("No upgrade can be offered."), std::string::npos);
        EXPECT_NE(told.messages[0].text.find(kUpdaterAddress + " " + c.why), std::string::npos)
            << told.messages[0].text;
        EXPECT_NE(told.messages[0].text.find("will not be run"), std::string::npos);
    }
}

// An updater on disk whose signature file verifies is reused: only the descriptor is fetched, and
// the 11-byte file stays as it is. The 1000-byte minimum is applied to downloads, not to this
// file.
TEST_F(UpdateCheckTest, PresentSignedUpdaterIsKeptAndNotFetchedAgain) {
    WriteFileAtomic(UpdaterPath(), "old updater");
    WriteFileAtomic(SignaturePath(), signatures.Sign("old updater"));
    network.bodies[kDescriptorAddress] = Descriptor("1190", "850000");
    prompts.answers = {Answer::Yes};

    EXPECT_TRUE(CheckForUpdate(network, signatures, prompts, config, state));

    EXPECT_EQ(network.fetched, std::vector<std::string>{kDescriptorAddress});
    EXPECT_EQ(ReadWholeFile(UpdaterPath()), "old updater");
}

// Both files are removed before each case so that each case sets up only its own pair. Every pair
// that fails the check is replaced by a fresh download of both files, with no message shown.
TEST_F(UpdateCheckTest, PresentUpdaterWhoseSignatureFailsIsFetchedAgain) {
    struct Case {
        const char* name;
        std::optional<std::string> updater, signature;
    };
    const Case cases[] = {
        {"changed on disk", "old updater, changed", signatures.Sign("old updater")},
        {"signature lost", "old updater", std::nullopt},
        {"signature damaged", "old updater", signatures.Sign("old updater").substr(0, 32)},
        {"only a signature left", std::nullopt, signatures.Sign("old updater")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(UpdaterPath());
        fs::remove(SignaturePath());
        if (c.updater) WriteFileAtomic(UpdaterPath(), *c.updater);
        if (c.signature) WriteFileAtomic(SignaturePath(), *c.signature);
        network.fetched.clear();

        EXPECT_TRUE(FetchUpdater(network, signatures, prompts, config));

        EXPECT_EQ(network.fetched, (std::vector<std::string>{kUpdaterAddress, kSignatureAddress}));
        EXPECT_EQ(ReadWholeFile(UpdaterPath()), UpdaterBody(5000));
        EXPECT_EQ(ReadWholeFile(SignaturePath()), signatures.Sign(UpdaterBody(5000)));
    }
    EXPECT_TRUE(prompts.messages.empty());
}

// Both downloads happen, but writing into the missing folder fails. The check returns false
// without a message and never fetches the descriptor.
TEST_F(UpdateCheckTest, UnwritableProgramFolderOffersNothing) {
    config.programFolder = dir.path() / "missing";
    network.bodies[kDescriptorAddress] = Descriptor("1190", "850000");

    EXPECT_FALSE(CheckForUpdate(network, signatures, prompts, config, state));

    EXPECT_EQ(network.fetched, (std::vector<std::string>{kUpdaterAddress, kSignatureAddress}));
    EXPECT_TRUE(prompts.messages.empty());
}

// Installed by the system: no updater is fetched or kept, and a newer version is only told,
// with the package manager to turn to; nothing newer, nothing said.
TEST_F(UpdateCheckTest, PackageManagerRouteTellsOfANewerVersionAndFetchesNoUpdater) {
    // On the package-manager route only the descriptor is fetched. Nothing is written, no state is
    // set, and the result is false even when a newer version is told.
    config.route = UpgradeRoute::PackageManager;
    struct Case {
        const char* name;
        std::optional<std::string> version;  // the descriptor's; none when it is missing
        bool told;
    };
    for (const Case& c :
         {Case{"newer", "1190", true}, Case{"same", "1180", false}, Case{"older", "1170", false},
          Case{"no descriptor", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        // Copying the fixture's network gives each case its own fetched list, and its own
        // descriptor entry or none. The fixture publishes no descriptor, so the missing case gets
        // an empty body.
        ScriptedNetwork server = network;
        if (c.version) server.bodies[kDescriptorAddress] = Descriptor(*c.version, "850000");
        ScriptedPrompts told;
        UpdateState st;

        EXPECT_FALSE(CheckForUpdate(server, signatures, told, config, st));

        EXPECT_EQ(server.fetched, std::vector<std::string>{kDescriptorAddress});
        EXPECT_TRUE(FolderNames().empty());
        EXPECT_FALSE(st.UpdateReady);
        EXPECT_EQ(st.UpdateSize, 0.0);
        if (!c.told) {
            EXPECT_TRUE(told.messages.empty());
            continue;
        }
        ASSERT_EQ(told.messages.size(), 1u);
        EXPECT_EQ(told.messages[0].text, kPackageUpgradeText);
        EXPECT_NE(told.messages[0].text.find("package manager"), std::string::npos);
        EXPECT_EQ(told.messages[0].buttons, Buttons::Ok);
        EXPECT_EQ(told.messages[0].title, "Upgrade Available...");
    }
}

// The route follows who may replace the program: the folder of a copy the user can write
// keeps the self-update; a folder the user cannot write, or the system's program folder
// itself, belongs to the package manager.
TEST(UpgradeRoute, FollowsWhoMayReplaceTheProgram) {
    // The first argument is the program's folder, and the second is the system folder it is
    // compared with. A missing folder or an empty path goes to the package manager. The paths are
    // compared after "..", so another spelling of the system folder still matches.
    TempDir dir;
    const fs::path own = dir.path() / "own";
    const fs::path system = dir.path() / "system";
    fs::create_directories(own);
    fs::create_directories(system);

    EXPECT_EQ(UpgradeRouteOf(own, system), UpgradeRoute::SelfUpdate);
    EXPECT_EQ(UpgradeRouteOf(own, {}), UpgradeRoute::SelfUpdate);
    EXPECT_EQ(UpgradeRouteOf(system, system), UpgradeRoute::PackageManager);
    // The same folder however it is written.
    EXPECT_EQ(UpgradeRouteOf(dir.path() / "own" / ".." / "system", system),
              UpgradeRoute::PackageManager);
    EXPECT_EQ(UpgradeRouteOf(dir.path() / "missing", system), UpgradeRoute::PackageManager);
    EXPECT_EQ(UpgradeRouteOf({}, system), UpgradeRoute::PackageManager);
    // The folder this build installs to is the system's.
    EXPECT_EQ(UpgradeRouteOf(VENQUIL_TEST_INSTALLED_BIN_DIR), UpgradeRoute::PackageManager);

    // A folder only its owner may write, seen by another user. The tests may run as the
    // administrator, who may write anything: the other user is then a child process that
    // has given up the administrator's rights.
    const fs::path theirs = dir.path() / "theirs";
    const fs::path shared = dir.path() / "shared";
    fs::create_directories(theirs);
    fs::create_directories(shared);
    // 0555 lets nobody write, while 0777 lets everyone write. The administrator is not held back
    // by these bits, so when running as root the checks are made in a child process that has
    // dropped to another user.
    fs::permissions(theirs, fs::perms(0555));
    fs::permissions(shared, fs::perms(0777));
    if (::geteuid() != 0) {
        EXPECT_EQ(UpgradeRouteOf(theirs, system), UpgradeRoute::PackageManager);
        EXPECT_EQ(UpgradeRouteOf(shared, system), UpgradeRoute::SelfUpdate);
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group is changed before the user because after setuid the process can no longer change
    // its group. The child leaves through _exit so that the test framework's cleanup does not run
    // twice. Its exit code adds 1 and 2 for the two failed checks, or gives 10 when dropping
    // rights fails.
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
        const int code = (UpgradeRouteOf(theirs, system) == UpgradeRoute::PackageManager ? 0 : 1) +
                         (UpgradeRouteOf(shared, system) == UpgradeRoute::SelfUpdate ? 0 : 2);
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFEXITED rules out a child that was ended by a signal, whose status would otherwise be read
    // as a code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: a folder the user cannot write kept the self-update; 2: a folder the user can "
           "write lost it; 10: the child could not become another user";
}

// Every fetch throws. The calls must return false rather than let the exception escape, and they
// must leave no updater file and show no message.
TEST_F(UpdateCheckTest, NetworkErrorOffersNothing) {
    network.fail = true;
    EXPECT_FALSE(FetchUpdater(network, signatures, prompts, config));
    EXPECT_FALSE(CheckForUpdate(network, signatures, prompts, config, state));
    EXPECT_FALSE(fs::exists(UpdaterPath()));
    EXPECT_TRUE(prompts.messages.empty());
}

// The location has no closing "/", and the test checks that one is inserted before each file name.
// UpdateUrl again records the descriptor's address.
TEST_F(UpdateCheckTest, AddressesFollowTheConfiguredLocation) {
    config.updateLocation = "https://mirror.example/venquil";  // no closing "/"
    Publish(config.updateLocation, UpdaterBody(2000));
    network.bodies["https://mirror.example/venquil/update.txt"] = Descriptor("1190", "850000");
    prompts.answers = {Answer::Yes};

    EXPECT_TRUE(CheckForUpdate(network, signatures, prompts, config, state));

    EXPECT_EQ(network.fetched,
              (std::vector<std::string>{"https://mirror.example/venquil/venquil-update",
                                        "https://mirror.example/venquil/venquil-update.sig",
                                        "https://mirror.example/venquil/update.txt"}));
    EXPECT_EQ(state.UpdateUrl, "https://mirror.example/venquil/update.txt");
}

// Even though bodies are published under each location's addresses, the fetched list stays empty.
// A location that fails the address check is refused before any request, by both FetchUpdater and
// CheckForUpdate.
TEST_F(UpdateCheckTest, LocationWithoutHttpsIsRefused) {
    for (const std::string location :
         {"http://www.venquil.co.uk/update/", "http://localhost:8080/update/",
          "ftp://www.venquil.co.uk/update/", "file:///tmp/update/", "www.venquil.co.uk/update/",
          ""}) {
        SCOPED_TRACE(location);
        UpdateConfig plain = config;
        plain.updateLocation = location;
        Publish(location, UpdaterBody(5000));
        network.bodies[AddressInLocation(location, "update.txt")] = Descriptor("1190", "850000");
        prompts.answers = {Answer::Yes};

        EXPECT_FALSE(FetchUpdater(network, signatures, prompts, plain));
        EXPECT_FALSE(CheckForUpdate(network, signatures, prompts, plain, state));

        EXPECT_TRUE(network.fetched.empty());
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_FALSE(fs::exists(UpdaterPath()));
    }

    // Even a signed updater already on disk does not let a plain-text descriptor through.
    WriteFileAtomic(UpdaterPath(), "old updater");
    WriteFileAtomic(SignaturePath(), signatures.Sign("old updater"));
    config.updateLocation = "http://www.venquil.co.uk/update/";
    EXPECT_FALSE(CheckForUpdate(network, signatures, prompts, config, state));
    EXPECT_TRUE(network.fetched.empty());
    EXPECT_TRUE(prompts.messages.empty());
}

// The inner scope destroys the first fixture before the second one is built. The default location
// applies when the setting is absent, and a written setting takes effect on the next Load.
// Close(std::nullopt) returns true and sets UpdateUrl to the location joined with "/venquil".
TEST(UpdateLocationSetting, SessionTakesItAndClosingHandsOnTheProgramAddress) {
    {
        SessionFixture f;
        EXPECT_EQ(f.session->UpdateLocation(), kDefaultUpdateLocation);
    }
    SessionFixture f;
    f.settings.Write("Options", "UpdateLocation", "https://mirror.example/vq");
    f.session->Load();
    EXPECT_EQ(f.session->UpdateLocation(), "https://mirror.example/vq");
    EXPECT_TRUE(f.session->Close(std::nullopt));
    EXPECT_EQ(f.session->Update().UpdateUrl, "https://mirror.example/vq/venquil");
}
