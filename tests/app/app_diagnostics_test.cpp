// The diagnostics report the settings page copies for support requests.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app_context.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

using DiagnosticsTest = test::ImGuiContextTest;

TEST_F(DiagnosticsTest, AFreshAppReportsThirteenLines) {
    App app;
    ASSERT_TRUE(app.init());
    const std::string report = app.buildDiagnosticsReport();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), '\n');
    const std::vector<std::string> got = lines(report);
    const std::string folder = util::getConfigDir();
    const std::string wallet = util::getDataDir() + "wallet.dat";
    const std::vector<std::string> expected = {
        "=== VantorMorvel diagnostics ===",
        "version: 1.1.1",
        "variant: Lite",
        "platform: linux",
        "connected: no",
        "status: Disconnected",
        "active wallet: wallet.dat",
        "  path: " + wallet + "  [MISSING]",
        "encryption: unknown",
        "sync: block 0 / 0",
        "log folder: " + folder,
        "  " + folder + "/zentara-debug.log",
        "  " + folder + "/zentara-crash.log",
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(wallet.find("//"), std::string::npos);
    app.shutdownSync();
}

TEST_F(DiagnosticsTest, WalletFileEncryptionAndSyncAsTheyStand) {
    App app;
    ASSERT_TRUE(app.init());
    test::writeFile(util::getDataDir() + "wallet.dat", std::string(1234, 'w'));
    WalletState& state = app.state();
    state.connected = true;
    state.encryptionKnown = true;
    state.encrypted = true;
    state.locked = false;
    state.blocks = 10;
    state.headers = 20;
    state.syncing = true;
    state.warmingUp = true;
    const std::vector<std::string> got = lines(app.buildDiagnosticsReport());
    ASSERT_EQ(got.size(), 13u);
    EXPECT_EQ(got[4], "connected: yes");
    EXPECT_EQ(got[7], "  path: " + util::getDataDir() + "wallet.dat  [present, 1234 bytes]");
    EXPECT_EQ(got[8], "encryption: encrypted, unlocked");
    EXPECT_EQ(got[9], "sync: block 10 / 20  (syncing)  (warming up)");
    state.locked = true;
    EXPECT_EQ(lines(app.buildDiagnosticsReport())[8], "encryption: encrypted, locked");
    state.encrypted = false;
    EXPECT_EQ(lines(app.buildDiagnosticsReport())[8], "encryption: unencrypted");
    app.shutdownSync();
}

}  // namespace
}  // namespace zentara
