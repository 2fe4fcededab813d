#include "services/this_computer.h"

#include <vector>

#include <gtest/gtest.h>

#include "data/settings.h"

namespace zentara::services {
namespace {

// Local mode is a light wallet that reaches only servers on this computer: the sticky one, or
// every enabled one when it picks at random.
TEST(StaysOnThisComputerTest, OnlyALightWalletWhoseServersAllRunHere) {
    struct Case {
        const char* what;
        bool lightMode;
        int selection;  // 0 sticky, 1 random
        const char* sticky;
        std::vector<Settings::LiteServer> servers;
        bool stays;
    };
    const Settings::LiteServer local{"http://127.0.0.1:19067", "Local simulator", true};
    const Settings::LiteServer localTls{"https://localhost:9067", "Own server", true};
    const Settings::LiteServer remote{"https://lite.zentara.org:443", "Zentara Lite", true};
    Settings::LiteServer remoteOff = remote;
    remoteOff.enabled = false;
    Settings::LiteServer localOff = local;
    localOff.enabled = false;
    const Case cases[] = {
        {"scripts/run --local's profile", true, 0, "http://127.0.0.1:19067", {local, remoteOff}, true},
        {"a server of the user's own over TLS", true, 0, "https://localhost:9067", {localTls}, true},
        {"sticky on a public server among local ones", true, 0, "https://lite.zentara.org:443", {local, remote}, false},
        {"the default servers", true, 0, "https://lite.zentara.org:443", {remote}, false},
        {"random among local servers only", true, 1, "", {local, localTls, remoteOff}, true},
        {"random with a public server", true, 1, "http://127.0.0.1:19067", {local, remote}, false},
        {"random with every server disabled", true, 1, "", {localOff, remoteOff}, false},
        {"a node wallet with a local sticky server left in its settings", false, 0, "http://127.0.0.1:19067",
         {local}, false},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.lite_wallet.server_selection_mode = c.selection;
        settings.lite_wallet.sticky_server_url = c.sticky;
        settings.lite_wallet.servers = c.servers;
        EXPECT_EQ(StaysOnThisComputer(&settings, c.lightMode), c.stays) << c.what;
    }
    EXPECT_FALSE(StaysOnThisComputer(nullptr, true)) << "no settings yet";
}

TEST(ExplorerLinkTest, OfferedOnlyWhereAnExplorerKnowsTheChain) {
    struct Case {
        const char* what;
        const char* explorer;
        bool lightMode;
        int selection;  // 0 sticky, 1 random
        const char* sticky;
        std::vector<Settings::LiteServer> servers;
        const char* unavailableKey;
    };
    const Settings::LiteServer local{"http://127.0.0.1:19067", "Local simulator", true};
    const Settings::LiteServer remote{"https://lite.zentara.org:443", "Zentara Lite", true};
    Settings::LiteServer remoteOff = remote;
    remoteOff.enabled = false;
    const Case cases[] = {
        {"a node wallet", "https://explorer.example/address/", false, 0, "http://127.0.0.1:19067", {}, nullptr},
        {"a light wallet on a public server", "https://explorer.example/address/", true, 0,
         "https://lite.zentara.org:443", {remote}, nullptr},
        {"the local simulator", "https://explorer.example/address/", true, 0, "http://127.0.0.1:19067",
         {local, remoteOff}, "explorer_local_chain"},
        {"random among local servers only", "https://explorer.example/address/", true, 1, "", {local, remoteOff},
         "explorer_local_chain"},
        {"random with a public server", "https://explorer.example/address/", true, 1, "", {local, remote}, nullptr},
        {"an explorer on this computer knows the local chain", "http://localhost:3001/address/", true, 0,
         "http://127.0.0.1:19067", {local}, nullptr},
        {"no explorer set", "  ", false, 0, "", {}, "settings_configure_explorer"},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.lite_wallet.server_selection_mode = c.selection;
        settings.lite_wallet.sticky_server_url = c.sticky;
        settings.lite_wallet.servers = c.servers;
        const ExplorerLink link = ExplorerLinkFor(&settings, c.lightMode, c.explorer, "zs1abc");
        if (c.unavailableKey) {
            EXPECT_STREQ(link.unavailableKey, c.unavailableKey) << c.what;
            EXPECT_TRUE(link.url.empty()) << c.what;
        } else {
            EXPECT_EQ(link.unavailableKey, nullptr) << c.what;
            EXPECT_EQ(link.url, std::string(c.explorer) + "zs1abc") << c.what;
        }
    }
    EXPECT_STREQ(ExplorerLinkFor(nullptr, true, "https://explorer.example/tx/", "ab").unavailableKey,
                 "settings_configure_explorer");
}

}  // namespace
}  // namespace zentara::services
