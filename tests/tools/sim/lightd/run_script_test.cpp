// scripts/run --local: the profile the local mode writes, where it writes it, without building or
// starting anything; and the wallet it starts beside the simulator.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/settings.h"
#include "support/test_env.h"
#include "wallet/lite_connection_config.h"

namespace {

TEST(RunScriptLocal, ProfileOnlyWritesTheSimulatorProfileWhereAsked) {
    const auto dir = zentara::test::makeTempDir("local");
    const std::string command = "ZENTARA_BUILD_DIR='" ZENTARA_BINARY_DIR "' ZENTARA_LOCAL_DIR='" + dir.string() +
                                "' ZENTARA_LOCAL_PORT=20123 '" ZENTARA_SOURCE_DIR "/scripts/run' --local --profile-only";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ASSERT_EQ(::pclose(pipe), 0) << output;

    const std::string settings_path = (dir / "data" / "VantorMorvelLite" / "settings.json").string();
    EXPECT_EQ(output, settings_path + "\n");
    zentara::Settings settings;
    ASSERT_TRUE(settings.loadFrom(settings_path));
    const auto chosen = zentara::wallet::selectLiteServer(zentara::wallet::liteConnectionConfigFromSettings(settings));
    EXPECT_EQ(chosen.server.url, "http://127.0.0.1:20123");
    EXPECT_EQ(chosen.server.label, "Local simulator");
    EXPECT_FALSE(std::filesystem::exists(dir / "lightd-sim.log")) << "nothing was started";
}

// Each start writes the profile again: the price data that a run before turned on is off again,
// and the README's part on the local mode tells the user so.
TEST(RunScriptLocal, EveryStartTurnsFetchPricesOffAgainAsTheReadmeSays) {
    const auto dir = zentara::test::makeTempDir("local-again");
    const std::string command = "ZENTARA_BUILD_DIR='" ZENTARA_BINARY_DIR "' ZENTARA_LOCAL_DIR='" + dir.string() +
                                "' '" ZENTARA_SOURCE_DIR "/scripts/run' --local --profile-only >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string settings_path = (dir / "data" / "VantorMorvelLite" / "settings.json").string();
    {
        zentara::Settings turnedOn;
        ASSERT_TRUE(turnedOn.loadFrom(settings_path));
        turnedOn.fetch_prices = true;
        turnedOn.pool_select_mode = 1;
        ASSERT_TRUE(turnedOn.saveTo(settings_path));
    }
    ASSERT_EQ(std::system(command.c_str()), 0);
    zentara::Settings settings;
    ASSERT_TRUE(settings.loadFrom(settings_path));
    EXPECT_FALSE(settings.fetch_prices);
    EXPECT_EQ(settings.pool_select_mode, 0);

    const std::string readme = zentara::test::readFile(std::filesystem::path(ZENTARA_SOURCE_DIR) / "README.md");
    const auto local = readme.find("## Without internet: `scripts/run --local`");
    ASSERT_NE(local, std::string::npos);
    // Its lines as one text: where a line breaks is no matter.
    std::string part = readme.substr(local, readme.find("\n## ", local + 1) - local);
    std::replace(part.begin(), part.end(), '\n', ' ');
    EXPECT_NE(part.find("Every start of `scripts/run --local` turns the setting \"Fetch prices\" off again"),
              std::string::npos)
        << part;
    EXPECT_NE(part.find("the local profile opens no connection beyond this computer"), std::string::npos) << "and why";
}

// A port that nothing listens on, with the next one free too (the control channel's).
int freePortPair() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        int fds[2] = {-1, -1};
        int first = 0;
        bool both = true;
        for (int k = 0; k < 2 && both; ++k) {
            fds[k] = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<std::uint16_t>(k == 0 ? 0 : first + 1));
            both = fds[k] >= 0 && ::bind(fds[k], reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            socklen_t length = sizeof address;
            if (both && k == 0 && ::getsockname(fds[k], reinterpret_cast<sockaddr*>(&address), &length) == 0) {
                first = ntohs(address.sin_port);
            }
        }
        for (int fd : fds) {
            if (fd >= 0) ::close(fd);
        }
        if (both && first > 0 && first < 65535) return first;
    }
    return 0;
}

// The banner is for a person at a terminal: an output nobody can write to stops nothing, and the
// wallet starts all the same.
TEST(RunScriptLocal, AnUnwritableOutputStillStartsTheWallet) {
    namespace fs = std::filesystem;
    const fs::path dir = zentara::test::makeTempDir("local-full");
    const fs::path build = dir / "build";
    fs::create_directories(build / "src" / "app");
    fs::create_directories(build / "tools" / "sim" / "lightd");
    for (const char* tool : {"lightd-sim", "local-profile"}) {
        fs::create_symlink(fs::path(ZENTARA_BINARY_DIR) / "tools" / "sim" / "lightd" / tool,
                           build / "tools" / "sim" / "lightd" / tool);
    }
    // The wallet's stand-in says where it was started and with which profile.
    const fs::path started = dir / "started";
    const fs::path wallet = build / "src" / "app" / "vantormorvellite";
    zentara::test::writeFile(wallet, "#!/bin/sh\nprintf '%s\\n' \"$XDG_DATA_HOME\" > '" + started.string() + "'\n");
    ASSERT_EQ(::chmod(wallet.c_str(), 0755), 0);
    const int port = freePortPair();
    ASSERT_GT(port, 0);

    const fs::path local = dir / "local";
    const std::string command = "DISPLAY=:stand-in ZENTARA_BUILD_DIR='" + build.string() + "' ZENTARA_LOCAL_DIR='" +
                                local.string() + "' ZENTARA_LOCAL_PORT=" + std::to_string(port) +
                                " '" ZENTARA_SOURCE_DIR "/scripts/run' --local >/dev/full 2>'" +
                                (dir / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << zentara::test::readFile(dir / "stderr");
    ASSERT_TRUE(fs::exists(started)) << zentara::test::readFile(dir / "stderr");
    EXPECT_EQ(zentara::test::readFile(started), fs::canonical(local / "data").string() + "\n");
}

}  // namespace
