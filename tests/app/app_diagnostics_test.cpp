// The diagnostics report the settings page copies for support requests.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app_context.h"
#include "data/settings.h"
#include "i18n/i18n.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara {
namespace {

// getline drops the line ends and yields no empty line after a final one: "a\nb\n" gives two
// entries. The line counts and fixed indexes in the tests rely on this.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

using DiagnosticsTest = test::ImGuiContextTest;

// The profile's light mode: off gives the node back-end's report.
void setLightMode(const char* rollout) {
    Settings settings;
    // Loading first keeps the other settings of the profile when the file is written back. The
    // helper has to run before App::init() for the new App to start in the chosen mode.
    settings.load();
    settings.lite_wallet.rollout_override = rollout;
    ASSERT_TRUE(settings.save());
}
void turnLightModeOff() { setLightMode("force_off"); }

// Compares the whole report of an App that has connected to nothing and has no wallet file, so an
// added, lost or moved line shows up here. The indexes used in the later node test follow from
// this order: 4 is the connection, 7 the file, 8 the encryption and 9 the sync.
TEST_F(DiagnosticsTest, AFreshAppReportsThirteenLines) {
    turnLightModeOff();
    App app;
    ASSERT_TRUE(app.init());
    ASSERT_FALSE(app.lightMode());
    const std::string report = app.buildDiagnosticsReport();
    // Has to be fatal, because back() on an empty string below would be undefined.
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), '\n');
    const std::vector<std::string> got = lines(report);
    const std::string folder = util::getConfigDir();
    // The data folder comes with its separator at the end and the config folder without one, which
    // is why the log paths add a "/" and this one does not. The last check of the test looks for a
    // doubled separator.
    const std::string wallet = util::getDataDir() + "wallet.dat";
    const std::vector<std::string> expected = {
        "=== VantorMorvel diagnostics ===",
        "version: 1.1.1",
        "variant: Lite",
        "platform: linux",
        "connected: no",
        "status: No wallet open",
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
    // Reached only when no ASSERT has failed, since a fatal failure leaves the test at once and
    // skips this call.
    app.shutdownSync();
}

// The file notices of the run are told in the user's words; the report carries the light
// library's own, one line each, before the log folder.
TEST_F(DiagnosticsTest, TheFileNoticesCarryTheLibrarysWords) {
    turnLightModeOff();
    App app;
    ASSERT_TRUE(app.init());
    wallet::LiteWalletFileEvents events;
    // Only this one event is filled in, and the expected tail accordingly holds one notice for it,
    // followed by the one posted on its own.
    events.backupError = "Is a directory (os error 21)";
    for (FileNotice& notice : liteWalletFileNotices(events)) app.postFileNotice(std::move(notice));
    app.postFileNotice(chainViewNotice("Error: 18: bad-txns-sapling-spend-description-invalid"));
    const std::vector<std::string> got = lines(app.buildDiagnosticsReport());
    const std::string folder = util::getConfigDir();
    // Guards the iterator arithmetic below: with fewer than five lines, end() - 5 would lie before
    // the start of the vector.
    ASSERT_GE(got.size(), 5u);
    const std::vector<std::string> tail(got.end() - 5, got.end());
    // The notices keep the order in which they were posted and show the library's raw words.
    EXPECT_EQ(tail, (std::vector<std::string>{"file notice: Is a directory (os error 21)",
                                              "file notice: Error: 18: bad-txns-sapling-spend-description-invalid",
                                              "log folder: " + folder, "  " + folder + "/zentara-debug.log",
                                              "  " + folder + "/zentara-crash.log"}));
    app.shutdownSync();
}

TEST_F(DiagnosticsTest, WalletFileEncryptionAndSyncAsTheyStand) {
    turnLightModeOff();
    App app;
    ASSERT_TRUE(app.init());
    ASSERT_FALSE(app.lightMode());
    // The size is chosen to be recognisable: the 1234 bytes written here must come back in the
    // path line.
    test::writeFile(util::getDataDir() + "wallet.dat", std::string(1234, 'w'));
    WalletState& state = app.state();
    // The flags are set by hand, without a node, and the report is built from them as they stand
    // at the moment of the call.
    state.connected = true;
    state.encryptionKnown = true;
    state.encrypted = true;
    state.locked = false;
    state.blocks = 10;
    state.headers = 20;
    state.syncing = true;
    state.warmingUp = true;
    const std::vector<std::string> got = lines(app.buildDiagnosticsReport());
    // Still thirteen, as for a fresh App: the state changes the text of lines but adds none, so
    // the indexes below hold.
    ASSERT_EQ(got.size(), 13u);
    // A node still warming up is what the status bar says of it, not yet connected.
    EXPECT_EQ(got[4], "connected: no");
    EXPECT_EQ(got[5], "status: Warming up...");
    EXPECT_EQ(got[7], "  path: " + util::getDataDir() + "wallet.dat  [present, 1234 bytes]");
    EXPECT_EQ(got[8], "encryption: encrypted, unlocked");
    EXPECT_EQ(got[9], "sync: block 10 / 20  (syncing)  (warming up)");
    state.locked = true;
    EXPECT_EQ(lines(app.buildDiagnosticsReport())[8], "encryption: encrypted, locked");
    // locked is still true from the step before. An unencrypted wallet has no lock to report, so
    // that flag must not show.
    state.encrypted = false;
    EXPECT_EQ(lines(app.buildDiagnosticsReport())[8], "encryption: unencrypted");
    app.shutdownSync();
}

// The light edition names its own wallet file, its server and the chain tip that server
// reports; nothing of the node's wallet.dat or header count.
TEST_F(DiagnosticsTest, TheLightEditionReportsItsWalletFileServerAndTip) {
    setLightMode("auto");
    App app;
    ASSERT_TRUE(app.init());
    ASSERT_TRUE(app.lightMode());
    const std::string file = util::getLiteWalletDir() + "hollinzentaralite-wallet.dat";
    const std::string folder = util::getConfigDir();
    // Fifteen lines here against thirteen for the node: the server and the chain each add one.
    // That moves the encryption to index 10 and the sync to index 11.
    const std::vector<std::string> fresh = {
        "=== VantorMorvel diagnostics ===",
        "version: 1.1.1",
        "variant: Lite",
        "platform: linux",
        "connected: no",
        "status: No wallet open",
        "light wallet: not open",
        "  file: " + file + "  [not there]",
        "light server: (none yet)",
        "chain: main",
        "encryption: unknown",
        "sync: block 0, the server's chain tip not known yet",
        "log folder: " + folder,
        "  " + folder + "/zentara-debug.log",
        "  " + folder + "/zentara-crash.log",
    };
    EXPECT_EQ(lines(app.buildDiagnosticsReport()), fresh);
    // The light wallet's own file name also ends in "wallet.dat", so the search includes the mark
    // that the node's line uses; the light line says "[not there]" instead.
    EXPECT_EQ(app.buildDiagnosticsReport().find("wallet.dat  [MISSING]"), std::string::npos);

    test::writeFile(file, std::string(4321, 'w'));
    WalletState& state = app.state();
    state.connected = true;
    state.encryptionKnown = true;
    state.encrypted = false;
    state.blocks = 120;
    // The total comes from longestChain and not from headers, which stays unset here. With 120
    // blocks the line reads "block 120 of 263".
    state.longestChain = 263;
    state.syncing = true;
    const std::vector<std::string> syncing = lines(app.buildDiagnosticsReport());
    ASSERT_EQ(syncing.size(), fresh.size());
    EXPECT_EQ(syncing[4], "connected: yes");
    EXPECT_EQ(syncing[7], "  file: " + file + "  [present, 4321 bytes]");
    EXPECT_EQ(syncing[10], "encryption: unencrypted");
    EXPECT_EQ(syncing[11], "sync: block 120 of 263 (the server's chain tip)  (syncing)");
    state.blocks = 263;
    // At the tip the "(syncing)" suffix goes away with the flag, and nothing else in the line
    // changes.
    state.syncing = false;
    EXPECT_EQ(lines(app.buildDiagnosticsReport())[11], "sync: block 263 of 263 (the server's chain tip)");
    app.shutdownSync();
}

// The connection as the status bar tells it: a wallet whose light server stopped answering is
// not connected, whatever the last refresh left in the flags and the status text.
TEST_F(DiagnosticsTest, TheConnectionIsReportedAsTheStatusBarTellsIt) {
    setLightMode("auto");
    App app;
    ASSERT_TRUE(app.init());
    WalletState& state = app.state();
    state.connected = true;
    // Both flags are set at once on purpose: connecting outranks connected, and the warm-up text
    // then becomes the status.
    state.connecting = true;
    state.warmupText = tr("lite_server_not_answering");
    std::vector<std::string> got = lines(app.buildDiagnosticsReport());
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(got[4], "connected: no");
    EXPECT_EQ(got[5], "status: Light server not answering");
    // With connecting off and the text cleared, the connected flag, left untouched, decides again.
    state.connecting = false;
    state.warmupText.clear();
    got = lines(app.buildDiagnosticsReport());
    EXPECT_EQ(got[4], "connected: yes");
    EXPECT_EQ(got[5], "status: Connected");
    app.shutdownSync();
}

}  // namespace
}  // namespace zentara
