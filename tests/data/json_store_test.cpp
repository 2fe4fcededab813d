/*
 * Checks the shared code that reads, salvages, sets aside and writes JSON store files, first on
 * its own and then through the settings, address book and wallet index built on it. A damaged file
 * is read, moved to a ".corrupt-" name beside it, searched for what is still whole and reported by
 * a notice, after which the next save writes a new file. Notices and the app data folder are
 * shared by the whole process, so tests that count notices drain them first and tests on the
 * default paths delete the folder first. A table of function pointers lets the same damage run
 * against all three stores. The closing tests cover file modes and saves made by other processes.
 */
#include "data/json_store.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/address_book.h"
#include "data/explorer_block_cache.h"
#include "data/settings.h"
#include "data/transaction_history_cache.h"
#include "data/wallet_index.h"
#include "platform/files.h"
#include "support/log_capture.h"
#include "support/planted_names.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara::data {
namespace {

namespace fs = std::filesystem;

TEST(JsonStoreTest, AppFolderFileCreatesTheFolder) {
    // Without this a folder left by an earlier test would make the check for its creation pass by
    // itself.
    fs::remove_all(util::getAppDataDir());
    const std::string path = appFolderFile("wallets.json");
    EXPECT_TRUE(fs::is_directory(util::getAppDataDir()));
    EXPECT_EQ(test::fileMode(util::getConfigDir()), 0700u);
    EXPECT_EQ(fs::path(path).filename(), "wallets.json");
    // Compares the folders themselves and not the spelling of their paths, which may differ.
    EXPECT_TRUE(fs::equivalent(fs::path(path).parent_path(), fs::path(util::getAppDataDir())));
}

TEST(JsonStoreTest, QuarantineMovesTheFileAside) {
    const fs::path dir = test::makeTempDir("quarantine");
    const fs::path file = dir / "addressbook.json";
    test::writeFile(file, "{broken");
    const auto moved = quarantineFile(file.string());
    ASSERT_TRUE(moved.has_value());
    // The whole name has to match, so the first copy carries just a number and no further suffix.
    EXPECT_TRUE(std::regex_match(*moved, std::regex(".*/addressbook\\.json\\.corrupt-\\d+")));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(test::readFile(*moved), "{broken");
    EXPECT_EQ(test::fileMode(*moved), 0600u);
}

TEST(JsonStoreTest, QuarantineNeverReplacesAnEarlierCopy) {
    const fs::path dir = test::makeTempDir("twice");
    const fs::path file = dir / "settings.json";
    std::vector<std::string> copies;
    // Three rounds normally fall within one second, so names made from the time alone would
    // collide. The texts are compared after the last move, which would reveal an earlier copy that
    // had been replaced.
    for (const char* text : {"first", "second", "third"}) {
        test::writeFile(file, text);
        const auto moved = quarantineFile(file.string());
        ASSERT_TRUE(moved.has_value());
        copies.push_back(*moved);
    }
    EXPECT_EQ(test::readFile(copies[0]), "first");
    EXPECT_EQ(test::readFile(copies[1]), "second");
    EXPECT_EQ(test::readFile(copies[2]), "third");
}

TEST(JsonStoreTest, QuarantineOfAMissingFileFails) {
    EXPECT_FALSE(quarantineFile((test::makeTempDir("missing") / "nothing.json").string()).has_value());
}

TEST(JsonStoreTest, ReadOfAMissingFileFindsNothingAndSaysNothing) {
    test::LogCapture log;
    const auto file = readJsonStoreFile((test::makeTempDir("absent") / "wallets.json").string(), {"Failed", "store"});
    // found separates a missing file from a damaged one: both come without a document, but a
    // damaged file sets it to true.
    EXPECT_FALSE(file.found);
    EXPECT_FALSE(file.doc.has_value());
    EXPECT_TRUE(log.messages().empty());
}

TEST(JsonStoreTest, ReadTakesOneObjectWithWhiteSpaceAround) {
    const fs::path file = test::makeTempDir("parsed") / "wallets.json";
    // The text starts with a UTF-8 byte order mark and has blanks, tabs and line ends on both
    // sides. None of these may be taken for damage, or a good file would be moved aside.
    test::writeFile(file, "\xEF\xBB\xBF \r\n{\"a\": [1, \"b\"]}\n\t ");
    test::LogCapture log;
    const auto read = readJsonStoreFile(file.string(), {"Failed", "store"});
    EXPECT_TRUE(read.found);
    ASSERT_TRUE(read.doc.has_value());
    EXPECT_EQ(*read.doc, nlohmann::json::parse("{\"a\": [1, \"b\"]}"));
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(fs::exists(file));
}

TEST(JsonStoreTest, UnparsableFileIsMovedAsideWithOneLineInTheStoresWords) {
    const fs::path file = test::makeTempDir("unparsable") / "store.json";
    test::writeFile(file, "{\"entries\": [");
    test::LogCapture log;
    // The first text opens the log line and the second names what was quarantined, so each store
    // can report in its own words.
    const auto read = readJsonStoreFile(file.string(), {"Failed to parse settings", "corrupt settings"});
    EXPECT_TRUE(read.found);
    EXPECT_FALSE(read.doc.has_value());
    EXPECT_FALSE(read.error.empty());
    EXPECT_FALSE(fs::exists(file));
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 1u);
    // The pattern must cover the entire message, and '.' does not match a line break, so this also
    // proves that the report is a single line ending in a newline.
    const std::regex line("Failed to parse settings: .*parse error.*; quarantined corrupt settings to "
                          ".*/store\\.json\\.corrupt-\\d+\n");
    EXPECT_TRUE(std::regex_match(messages[0], line)) << messages[0];
}

// What a damaged text still holds: every value that stood whole before the damage, in its
// place; a number right at the damage may have lost digits and is left out.
TEST(JsonStoreTest, SalvageKeepsWhatStoodWholeBeforeTheDamage) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> doc;  // nothing: no object to salvage
        // JSON pointers to the objects and arrays still open at the damage, from the outside in;
        // "" stands for the top-level object.
        std::vector<std::string> cutOpen;
    };
    // In the array case the 2 is dropped because it might have been the start of 25, while the
    // comma after the 1 proves that number complete; the top level and "/c" were both still open.
    // Damage after the closing brace leaves nothing cut open. In a pointer '~' is written "~0" and
    // '/' is written "~1", so the key a/b~c becomes "/a~1b~0c". The NUL byte is added as a
    // separate string because a plain literal would end there.
    const Case cases[] = {
        {"bytes after the document", R"({"a": 1, "b": "x"} trailing)", R"({"a": 1, "b": "x"})", {}},
        {"a NUL byte after the document", R"({"a": [1, 2]})" + std::string(1, '\0') + R"({"b": 3})", R"({"a": [1, 2]})",
         {}},
        {"cut inside an array", R"({"a": {"b": true}, "c": [1, 2)", R"({"a": {"b": true}, "c": [1]})", {"", "/c"}},
        {"cut inside a string", R"({"a": "x", "b": "ha)", R"({"a": "x"})", {""}},
        {"cut inside a literal", R"({"a": "x", "b": tru)", R"({"a": "x"})", {""}},
        {"cut after a number", R"({"a": 1, "b": 12)", R"({"a": 1})", {""}},
        {"cut after a key", R"({"a": 1, "b": )", R"({"a": 1})", {""}},
        {"garbage in a nested object", R"({"k": {"x": 1, "y": [true, {"z": 2}], ?}, "after": 1})",
         R"({"k": {"x": 1, "y": [true, {"z": 2}]}})", {"", "/k"}},
        {"a slash in a key", R"({"a/b~c": {"d": null, )", R"({"a/b~c": {"d": null}})", {"", "/a~1b~0c"}},
        {"a number too large", R"({"a": "kept", "b": 1e400})", R"({"a": "kept"})", {""}},
        {"text that is not UTF-8", "{\"a\": 2, \"b\": \"\xC3\x28\"}", R"({"a": 2})", {""}},
        {"a top-level array", R"([{"a": 1}])", std::nullopt, {}},
        {"an empty text", "", std::nullopt, {}},
        {"garbage from the start", "\x01\x02{}", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto salvaged = salvageJsonObject(c.text);
        // Stops the test when the two disagree, so the expected document can be dereferenced once
        // a result is known to exist.
        ASSERT_EQ(salvaged.has_value(), c.doc.has_value());
        if (!salvaged) continue;
        EXPECT_EQ(salvaged->doc, nlohmann::json::parse(*c.doc));
        EXPECT_EQ(salvaged->cutOpen, c.cutOpen);
    }
    const auto cut = salvageJsonObject(R"({"whole": {"a": 1}, "open": {"b": 2, )");
    ASSERT_TRUE(cut.has_value());
    // Whole means present and not cut open. "/open" keeps its member b but may have lost others,
    // "/absent" does not exist, and "" is the outer object, which was itself cut.
    EXPECT_TRUE(cut->isWhole("/whole"));
    EXPECT_FALSE(cut->isWhole("/open"));
    EXPECT_FALSE(cut->isWhole("/absent"));
    EXPECT_FALSE(cut->isWhole(""));
}

TEST(JsonStoreTest, ReadOfADamagedFileGivesWhatCanBeSalvaged) {
    const fs::path file = test::makeTempDir("salvage") / "store.json";
    // The valid document is 33 bytes long, so the NUL byte stands at offset 33, counted from 0,
    // which is the number in the error text.
    test::writeFile(file, std::string(R"({"entries": [{"a": 1}, {"a": 2}]})") + std::string(1, '\0') + "junk");
    takeStoreNotices();
    const auto read = readJsonStoreFile(file.string(), {"Failed", "store", StoreKind::AddressBook});
    EXPECT_TRUE(read.found);
    // Even though all entries were recovered, the document field stays empty. A caller has to turn
    // to the salvaged part on purpose and cannot mistake it for an intact file.
    EXPECT_FALSE(read.doc.has_value());
    EXPECT_EQ(read.error, "a NUL byte at offset 33");
    ASSERT_TRUE(read.salvaged.has_value());
    EXPECT_EQ(read.salvaged->doc, nlohmann::json::parse(R"({"entries": [{"a": 1}, {"a": 2}]})"));
    EXPECT_FALSE(read.keptCopy.empty());
    // Salvaging again from the kept copy gives the same document. The count below covers both
    // steps, so this second reading must not add a notice.
    EXPECT_EQ(salvageJsonStoreCopy(read.keptCopy)->doc, read.salvaged->doc);
    EXPECT_EQ(takeStoreNotices().size(), 1u);

    // The second element broke off inside "b". Salvage alone would keep it as {"a": 2}, which
    // looks complete, so elements that were cut open are removed from the list.
    SalvagedJson partly = *salvageJsonObject(R"({"entries": [{"a": 1}, {"a": 2, "b": )");
    dropCutOpenElements(partly, "/entries");
    EXPECT_EQ(partly.doc, nlohmann::json::parse(R"({"entries": [{"a": 1}]})"));
}

TEST(JsonStoreTest, StoreEntriesSkipWhatIsMalformedAndCountIt) {
    // An entry is a text "name"; an empty name is left out quietly.
    const auto readName = [](const nlohmann::json& element) -> std::optional<std::string> {
        // value() throws for an element that is no object, such as 7 or "x", and for a name of
        // another type, such as 5. These are the entries counted as malformed, while returning
        // nothing, as for an empty name, leaves an entry out without counting it.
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
    // A document of the wrong shape gives an empty list and no log line; only single bad elements
    // are reported, in one line with their number and the matching singular or plural.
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
    // The old text is gone entirely, the indent is two blanks, and no newline follows the last
    // brace.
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
    // The two cases fail at different stages. The byte 0xff cannot be written out as UTF-8 JSON,
    // so no text comes about; the second document is fine, but its parent is a regular file. The
    // messages differ accordingly, and the second one names the path.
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

// The three JSON stores as the program uses them: loaded at start, saved after a change.
struct StoreUse {
    const char* name;
    StoreKind kind;
    // These are plain function pointers, so the lambdas stored here cannot capture anything and
    // have to reach their store through the functions below.
    std::string (*path)();
    bool (*load)();
    bool (*changeAndSave)();
    const char* failedLine;  // the start of the one line a damaged file logs
    std::string document;    // a good file
    std::string overflow;    // the same with 1e400 in a key the store reads
};

// One object has to live from the load to the save that follows, so that the save acts on the
// state the load left behind.
Settings& settingsUnderTest() {
    static Settings settings;
    return settings;
}

AddressBook& bookUnderTest() {
    static AddressBook book;
    return book;
}

WalletIndex& indexUnderTest() {
    static WalletIndex index;
    return index;
}

std::vector<StoreUse> storeUses() {
    return {
        {"settings", StoreKind::Settings, &Settings::getDefaultPath,
         [] {
             // Assigning a new object drops whatever the previous case loaded or remembered about
             // its file.
             settingsUnderTest() = Settings();
             return settingsUnderTest().load();
         },
         [] {
             settingsUnderTest().theme = "light";
             return settingsUnderTest().save();
         },
         "Failed to parse settings: ", R"({"theme": "dark", "default_fee": 0.0001, "language": "de"})",
         R"({"theme": "dark", "default_fee": 1e400, "language": "de"})"},
        {"address book", StoreKind::AddressBook, &AddressBook::getDefaultPath,
         [] {
             bookUnderTest() = AddressBook();
             return bookUnderTest().load();
         },
         [] {
             AddressBook::Entry entry;
             entry.address = "t1third";
             entry.label = "Third";
             // Adding a contact saves the book by itself, so its result already tells whether the
             // save worked; the other two stores need a separate call.
             return bookUnderTest().addEntry(entry);
         },
         "Error loading address book: ",
         R"({"entries": [{"address": "t1first", "label": "First"}, {"address": "t1second", "label": "Second"}]})",
         R"({"entries": [{"address": "t1first", "label": "First", "notes": 1e400}, {"address": "t1second"}]})"},
        {"wallet index", StoreKind::WalletIndex, &WalletIndex::getDefaultPath,
         [] {
             indexUnderTest() = WalletIndex();
             return indexUnderTest().load();
         },
         [] {
             WalletIndex::Entry entry;
             entry.file = "new.dat";
             indexUnderTest().upsert(entry);
             return indexUnderTest().save();
         },
         "Error loading wallet index: ", R"({"entries": [{"file": "a.dat", "balance": 1.5}], "extraFolders": ["/x"]})",
         R"({"entries": [{"file": "a.dat", "balance": 1e400}], "extraFolders": ["/x"]})"},
    };
}

std::vector<fs::path> corruptCopies(const std::string& storePath) {
    const fs::path file(storePath);
    // Dots in the store's name are escaped so that they match only dots. The optional last group
    // accepts names such as ".corrupt-1700000000-2", used when the first name for a second is
    // taken.
    const std::regex copyName(std::regex_replace(file.filename().string(), std::regex("\\."), "\\.") +
                              "\\.corrupt-\\d+(-\\d+)?");
    std::vector<fs::path> copies;
    // The order of the entries is unspecified, so comparing two results as whole lists is reliable
    // only with at most one copy; callers that do so assert that number first.
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (std::regex_match(entry.path().filename().string(), copyName)) copies.push_back(entry.path());
    }
    return copies;
}

TEST(JsonStoreTest, DamagedStoreFilesAreKeptAsideAndSurviveTheNextSave) {
    struct Case {
        const char* name;
        std::string (*bytes)(const StoreUse&);
    };
    // Each case derives its bytes from the store's own good document. Cutting off the first
    // character removes the opening brace, so another key can be placed in front. The length 13 is
    // given because the literal begins with a NUL byte: it counts that byte, the eleven characters
    // of text and the terminating NUL.
    const Case cases[] = {
        {"trailing bytes after a valid document", [](const StoreUse& s) { return s.document + "\n}junk"; }},
        {"a NUL byte and more bytes after a valid document",
         [](const StoreUse& s) { return s.document + std::string("\0{\"junk\": 1}", 13); }},
        {"a NUL byte inside the document",
         [](const StoreUse& s) { return s.document.substr(0, 5) + std::string(1, '\0') + s.document.substr(5); }},
        {"a second document", [](const StoreUse& s) { return s.document + s.document; }},
        {"starts with a number", [](const StoreUse& s) { return "2026 " + s.document; }},
        {"1e400 in a known key", [](const StoreUse& s) { return s.overflow; }},
        {"1e400 in an unknown key",
         [](const StoreUse& s) { return "{\"zz_unknown\": 1e400, " + s.document.substr(1); }},
        {"top-level array", [](const StoreUse& s) { return "[" + s.document + "]"; }},
        {"invalid UTF-8", [](const StoreUse& s) { return "{\"zz_text\": \"\xC3\x28\xFF\", " + s.document.substr(1); }},
        {"empty file", [](const StoreUse&) { return std::string(); }},
    };
    for (const StoreUse& store : storeUses()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(store.name) + ": " + c.name);
            // Starts each case without old copies, since exactly one is expected after the load.
            fs::remove_all(util::getAppDataDir());
            const std::string path = store.path();
            const std::string bytes = c.bytes(store);
            test::writeFile(path, bytes);

            // Draining the notices just before the load ties the single notice counted below to
            // this case.
            takeStoreNotices();
            test::LogCapture log;
            EXPECT_FALSE(store.load());
            const auto messages = log.messages();
            const auto copies = corruptCopies(path);
            ASSERT_EQ(copies.size(), 1u);
            // The user is told, once, where the copy is.
            const auto notices = takeStoreNotices();
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].kind, store.kind);
            EXPECT_EQ(notices[0].event, StoreEvent::KeptAside);
            EXPECT_EQ(notices[0].path, path);
            EXPECT_EQ(notices[0].keptCopy, copies[0].string());
            // One line has to carry both the store's failure text and the name of the copy, with
            // no second line from the shared code.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].rfind(store.failedLine, 0), 0u) << messages[0];
            EXPECT_NE(messages[0].find(copies[0].string()), std::string::npos) << messages[0];

            // The save must write a new file without making another copy or touching the existing
            // one, whose bytes are compared in full, NUL bytes included.
            ASSERT_TRUE(store.changeAndSave());
            EXPECT_EQ(corruptCopies(path), copies);
            EXPECT_EQ(test::readFile(copies[0]), bytes);
            EXPECT_EQ(test::fileMode(copies[0]), 0600u);
            EXPECT_TRUE(nlohmann::json::parse(test::readFile(path)).is_object());
        }
    }
}

// What stands at a store's name in place of its own file is never read, moved aside as a
// damaged copy or changed: it loses the name (a folder with content goes beside it whole), the
// store starts from its defaults, the user is told once, and the next save writes the store's
// own private file there.
TEST(JsonStoreTest, WhatStandsAtAStoresNameInPlaceOfItsFileIsNeitherReadNorKept) {
    for (const StoreUse& store : storeUses()) {
        for (const test::PlantedKind& kind : test::plantedKinds()) {
            SCOPED_TRACE(std::string(store.name) + ": " + kind.what);
            fs::remove_all(util::getAppDataDir());
            const std::string path = store.path();
            const test::PlantedName planted(kind.kind, path, fs::path(util::getConfigDir()).parent_path() / "outside");
            takeStoreNotices();
            test::LogCapture log;
            // The result is left unchecked here; what counts is what the load does to the names on
            // disk and what it reports.
            store.load();
            EXPECT_TRUE(planted.leftAlone());
            // symlink_status examines the name itself, so a link whose target is missing would
            // still be found here.
            EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
            EXPECT_TRUE(corruptCopies(path).empty());
            EXPECT_TRUE(log.has("Removed ") || log.has("Kept the folder that stood at " + path))
                << testing::PrintToString(log.messages());

            const auto notices = takeStoreNotices();
            // Three outcomes are told apart. An empty folder goes without a notice, since nothing
            // is lost. A folder with content is moved, and the notice says where to. Anything else
            // just loses the name, so its notice has no kept copy.
            const bool folderKept = kind.kind == test::Planted::FolderWithFile;
            ASSERT_EQ(notices.size(), kind.kind == test::Planted::EmptyFolder ? 0u : 1u);
            if (!notices.empty()) {
                EXPECT_EQ(notices[0].kind, store.kind);
                EXPECT_EQ(notices[0].event, folderKept ? StoreEvent::FolderKeptAside : StoreEvent::NotOwnFile);
                EXPECT_EQ(notices[0].path, path);
                EXPECT_EQ(notices[0].keptCopy.empty(), !folderKept);
                if (folderKept) {
                    EXPECT_TRUE(fs::is_regular_file(fs::path(notices[0].keptCopy) / "inside"));
                }
            }

            ASSERT_TRUE(store.changeAndSave());
            EXPECT_TRUE(test::isPlainPrivateFileWith(path, "{"));
            EXPECT_TRUE(planted.leftAlone());
            // The file now standing there is the store's own, so this load succeeds and must not
            // repeat the notice.
            EXPECT_TRUE(store.load());
            EXPECT_TRUE(takeStoreNotices().empty()) << "told once";
        }
    }
}

// A damaged file is moved aside only through the descriptor it was read by: a name put in its
// place meanwhile is not kept, and a name that is not the store's own is never moved at all.
TEST(JsonStoreTest, AQuarantineMovesOnlyTheFileThatWasRead) {
    const fs::path dir = test::makeTempDir("quarantine-own");
    const std::string path = (dir / "addressbook.json").string();
    test::writeFile(path, "{broken");
    // The result carries the text and also the descriptor it was read through, which still refers
    // to the same file when the name later points elsewhere.
    OwnStoreFile file = readOwnStoreFile(path, StoreKind::AddressBook);
    ASSERT_EQ(file.text, "{broken");
    fs::remove(path);
    // Plays the exchange between reading and quarantining: the file that was read has lost its
    // name, and a hard link to another file now has it.
    const test::PlantedName swapped(test::Planted::HardLink, path, dir / "outside");
    std::error_code ec;
    // The descriptor and the name no longer mean the same file, so the call answers as if the file
    // were missing and makes no copy.
    EXPECT_FALSE(quarantineFile(file.fd.get(), path, &ec).has_value());
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(swapped.leftAlone());
    EXPECT_TRUE(corruptCopies(path).empty());

    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, path, dir / "outside");
        // This form gets just a path, so there is no earlier reading to compare with, and it has
        // to tell for itself that what stands there is not the store's file.
        EXPECT_FALSE(quarantineFile(path, &ec).has_value());
        EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
        EXPECT_TRUE(planted.leftAlone());
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        EXPECT_TRUE(corruptCopies(path).empty());
        for (const auto& entry : fs::directory_iterator(dir)) {
            // A folder with content is moved to a ".kept-" name. It is removed here so that it
            // does not pile up beside the names planted in later rounds.
            if (entry.path().filename().string().rfind("addressbook.json.kept-", 0) == 0) fs::remove_all(entry.path());
        }
    }
    takeStoreNotices();
}

TEST(JsonStoreTest, ADamagedFileThatCannotBeSetAsideIsNeverSavedOver) {
    fs::remove_all(util::getAppDataDir());
    const std::string path = AddressBook::getDefaultPath();
    const std::string precious = R"({"entries": [{"address": "t1precious"}]} trailing)";
    test::writeFile(path, precious);
    // Every name a copy could take in the next seconds is taken.
    std::vector<fs::path> blockers;
    const long long now = static_cast<long long>(std::time(nullptr));
    // Takes 100 names for each of four seconds, 400 files in all: ".corrupt-S", then
    // ".corrupt-S-2" up to ".corrupt-S-100". The window has to be wide enough for the load and the
    // refused save below to fall inside it.
    for (long long second = now; second <= now + 3; ++second) {
        for (int n = 1; n <= 100; ++n) {
            const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
            const std::string name = path + ".corrupt-" + std::to_string(second) + suffix;
            test::writeFile(name, "older copy");
            blockers.emplace_back(name);
        }
    }

    test::LogCapture log;
    AddressBook book;
    EXPECT_FALSE(book.load());
    EXPECT_TRUE(log.has("Error loading address book: "));
    EXPECT_NE(log.messages().back().find("so it will not be saved over"), std::string::npos);
    AddressBook::Entry entry;
    entry.address = "t1new";
    // Saving now would replace the sole copy of the damaged file, so the save first tries to move
    // it aside again and gives up when that fails.
    EXPECT_FALSE(book.addEntry(entry));
    EXPECT_TRUE(log.has("Not saving address book: " + path + " could not be quarantined first"));
    EXPECT_EQ(test::readFile(path), precious);

    // Once the names are free, the next save can set the damaged file aside and then write the new
    // one, which leaves exactly one copy with the old bytes.
    for (const fs::path& blocker : blockers) fs::remove(blocker);
    ASSERT_TRUE(book.save());  // the refused contact is still in memory
    const auto copies = corruptCopies(path);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(test::readFile(copies[0]), precious);
}

TEST(JsonStoreTest, EveryStoreAndCacheLeavesOnlyPrivateFilesEvenUnderAnOpenUmask) {
    fs::remove_all(util::getAppDataDir());
    // With no mask, files get exactly the mode the program asks for. A usual mask such as 022
    // would hide part of a mode that was too open.
    const mode_t previous = ::umask(0);
    {
        // The scope closes the stores and caches before the mask is put back, so everything they
        // create in their lifetime falls under the open one.
        Settings settings;
        ASSERT_TRUE(settings.save());
        AddressBook book;
        AddressBook::Entry contact;
        contact.address = "t1contact";
        ASSERT_TRUE(book.addEntry(contact));
        WalletIndex index;
        WalletIndex::Entry wallet;
        wallet.file = "wallet.dat";
        index.upsert(wallet);
        ASSERT_TRUE(index.save());
        ExplorerBlockCache blocks;
        ASSERT_TRUE(blocks.upsertBlock({.height = 1, .hash = std::string(64, 'a')}));
        TransactionHistoryCache history;
        EXPECT_EQ(history.snapshotCount(), 0);

        // While the caches are open their journals exist too.
        std::vector<std::string> open;
        for (const auto& entry : fs::recursive_directory_iterator(util::getConfigDir())) {
            // 077 covers the bits for group and others: 0600 leaves 0, while 0644 leaves 044 and
            // would be listed.
            if ((test::fileMode(entry.path()) & 077) != 0) open.push_back(entry.path().string());
        }
        EXPECT_TRUE(open.empty()) << ::testing::PrintToString(open);
        // Proves that the walk above had a write-ahead log to look at; without one the check on
        // journals would say nothing.
        EXPECT_TRUE(fs::exists(ExplorerBlockCache::getDefaultPath() + "-wal"));
    }
    ::umask(previous);
    EXPECT_EQ(test::fileMode(util::getConfigDir()), 0700u);
}

// Two processes save the same store over and over while this one reads it.
TEST(JsonStoreTest, ConcurrentSavesNeverShowATornDocument) {
    const fs::path dir = test::makeTempDir("concurrent");
    const std::string path = (dir / "settings.json").string();
    const auto writer = [&](const std::string& theme, std::size_t padding) {
        // The parent gets the process id back at once. The child does not return from the lambda:
        // it leaves through _exit, so it does not run the remaining tests or the parent's exit
        // handlers.
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        Settings s;
        s.theme = theme;
        // One writer stores a single 40-character text and the other 200, about 8000 characters,
        // so the two documents differ greatly in length. A mixture of them or a half-written one
        // would most likely not parse.
        s.saved_pool_urls.assign(padding, std::string(40, 'p'));
        for (int i = 0; i < 1000; ++i) {
            if (!s.saveTo(path)) ::_exit(1);
        }
        ::_exit(0);
    };
    // Puts a file in place before the first read. Its theme is the default "zentara", which is why
    // the loop accepts that value next to the writers' own.
    ASSERT_TRUE(Settings().saveTo(path));
    const pid_t first = writer("first", 1);
    const pid_t second = writer("second", 200);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);

    int running = 2;
    int reads = 0;
    int firstStatus = -1;
    int secondStatus = -1;
    while (running > 0) {
        const auto text = platform::readFile(path);
        // Each read must find the file, so a save may not remove the old one before the new one
        // has its name.
        ASSERT_TRUE(text.has_value());
        // With these arguments the parser returns a discarded value on bad input and does not
        // throw, so the size of the text can be reported.
        const auto doc = nlohmann::json::parse(*text, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "torn read of " << text->size() << " bytes";
        const std::string theme = doc.value("theme", std::string());
        ASSERT_TRUE(theme == "zentara" || theme == "first" || theme == "second") << theme;
        ++reads;
        for (auto [pid, status] : {std::pair{first, &firstStatus}, std::pair{second, &secondStatus}}) {
            // WNOHANG lets the loop go on reading: waitpid gives 0 while a child runs and its id
            // once it has ended. The status -1 marks a child not yet collected, so neither is
            // waited for twice.
            if (*status == -1 && ::waitpid(pid, status, WNOHANG) == pid) --running;
        }
    }
    // A child exits with 1 as soon as one of its 1000 saves fails, so this also checks all saves
    // under contention.
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0);
    // Guards against a run in which the children were done before this process had really read
    // alongside them.
    EXPECT_GT(reads, 10);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Nothing but the store itself may remain, so 2000 competing saves leave no temporary file
    // behind.
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
}

}  // namespace
}  // namespace zentara::data
