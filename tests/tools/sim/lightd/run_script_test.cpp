// scripts/run --local: the profile the local mode writes, where it writes it, without building or
// starting anything; the wallet it starts beside the simulator, and what it says when another
// program has the simulator's port.

#include <gtest/gtest.h>

#include <arpa/inet.h>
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
#include "support/fixed_port.h"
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

// A build folder with this build's simulator and profile tool, and a stand-in for the wallet that
// says where it was started and with which profile (in `started`).
struct StandInBuild {
    std::filesystem::path dir;
    std::filesystem::path build;
    std::filesystem::path started;
};

StandInBuild makeStandInBuild(const std::string& hint) {
    namespace fs = std::filesystem;
    StandInBuild made;
    made.dir = zentara::test::makeTempDir(hint);
    made.build = made.dir / "build";
    fs::create_directories(made.build / "src" / "app");
    fs::create_directories(made.build / "tools" / "sim" / "lightd");
    for (const char* tool : {"lightd-sim", "local-profile"}) {
        fs::create_symlink(fs::path(ZENTARA_BINARY_DIR) / "tools" / "sim" / "lightd" / tool,
                           made.build / "tools" / "sim" / "lightd" / tool);
    }
    made.started = made.dir / "started";
    const fs::path wallet = made.build / "src" / "app" / "vantormorvellite";
    zentara::test::writeFile(wallet, "#!/bin/sh\nprintf '%s\\n' \"$XDG_DATA_HOME\" > '" + made.started.string() + "'\n");
    ::chmod(wallet.c_str(), 0755);
    return made;
}

struct LocalRun {
    int status = -1;  // as std::system gives it
    std::string errors;
};

// scripts/run --local from the stand-in build on `port` (its control channel the next one), its
// standard output to `output`.
LocalRun runLocal(const StandInBuild& made, int port, const std::string& output) {
    const std::filesystem::path errors = made.dir / ("stderr-" + std::to_string(port));
    const std::string command = "DISPLAY=:stand-in ZENTARA_BUILD_DIR='" + made.build.string() + "' ZENTARA_LOCAL_DIR='" +
                                (made.dir / "local").string() + "' ZENTARA_LOCAL_PORT=" + std::to_string(port) +
                                " '" ZENTARA_SOURCE_DIR "/scripts/run' --local >" + output + " 2>'" + errors.string() +
                                "'";
    LocalRun run;
    run.status = std::system(command.c_str());
    run.errors = zentara::test::readFile(errors);
    return run;
}

// What the script says when the simulator finds a port of its taken.
std::string takenPortWords(int port) {
    return "The local light-server simulator cannot start: port " + std::to_string(port) +
           " of this computer is taken by another program.\n";
}

// The banner is for a person at a terminal: an output nobody can write to stops nothing, and the
// wallet starts all the same.
TEST(RunScriptLocal, AnUnwritableOutputStillStartsTheWallet) {
    namespace fs = std::filesystem;
    const StandInBuild made = makeStandInBuild("local-full");
    LocalRun run;
    // The simulator is told its ports, so they are chosen outside the range of outgoing
    // connections, and others chosen when another test's program had one first.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int port = zentara::test::fixedLoopbackPort(2);
        run = runLocal(made, port, "/dev/full");
        if (run.errors.find(takenPortWords(port)) == std::string::npos &&
            run.errors.find(takenPortWords(port + 1)) == std::string::npos) {
            break;
        }
    }
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.errors;
    ASSERT_TRUE(fs::exists(made.started)) << run.errors;
    EXPECT_EQ(zentara::test::readFile(made.started), fs::canonical(made.dir / "local" / "data").string() + "\n");
}

// A loopback listener of another program on `port`, for as long as it lives; false when the port
// was taken already.
class PortHolder {
public:
    explicit PortHolder(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        held_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(fd_, 4) == 0;
    }
    ~PortHolder() { ::close(fd_); }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

// Another program on the simulator's port, or on its control channel's: the script says which port
// is taken and how to choose others, in plain words, and starts no wallet.
TEST(RunScriptLocal, ATakenPortIsToldInPlainWords) {
    namespace fs = std::filesystem;
    for (const int taken : {0, 1}) {
        SCOPED_TRACE(taken == 0 ? "the simulator's port" : "its control channel's");
        const StandInBuild made = makeStandInBuild("local-taken");
        LocalRun run;
        int held = 0;
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int port = zentara::test::fixedLoopbackPort(2);
            held = port + taken;
            const PortHolder other(held);
            ASSERT_TRUE(other.held());
            run = runLocal(made, port, "/dev/null");
            // Another test's program may have had the other port of the two first.
            if (run.errors.find(takenPortWords(port + 1 - taken)) == std::string::npos) break;
        }
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        EXPECT_EQ(run.errors.rfind(takenPortWords(held), 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find("ZENTARA_LOCAL_PORT=<port> scripts/run --local"), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(made.started)) << "no wallet without its server";
    }
}

}  // namespace
