#include "data/json_store.h"

#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "support/test_env.h"
#include "util/paths.h"

namespace zentara::data {
namespace {

namespace fs = std::filesystem;

TEST(JsonStoreTest, AppFolderFileCreatesTheFolder) {
    fs::remove_all(util::getAppDataDir());
    const std::string path = appFolderFile("wallets.json");
    EXPECT_TRUE(fs::is_directory(util::getAppDataDir()));
    EXPECT_EQ(fs::path(path).filename(), "wallets.json");
    EXPECT_TRUE(fs::equivalent(fs::path(path).parent_path(), fs::path(util::getAppDataDir())));
}

TEST(JsonStoreTest, QuarantineMovesTheFileAside) {
    const fs::path dir = test::makeTempDir("quarantine");
    const fs::path file = dir / "addressbook.json";
    test::writeFile(file, "{broken");
    const auto moved = quarantineFile(file.string());
    ASSERT_TRUE(moved.has_value());
    EXPECT_TRUE(std::regex_match(*moved, std::regex(".*/addressbook\\.json\\.corrupt-\\d+")));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(test::readFile(*moved), "{broken");
}

TEST(JsonStoreTest, QuarantineOfAMissingFileFails) {
    EXPECT_FALSE(quarantineFile((test::makeTempDir("missing") / "nothing.json").string()).has_value());
}

}  // namespace
}  // namespace zentara::data
