/*
 * Checks when a link to a block explorer is offered and what it looks like. A table of cases
 * varies wallet mode, server choice and explorer address, and each result must be either a URL or
 * a key that says why there is none.
 */
#include "ui/pages/explorer_link.h"

#include <vector>

#include <gtest/gtest.h>

#include "data/settings.h"

namespace zentara::ui {
namespace {

TEST(ExplorerLinkTest, OfferedOnlyWhereAnExplorerKnowsTheChain) {
    struct Case {
        const char* what;
        const char* explorer;
        bool lightMode;
        int selection;  // 0 sticky, 1 random
        const char* sticky;
        std::vector<Settings::LiteServer> servers;
        // Null means that a link is expected.
        const char* unavailableKey;
    };
    const Settings::LiteServer local{"http://127.0.0.1:19067", "Local simulator", true};
    const Settings::LiteServer remote{"https://lite.zentara.org:443", "Zentara Lite", true};
    // The same public server switched off. In the random case it must not count, which leaves the
    // local one as the sole candidate.
    Settings::LiteServer remoteOff = remote;
    remoteOff.enabled = false;
    // The first case names a local server and still gets a link, because a node wallet does not
    // use the light server choice. An explorer address of blanks counts as none.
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
            // The identifier is appended as it is, so the explorer address has to bring its own
            // final slash.
            EXPECT_EQ(link.url, std::string(c.explorer) + "zs1abc") << c.what;
        }
    }
    // Without settings no link is offered, even though an explorer address is given.
    EXPECT_STREQ(ExplorerLinkFor(nullptr, true, "https://explorer.example/tx/", "ab").unavailableKey,
                 "settings_configure_explorer");
}

}  // namespace
}  // namespace zentara::ui
