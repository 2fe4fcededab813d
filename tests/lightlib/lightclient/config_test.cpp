/*
 * Checks how a server address is normalised, where each chain's files live on disk, and how a
 * configuration is filled from a light server. The folder tests build their configs from a chain
 * name alone and need no server, while create() runs against a simulated server and then against
 * scripted name lookups. The folder paths depend on XDG_DATA_HOME and HOME as they stand when a
 * call is made, so those tests change the process environment between calls.
 */
#include "lightlib/lightclient/config.h"

#include <gtest/gtest.h>
#include <netdb.h>
#include <stdlib.h>

#include <fstream>

#include "support/name_lookups.h"
#include "support/test_env.h"
#include "tools/sim/lightd/server.h"

namespace lightclient {
namespace {

TEST(LightClientConfig, ServerAddressesAreNormalised) {
    struct Case {
        std::optional<std::string> in;
        std::optional<std::string> out;
    };
    const Case cases[] = {
        {"host:9067", "http://host:9067"},
        {"https://host", "https://host:443"},
        {"http://127.0.0.1:9067", "http://127.0.0.1:9067"},
        {"https://lite.example.org:443", "https://lite.example.org:443"},
        {"lite.example.org", "http://lite.example.org:443"},
        {"https://[::1]", "https://[::1]:443"},
        {"https://[::1]:9067", "https://[::1]:9067"},
        {std::nullopt, std::string(kDefaultServer)},
        // No host: refused, not an abort.
        {"https://", std::nullopt},
        {"", std::nullopt},
        {"http://:9067", std::nullopt},
        {"httpfoo", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server_uri(c.in), c.out) << c.in.value_or("<none>");
    }
}

class ConfigFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs again before each test of the fixture, so a test may unset XDG_DATA_HOME or point
        // it elsewhere without upsetting the next one.
        home_ = zentara::test::makeTempDir("xdg");
        ::setenv("XDG_DATA_HOME", home_.c_str(), 1);
    }
    std::filesystem::path home_;
};

TEST_F(ConfigFolders, EachChainHasItsFolderAndFiles) {
    const auto main = create_unconnected("main");
    EXPECT_EQ(main.anchor_offset, 4u);
    // The branch id stays empty because no server has been asked; create() fills it in from the
    // server's answer.
    EXPECT_TRUE(main.consensus_branch_id.empty());
    EXPECT_EQ(data_dir(main), home_ / "hollinzentaralite");
    EXPECT_EQ(wallet_path(main), home_ / "hollinzentaralite" / "hollinzentaralite-wallet.dat");
    EXPECT_EQ(log_path(main), home_ / "hollinzentaralite" / "hollinzentaralite-wallet.debug.log");
    EXPECT_EQ(wallet_companion(main, "dat.bak"), home_ / "hollinzentaralite" / "hollinzentaralite-wallet.dat.bak");

    const auto test = create_unconnected("test");
    EXPECT_EQ(wallet_path(test), home_ / "hollinzentaralite" / "testnet3" / "hollinzentaralite-wallet.dat");
    // The test never makes this folder itself: it appears as a side effect of the calls above.
    EXPECT_TRUE(std::filesystem::is_directory(home_ / "hollinzentaralite" / "testnet3"));
    EXPECT_EQ(test.wif_prefix(), std::vector<std::uint8_t>{0xEF});
    EXPECT_EQ(data_dir(create_unconnected("regtest")), home_ / "hollinzentaralite" / "regtest");
    // The folder exists by now but no wallet file was written, so the check must look for the
    // file, not the folder.
    EXPECT_FALSE(wallet_exists(main));
}

TEST_F(ConfigFolders, UnknownChainsAndMissingFoldersStopWithTheirTexts) {
    try {
        data_dir(create_unconnected("beta"));
        FAIL();
    } catch (const ConfigError& e) {
        EXPECT_STREQ(e.what(), "Unknown chain beta");
    }
    ::unsetenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may not survive changes to the
    // environment. HOME must be set when the test starts.
    const std::string home = ::getenv("HOME");
    ::unsetenv("HOME");
    try {
        data_dir(create_unconnected("main"));
        // FAIL would return from the test at once and leave HOME unset for the tests that follow;
        // ADD_FAILURE records the failure and carries on to the restore below.
        ADD_FAILURE();
    } catch (const ConfigError& e) {
        EXPECT_STREQ(e.what(), "Couldn't determine app data directory!");
    }
    ::setenv("HOME", home.c_str(), 1);
    // A plain file standing where the data folder should be makes creating a folder under it fail
    // even for root, which a permission bit would not.
    const auto file = home_ / "plain-file";
    { std::ofstream(file) << "x"; }
    ::setenv("XDG_DATA_HOME", file.c_str(), 1);
    try {
        data_dir(create_unconnected("main"));
        ADD_FAILURE();
    } catch (const ConfigError& e) {
        EXPECT_STREQ(e.what(), "Couldn't create zcash directory!");
    }
}

TEST(LightClientConfigCreate, TakesTheChainFromTheServerOrReportsWhyNot) {
    zentara::sim::lightd::LightServer server;
    auto created = create(server.uri(), false);
    // The streamed std::get is evaluated only when the assertion fails, so it cannot throw while
    // the config is held.
    ASSERT_TRUE(std::holds_alternative<ConnectedConfig>(created)) << std::get<std::string>(created);
    const auto& connected = std::get<ConnectedConfig>(created);
    EXPECT_EQ(connected.config.chain_name, "main");
    EXPECT_EQ(connected.config.sapling_activation_height, 100u);
    EXPECT_EQ(connected.config.consensus_branch_id, "76b809bb");
    EXPECT_EQ(connected.config.server, server.uri());
    EXPECT_EQ(connected.latest_block_height, 120u);

    // No such host, no name server, a name server that fails: one text for the user to act on.
    const std::size_t asked = zentara::test::namesLookedUpOffThisComputer().size();
    for (const int answer : {EAI_NONAME, EAI_AGAIN, EAI_FAIL, EAI_NODATA}) {
        zentara::test::refuseNamesOffThisComputerWith(answer);
        auto unresolved = create("http://no-such-host.invalid:9067", false);
        ASSERT_TRUE(std::holds_alternative<std::string>(unresolved)) << gai_strerror(answer);
        EXPECT_EQ(std::get<std::string>(unresolved), "Couldn't resolve server!") << gai_strerror(answer);
    }
    zentara::test::refuseNamesOffThisComputerWith(EAI_NONAME);
    // Four answers must mean four new lookups. Had a result been remembered from one round to the
    // next, the total would fall short of asked + 4.
    EXPECT_EQ(zentara::test::namesLookedUpOffThisComputer().size(), asked + 4) << "every answer came from the lookup";
}

TEST(LightClientConfigCreate, InitialStateComesFromTheChainsCheckpoints) {
    auto config = create_unconnected("main");
    // The checkpoint's own height counts: 10000 finds it, while 9999, one block lower, has nothing
    // to start from.
    EXPECT_FALSE(initial_state(config, 9999));
    const auto state = initial_state(config, 10000);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->block_hash, "0000f32ac2bd4581ef4b651f72b27d92dfca04d4dc721c505214f113e209b10e");
}

}  // namespace
}  // namespace lightclient
