#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support.h"
#include "update/update_check.h"
#include "util/files.h"

using namespace venquil;
using venquil::test::ScriptedPrompts;
using venquil::test::TempDir;
namespace fs = std::filesystem;

namespace {

// A server scripted by address; unknown addresses give an empty body, as an unreachable
// host does.
class ScriptedNetwork : public Network {
public:
    std::map<std::string, std::string> bodies;
    std::vector<std::string> fetched;
    bool fail = false;

    std::string FetchUrl(const std::string& address) override {
        fetched.push_back(address);
        if (fail) throw std::runtime_error("connection reset");
        auto it = bodies.find(address);
        return it == bodies.end() ? std::string() : it->second;
    }
};

std::string RightAligned(const std::string& s) {
    return std::string(10 - s.size(), ' ') + s;
}

std::string Descriptor(const std::string& version, const std::string& size) {
    return "VQok" + RightAligned(version) + RightAligned(size);
}

// An updater body carrying every byte value, so a text conversion on the way would show.
std::string UpdaterBody(size_t length) {
    std::string body(length, '\0');
    for (size_t i = 0; i < length; ++i) body[i] = static_cast<char>(i % 256);
    return body;
}

const std::string kUpdaterAddress = std::string(kDefaultUpdateLocation) + "VQupdate.exe";
const std::string kDescriptorAddress = std::string(kDefaultUpdateLocation) + "update.txt";

class UpdateCheckTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedNetwork network;
    ScriptedPrompts prompts;
    UpdateState state;
    UpdateConfig config;

    void SetUp() override {
        config.major = 1;
        config.minor = 18;
        config.revision = 0;
        config.programFolder = dir.path();
        network.bodies[kUpdaterAddress] = UpdaterBody(5000);
    }
    fs::path UpdaterPath() const { return dir.path() / "VQupdate.exe"; }
};

}  // namespace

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

TEST_F(UpdateCheckTest, NewerVersionIsOfferedAndAccepted) {
    network.bodies[kDescriptorAddress] = Descriptor("1190", "850000");
    prompts.answers = {Answer::Yes};

    EXPECT_TRUE(CheckForUpdate(network, prompts, config, state));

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
    EXPECT_EQ(network.fetched, (std::vector<std::string>{kUpdaterAddress, kDescriptorAddress}));
    EXPECT_EQ(ReadWholeFile(UpdaterPath()), UpdaterBody(5000));
}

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
        ScriptedPrompts asked;
        asked.answers = c.answers;
        UpdateState st;
        config.minor = c.minor;
        config.revision = c.revision;
        network.bodies[kDescriptorAddress] = c.descriptor;

        EXPECT_EQ(CheckForUpdate(network, asked, config, st), c.result);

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

TEST_F(UpdateCheckTest, ShortUpdaterIsNotWrittenAndNoDescriptorIsFetched) {
    network.bodies[kUpdaterAddress] = UpdaterBody(999);
    network.bodies[kDescriptorAddress] = Descriptor("1190", "850000");

    EXPECT_FALSE(CheckForUpdate(network, prompts, config, state));

    EXPECT_FALSE(fs::exists(UpdaterPath()));
    EXPECT_EQ(network.fetched, std::vector<std::string>{kUpdaterAddress});
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(UpdateCheckTest, UpdaterOfAThousandBytesIsWritten) {
    network.bodies[kUpdaterAddress] = UpdaterBody(1000);
    EXPECT_TRUE(FetchUpdater(network, config));
    EXPECT_EQ(ReadWholeFile(UpdaterPath()), UpdaterBody(1000));
}

TEST_F(UpdateCheckTest, PresentUpdaterIsKeptAndNotFetchedAgain) {
    WriteFileAtomic(UpdaterPath(), "old updater");
    network.bodies[kDescriptorAddress] = Descriptor("1190", "850000");
    prompts.answers = {Answer::Yes};

    EXPECT_TRUE(CheckForUpdate(network, prompts, config, state));

    EXPECT_EQ(network.fetched, std::vector<std::string>{kDescriptorAddress});
    EXPECT_EQ(ReadWholeFile(UpdaterPath()), "old updater");
}

TEST_F(UpdateCheckTest, UnwritableProgramFolderOffersNothing) {
    config.programFolder = dir.path() / "missing";
    network.bodies[kDescriptorAddress] = Descriptor("1190", "850000");

    EXPECT_FALSE(CheckForUpdate(network, prompts, config, state));

    EXPECT_EQ(network.fetched, std::vector<std::string>{kUpdaterAddress});
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(UpdateCheckTest, NetworkErrorOffersNothing) {
    network.fail = true;
    EXPECT_FALSE(FetchUpdater(network, config));
    EXPECT_FALSE(CheckForUpdate(network, prompts, config, state));
    EXPECT_FALSE(fs::exists(UpdaterPath()));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(UpdateCheckTest, AddressesFollowTheConfiguredLocation) {
    config.updateLocation = "https://mirror.example/venquil";  // no closing "/"
    network.bodies["https://mirror.example/venquil/VQupdate.exe"] = UpdaterBody(2000);
    network.bodies["https://mirror.example/venquil/update.txt"] = Descriptor("1190", "850000");
    prompts.answers = {Answer::Yes};

    EXPECT_TRUE(CheckForUpdate(network, prompts, config, state));

    EXPECT_EQ(network.fetched,
              (std::vector<std::string>{"https://mirror.example/venquil/VQupdate.exe",
                                        "https://mirror.example/venquil/update.txt"}));
    EXPECT_EQ(state.UpdateUrl, "https://mirror.example/venquil/update.txt");
}

TEST_F(UpdateCheckTest, LocationWithoutHttpsIsRefused) {
    for (const std::string location :
         {"http://www.venquil.co.uk/update/", "ftp://www.venquil.co.uk/update/",
          "file:///tmp/update/", "www.venquil.co.uk/update/", ""}) {
        SCOPED_TRACE(location);
        UpdateConfig plain = config;
        plain.updateLocation = location;
        for (const std::string name : {"VQupdate.exe", "update.txt"})
            network.bodies[location + name] =
                name == "update.txt" ? Descriptor("1190", "850000") : UpdaterBody(5000);
        prompts.answers = {Answer::Yes};

        EXPECT_FALSE(FetchUpdater(network, plain));
        EXPECT_FALSE(CheckForUpdate(network, prompts, plain, state));

        EXPECT_TRUE(network.fetched.empty());
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_FALSE(fs::exists(UpdaterPath()));
    }

    // Even an updater already on disk does not let a plain-text descriptor through.
    WriteFileAtomic(UpdaterPath(), "old updater");
    config.updateLocation = "http://www.venquil.co.uk/update/";
    EXPECT_FALSE(CheckForUpdate(network, prompts, config, state));
    EXPECT_TRUE(network.fetched.empty());
    EXPECT_TRUE(prompts.messages.empty());
}
