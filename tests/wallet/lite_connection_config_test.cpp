/*
 * Tests which server URLs are acceptable, which count as this computer, and how one server is
 * chosen from a configuration. A request's own URL comes first; otherwise the selection mode picks
 * from the entries that are both enabled and allowed, with the sticky mode also accepting a
 * preferred URL from outside the list. The last test covers the step before that, turning stored
 * settings into the configuration.
 */
#include "wallet/lite_connection_config.h"

#include <gtest/gtest.h>

#include "data/settings.h"

namespace zentara::wallet {
namespace {

TEST(LiteServerUrl, PlainHttpOnlyForThisComputer) {
    const char* allowed[] = {
        "https://x", "  https://lite.example:443  ", "http://localhost:9067/", "http://127.0.0.1",
        "http://user:pw@127.0.0.1:9067", "http://[::1]:9067", "http://localhost?x", "https://",
    };
    for (const char* url : allowed) EXPECT_TRUE(isAllowedLiteServerUrl(url)) << url;
    const char* refused[] = {
        "HTTPS://host", "http://127.0.0.1.5", "http://127.1", "http://128.0.0.1", "http://127.0.0.256",
        "http://127.0.0.01x", "http://[::2]", "http://[::1", "http://example", "ftp://host", "http://", "",
        "http://evil.example@", "http://127.0.0.1@evil.example",
    };
    for (const char* url : refused) EXPECT_FALSE(isAllowedLiteServerUrl(url)) << url;
}

// Proofs made with this build's own parameters are accepted only by a server on this computer.
TEST(LiteServerUrl, LoopbackServersAreThoseOnThisComputerWhateverTheScheme) {
    const char* loopback[] = {
        "http://127.0.0.1:9067", "https://127.0.0.1:9067", " https://localhost ", "http://[::1]:443/path",
        "https://127.255.0.9", "https://user@127.0.0.1:1",
    };
    for (const char* url : loopback) EXPECT_TRUE(isLoopbackLiteServerUrl(url)) << url;
    const char* elsewhere[] = {
        "https://lite.zentara.org:9067", "https://128.0.0.1", "https://127.0.0.1.example", "https://[::2]",
        "https://127.0.0.1@evil.example", "grpc://127.0.0.1", "", "https://",
    };
    for (const char* url : elsewhere) EXPECT_FALSE(isLoopbackLiteServerUrl(url)) << url;
}

TEST(LiteServerUrl, OnlyARemoteServerWithThisBuildsOwnParametersNeedsThePublishedOnes) {
    struct Case {
        const char* server;
        bool publishedInUse;
        bool needed;
    };
    // The answer is true only for a remote server while the published parameters are not in use. A
    // blank server needs nothing, although it is not loopback either.
    const Case cases[] = {
        {"https://lite.zentara.org:9067", false, true}, {"https://lite.zentara.org:9067", true, false},
        {"http://127.0.0.1:19067", false, false},       {"https://localhost:9067", false, false},
        {"", false, false},                              {"  ", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sendNeedsPublishedParameters(c.server, c.publishedInUse), c.needed) << c.server << " " << c.publishedInUse;
    }
}

TEST(LiteServerUrl, BuiltInServersAreEightHttpsEntries) {
    const auto servers = defaultLiteServers();
    ASSERT_EQ(servers.size(), 8u);
    EXPECT_EQ(servers[0].label, "Zentara Lite");
    EXPECT_EQ(servers[7].label, "Zentara Lite 7");
    for (const auto& s : servers) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(s.url.rfind("https://", 0), 0u);
        EXPECT_TRUE(isDefaultLiteServer(" " + s.url + " "));
    }
    EXPECT_FALSE(isDefaultLiteServer("https://other.example"));
}

LiteConnectionConfig threeServers(LiteServerSelectionMode mode, std::string preferred, std::uint64_t seed = 0) {
    LiteConnectionConfig config;
    // Two of the five entries are unusable: one is disabled and one is plain http to a remote
    // host. That leaves A, B and C at indexes 0, 3 and 4.
    config.servers = {{"https://a.example", "A", true},
                      {"https://off.example", "Off", false},
                      {"http://remote.example", "Refused", true},
                      {"https://b.example", "B", true},
                      {"https://c.example", "C", true}};
    config.selectionMode = mode;
    config.preferredUrl = std::move(preferred);
    config.randomSelectionSeed = seed;
    return config;
}

TEST(LiteServerSelection, StickyPrefersTheListedEntryElseACustomUrl) {
    auto s = selectLiteServer(threeServers(LiteServerSelectionMode::Sticky, "https://b.example"));
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.server.label, "B");
    // The index counts the full list, unusable entries included, so B is 3 and not 1.
    EXPECT_EQ(s.index, 3u);
    EXPECT_FALSE(s.custom);

    // A preferred URL whose entry is disabled is treated like one not listed at all: it is used as
    // a custom server. The index is then 0 without pointing to an entry, so custom has to be
    // checked first.
    for (const char* preferred : {"https://elsewhere.example", "https://off.example"}) {
        s = selectLiteServer(threeServers(LiteServerSelectionMode::Sticky, preferred));
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.server.label, "Custom");
        EXPECT_EQ(s.server.url, preferred);
        EXPECT_TRUE(s.custom);
        EXPECT_EQ(s.index, 0u);
    }
    s = selectLiteServer(threeServers(LiteServerSelectionMode::Sticky, ""));
    EXPECT_EQ(s.server.label, "A");
}

// A server named by the request is taken as it is, when allowed, whatever the list says; a
// request naming none falls back on the list.
TEST(LiteServerSelection, ARequestedServerComesBeforeTheList) {
    const auto config = threeServers(LiteServerSelectionMode::Sticky, "https://b.example");
    auto s = selectRequestedLiteServer(config, "  https://asked.example  ", "refused");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.server.url, "https://asked.example");
    EXPECT_EQ(s.server.label, "Request");
    EXPECT_TRUE(s.custom);
    EXPECT_EQ(s.index, 0u);

    // Blanks alone count as no request, so the sticky preference B applies.
    s = selectRequestedLiteServer(config, " \t", "refused");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.server.label, "B");

    // A refused request does not fall back on the list, although it holds usable servers. The
    // error is the text the caller passed in.
    s = selectRequestedLiteServer(config, "http://remote.example", "refused");
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error, "refused");
}

TEST(LiteServerSelection, RandomCountsUsableCandidatesOnly) {
    struct Case {
        std::uint64_t seed;
        const char* label;
    };
    // The seed is taken modulo the 3 usable servers: 7 gives 1, which is B, and 8 gives 2, which
    // is C. The largest 64-bit value is divisible by 3 and gives A. The preferred URL has no say
    // in this mode.
    for (const Case c : {Case{0, "A"}, Case{7, "B"}, Case{8, "C"}, Case{~0ULL, "A"}}) {
        const auto s = selectLiteServer(threeServers(LiteServerSelectionMode::Random, "https://c.example", c.seed));
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.server.label, c.label) << c.seed;
    }
}

TEST(LiteServerSelection, NothingUsableIsAnError) {
    LiteConnectionConfig config;
    config.servers = {{"https://a.example", "A", false}, {"http://remote.example", "R", true}};
    for (auto mode : {LiteServerSelectionMode::Random, LiteServerSelectionMode::Sticky}) {
        config.selectionMode = mode;
        // An allowed URL here would be taken as a custom server in sticky mode, so the failure
        // needs one that is refused.
        config.preferredUrl = "ftp://x";
        const auto s = selectLiteServer(config);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.error, "no usable lite servers are configured");
    }
}

TEST(LiteConnectionConfigFromSettings, TrimsAndDefaults) {
    Settings settings;
    // The URL is trimmed but the label keeps its blank. A disabled entry stays in the
    // configuration, because it is filtered only at selection.
    settings.lite_wallet.servers = {{"  https://a.example ", "Label kept ", false}};
    settings.lite_wallet.server_selection_mode = 1;
    settings.lite_wallet.sticky_server_url = "   ";
    settings.lite_wallet.chain_name = "   ";
    settings.lite_wallet.random_selection_seed = 42;
    const auto config = liteConnectionConfigFromSettings(settings);
    ASSERT_EQ(config.servers.size(), 1u);
    EXPECT_EQ(config.servers[0].url, "https://a.example");
    EXPECT_EQ(config.servers[0].label, "Label kept ");
    EXPECT_FALSE(config.servers[0].enabled);
    EXPECT_EQ(config.selectionMode, LiteServerSelectionMode::Random);
    // A blank sticky URL becomes empty and no default is put in its place, while a blank chain
    // name becomes "main".
    EXPECT_EQ(config.preferredUrl, "");
    EXPECT_EQ(config.chainName, "main");
    EXPECT_EQ(config.randomSelectionSeed, 42u);

    const auto defaults = liteConnectionConfigFromSettings(Settings{});
    EXPECT_EQ(defaults.servers.size(), 8u);
    EXPECT_EQ(defaults.preferredUrl, defaultLiteServers().front().url);
}

}  // namespace
}  // namespace zentara::wallet
