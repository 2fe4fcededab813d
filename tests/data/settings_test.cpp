/*
 * Checks what Settings writes to disk and how its list helpers change it in memory. Most tests go
 * through saveText, which saves into a temporary folder and hands back the raw text, so that both
 * the exact bytes and the parsed document can be compared. The failure tests call saveTo directly
 * and look at the log and at what still stands at the target. The application's data folder is
 * wiped before each test, because save() without a path writes to the default file.
 */
#include "data/settings.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/log_capture.h"
#include "support/test_env.h"
#include "util/paths.h"
#include "util/service_defaults.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using OrderedJson = nlohmann::ordered_json;

class SettingsSaveTest : public ::testing::Test {
protected:
    // Without this, a default file left by an earlier run could satisfy the existence check after
    // save().
    void SetUp() override { fs::remove_all(util::getAppDataDir()); }

    // Saves `s` into a fresh folder and returns the file's text.
    static std::string saveText(const Settings& s) {
        const fs::path file = test::makeTempDir("settings") / "settings.json";
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function returns a
        // string.
        EXPECT_TRUE(s.saveTo(file.string()));
        return readFile(file);
    }
};

TEST_F(SettingsSaveTest, DefaultFileHasEveryKeyInByteOrder) {
    const std::string text = saveText(Settings());
    // An ordered document keeps the keys as they stand in the file. The plain json type would sort
    // them while parsing and so hide a wrong order.
    const OrderedJson doc = OrderedJson::parse(text);

    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc.size(), 100u);
    EXPECT_EQ(doc.begin().key(), "acrylic_enabled");
    EXPECT_EQ((--doc.end()).key(), "xmrig_version");
    // The empty string sorts before every other string, so the first key passes. std::string
    // compares by byte, which puts '_' (0x5F) before the lowercase letters.
    std::string previous;
    for (const auto& [key, value] : doc.items()) {
        EXPECT_LT(previous, key);
        previous = key;
    }
    EXPECT_FALSE(doc.contains("window_width"));
    EXPECT_FALSE(doc.contains("window_height"));
    EXPECT_EQ(doc["settings_version"], "1.1.1");
    EXPECT_EQ(doc["address_meta"], OrderedJson::object());

    const OrderedJson& lite = doc["lite_wallet"];
    ASSERT_EQ(lite.size(), 10u);
    EXPECT_EQ(lite.begin().key(), "chain_name");
    EXPECT_EQ((--lite.end()).key(), "sticky_server_url");
    ASSERT_EQ(lite["servers"].size(), 8u);
    EXPECT_EQ(lite["servers"][0]["label"], "Zentara Lite");
    EXPECT_EQ(lite["servers"][7]["label"], "Zentara Lite 7");
    // Fresh settings are in sticky mode and point at the first server of the list.
    EXPECT_EQ(lite["sticky_server_url"], lite["servers"][0]["url"]);
    EXPECT_EQ(lite["server_selection_mode"], "sticky");
    EXPECT_EQ(doc["pool_select_mode"], "manual");
    EXPECT_EQ(doc["pool_url"], std::string(util::defaults::kPoolUrl));
    EXPECT_EQ(doc["selected_exchange"], std::string(util::defaults::kExchangeName));
    EXPECT_EQ(doc["price_api_url"], std::string(util::defaults::kPriceApiUrl));
    EXPECT_EQ(doc["nonkyc_api_url"], std::string(util::defaults::kNonkycApiUrl));
    EXPECT_EQ(doc["ourbit_api_url"], std::string(util::defaults::kOurbitApiUrl));
    EXPECT_EQ(doc["https_ca_bundle"], "");

    // Layout matters here as well as content: four spaces of indent, one key per line.
    EXPECT_NE(text.find("\n    \"acrylic_enabled\": true,\n"), std::string::npos);
    // A float widened to double shows its own rounding: 0.9f comes out as 0.8999999761581421,
    // while 0.0001 stays short, as a double does.
    EXPECT_NE(text.find("\"window_opacity\": 0.8999999761581421"), std::string::npos);
    EXPECT_NE(text.find("\"default_fee\": 0.0001,"), std::string::npos);
    EXPECT_NE(text.find("\"font_scale\": 1.0,"), std::string::npos);
    // The file ends at the closing brace, without a newline after it.
    EXPECT_EQ(text.back(), '}');
}

TEST_F(SettingsSaveTest, SaveLoadSaveIsByteIdentical) {
    Settings original;
    original.theme = "dark";
    original.hidden_addresses = {"zb", "za"};
    original.address_meta["t1x"] = Settings::AddressMeta{"Mining", "pick", 2, true};
    original.portfolio_entries.push_back(Settings::PortfolioEntry{});
    original.portfolio_entries.back().label = "Savings \xE2\x82\xAC";
    // As a number this is 4278255360, above the signed 32-bit maximum of 2147483647, so a trip
    // through int would change it.
    original.portfolio_entries.back().color = 0xFF00FF00u;
    original.window_width = 1280;
    original.window_height = 800;
    // The largest unsigned 64-bit value, 2^64 - 1; reading it back as a signed integer or a double
    // would lose it, and the second text would differ.
    original.lite_wallet.random_selection_seed = 18446744073709551615ull;
    const std::string first = saveText(original);

    const fs::path file = test::makeTempDir("roundtrip") / "settings.json";
    test::writeFile(file, first);
    Settings reloaded;
    ASSERT_TRUE(reloaded.loadFrom(file.string()));
    // A file that was just written must count as current, or each start would save it again.
    EXPECT_FALSE(reloaded.needs_resave);
    EXPECT_EQ(saveText(reloaded), first);
    EXPECT_NE(first.find("Savings \xE2\x82\xAC"), std::string::npos);  // not escaped
}

TEST_F(SettingsSaveTest, ValuesAreWrittenInTheirOwnForm) {
    Settings s;
    s.ui_opacity = 0.9f;
    s.chat_font_scale = 1.0f;
    s.hidden_addresses = {"zb", "za"};
    s.saved_pool_urls = {"b:1", "a:1", "b:1"};
    s.pool_select_mode = 1;
    s.lite_wallet.server_selection_mode = 1;
    s.window_width = 1280;
    // One zero is enough to leave out both sizes, so the valid width of 1280 is not written
    // either.
    s.window_height = 0;
    // An entry with nothing set is dropped whole, name included. The next one differs only in its
    // order: 0 is a real position and is written, while empty strings and false are not.
    s.address_meta["none"] = Settings::AddressMeta{};
    s.address_meta["ordered"] = Settings::AddressMeta{"", "", 0, false};

    const std::string text = saveText(s);
    const OrderedJson doc = OrderedJson::parse(text);
    EXPECT_NE(text.find("\"ui_opacity\": 0.8999999761581421"), std::string::npos);
    EXPECT_NE(text.find("\"chat_font_scale\": 1.0,"), std::string::npos);
    // Hidden addresses come out sorted, whereas the saved pool URLs below keep their order and
    // their repeated "b:1".
    EXPECT_EQ(doc["hidden_addresses"], OrderedJson::parse(R"(["za","zb"])"));
    EXPECT_EQ(doc["saved_pool_urls"], OrderedJson::parse(R"(["b:1","a:1","b:1"])"));
    EXPECT_EQ(doc["pool_select_mode"], "auto_balance");
    EXPECT_EQ(doc["lite_wallet"]["server_selection_mode"], "random");
    EXPECT_FALSE(doc.contains("window_width"));
    EXPECT_FALSE(doc.contains("window_height"));
    EXPECT_EQ(doc["address_meta"], OrderedJson::parse(R"({"ordered":{"order":0}})"));
}

TEST_F(SettingsSaveTest, InvalidUtf8FailsAndKeepsTheOldFile) {
    const fs::path file = test::makeTempDir("utf8") / "settings.json";
    test::writeFile(file, "old");
    Settings s;
    // The byte 0xFF cannot occur in UTF-8, so the text cannot be serialized. The save must return
    // false and leave the existing file as it was.
    s.address_meta["t1x"].label = "bad \xFF label";
    test::LogCapture log;
    EXPECT_FALSE(s.saveTo(file.string()));
    EXPECT_TRUE(log.has("Failed to save settings: "));
    EXPECT_EQ(readFile(file), "old");
}

TEST_F(SettingsSaveTest, FailedWriteIsLoggedWithTheReasonAndReturnsFalse) {
    const fs::path dir = test::makeTempDir("blocked");
    // Two ways to block the write: a plain file where the parent folder should be, and a folder at
    // the target itself. The latter is not empty, so it cannot simply be replaced by a file.
    test::writeFile(dir / "not-a-folder", "x");
    fs::create_directories(dir / "folder.json" / "inside");
    struct Case {
        fs::path target;
        std::string reason;
    };
    const Case cases[] = {
        {dir / "not-a-folder" / "settings.json", "Not a directory"},
        {dir / "folder.json", "Is a directory"},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        EXPECT_FALSE(Settings().saveTo(c.target.string()));
        EXPECT_TRUE(log.has("Could not write settings: " + c.target.string() + " (" + c.reason + ")")) << c.target;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder.json" / "inside"));
}

TEST_F(SettingsSaveTest, SaveWithoutPathUsesTheDefaultFile) {
    Settings s;
    ASSERT_TRUE(s.save());
    EXPECT_EQ(s.path, Settings::getDefaultPath());
    EXPECT_TRUE(fs::exists(s.path));

    const fs::path other = test::makeTempDir("other") / "settings.json";
    // saveTo writes elsewhere without adopting that path, so a later save() still goes to the
    // default file.
    ASSERT_TRUE(s.saveTo(other.string()));
    EXPECT_EQ(s.path, Settings::getDefaultPath());
}

TEST_F(SettingsSaveTest, ChatCidListing) {
    Settings s;
    s.setChatCidListed("c1", true);
    s.setChatCidListed("c1", true);
    EXPECT_EQ(s.hidden_chat_cids, std::vector<std::string>{"c1"});

    s.hidden_chat_cids = {"c2", "c1", "c2"};
    // Unlisting removes each copy of the id, not just the first: {"c2", "c1", "c2"} becomes
    // {"c1"}.
    s.setChatCidListed("c2", false);
    EXPECT_EQ(s.hidden_chat_cids, std::vector<std::string>{"c1"});
}

TEST_F(SettingsSaveTest, BlockingKeepsTheFirstName) {
    Settings s;
    s.setChatConversationBlocked("c1", "Alice", true);
    s.setChatConversationBlocked("c1", "Bob", true);
    ASSERT_EQ(s.blocked_chat_convs.size(), 1u);
    EXPECT_EQ(s.blocked_chat_convs[0].name, "Alice");

    // Unblocking a conversation that isn't blocked changes nothing and adds no entry.
    s.setChatConversationBlocked("c2", "Carol", false);
    EXPECT_EQ(s.blocked_chat_convs.size(), 1u);
    // Pushed past the helper to get two entries for "c1". Unblocking goes by id alone, so both go
    // although the name given is empty.
    s.blocked_chat_convs.push_back({"c1", "again"});
    s.setChatConversationBlocked("c1", "", false);
    EXPECT_TRUE(s.blocked_chat_convs.empty());
}

}  // namespace
}  // namespace zentara
