#include "data/address_book.h"

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/store_notices.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;
using Entry = AddressBook::Entry;

constexpr const char* kWalletA = "w:0123456789abcdef0123456789abcdef";
constexpr const char* kWalletB = "w:fedcba9876543210fedcba9876543210";

Entry contact(const std::string& address, const std::string& scope, const std::string& label = "x") {
    Entry e;
    e.label = label;
    e.address = address;
    e.scope = scope;
    return e;
}

class AddressBookTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(util::getAppDataDir()); }
    static void writeBook(const std::string& text) { test::writeFile(AddressBook::getDefaultPath(), text); }
    static std::string bookText() { return test::readFile(AddressBook::getDefaultPath()); }
};

TEST_F(AddressBookTest, DuplicateRule) {
    AddressBook book;
    book.entries = {contact("t1a", kWalletA), contact("t1g", "global"), contact("t1e", "")};
    struct Case {
        const char* address;
        const char* scope;
        int ignore;
        bool duplicate;
    };
    const Case cases[] = {
        {"t1a", "global", -1, true},   // a global contact clashes with a wallet one
        {"t1a", "", -1, true},         // the empty scope is global too
        {"t1a", kWalletA, -1, true},   // same wallet
        {"t1a", kWalletB, -1, false},  // another wallet may hold it
        {"t1a", kWalletA, 0, false},   // its own index is ignored
        {"t1g", kWalletB, -1, true},   // every contact clashes with a global one
        {"t1e", kWalletA, -1, true},
        {"t1new", "global", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.scope);
        EXPECT_EQ(book.hasDuplicate(c.address, c.scope, c.ignore), c.duplicate);
    }
}

TEST_F(AddressBookTest, AddUpdateRemove) {
    AddressBook book;
    ASSERT_TRUE(book.addEntry(contact("t1a", kWalletA)));
    EXPECT_EQ(book.revision, 1u);
    EXPECT_FALSE(book.addEntry(contact("t1a", "global")));
    EXPECT_TRUE(book.addEntry(contact("t1a", kWalletB)));
    ASSERT_TRUE(book.addEntry(contact("t1g", "global")));
    EXPECT_EQ(book.revision, 3u);

    EXPECT_TRUE(book.updateEntry(0, contact("t1a", kWalletA, "renamed")));
    EXPECT_EQ(book.entries[0].label, "renamed");
    EXPECT_FALSE(book.updateEntry(0, contact("t1g", kWalletA)));
    EXPECT_EQ(book.findByAddress("t1g"), 2);
    EXPECT_EQ(book.findByAddress("t1zzz"), -1);

    const std::string before = bookText();
    const auto revision = book.revision;
    EXPECT_FALSE(book.updateEntry(book.entries.size(), contact("t1q", "global")));
    EXPECT_FALSE(book.removeEntry(book.entries.size()));
    EXPECT_EQ(book.revision, revision);
    EXPECT_EQ(bookText(), before);

    EXPECT_TRUE(book.removeEntry(0));
    ASSERT_EQ(book.entries.size(), 2u);
    EXPECT_EQ(book.entries[0].scope, kWalletB);

    AddressBook reloaded;
    ASSERT_TRUE(reloaded.load());
    EXPECT_EQ(reloaded.entries.size(), 2u);
}

TEST_F(AddressBookTest, OneContactSaveIsByteExact) {
    AddressBook book;
    Entry e = contact("zs1alice", "global", "Alice \xC3\xA9");
    e.notes = "met at \"the\" market";
    e.avatar = "icon:star";
    ASSERT_TRUE(book.addEntry(e));
    EXPECT_EQ(bookText(), test::readFile(test::fixturePath("data/addressbook_one_contact.json")));
}

TEST_F(AddressBookTest, EmptyScopeIsWrittenAsGlobalAndEmptyAvatarLeftOut) {
    AddressBook book;
    book.entries = {contact("t1a", "")};
    test::LogCapture log;
    ASSERT_TRUE(book.save());
    EXPECT_TRUE(log.has("Address book saved: 1 entries\n"));
    EXPECT_EQ(bookText(), "{\n  \"entries\": [\n    {\n      \"address\": \"t1a\",\n      \"label\": \"x\",\n"
                          "      \"notes\": \"\",\n      \"scope\": \"global\"\n    }\n  ]\n}");
    AddressBook empty;
    ASSERT_TRUE(empty.save());
    EXPECT_EQ(bookText(), "{\n  \"entries\": []\n}");
}

TEST_F(AddressBookTest, MalformedEntriesAreSkipped) {
    data::takeStoreNotices();
    writeBook(test::readFile(test::fixturePath("data/addressbook_malformed_entries.json")));
    test::LogCapture log;
    AddressBook book;
    ASSERT_TRUE(book.load());
    EXPECT_TRUE(log.has("Address book: skipped 1 malformed entry\n"));
    EXPECT_TRUE(log.has("Address book loaded: 3 entries\n"));
    ASSERT_EQ(book.entries.size(), 3u);
    EXPECT_EQ(book.entries[0].address, "t1good");
    EXPECT_EQ(book.entries[1].scope, "global");
    EXPECT_EQ(book.entries[2].scope, "");
    EXPECT_EQ(book.revision, 1u);

    // The next change would drop the malformed contact: a copy of the file as it was is kept at
    // once, and the user is told where.
    const std::string original = bookText();
    const auto notices = data::takeStoreNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, data::StoreKind::AddressBook);
    EXPECT_EQ(notices[0].event, data::StoreEvent::PartlyRead);
    EXPECT_EQ(test::readFile(notices[0].keptCopy), original);
    // The next start finds the same file: its copy exists and was told, once is enough.
    AddressBook nextStart;
    ASSERT_TRUE(nextStart.load());
    EXPECT_TRUE(data::takeStoreNotices().empty());
    ASSERT_TRUE(book.addEntry(contact("t1new", "global")));
    ASSERT_TRUE(book.addEntry(contact("t1newer", "global")));
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(util::getAppDataDir())) {
        if (entry.path().filename().string().rfind("addressbook.json.corrupt-", 0) == 0) copies.push_back(entry.path());
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(test::readFile(copies[0]), original);
    EXPECT_EQ(test::fileMode(copies[0]), 0600u);
    fs::remove(copies[0]);

    writeBook(R"({"entries": [1, {"address": "t1", "notes": null}, {"address": "t2"}]})");
    log.clear();
    ASSERT_TRUE(book.load());
    EXPECT_TRUE(log.has("Address book: skipped 2 malformed entries\n"));
    EXPECT_EQ(book.entries.size(), 1u);
}

// A damaged book no longer costs the user every contact: those that stood whole before the
// damage are shown, and the file as it was is kept aside for the rest.
TEST_F(AddressBookTest, ADamagedBookKeepsTheContactsBeforeTheDamage) {
    const std::string damaged = test::readFile(test::fixturePath("data/addressbook_cut_short.json"));
    writeBook(damaged);
    data::takeStoreNotices();
    test::LogCapture log;
    AddressBook book;
    EXPECT_FALSE(book.load());
    ASSERT_EQ(book.entries.size(), 2u);
    EXPECT_EQ(book.entries[0].address, "t1FirstContactxxxxxxxxxxxxxxxxxxxx");
    EXPECT_EQ(book.entries[0].label, "Alice");
    EXPECT_EQ(book.entries[1].label, "Bob");
    EXPECT_EQ(book.entries[1].scope, kWalletA);
    EXPECT_EQ(book.revision, 1u);
    const auto notices = data::takeStoreNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].event, data::StoreEvent::KeptAside);
    EXPECT_EQ(test::readFile(notices[0].keptCopy), damaged);
    // They are in their place at the next start, not only in the copy.
    AddressBook nextStart;
    ASSERT_TRUE(nextStart.load());
    EXPECT_EQ(nextStart.entries.size(), 2u);
    EXPECT_TRUE(data::takeStoreNotices().empty());

    // A change saves the contacts read, beside the untouched copy.
    ASSERT_TRUE(book.addEntry(contact("t1new", "global")));
    AddressBook reloaded;
    ASSERT_TRUE(reloaded.load());
    EXPECT_EQ(reloaded.entries.size(), 3u);
    EXPECT_EQ(test::readFile(notices[0].keptCopy), damaged);
}

TEST_F(AddressBookTest, OtherShapesLoadAsEmpty) {
    for (const char* text : {R"({"contacts": []})", R"({"entries": {}})"}) {
        SCOPED_TRACE(text);
        writeBook(text);
        test::LogCapture log;
        AddressBook book;
        book.entries = {contact("t1old", "global")};
        ASSERT_TRUE(book.load());
        EXPECT_TRUE(book.entries.empty());
        EXPECT_TRUE(log.has("Address book loaded: 0 entries\n"));
    }
}

TEST_F(AddressBookTest, NoFileLoadsNothing) {
    test::LogCapture log;
    AddressBook book;
    ASSERT_TRUE(book.load());
    EXPECT_EQ(book.path, AddressBook::getDefaultPath());
    EXPECT_EQ(book.revision, 0u);
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(AddressBookTest, UnreadableFileIsKeptAside) {
    const std::string unreadable = "{\"entries\": [{\"address\": \"t1precious\", ";
    writeBook(unreadable);
    test::LogCapture log;
    AddressBook book;
    EXPECT_FALSE(book.load());
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_TRUE(log.has("Error loading address book: "));
    EXPECT_NE(log.messages()[0].find("; quarantined unreadable address book to "), std::string::npos);
    EXPECT_EQ(book.revision, 0u);

    // The next change must not destroy the contacts the unreadable file may hold.
    ASSERT_TRUE(book.addEntry(contact("t1new", "global")));
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(util::getAppDataDir())) {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, std::regex(R"(addressbook\.json\.corrupt-\d+)"))) {
            EXPECT_EQ(test::readFile(entry.path()), unreadable);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);
}

TEST_F(AddressBookTest, EmptyFileFailsAndKeepsEntries) {
    writeBook("");
    AddressBook book;
    book.entries = {contact("t1mem", "global")};
    EXPECT_FALSE(book.load());
    EXPECT_EQ(book.entries.size(), 1u);
}

TEST_F(AddressBookTest, FailedSaveKeepsTheChangeInMemory) {
    AddressBook book;
    const fs::path dir = test::makeTempDir("blocked");
    test::writeFile(dir / "file", "x");
    book.path = (dir / "file" / "addressbook.json").string();
    test::LogCapture log;
    EXPECT_FALSE(book.addEntry(contact("t1a", "global")));
    EXPECT_EQ(book.entries.size(), 1u);
    EXPECT_EQ(book.revision, 1u);
    EXPECT_TRUE(log.has("Could not write address book: " + book.path));

    book.entries[0].label = "\xFF";
    log.clear();
    EXPECT_FALSE(book.save());
    EXPECT_TRUE(log.has("Error saving address book: "));
}

TEST_F(AddressBookTest, MigrateLegacyScopes) {
    AddressBook book;
    book.entries = {contact("t1", "global"), contact("t2", ""), contact("t3", kWalletA), contact("t4", "default")};
    EXPECT_EQ(book.migrateLegacyScopes(""), 0);
    EXPECT_FALSE(fs::exists(AddressBook::getDefaultPath()));
    EXPECT_EQ(book.revision, 0u);

    EXPECT_EQ(book.migrateLegacyScopes(kWalletB), 1);
    EXPECT_EQ(book.entries[0].scope, "global");
    EXPECT_EQ(book.entries[1].scope, "");
    EXPECT_EQ(book.entries[2].scope, kWalletA);
    EXPECT_EQ(book.entries[3].scope, kWalletB);
    EXPECT_EQ(book.revision, 1u);
    EXPECT_TRUE(fs::exists(AddressBook::getDefaultPath()));
}

}  // namespace
}  // namespace zentara
