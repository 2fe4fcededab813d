/*
 * Feeds whole, old, damaged and absent settings files to Settings::loadFrom and checks what the
 * object then holds. Texts are written to temporary folders or come from fixtures, and are judged
 * by four results: the returned bool, the loaded values, needs_resave, and what became of the file
 * on disk. JSON that parses as one object returns true even when single values are unusable, while
 * damage returns false and moves the file to a copy beside it. Log lines and store notices are
 * collected outside the Settings object, so tests that count them start a capture or empty the
 * notices before the load.
 */
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "data/store_notices.h"
#include "data/settings.h"
#include "support/test_env.h"
#include "util/paths.h"
#include "util/service_defaults.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;

class SettingsLoadTest : public ::testing::Test {
protected:
    // Without this, a settings.json left in the application folder could be found by load(), and
    // DefaultLoadUsesTheApplicationFolder needs that load to return false.
    void SetUp() override { fs::remove_all(util::getAppDataDir()); }

    // Writes `text` as a settings file in a fresh folder and returns its path.
    static std::string settingsFile(const std::string& text) {
        // Each text gets a folder of its own, so quarantined() on the parent path finds only
        // copies made from this one file.
        const fs::path file = test::makeTempDir("load") / "settings.json";
        test::writeFile(file, text);
        return file.string();
    }

    // Lists the copies a load has moved aside in `dir`. Directory order is unspecified, so callers
    // assert that there is exactly one before they use the first.
    static std::vector<fs::path> quarantined(const fs::path& dir) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir)) {
            // regex_match must cover the entire name: settings.json itself does not count, nor
            // does a copy whose suffix is not all digits.
            if (std::regex_match(entry.path().filename().string(), std::regex(R"(settings\.json\.corrupt-\d+)"))) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
};

TEST_F(SettingsLoadTest, MissingFileChangesNothing) {
    test::LogCapture log;
    Settings s;
    const std::string path = (test::makeTempDir("none") / "settings.json").string();
    EXPECT_FALSE(s.loadFrom(path));
    // The path is remembered although the load failed. A later save() takes no path and depends on
    // it, as the quarantine test below shows.
    EXPECT_EQ(s.path, path);
    EXPECT_FALSE(s.needs_resave);
    EXPECT_EQ(s.theme, "zentara");
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(SettingsLoadTest, DefaultLoadUsesTheApplicationFolder) {
    Settings s;
    EXPECT_FALSE(s.load());
    EXPECT_EQ(s.path, Settings::getDefaultPath());
    // SetUp removed this folder, so it has been created anew by the time of this check.
    EXPECT_TRUE(fs::is_directory(util::getAppDataDir()));
}

// None of the three texts holds a JSON value to take, so the load returns false, moves the file
// and leaves the defaults in force. An empty file and one with only a comment are treated like any
// other unreadable text.
TEST_F(SettingsLoadTest, NonJsonFileIsQuarantinedAndDefaultsStay) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not json", test::readFile(test::fixturePath("data/settings_not_json.txt"))},
        {"empty", ""},
        {"comment only", "// nothing here\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = settingsFile(c.text);
        // Started after the file is written, so the single message counted below belongs to the
        // load.
        test::LogCapture log;
        Settings s;
        EXPECT_FALSE(s.loadFrom(path));
        // An assert, because the first message is indexed two lines further on.
        ASSERT_EQ(log.messages().size(), 1u);
        EXPECT_TRUE(log.has("Failed to parse settings: "));
        EXPECT_NE(log.messages()[0].find("; quarantined corrupt settings to " + path + ".corrupt-"), std::string::npos);
        EXPECT_FALSE(fs::exists(path));
        const auto moved = quarantined(fs::path(path).parent_path());
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(test::readFile(moved[0]), c.text);
        EXPECT_EQ(s.theme, "zentara");
        EXPECT_EQ(s.auto_lock_timeout, 900);

        // The next save starts a complete new file at the same place.
        ASSERT_TRUE(s.save());
        Settings again;
        EXPECT_TRUE(again.loadFrom(path));
        // A file without a version would ask for a resave, so false here also shows that save()
        // wrote the current version.
        EXPECT_FALSE(again.needs_resave);
    }
}

TEST_F(SettingsLoadTest, MissingVersionAsksForAResave) {
    test::LogCapture log;
    Settings s;
    // Whitespace around the object is not trailing content: the newline before it and the CR, LF
    // and tab after it still give a successful load, unlike the extra words in the next test.
    EXPECT_TRUE(s.loadFrom(settingsFile("\n {\"theme\": \"dark\"} \r\n\t")));
    EXPECT_EQ(s.theme, "dark");
    EXPECT_TRUE(s.needs_resave);
    EXPECT_TRUE(log.has("Settings version (none) differs from wallet 1.1.1 \xE2\x80\x94 will re-save\n"));
}

// A damaged file is kept aside untouched; what it still holds is taken, and saved at once so the
// next start does not begin from the defaults.
TEST_F(SettingsLoadTest, TrailingBytesOrAnotherDocumentTypeIsADamagedFile) {
    // The text is a std::string rather than a C string because one case carries a NUL byte in its
    // middle.
    struct Case {
        std::string text;
        std::string theme;  // what the load leaves
    };
    // Only the first JSON value counts. With two objects the theme is "dark" from the first, never
    // "light"; with 42 in front of an object the first value is a number, so the object behind it
    // is not searched and the default theme stays.
    const Case cases[] = {
        {R"({"theme": "dark"} trailing words)", "dark"},
        {R"({"theme": "dark"}{"theme": "light"})", "dark"},
        {R"({"theme": "dark"})" + std::string(1, '\0') + R"({"theme": "light"})", "dark"},
        {"[1, 2, 3]", "zentara"},
        {"42 {\"theme\": \"dark\"}", "zentara"},
        {"true", "zentara"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = settingsFile(c.text);
        Settings s;
        // False means the file was damaged, not that nothing was read: the first three cases
        // return false and still deliver their theme.
        EXPECT_FALSE(s.loadFrom(path));
        EXPECT_EQ(s.theme, c.theme);
        EXPECT_TRUE(s.needs_resave);
        const auto moved = quarantined(fs::path(path).parent_path());
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(test::readFile(moved[0]), c.text);
    }
}

// The light server the user chose survives a damaged file only when it can be read whole;
// otherwise no server is used until the user chooses one (never the public ones by default).
TEST_F(SettingsLoadTest, ADamagedFileKeepsTheChosenLightServerOrUsesNone) {
    Settings chosen;
    chosen.language = "de";
    chosen.theme = "dark";
    auto& lite = chosen.lite_wallet;
    lite.servers = Settings::defaultLiteServers();
    // With the built-in servers switched off, the user's own node is the only enabled one, so a
    // kept list can be told from a replaced one.
    for (auto& server : lite.servers) server.enabled = false;
    lite.servers.insert(lite.servers.begin(), Settings::LiteServer{"https://node.example.org:9067", "My node", true});
    lite.sticky_server_url = "https://node.example.org:9067";
    const fs::path dir = test::makeTempDir("chosen");
    ASSERT_TRUE(chosen.saveTo((dir / "whole.json").string()));
    const std::string whole = test::readFile(dir / "whole.json");
    // Keeps the text before the first appearance of the quoted key. The key must be one the save
    // writes, since a search that finds nothing would return the whole text. The cases also rely
    // on the saved order: language, then lite_wallet, then low_spec_mode, then theme, which is why
    // each cut loses the theme.
    const auto cutAt = [&](const std::string& key) { return whole.substr(0, whole.find("\"" + key + "\"")); };
    // The length is given because the bytes begin with NUL; without it the string would come out
    // empty.
    const std::string garbage("\0\x01\xFF", 3);

    struct Case {
        const char* name;
        std::string text;
        bool serverKept;
        std::string language;
        std::string theme;
    };
    // The light-wallet group is taken whole or not at all. Cut at low_spec_mode, the group is
    // already closed and is kept; cut at sticky_server_url, it is still open and is dropped,
    // although the language before it is kept.
    const Case cases[] = {
        {"whole, then a NUL byte and more", whole + garbage + whole, true, "de", "dark"},
        {"cut after the light-wallet group", cutAt("low_spec_mode") + garbage, true, "de", "zentara"},
        {"cut inside the light-wallet group", cutAt("sticky_server_url") + garbage, false, "de", "zentara"},
        {"cut before the light-wallet group", cutAt("language") + garbage, false, Settings().language, "zentara"},
        {"not JSON at all", "settings" + garbage, false, Settings().language, "zentara"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taking the notices also empties them, so the one counted after the load cannot come from
        // an earlier case or test.
        data::takeStoreNotices();
        const std::string path = settingsFile(c.text);
        Settings s;
        EXPECT_FALSE(s.loadFrom(path));
        EXPECT_EQ(s.language, c.language);
        EXPECT_EQ(s.theme, c.theme);
        EXPECT_TRUE(s.needs_resave);
        EXPECT_TRUE(s.wizard_completed);  // a file existed: the damage does not bring back the first run
        if (c.serverKept) {
            ASSERT_EQ(s.lite_wallet.servers.size(), lite.servers.size());
            for (std::size_t i = 0; i < lite.servers.size(); ++i) {
                EXPECT_EQ(s.lite_wallet.servers[i].url, lite.servers[i].url);
                EXPECT_EQ(s.lite_wallet.servers[i].enabled, lite.servers[i].enabled);
            }
            EXPECT_EQ(s.lite_wallet.sticky_server_url, lite.sticky_server_url);
        } else {
            // A lost group does not leave an empty list: it has the default length, with each
            // entry disabled and no sticky server.
            EXPECT_EQ(s.lite_wallet.servers.size(), Settings::defaultLiteServers().size());
            for (const auto& server : s.lite_wallet.servers) EXPECT_FALSE(server.enabled) << server.url;
            EXPECT_EQ(s.lite_wallet.sticky_server_url, "");
        }
        const auto notices = data::takeStoreNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].kind, data::StoreKind::Settings);
        EXPECT_EQ(notices[0].event, data::StoreEvent::KeptAside);
        EXPECT_EQ(notices[0].path, path);
        // The notice reports the lost choice exactly when the fallback was used, including for
        // text that is not JSON.
        EXPECT_EQ(notices[0].serverChoiceLost, !c.serverKept);
        EXPECT_EQ(test::readFile(notices[0].keptCopy), c.text);

        // The same is read back from the kept copy, as the start-up does when an earlier read moved it.
        Settings again;
        // salvageFrom is given the name of the kept copy, so the real settings path is set on the
        // object first.
        again.path = path;
        // Unlike loadFrom, which returned false for all five texts, salvageFrom tells whether an
        // object could be read. The four texts that start with a brace give true, "settings" with
        // garbage gives false.
        EXPECT_EQ(again.salvageFrom(notices[0].keptCopy), c.text.front() == '{');
        EXPECT_EQ(again.language, s.language);
        EXPECT_EQ(again.lite_wallet.sticky_server_url, s.lite_wallet.sticky_server_url);
        // The first notice was taken above, so this one was posted by the salvage itself.
        EXPECT_EQ(data::takeStoreNotices().size(), 1u);
    }
}

TEST_F(SettingsLoadTest, LenientExampleIsClampedAndMigrated) {
    test::LogCapture log;
    Settings s;
    ASSERT_TRUE(s.loadFrom(test::fixturePath("data/settings_lenient.json").string()));

    EXPECT_TRUE(s.needs_resave);
    EXPECT_EQ(s.loaded_settings_version, "1.1.0");
    EXPECT_TRUE(log.has("Settings version 1.1.0 differs from wallet 1.1.1 \xE2\x80\x94 will re-save\n"));

    EXPECT_EQ(s.theme, "dark");
    EXPECT_FLOAT_EQ(s.chat_poll_rate_sec, 15.0f);
    EXPECT_FLOAT_EQ(s.console_zoom, 1.0f);
    EXPECT_FLOAT_EQ(s.font_scale, 1.5f);
    EXPECT_EQ(s.chat_bubble_accent, 0);
    EXPECT_EQ(s.time_format, 0);
    EXPECT_EQ(s.balance_layout, "dashboard");
    EXPECT_FLOAT_EQ(s.ui_opacity, 1.0f);
    EXPECT_EQ(s.pool_select_mode, 1);
    EXPECT_EQ(s.pool_url, std::string(util::defaults::kPoolUrl));
    EXPECT_EQ(s.mine_idle_delay, 30);

    // operator[] adds an address that is missing, so the count is checked before the lookups.
    ASSERT_EQ(s.address_meta.size(), 2u);
    EXPECT_EQ(s.address_meta["t1x"].order, -1);
    EXPECT_TRUE(s.address_meta["t1x"].label.empty());
    EXPECT_EQ(s.address_meta["zs1a"].label, "Main");
    EXPECT_EQ(s.address_meta["zs1a"].order, 1);

    ASSERT_EQ(s.blocked_chat_convs.size(), 2u);
    EXPECT_EQ(s.blocked_chat_convs[0].cid, "c1");
    EXPECT_EQ(s.blocked_chat_convs[0].name, "");
    EXPECT_EQ(s.blocked_chat_convs[1].name, "Bob");
    // Repeats are kept here, in contrast to hidden_addresses, which loads into a set.
    EXPECT_EQ(s.muted_chat_cids, (std::vector<std::string>{"m1", "m1"}));

    ASSERT_EQ(s.portfolio_entries.size(), 1u);
    EXPECT_EQ(s.portfolio_entries[0].label, "Cold");
    // This value is above 2147483647, the largest signed 32-bit number, so the colour has to be
    // read as unsigned.
    EXPECT_EQ(s.portfolio_entries[0].color, 4278190335u);
    EXPECT_TRUE(s.portfolio_entries[0].show_24h);
    EXPECT_EQ(s.portfolio_entries[0].manual_currency, "USD");
    EXPECT_EQ(s.portfolio_entries[0].grid_w, 8);

    const auto& lw = s.lite_wallet;
    EXPECT_EQ(lw.chain_name, "main");
    EXPECT_EQ(lw.server_selection_mode, 0);
    EXPECT_EQ(lw.random_selection_seed, 0u);
    EXPECT_EQ(lw.rollout_override, "auto");
    // Nine is the user's own server plus the eight built-in ones. Built-in 2 holds place 1, and
    // the other seven are added behind it.
    ASSERT_EQ(lw.servers.size(), 9u);
    EXPECT_EQ(lw.servers[0].url, "https://my.own.server:443");
    EXPECT_FALSE(lw.servers[0].enabled);
    EXPECT_EQ(lw.servers[1].url, util::defaults::kLiteServers[2].url);
    EXPECT_TRUE(lw.servers[1].enabled);
    // Index 2 is left out because that server already stands at place 1; a built-in server is not
    // added twice.
    const std::size_t builtInOrder[] = {0, 1, 3, 4, 5, 6, 7};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(lw.servers[2 + i].url, util::defaults::kLiteServers[builtInOrder[i]].url);
    }
}

TEST_F(SettingsLoadTest, OneWrongTypeKeepsEveryOtherValue) {
    test::LogCapture log;
    Settings s;
    // The fixture is copied to a temporary folder first, so a load that moved the file aside would
    // not take the fixture with it.
    const std::string path = settingsFile(test::readFile(test::fixturePath("data/settings_one_bad_type.json")));
    ASSERT_TRUE(s.loadFrom(path));

    EXPECT_TRUE(fs::exists(path));  // JSON after all: not quarantined
    EXPECT_TRUE(quarantined(fs::path(path).parent_path()).empty());
    EXPECT_TRUE(log.has("Settings: ui_opacity has a value of the wrong type"));
    // A value of the wrong type falls back to that key's default, here 0.5, and is named in the
    // log.
    EXPECT_FLOAT_EQ(s.ui_opacity, 0.5f);
    EXPECT_EQ(s.active_wallet_file, "savings.dat");
    EXPECT_TRUE(s.pin_enabled);
    EXPECT_TRUE(s.seed_migration_pending);
    EXPECT_EQ(s.seed_migration_dest, "seed.dat");
    EXPECT_EQ(s.window_width, 1600);
    EXPECT_EQ(s.window_height, 900);
    // An unusable value alone does not ask for a resave.
    EXPECT_FALSE(s.needs_resave);

    ASSERT_EQ(s.blocked_chat_convs.size(), 1u);
    EXPECT_EQ(s.blocked_chat_convs[0].cid, "c1");
    EXPECT_EQ(s.blocked_chat_convs[0].name, "");
    ASSERT_EQ(s.portfolio_entries.size(), 1u);
    EXPECT_EQ(s.portfolio_entries[0].label, "Hot");
    EXPECT_EQ(s.portfolio_entries[0].scope, "");

    // 4294967296 is not "off": an out-of-range number takes the default.
    EXPECT_EQ(s.auto_lock_timeout, 900);
}

// Shows for single keys which odd values are clamped, converted or replaced by the default. The
// load succeeds in each case, since one bad value does not make a file damaged.
TEST_F(SettingsLoadTest, KeyRules) {
    struct Case {
        const char* json;
        std::function<void(const Settings&)> check;
    };
    // A number for balance_layout is turned into a name: 8 gives "minimal", while 9 and -1 lie
    // outside the range and give "classic". For pool_select_mode it is the reverse: the name
    // "auto_balance" gives 1, but the number 1 is not accepted and gives 0.
    const Case cases[] = {
        {R"({"chat_poll_rate_sec": 0.1})", [](const Settings& s) { EXPECT_FLOAT_EQ(s.chat_poll_rate_sec, 0.5f); }},
        {R"({"chat_font_scale": 9, "contacts_list_scale": 0.1})",
         [](const Settings& s) {
             // Both scales are clamped to the nearer limit: 9 comes down to 1.5 and 0.1 goes up to
             // 0.8.
             EXPECT_FLOAT_EQ(s.chat_font_scale, 1.5f);
             EXPECT_FLOAT_EQ(s.contacts_list_scale, 0.8f);
         }},
        {R"({"console_zoom": 0.2})", [](const Settings& s) { EXPECT_FLOAT_EQ(s.console_zoom, 1.0f); }},
        {R"({"console_zoom": 3})", [](const Settings& s) { EXPECT_FLOAT_EQ(s.console_zoom, 3.0f); }},
        {R"({"font_scale": 0.5})", [](const Settings& s) { EXPECT_FLOAT_EQ(s.font_scale, 1.0f); }},
        {R"({"chat_bubble_accent": -1, "chat_bubble_style": 2, "chat_density": 2})",
         [](const Settings& s) {
             EXPECT_EQ(s.chat_bubble_accent, 0);
             EXPECT_EQ(s.chat_bubble_style, 2);
             // The same number can be valid for one key and not for its neighbour: 2 is kept as a
             // bubble style but resets the density to 0.
             EXPECT_EQ(s.chat_density, 0);
         }},
        {R"({"time_format": 1})", [](const Settings& s) { EXPECT_EQ(s.time_format, 1); }},
        {R"({"ui_opacity": true})", [](const Settings& s) { EXPECT_FLOAT_EQ(s.ui_opacity, 1.0f); }},
        {R"({"ui_opacity": 0.25, "reduced_transparency": true})",
         [](const Settings& s) { EXPECT_FLOAT_EQ(s.ui_opacity, 0.25f); }},
        {R"({"reduced_transparency": false})", [](const Settings& s) { EXPECT_FLOAT_EQ(s.ui_opacity, 0.5f); }},
        {R"({"reduced_transparency": "yes", "theme": "kept"})",
         [](const Settings& s) {
             // reduced_transparency is consulted for ui_opacity, but an explicit ui_opacity wins,
             // as the 0.25 case above shows. A value that is not a bool leaves the default 0.5 and
             // does not stop the other keys from being read.
             EXPECT_FLOAT_EQ(s.ui_opacity, 0.5f);
             EXPECT_EQ(s.theme, "kept");
         }},
        {R"({"balance_layout": 9})", [](const Settings& s) { EXPECT_EQ(s.balance_layout, "classic"); }},
        {R"({"balance_layout": -1})", [](const Settings& s) { EXPECT_EQ(s.balance_layout, "classic"); }},
        {R"({"balance_layout": 8})", [](const Settings& s) { EXPECT_EQ(s.balance_layout, "minimal"); }},
        {R"({"balance_layout": "donut"})", [](const Settings& s) { EXPECT_EQ(s.balance_layout, "donut"); }},
        {R"({"lite_wallet": "not an object"})",
         [](const Settings& s) {
             EXPECT_EQ(s.lite_wallet.chain_name, "main");
             // The eight built-in servers are filled in when the group is unusable, and equally
             // when its server list is empty.
             EXPECT_EQ(s.lite_wallet.servers.size(), 8u);
         }},
        {R"({"lite_wallet": {"servers": []}})",
         [](const Settings& s) { EXPECT_EQ(s.lite_wallet.servers.size(), 8u); }},
        {R"({"lite_wallet": {"server_selection_mode": "Random", "random_selection_seed": 18446744073709551615,
             "rollout_override": "force_off", "chain_name": "regtest"}})",
         [](const Settings& s) {
             EXPECT_EQ(s.lite_wallet.server_selection_mode, 1);
             // This is 2^64 - 1, the largest unsigned 64-bit value; reading it through a signed or
             // floating type would lose it.
             EXPECT_EQ(s.lite_wallet.random_selection_seed, 18446744073709551615ull);
             EXPECT_EQ(s.lite_wallet.rollout_override, "force_off");
             EXPECT_EQ(s.lite_wallet.chain_name, "regtest");
         }},
        {R"({"pool_select_mode": "auto_balance"})", [](const Settings& s) { EXPECT_EQ(s.pool_select_mode, 1); }},
        {R"({"pool_select_mode": 1})", [](const Settings& s) { EXPECT_EQ(s.pool_select_mode, 0); }},
        {R"({"daemon_update_prompted_size": 6000000000})",
         [](const Settings& s) { EXPECT_EQ(s.daemon_update_prompted_size, 6000000000); }},
        {R"({"default_fee": 1, "max_connections": -3000000000, "chat_bubble_style": 4294967297})",
         [](const Settings& s) {
             EXPECT_DOUBLE_EQ(s.default_fee, 1.0);
             EXPECT_EQ(s.max_connections, 0);
             // 4294967297 is 2^32 + 1 and would turn into style 1 if cut to 32 bits. Out of range,
             // it takes the default 0, as -3000000000 does for max_connections. A whole number for
             // the fee is fine.
             EXPECT_EQ(s.chat_bubble_style, 0);
         }},
        {R"({"unlock_duration": 1.5, "pin_enabled": 1, "theme": 3})",
         [](const Settings& s) {
             // Types are not bent to fit: 1.5 is not rounded for a whole-number key, 1 is not
             // taken as true, and 3 is not turned into text.
             EXPECT_EQ(s.unlock_duration, 600);
             EXPECT_FALSE(s.pin_enabled);
             EXPECT_EQ(s.theme, "zentara");
         }},
        {R"({"hidden_addresses": ["zb", "za", 1, "za"], "debug_categories": "net"})",
         [](const Settings& s) {
             // The number in the list is skipped without losing the rest, and the set drops the
             // second "za". A plain string where a list belongs gives an empty list.
             EXPECT_EQ(s.hidden_addresses, (std::set<std::string>{"za", "zb"}));
             EXPECT_TRUE(s.debug_categories.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new object and file for each case, so no value carries over from the one before.
        Settings s;
        ASSERT_TRUE(s.loadFrom(settingsFile(c.json)));
        c.check(s);
    }
}

TEST_F(SettingsLoadTest, LiteWalletThatIsNotAnObjectSetsNoResave) {
    Settings s;
    // The current version is stated because its absence alone would ask for a resave and hide what
    // is tested.
    ASSERT_TRUE(s.loadFrom(settingsFile(R"({"settings_version": "1.1.1", "lite_wallet": "x"})")));
    EXPECT_FALSE(s.needs_resave);
}

TEST_F(SettingsLoadTest, MigratedValuesAreWrittenBackInTheirCurrentForm) {
    Settings s;
    ASSERT_TRUE(s.loadFrom(settingsFile(R"({"pool_select_mode": "auto", "lite_wallet": {"chain_name": "x"}})")));
    // Saved to another folder than the one loaded from, so the text checked below can only come
    // from the save.
    const std::string out = (test::makeTempDir("resave") / "settings.json").string();
    ASSERT_TRUE(s.saveTo(out));
    const std::string text = test::readFile(out);
    // The loaded "auto" became mode 1, which is written as "auto_balance". These searches compare
    // exact text and so depend on the single space the save puts after each colon.
    EXPECT_NE(text.find("\"pool_select_mode\": \"auto_balance\""), std::string::npos);
    EXPECT_NE(text.find("\"chain_name\": \"main\""), std::string::npos);
    EXPECT_NE(text.find("\"settings_version\": \"1.1.1\""), std::string::npos);
}

}  // namespace
}  // namespace zentara
