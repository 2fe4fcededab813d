// The profile scripts/run --local writes, read back by the program's own settings and
// server selection.

#include <gtest/gtest.h>

#include "data/settings.h"
#include "support/test_env.h"
#include "tools/sim/lightd/local_profile.h"
#include "wallet/lite_connection_config.h"

namespace zentara::sim::lightd {
namespace {

TEST(LocalProfile, SimulatorFirstStickyAndBuiltInsDisabled) {
    const auto file = (test::makeTempDir("profile") / "VantorMorvelLite" / "settings.json").string();
    // The call answers with an error text, so an empty string means success. The test never
    // creates the VantorMorvelLite folder itself.
    ASSERT_EQ(write_local_profile(file, "http://127.0.0.1:19067"), "");

    Settings settings;
    ASSERT_TRUE(settings.loadFrom(file));
    const auto config = wallet::liteConnectionConfigFromSettings(settings);
    // Fatal on a mismatch, since the checks below index into this list.
    ASSERT_EQ(config.servers.size(), 9u);
    EXPECT_EQ(config.servers[0].url, "http://127.0.0.1:19067");
    EXPECT_EQ(config.servers[0].label, "Local simulator");
    EXPECT_TRUE(config.servers[0].enabled);
    // The program wrote the label: it says so, so the label is shown in the user's language, and
    // only there.
    EXPECT_EQ(settings.lite_wallet.servers[0].label_key, "lite_net_local_server");
    // Starts at 1 because entry 0 is the simulator, the one entry that carries a key. This reads
    // the stored settings, not the config derived from them.
    for (std::size_t i = 1; i < settings.lite_wallet.servers.size(); ++i) {
        EXPECT_EQ(settings.lite_wallet.servers[i].label_key, "") << settings.lite_wallet.servers[i].url;
    }
    const auto builtIn = wallet::defaultLiteServers();
    // The built-in servers keep their own order, moved down one place by the simulator: builtIn[0]
    // is expected at config.servers[1].
    for (std::size_t i = 0; i < builtIn.size(); ++i) {
        EXPECT_EQ(config.servers[i + 1].url, builtIn[i].url);
        EXPECT_FALSE(config.servers[i + 1].enabled) << builtIn[i].url;
    }
    const auto chosen = wallet::selectLiteServer(config);
    ASSERT_TRUE(chosen.ok);
    EXPECT_EQ(chosen.server.url, "http://127.0.0.1:19067");
    EXPECT_EQ(chosen.server.label, "Local simulator");
    EXPECT_FALSE(chosen.custom);
    EXPECT_EQ(config.chainName, "main");
    // The outside fetches a setting can turn off are off.
    EXPECT_FALSE(settings.fetch_prices);
    EXPECT_EQ(settings.pool_select_mode, 0);
}

TEST(LocalProfile, KeepsOtherSettingsAndFollowsANewPort) {
    const auto file = (test::makeTempDir("again") / "settings.json").string();
    {
        // The theme and the wizard flag must survive the profile; the other three values are set
        // so that the profile has to override them. The selection mode has no check of its own: it
        // shows only in which server is selected at the end.
        Settings earlier;
        earlier.theme = "light";
        earlier.wizard_completed = true;
        earlier.lite_wallet.server_selection_mode = 1;
        earlier.fetch_prices = true;
        earlier.pool_select_mode = 1;
        ASSERT_TRUE(earlier.saveTo(file));
    }
    ASSERT_EQ(write_local_profile(file, "http://127.0.0.1:19067"), "");
    // A second write to the same file replaces the simulator's entry; adding another would make
    // the count below 10 instead of 9.
    ASSERT_EQ(write_local_profile(file, "http://127.0.0.1:20001"), "");
    Settings settings;
    ASSERT_TRUE(settings.loadFrom(file));
    EXPECT_EQ(settings.theme, "light");
    EXPECT_TRUE(settings.wizard_completed);
    const auto config = wallet::liteConnectionConfigFromSettings(settings);
    EXPECT_EQ(config.servers.size(), 9u) << "the old port is not left behind";
    EXPECT_EQ(wallet::selectLiteServer(config).server.url, "http://127.0.0.1:20001");
    EXPECT_FALSE(settings.fetch_prices) << "a profile made before turns its outside fetches off too";
    EXPECT_EQ(settings.pool_select_mode, 0);
}

TEST(LocalProfile, RefusesAServerTheProgramWouldRefuse) {
    const auto file = test::makeTempDir("refused") / "settings.json";
    EXPECT_NE(write_local_profile(file.string(), "http://example.org:9067"), "");
    // The folder is new, so a file here could only come from the refused call: a refusal must
    // leave nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace zentara::sim::lightd
