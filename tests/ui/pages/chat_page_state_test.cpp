/*
 * Checks the chat page's logic without drawing the page: rows and their names, selection, composer
 * text, export, deletion, retry and message grouping. Tests that need the list call build(), which
 * derives rows from the fake host's store, address book and settings and then settles the
 * selection. Others fill the page state by hand and call one function on it. Results are read from
 * that shared state, from what the fake host recorded, or from the notification history. Since
 * state and history outlive a test, the fixture resets them before each one.
 */
#include "ui/pages/chat_page_state.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chat/chat_database.h"
#include "chat_fake_host.h"
#include "support/imgui_context.h"
#include "ui/pages/chat_page.h"
#include "ui/pages/chat_page_parts.h"
#include "ui/widgets/notifications.h"
#include "util/paths.h"

namespace zentara::ui {
namespace {

using test::FakeChatHost;

// Builds a message of conversation "c". `direction` is the enum's number: the tests pass 0 for
// incoming and 1 for outgoing.
chat::ChatMessage message(const char* txid, int direction, std::int64_t time, const char* body = "x",
                          chat::ChatDeliveryState delivery = chat::ChatDeliveryState::Sent) {
    chat::ChatMessage m;
    m.txid = txid;
    m.conversationId = "c";
    m.direction = static_cast<chat::ChatDirection>(direction);
    m.timestamp = time;
    m.body = body;
    m.delivery = delivery;
    return m;
}

// Holds a fake host filled with the demo conversations. Nothing is selected and no rows exist
// until a test calls build().
class ChatPageStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        zentara::test::CreateImGuiContext();
        wipeChatComposerBuffers();
        ChatPageState& state = chatPageState();
        // wipeChatComposerBuffers() leaves this toggle alone, so a test that turned it on would
        // otherwise show hidden rows to the next one.
        state.showHidden = false;
        state.selection = {};
        // toasted() searches the whole history, so a message left by an earlier test could satisfy
        // a later one.
        Notifications::instance().history.clear();
        test::loadDemoChat(host_);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // Rows come first because the selection is settled against them. With nothing selected
    // beforehand, this ends on the newest row, demo-1.
    void build() {
        rebuildChatRows(chatPageState(), host_.store.messages(), &host_.book, host_.settings(), host_.scope);
        applyChatSelectionRules(chatPageState());
    }

    // Matches the full text against every entry, so it tells that a toast was raised, not when or
    // how often.
    bool toasted(const std::string& text) {
        for (const auto& entry : Notifications::instance().history) {
            if (entry.message == text) return true;
        }
        return false;
    }

    FakeChatHost host_;
};

TEST_F(ChatPageStateTest, TheDemoConversationsListNewestFirstUnderShortenedAddresses) {
    build();
    const ChatPageState& state = chatPageState();
    ASSERT_EQ(state.rows.size(), 3u);
    EXPECT_EQ(state.rows[0].conversationId, "demo-1");
    // A peer without a contact is shown by the first 12 and last 6 characters of its address.
    EXPECT_EQ(state.rows[0].displayName, "zs1demoalice...fkuenq");
    EXPECT_EQ(state.rows[0].messageCount, 3);
    EXPECT_EQ(state.rows[1].displayName, "zs1demobob9k...fchrz2");
    EXPECT_EQ(state.rows[2].displayName, "zs1demopeera...myet00");
    EXPECT_TRUE(state.rows[2].peerPublicKeyHex.empty());
    EXPECT_EQ(state.selectedId, "demo-1");
    EXPECT_EQ(state.scrollToNewest, "demo-1");

    // At 1000 the list takes 32 percent. That share would give 192 at 600 and 384 at 1200, so the
    // widths seen there are the lower bound of 220 and the upper bound of 360.
    EXPECT_EQ(chatListWidth(600), 220.0f);
    EXPECT_EQ(chatListWidth(1000), 320.0f);
    EXPECT_EQ(chatListWidth(1200), 360.0f);
}

TEST_F(ChatPageStateTest, OnlyContactsThisWalletSeesNameTheRow) {
    // The entry matches Alice's address but is scoped to another wallet, so the row must keep the
    // shortened address.
    host_.book.entries.push_back({"Alice elsewhere", test::kDemoAlice, "", "w:ffffffffffffffffffffffffffffffff", ""});
    build();
    EXPECT_EQ(chatPageState().rows[0].displayName, "zs1demoalice...fkuenq");

    // A contact for every wallet would clash with the other wallet's: refused, and the other
    // wallet's entry keeps its name.
    EXPECT_EQ(renameChatContact(host_.book, host_.scope, test::kDemoAlice, "  Alice  "),
              ChatRenameOutcome::AlreadyExists);
    ASSERT_EQ(host_.book.entries.size(), 1u);
    EXPECT_EQ(host_.book.entries[0].label, "Alice elsewhere");

    // With the clashing entry gone the same call succeeds: the name is trimmed and the new contact
    // becomes global.
    host_.book.entries.clear();
    EXPECT_EQ(renameChatContact(host_.book, host_.scope, test::kDemoAlice, "  Alice  "), ChatRenameOutcome::Added);
    ASSERT_EQ(host_.book.entries.size(), 1u);
    EXPECT_EQ(host_.book.entries[0].label, "Alice");
    EXPECT_EQ(host_.book.entries[0].scope, "global");
    build();
    EXPECT_EQ(chatPageState().rows[0].displayName, "Alice");
    EXPECT_EQ(renameChatContact(host_.book, host_.scope, test::kDemoAlice, "Ally"), ChatRenameOutcome::Renamed);
    EXPECT_EQ(host_.book.entries[0].label, "Ally");
    // A name of spaces is empty once trimmed, which counts as no request at all.
    EXPECT_EQ(renameChatContact(host_.book, host_.scope, test::kDemoAlice, "   "), ChatRenameOutcome::Nothing);
    // Placed in front on purpose: the book then lists the other wallet's name for Bob before this
    // wallet's, and a lookup by address alone would stop at the wrong one.
    host_.book.entries.insert(host_.book.entries.begin(),
                              {"Other wallet", test::kDemoBob, "", "w:ffffffffffffffffffffffffffffffff", ""});

    // The picker offers global and this wallet's shielded contacts only.
    host_.book.entries.push_back({"Mine", test::kDemoBob, "", host_.scope, ""});
    host_.book.entries.push_back({"T", "t1abc", "", "global", ""});
    // The result holds positions in the book, not copies. The order is now Other wallet, Ally,
    // Mine, T: 0 falls out by its scope and 3 by its transparent address, leaving 1 and 2.
    EXPECT_EQ(chatContactPickerEntries(host_.book, host_.scope), (std::vector<int>{1, 2}));
    build();
    EXPECT_EQ(chatPageState().rows[1].displayName, "Mine");
}

TEST_F(ChatPageStateTest, HiddenRowsCountAndShowOnRequest) {
    // A hidden conversation leaves the rows but still counts. Once shown on request it returns to
    // its place by time, marked as hidden.
    host_.settingsObject.hidden_chat_cids = {"demo-2"};
    build();
    EXPECT_EQ(chatPageState().rows.size(), 2u);
    EXPECT_EQ(chatPageState().hiddenCount, 1);
    chatPageState().showHidden = true;
    build();
    ASSERT_EQ(chatPageState().rows.size(), 3u);
    EXPECT_TRUE(chatPageState().rows[1].hidden);
}

TEST_F(ChatPageStateTest, GroupsAndDeliveryMarks) {
    const std::vector<chat::ChatMessage> incoming = {message("a", 0, 1000), message("b", 0, 1300), message("c", 0, 1601)};
    EXPECT_TRUE(chatMessageStartsGroup(incoming, 0));
    EXPECT_FALSE(chatMessageStartsGroup(incoming, 1));  // 300 s apart
    EXPECT_TRUE(chatMessageStartsGroup(incoming, 2));   // 301 s apart
    // A message ends its group when the next one starts another, so the 301 s gap after index 1
    // closes the group there.
    EXPECT_TRUE(chatMessageEndsGroup(incoming, 1));

    // Sent within 20 seconds, these three form one group, and only its last message carries the
    // Sent mark.
    std::vector<chat::ChatMessage> out = {message("a", 1, 1000), message("b", 1, 1010), message("c", 1, 1020)};
    EXPECT_EQ(chatDeliveryMark(out, 0), ChatDeliveryMark::None);
    EXPECT_EQ(chatDeliveryMark(out, 1), ChatDeliveryMark::None);
    EXPECT_EQ(chatDeliveryMark(out, 2), ChatDeliveryMark::Sent);
    out[1].delivery = chat::ChatDeliveryState::Sending;
    // Sending is shown even in the middle of a group, where Sent would be left out.
    EXPECT_EQ(chatDeliveryMark(out, 1), ChatDeliveryMark::Sending);
    out[2].delivery = chat::ChatDeliveryState::Failed;
    // A failed message gets no delivery mark, even as the last of its group.
    EXPECT_EQ(chatDeliveryMark(out, 2), ChatDeliveryMark::None);
}

TEST_F(ChatPageStateTest, ASelectionStaysWithItsMessageWhenTheThreadChanges) {
    std::vector<chat::ChatMessage> thread = {message("m1", 0, 2000, "hello world")};
    thread[0].conversationId = "c";
    // The selection names its message by dedup key, not by index. Anchor 6 and caret 11 are
    // offsets into "hello world", the end not included, which gives "world".
    ChatTextSelection selection{"c", chat::dedupKey(thread[0]), 6, 11, false};
    EXPECT_EQ(chatSelectionText(selection, thread), "world");
    // An older message sorts in before it: the selection still names "hello world".
    thread.insert(thread.begin(), message("m0", 0, 1000, "older"));
    EXPECT_EQ(chatSelectionText(selection, thread), "world");
    EXPECT_FALSE(chatSelectionOn(selection, "c", thread[0]));
    EXPECT_TRUE(chatSelectionOn(selection, "c", thread[1]));
    // Offsets beyond the body are cut at its end instead of throwing.
    selection.caret = 500;
    EXPECT_EQ(chatSelectionText(selection, thread), "world");
    // Both ends are now cut to 11, the length of the body, so the range is empty.
    selection.anchor = 400;
    EXPECT_EQ(chatSelectionText(selection, thread), "");
    // Removes the selected message itself. The key then matches nothing, and the result is empty
    // text rather than a neighbour's.
    thread.erase(thread.begin() + 1);
    EXPECT_EQ(chatSelectionText(selection, thread), "");
}

TEST_F(ChatPageStateTest, InsertionRespectsTheMessageLimitAndAddsASpaceAfterText) {
    ChatPageState& state = chatPageState();
    // A cursor of -1 means no known position: the text goes to the end, and the cursor is then set
    // behind it.
    int cursor = -1;
    std::memset(state.composer.data(), 'a', 230);
    EXPECT_FALSE(insertIntoComposer(state, cursor, kCoinShortcode));  // 230 + 1 + 6 > 236
    // A refused insertion is all or nothing; no part of the shortcode is left behind.
    EXPECT_EQ(std::strlen(state.composer.data()), 230u);
    // The text now ends in a space, so no separator is added and 230 + 6 fills the limit of 236
    // exactly.
    state.composer[229] = ' ';
    EXPECT_TRUE(insertIntoComposer(state, cursor, kCoinShortcode));
    EXPECT_EQ(std::strlen(state.composer.data()), 236u);
    EXPECT_EQ(cursor, 236);

    wipeComposer(state);
    cursor = -1;
    // Each emoji is four bytes in UTF-8. Length and cursor count bytes, not visible characters.
    const std::string smile = "\xF0\x9F\x99\x82";
    const std::string grin = "\xF0\x9F\x98\x80";
    EXPECT_TRUE(insertIntoComposer(state, cursor, smile));
    EXPECT_TRUE(insertIntoComposer(state, cursor, grin));
    EXPECT_EQ(std::string(state.composer.data()), smile + " " + grin);
    // In the middle of the text at a byte cursor.
    cursor = 0;
    // Nothing stands before position 0, so no space is added, and the cursor moves one byte on.
    EXPECT_TRUE(insertIntoComposer(state, cursor, "x"));
    EXPECT_EQ(std::string(state.composer.data()), "x" + smile + " " + grin);
    EXPECT_EQ(cursor, 1);
}

TEST_F(ChatPageStateTest, SwitchingConversationWipesTheComposer) {
    build();
    ChatPageState& state = chatPageState();
    // Makes demo-1 the owner. Without this call the next one would see a change of owner and wipe
    // the text just typed.
    followComposerOwner(state);
    std::strcpy(state.composer.data(), "unsent");
    followComposerOwner(state);
    EXPECT_STREQ(state.composer.data(), "unsent");
    state.selectedId = "demo-2";
    followComposerOwner(state);
    EXPECT_STREQ(state.composer.data(), "");
    EXPECT_EQ(state.composerOwner, "demo-2");
}

TEST_F(ChatPageStateTest, ExportWritesAPrivateFileNamedAfterThePeer) {
    build();
    EXPECT_EQ(chatExportFileName("zs1demoalice...fkuenq"), "zentara-chat-zs1demoalice___fkuenq.txt");
    // Characters are replaced one for one and runs are not merged: the space, the ampersand and
    // the second space become three underscores. An empty name falls back to "chat".
    EXPECT_EQ(chatExportFileName("Tom & Jerry"), "zentara-chat-Tom___Jerry.txt");
    EXPECT_EQ(chatExportFileName(""), "zentara-chat-chat.txt");

    chat_page::exportConversation(host_, chatPageState().rows[0]);
    const std::string path = util::getAppDataDir() + "zentara-chat-zs1demoalice___fkuenq.txt";
    EXPECT_TRUE(toasted("Conversation exported: " + path));
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    const std::string content = text.str();
    // rfind with start 0 can match only at the very beginning, so this is a test for a prefix.
    EXPECT_EQ(content.rfind("Zentara chat export\n", 0), 0u);
    EXPECT_NE(content.find(std::string("zs1demoalice...fkuenq  <") + test::kDemoAlice + ">\ncid: demo-1\n\n"),
              std::string::npos);
    EXPECT_NE(content.find("] You: nice - this is end-to-end encrypted over shielded memos\n"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask keeps just the permission bits. Only the owner may read or write the file, as it
    // holds the conversation in plain text.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The name is appended straight to the directory, which therefore must bring its own
    // separator, and only one.
    EXPECT_EQ(path.find("//"), std::string::npos);
}

TEST_F(ChatPageStateTest, DeleteAndBlockOfAHiddenConversationLeavesOneBlockedEntry) {
    // demo-2 starts out both hidden and blocked: deleting must take it off the hidden list, and
    // blocking must not add a second entry for the same id.
    host_.settingsObject.hidden_chat_cids = {"demo-2"};
    host_.settingsObject.blocked_chat_convs = {{"demo-2", "Bob"}};
    ChatPageState& state = chatPageState();
    // The deletion acts on the pending id, not on the selection, which is empty here because
    // build() was not called.
    state.pendingRemovalId = "demo-2";
    state.pendingRemovalName = "Bob";
    state.deleteOpen = true;
    deleteChatConversation(host_, true);
    EXPECT_EQ(host_.settingsObject.blocked_chat_convs.size(), 1u);
    EXPECT_TRUE(host_.settingsObject.hidden_chat_cids.empty());
    EXPECT_TRUE(host_.erased.empty());  // blocking keeps the read marker
    EXPECT_FALSE(state.deleteOpen);
    EXPECT_TRUE(toasted("Conversation deleted & blocked"));
    EXPECT_TRUE(host_.store.messages().conversationMessages("demo-2").empty());

    state.pendingRemovalId = "demo-1";
    deleteChatConversation(host_, false);
    // Comparing the whole list also proves that demo-2, which was blocked, never had its read
    // marker erased.
    EXPECT_EQ(host_.erased, std::vector<std::string>{"demo-1"});
    EXPECT_TRUE(toasted("Conversation deleted"));
}

TEST_F(ChatPageStateTest, ADeleteTheDatabaseRefusesChangesNothing) {
    chat::ChatDatabase database;
    host_.store.setDatabase(&database);  // attached but never opened
    // Seeded so that a settings change made before the store has agreed would show: the id would
    // be missing from this list afterwards.
    host_.settingsObject.hidden_chat_cids = {"demo-1"};
    ChatPageState& state = chatPageState();
    state.pendingRemovalId = "demo-1";
    deleteChatConversation(host_, true);
    EXPECT_TRUE(toasted("Couldn't delete the conversation \xE2\x80\x94 nothing was changed."));
    EXPECT_EQ(host_.store.messages().conversationMessages("demo-1").size(), 3u);
    EXPECT_EQ(host_.settingsObject.hidden_chat_cids, std::vector<std::string>{"demo-1"});
    EXPECT_TRUE(host_.settingsObject.blocked_chat_convs.empty());
    // `database` is local to this test while host_ lives on, so the store must let go of the
    // pointer before the function returns.
    host_.store.setDatabase(nullptr);
}

TEST_F(ChatPageStateTest, TheResetWipesBuffersAndForcesARebuild) {
    build();
    ChatPageState& state = chatPageState();
    std::strcpy(state.composer.data(), "secret draft");
    std::strcpy(state.newMessage.data(), "hello");
    state.showHidden = true;
    wipeChatComposerBuffers();
    EXPECT_STREQ(state.composer.data(), "");
    EXPECT_STREQ(state.newMessage.data(), "");
    EXPECT_TRUE(state.selectedId.empty());
    EXPECT_TRUE(state.rows.empty());
    // -1 stands for no list built yet, so the next comparison of signatures cannot take the
    // emptied rows for current ones.
    EXPECT_EQ(state.listSignature, -1);
    EXPECT_TRUE(state.showHidden);  // the reset leaves the view's toggles
}

TEST_F(ChatPageStateTest, ARetrySendsANewMessageOfTheSameKind) {
    // Index 4 is the contact request to demo-3 and index 1 a reply in demo-1. Both are copies, so
    // marking them failed leaves the demo data as it was.
    chat::ChatMessage request = test::demoChatMessages()[4];
    request.delivery = chat::ChatDeliveryState::Failed;
    retryChatMessage(host_, request);
    chat::ChatMessage reply = test::demoChatMessages()[1];
    reply.delivery = chat::ChatDeliveryState::Failed;
    retryChatMessage(host_, reply);
    ASSERT_EQ(host_.sent.size(), 2u);
    EXPECT_EQ(host_.sent[0].kind, "request");
    EXPECT_EQ(host_.sent[0].conversationId, "demo-3");
    // A request is sent to the peer's address, since a waiting conversation has no public key of
    // the peer yet.
    EXPECT_EQ(host_.sent[0].peer, test::kDemoPeer);
    EXPECT_EQ(host_.sent[0].text, "hey, let's chat");
    EXPECT_EQ(host_.sent[1].kind, "message");
    EXPECT_EQ(host_.sent[1].conversationId, "demo-1");
}

TEST_F(ChatPageStateTest, TheKeyTooltipIsFourLinesOfFourGroups) {
    // 4 lines of 4 groups of 4 characters use up all 64 hex digits, which are shown in upper case.
    EXPECT_EQ(formatChatKeyForTooltip(std::string(64, 'a')),
              "AAAA AAAA AAAA AAAA\nAAAA AAAA AAAA AAAA\nAAAA AAAA AAAA AAAA\nAAAA AAAA AAAA AAAA");
}

}  // namespace
}  // namespace zentara::ui
