#include "daemon/seed_wallet.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/file.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "daemon/embedded_daemon.h"
#include "daemon/sim_support.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara::daemon {
namespace {

namespace fs = std::filesystem;

std::string tempFolder() { return util::getAppDataDir() + "seed-migrate"; }

int wordCount(const std::string& text) {
    int words = 0;
    bool inWord = false;
    for (const char c : text) {
        if (c == ' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words;
}

// Holds a loopback port while it lives; `ok` is false when another program already has it.
struct PortHolder {
    explicit PortHolder(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The simulator listens with SO_REUSEPORT; its closed connections block a bind without it.
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 4) == 0;
    }
    ~PortHolder() { ::close(fd); }
    int fd = -1;
    bool ok = false;
};

// The isolated node takes the first free port from 21770: two of these tests at once would race
// for it, so they take turns across test processes.
class SeedWalletCreation : public ::testing::Test {
protected:
    void SetUp() override {
        lock_ = ::open("/tmp/zentara-isolated-node-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock_ >= 0) ::flock(lock_, LOCK_EX);
    }
    void TearDown() override {
        if (lock_ >= 0) ::close(lock_);
    }

private:
    int lock_ = -1;
};

TEST(IsolatedNodeConfig, FourLinesEachEndedByALineFeed) {
    EXPECT_EQ(isolatedNodeConfig("u", "p", 21772), "rpcuser=u\nrpcpassword=p\nrpcport=21772\nserver=1\n");
}

TEST_F(SeedWalletCreation, ANewWalletsSeedAndAddressComeBackAndTheFolderGoes) {
    test::SimWorkingFolder folder;
    // Ports 21770 and 21771 taken: the node gets the next one.
    PortHolder first(21770);
    PortHolder second(21771);
    if (!first.ok || !second.ok || EmbeddedDaemon::isPortInUse(21772)) {
        GTEST_SKIP() << "ports 21770-21772 are in use elsewhere";
    }
    std::vector<std::string> progress;
    std::string config;
    const auto result = createSeedWalletViaIsolatedNode(false, [&](const std::string& text) {
        progress.push_back(text);
        if (progress.size() == 2) config = test::readFile(tempFolder() + "/ZENTARA/ZENTARA.conf");
    });
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(wordCount(result.seedPhrase), 24);
    EXPECT_FALSE(result.address.empty());
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.tempDataDir, "");
    EXPECT_FALSE(fs::exists(tempFolder()));
    EXPECT_EQ(progress, (std::vector<std::string>{"Starting an isolated node\xE2\x80\xA6",
                                                  "Creating your new seed wallet\xE2\x80\xA6"}));
    ASSERT_EQ(std::count(config.begin(), config.end(), '\n'), 4);
    EXPECT_NE(config.find("\nrpcport=21772\nserver=1\n"), std::string::npos) << config;
    EXPECT_EQ(config.find('\r'), std::string::npos);
}

TEST_F(SeedWalletCreation, AKeptFolderHoldsTheWalletAndBlocksTheNextRun) {
    test::SimWorkingFolder folder;
    const auto result = createSeedWalletViaIsolatedNode(true, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.tempDataDir, tempFolder());
    EXPECT_TRUE(fs::exists(tempFolder() + "/ZENTARA/wallet.dat"));

    const auto again = createSeedWalletViaIsolatedNode(true, {});
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, "A previous seed migration looks unfinished \xE2\x80\x94 its temporary wallet is still at\n" +
                               tempFolder() +
                               "\nResume or cancel it first. If you are certain its funds are already in your main "
                               "wallet, delete that folder and try again.");
    EXPECT_TRUE(fs::exists(tempFolder() + "/ZENTARA/wallet.dat"));
}

TEST_F(SeedWalletCreation, ANodeStillLoadingIsAskedAgainAfterAPause) {
    test::SimWorkingFolder folder;
    setenv("ZENTARAD_SIM_EXTRA_ARGS", "-simwarmup=3", 1);
    const auto begun = std::chrono::steady_clock::now();
    const auto result = createSeedWalletViaIsolatedNode(false, {});
    unsetenv("ZENTARAD_SIM_EXTRA_ARGS");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(wordCount(result.seedPhrase), 24);
    // At least one attempt met the loading node and paused a second.
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::seconds(1));
}

TEST_F(SeedWalletCreation, ANodeWithoutMnemonicSupportIsTooOld) {
    test::SimWorkingFolder folder;
    setenv("ZENTARAD_SIM_EXTRA_ARGS", "-simnomnemonic", 1);
    const auto result = createSeedWalletViaIsolatedNode(true, {});
    unsetenv("ZENTARAD_SIM_EXTRA_ARGS");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.seedPhrase, "");
    EXPECT_EQ(result.error.rfind("This Zentara daemon is too old to create a seed wallet", 0), 0u);
    EXPECT_FALSE(fs::exists(tempFolder()));
}

TEST_F(SeedWalletCreation, WithoutANodeExecutableNothingStarts) {
    const auto result = createSeedWalletViaIsolatedNode(false, {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.rfind("Could not start the isolated node: zentarad binary not found.", 0), 0u);
    EXPECT_FALSE(fs::exists(tempFolder()));
}

TEST_F(SeedWalletCreation, TheSelfTestPrintsTheOutcomeButNeverThePhrase) {
    test::SimWorkingFolder folder;
    testing::internal::CaptureStdout();
    const int code = runSeedCreateSelfTest();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out.rfind("[seed-create-smoke] starting isolated create...\n", 0), 0u) << out;
    EXPECT_NE(out.find("[seed-create-smoke] ok=1 words=24 addr=zs"), std::string::npos) << out;
    EXPECT_NE(out.find(" err=\n"), std::string::npos);
    EXPECT_EQ(out.find("abandon"), std::string::npos);
}

}  // namespace
}  // namespace zentara::daemon
