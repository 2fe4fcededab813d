/*
 * Tests the rules behind the contacts page without drawing anything: which contacts show, in which
 * order, how a selection moves, and how deleting and saving change the book. Contacts are passed
 * around as indices into the book's entries, so a visible list is a vector of such indices.
 * Deleting and saving also write the book to its path, which some tests block to reach the failure
 * outcomes.
 */
#include "ui/pages/contacts_rules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "util/paths.h"

namespace zentara::ui {
namespace {

AddressBook::Entry contact(const std::string& label, const std::string& address, const std::string& scope = "global",
                           const std::string& notes = "") {
    AddressBook::Entry entry;
    entry.label = label;
    entry.address = address;
    entry.scope = scope;
    entry.notes = notes;
    return entry;
}

// The five entries are referred to by index in the tests: 0 Bob, 1 alice, 2 Carol, 3 Dave, 4 Eve.
// Carol belongs to the wallet in scope_, Dave to another wallet, and the rest to no wallet.
class ContactsRules : public ::testing::Test {
protected:
    void SetUp() override {
        book_.path = util::getAppDataDir() + "addressbook.json";
        book_.entries = {
            contact("Bob", "zs1bobaddress"),
            contact("alice", "t1aliceaddress"),
            contact("Carol", "zs1caroladdress", "w:0123456789abcdef0123456789abcdef", "Pays in ZS1 notes"),
            contact("Dave", "t1daveaddress", "w:ffffffffffffffffffffffffffffffff"),
            contact("Eve", "zs1eveaddress", "personal"),
        };
    }
    AddressBook book_;
    const std::string scope_ = "w:0123456789abcdef0123456789abcdef";
};

TEST_F(ContactsRules, SearchIsAsciiCaseInsensitiveOverLabelAddressNotes) {
    // Bob and Eve match by address, Carol by address and notes. The query arrives already
    // lower-cased, as a caller must pass it.
    EXPECT_EQ(VisibleContacts(book_, toLowerAscii("ZS1"), scope_), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(VisibleContacts(book_, toLowerAscii("NOTES"), scope_), (std::vector<int>{2}));
    // The query is not trimmed: no field holds a space followed by "bob".
    EXPECT_EQ(VisibleContacts(book_, " bob", scope_), (std::vector<int>{}));
    // Another wallet's contact never shows; with no wallet no "w:" contact does.
    EXPECT_EQ(VisibleContacts(book_, "", scope_), (std::vector<int>{0, 1, 2, 4}));
    // Eve's scope "personal" has no "w:" prefix, so she stays visible without a wallet.
    EXPECT_EQ(VisibleContacts(book_, "", ""), (std::vector<int>{0, 1, 4}));
}

TEST_F(ContactsRules, SortsByLowerCasedLabelKeepingBookOrderForTies) {
    // The new entry gets index 5 and ties with Bob at 0 once lower-cased, so 0 must stay ahead of
    // 5.
    book_.entries.push_back(contact("bob", "t1second"));
    std::vector<int> visible = {0, 1, 5};
    SortContactsByLabel(book_, visible);
    EXPECT_EQ(visible, (std::vector<int>{1, 0, 5}));
    // With true as the last argument the order runs downwards: alice, first above, comes last.
    SortContactsByColumn(book_, visible, 1, true);
    EXPECT_EQ(visible, (std::vector<int>{0, 5, 1}));
}

TEST_F(ContactsRules, DeleteTakesTwoPressesAndReportsAFailedWrite) {
    ContactSelection selection;
    EXPECT_EQ(DeleteSelectedContact(book_, selection), DeleteOutcome::Nothing);
    selection.select(1);
    EXPECT_EQ(DeleteSelectedContact(book_, selection), DeleteOutcome::Armed);
    // Moving the selection disarms the pending delete, so the next press arms again and removes
    // nothing.
    selection.select(0);
    EXPECT_EQ(selection.pendingDeleteIndex, -1);
    EXPECT_EQ(DeleteSelectedContact(book_, selection), DeleteOutcome::Armed);
    EXPECT_EQ(DeleteSelectedContact(book_, selection), DeleteOutcome::Deleted);
    EXPECT_EQ(book_.entries.size(), 4u);
    EXPECT_EQ(selection.selectedIndex, -1);

    std::filesystem::remove(book_.path);
    // A folder at the book's path cannot be opened as a file for writing, so the save fails.
    std::filesystem::create_directories(book_.path);
    selection.select(0);
    DeleteSelectedContact(book_, selection);
    EXPECT_EQ(DeleteSelectedContact(book_, selection), DeleteOutcome::SaveFailed);
}

TEST_F(ContactsRules, ArrowsWalkTheVisibleList) {
    ContactSelection selection;
    // These are book indices in screen order, so Down goes from 1 to 0 to 4. With nothing
    // selected, the first Down takes the first row.
    const std::vector<int> visible = {1, 0, 4};
    MoveContactSelection(selection, visible, ContactKey::Down);
    EXPECT_EQ(selection.selectedIndex, 1);
    MoveContactSelection(selection, visible, ContactKey::Up);
    EXPECT_EQ(selection.selectedIndex, 1);
    // Planted by hand to show that moving clears it. Three presses from index 1 go to 0, then 4,
    // then stay at 4, the end of the list.
    selection.pendingDeleteIndex = 1;
    MoveContactSelection(selection, visible, ContactKey::Down);
    MoveContactSelection(selection, visible, ContactKey::Down);
    MoveContactSelection(selection, visible, ContactKey::Down);
    EXPECT_EQ(selection.selectedIndex, 4);
    EXPECT_EQ(selection.pendingDeleteIndex, -1);
}

TEST_F(ContactsRules, SaveTrimsPicksScopeAndRefusesDuplicates) {
    book_.entries.clear();
    ContactFormInput input{"  Shop \t", " zs1shop\n", " keep ", "", true, false};
    EXPECT_EQ(SaveContact(book_, input, "", -1), ContactSaveOutcome::Saved);
    ASSERT_EQ(book_.entries.size(), 1u);
    EXPECT_EQ(book_.entries[0].label, "Shop");
    EXPECT_EQ(book_.entries[0].address, "zs1shop");
    // Label and address are trimmed, while notes keep their spaces.
    EXPECT_EQ(book_.entries[0].notes, " keep ");
    EXPECT_EQ(book_.entries[0].scope, "global");
    EXPECT_EQ(SaveContact(book_, input, "", -1), ContactSaveOutcome::Duplicate);

    input.global = false;
    input.address = "zs1other";
    // A contact that is not global needs a wallet scope, and the empty string is none.
    EXPECT_EQ(SaveContact(book_, input, "", -1), ContactSaveOutcome::NoScope);
    EXPECT_EQ(SaveContact(book_, input, scope_, -1), ContactSaveOutcome::Saved);
    // The same address is accepted under a second wallet, so being a duplicate depends on the
    // scope as well as the address.
    EXPECT_EQ(SaveContact(book_, input, "w:ffffffffffffffffffffffffffffffff", -1), ContactSaveOutcome::Saved);
    EXPECT_EQ(book_.entries.size(), 3u);

    // A failed write keeps the contact in memory and is not a duplicate.
    std::filesystem::remove(book_.path);
    std::filesystem::create_directories(book_.path);
    input.address = "t1new";
    EXPECT_EQ(SaveContact(book_, input, scope_, -1), ContactSaveOutcome::SaveFailed);
    EXPECT_EQ(book_.entries.size(), 4u);

    ContactFormInput edit{"Renamed", "zs1shop", "", "", false, true};
    // With global off and no wallet scope this edit still is not NoScope: the entry keeps the
    // scope it had. The path is still blocked, so the change stays in memory and SaveFailed is
    // reported.
    EXPECT_EQ(SaveContact(book_, edit, "", 0), ContactSaveOutcome::SaveFailed);
    EXPECT_EQ(book_.entries[0].label, "Renamed");
    EXPECT_EQ(book_.entries[0].scope, "global");
    // Entries 1 and 2 already hold this address, and the update of entry 0 is refused. Index 9
    // lies beyond the four entries and is refused as well.
    edit.address = "zs1other";
    EXPECT_EQ(SaveContact(book_, edit, scope_, 0), ContactSaveOutcome::UpdateRefused);
    EXPECT_EQ(SaveContact(book_, edit, scope_, 9), ContactSaveOutcome::UpdateRefused);
}

}  // namespace
}  // namespace zentara::ui
