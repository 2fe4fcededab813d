#include "data/json_store.h"

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/log_capture.h"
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

TEST(JsonStoreTest, ReadOfAMissingFileFindsNothingAndSaysNothing) {
    test::LogCapture log;
    const auto file = readJsonStoreFile((test::makeTempDir("absent") / "wallets.json").string(), {"Failed", "store"});
    EXPECT_FALSE(file.found);
    EXPECT_FALSE(file.doc.has_value());
    EXPECT_TRUE(log.messages().empty());
}

TEST(JsonStoreTest, ReadParsesAnyJsonDocument) {
    const fs::path file = test::makeTempDir("parsed") / "wallets.json";
    test::writeFile(file, "[1, {\"a\": \"b\"}]");
    test::LogCapture log;
    const auto read = readJsonStoreFile(file.string(), {"Failed", "store"});
    EXPECT_TRUE(read.found);
    ASSERT_TRUE(read.doc.has_value());
    EXPECT_EQ(*read.doc, nlohmann::json::parse("[1, {\"a\": \"b\"}]"));
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(fs::exists(file));
}

TEST(JsonStoreTest, UnparsableFileIsMovedAsideWithTheStoresOwnLines) {
    struct Case {
        const char* name;
        JsonStoreTexts texts;
        std::vector<std::string> lines;  // the beginnings of the logged lines, in order
    };
    const Case cases[] = {
        {"store reports the failure itself", {{}, "unreadable wallet index"}, {"Quarantined unreadable wallet index to "}},
        {"failure logged first",
         {"Failed to parse settings", "corrupt settings"},
         {"Failed to parse settings: ", "Quarantined corrupt settings to "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = test::makeTempDir("unparsable") / "store.json";
        test::writeFile(file, "{\"entries\": [");
        test::LogCapture log;
        const auto read = readJsonStoreFile(file.string(), c.texts);
        EXPECT_TRUE(read.found);
        EXPECT_FALSE(read.doc.has_value());
        EXPECT_FALSE(read.error.empty());
        EXPECT_FALSE(fs::exists(file));
        const auto messages = log.messages();
        ASSERT_EQ(messages.size(), c.lines.size());
        for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i].rfind(c.lines[i], 0), 0u) << messages[i];
        EXPECT_NE(messages.back().find(file.string() + ".corrupt-"), std::string::npos);
    }
}

TEST(JsonStoreTest, StoreEntriesSkipWhatIsMalformedAndCountIt) {
    // An entry is a text "name"; an empty name is left out quietly.
    const auto readName = [](const nlohmann::json& element) -> std::optional<std::string> {
        std::string name = element.value("name", std::string());
        if (name.empty()) return std::nullopt;
        return name;
    };
    struct Case {
        const char* name;
        std::string doc;
        std::vector<std::string> entries;
        std::string line;  // the logged line, empty for none
    };
    const Case cases[] = {
        {"not an object", "[{\"name\": \"a\"}]", {}, ""},
        {"no entries", "{\"other\": []}", {}, ""},
        {"entries not an array", "{\"entries\": {\"name\": \"a\"}}", {}, ""},
        {"all good", "{\"entries\": [{\"name\": \"a\"}, {\"name\": \"b\"}]}", {"a", "b"}, ""},
        {"quietly left out", "{\"entries\": [{\"name\": \"\"}, {}, {\"name\": \"b\"}]}", {"b"}, ""},
        {"one malformed", "{\"entries\": [7, {\"name\": \"b\"}]}", {"b"}, "Store: skipped 1 malformed entry\n"},
        {"two malformed", "{\"entries\": [{\"name\": 5}, \"x\", {\"name\": \"c\"}]}", {"c"},
         "Store: skipped 2 malformed entries\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        EXPECT_EQ(readStoreEntries(nlohmann::json::parse(c.doc), "Store", readName), c.entries);
        const auto messages = log.messages();
        if (c.line.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], c.line);
        }
    }
}

TEST(JsonStoreTest, WriteReplacesTheFileWithTheIndentedDocument) {
    const fs::path file = test::makeTempDir("write") / "wallets.json";
    test::writeFile(file, "old");
    ASSERT_TRUE(writeJsonStoreFile(file.string(), {{"entries", nlohmann::json::array({1})}}, "wallet index"));
    EXPECT_EQ(test::readFile(file), "{\n  \"entries\": [\n    1\n  ]\n}");
}

TEST(JsonStoreTest, WriteFailuresAreLoggedWithTheStoresName) {
    const fs::path dir = test::makeTempDir("unwritable");
    test::writeFile(dir / "file", "a file where the folder should be");
    struct Case {
        const char* name;
        fs::path path;
        nlohmann::json doc;
        std::string line;
    };
    const Case cases[] = {
        {"not UTF-8", dir / "addressbook.json", {{"label", "\xff"}}, "Error saving address book: "},
        {"folder is a file", dir / "file" / "addressbook.json", {{"label", "a"}},
         "Could not write address book: " + (dir / "file" / "addressbook.json").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        EXPECT_FALSE(writeJsonStoreFile(c.path.string(), c.doc, "address book"));
        EXPECT_TRUE(log.has(c.line));
        EXPECT_FALSE(fs::exists(c.path));
    }
}

}  // namespace
}  // namespace zentara::data
