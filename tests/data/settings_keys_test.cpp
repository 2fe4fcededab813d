// The one table of settings.json's keys, against a file the program wrote before the table
// existed: every key of it is read back and written again as it was.
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/settings.h"
#include "data/settings_keys.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Every member of every record set away from its default, as version 1.1.1 wrote it.
const fs::path kWrittenByThisVersion = fs::path(ZENTARA_FIXTURES_DIR) / "data" / "settings_written_by_1_1_1.json";

class SettingsKeysTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(util::getAppDataDir()); }

    static Json saved(const Settings& s) {
        const fs::path file = test::makeTempDir("keys") / "settings.json";
        EXPECT_TRUE(s.saveTo(file.string()));
        return Json::parse(test::readFile(file));
    }
};

TEST_F(SettingsKeysTest, AFileOfThisVersionIsWrittenBackWithTheSameKeysAndValues) {
    const Json stored = Json::parse(test::readFile(kWrittenByThisVersion));
    const fs::path copy = test::makeTempDir("keys") / "settings.json";
    fs::copy_file(kWrittenByThisVersion, copy);

    Settings s;
    ASSERT_TRUE(s.loadFrom(copy.string()));
    EXPECT_FALSE(s.needs_resave);
    EXPECT_EQ(saved(s), stored);
}

// The round trip above proves a key read only where its value is not the default's: here every
// value in the fixture, down to the records in its groups and lists, is one.
TEST_F(SettingsKeysTest, TheFixtureSetsEveryKeyAwayFromItsDefault) {
    const Json stored = Json::parse(test::readFile(kWrittenByThisVersion));
    Settings withDefaults;
    withDefaults.window_width = 1;
    withDefaults.window_height = 1;
    withDefaults.portfolio_entries.emplace_back();
    withDefaults.address_meta["zs1labelled"] = {};
    const Json defaults = saved(withDefaults);

    ASSERT_EQ(stored.size(), defaults.size());
    for (const auto& [key, value] : defaults.items()) {
        ASSERT_TRUE(stored.contains(key)) << key;
        if (key != "settings_version") {
            EXPECT_NE(stored[key], value) << key;
        }
    }
    for (const auto& [key, value] : defaults["lite_wallet"].items()) {
        EXPECT_NE(stored["lite_wallet"][key], value) << "lite_wallet." << key;
    }
    for (const auto& [key, value] : defaults["portfolio_entries"][0].items()) {
        EXPECT_NE(stored["portfolio_entries"][0][key], value) << "portfolio_entries." << key;
    }
    EXPECT_EQ(stored["address_meta"]["zs1labelled"].size(), 4u);
    EXPECT_EQ(stored["lite_wallet"]["servers"][0].size(), 3u);
}

// What the table says of itself matches what a save writes: every key written is read, every key
// read is written, and the one-way keys are those that say why.
TEST_F(SettingsKeysTest, EveryKeyGoesBothWaysButThoseThatSayWhy) {
    std::set<std::string> written;
    std::set<std::string> oneWay;
    for (const auto& key : data::settings_detail::listSettingsKeys()) {
        const std::string name = key.record.empty() ? key.name : key.record + "." + key.name;
        if (key.read && key.written) {
            EXPECT_TRUE(key.oneWay.empty()) << name;
        } else {
            EXPECT_FALSE(key.oneWay.empty()) << name;
            oneWay.insert(name);
        }
        if (key.written) written.insert(name);
    }
    EXPECT_EQ(oneWay, std::set<std::string>{"reduced_transparency"});

    const Json stored = Json::parse(test::readFile(kWrittenByThisVersion));
    std::set<std::string> inFile;
    for (const auto& [key, value] : stored.items()) inFile.insert(key);
    for (const auto& [key, value] : stored["lite_wallet"].items()) inFile.insert("lite_wallet." + key);
    // A server's label key is written only for a label the program wrote: the servers together
    // hold every key.
    for (const auto& server : stored["lite_wallet"]["servers"]) {
        for (const auto& [key, value] : server.items()) inFile.insert("lite_wallet.servers." + key);
    }
    for (const auto& [key, value] : stored["address_meta"]["zs1labelled"].items()) inFile.insert("address_meta." + key);
    for (const auto& [key, value] : stored["portfolio_entries"][0].items()) inFile.insert("portfolio_entries." + key);
    EXPECT_EQ(written, inFile);
}

}  // namespace
}  // namespace zentara
