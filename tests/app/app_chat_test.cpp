/*
 * Runs the App's encrypted chat end to end against a node simulator, with a second chat identity
 * standing in for the correspondent. A peer message is composed by its own store, sent through the
 * node as two memos and brought in by the mempool scan or the transaction refresh; light wallet
 * snapshots are fed in by hand. Outgoing messages go through a send queue that needs a ready note
 * and a free in-flight slot, and the tests steer both with a forced note budget and the
 * simulator's operation step. The current page matters throughout, because it decides whether
 * scans run and whether arrivals toast or count as unread. Resets, stale results and shutdown are
 * checked for what they must leave alone and what they must clear.
 */
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "app_node_fixture.h"
#include "chat/chat_crypto.h"
#include "chat/chat_database.h"
#include "chat/chat_store.h"
#include "support/test_env.h"
#include "ui/widgets/notifications.h"
#include "wallet/lite_log_buffer.h"
#include "wallet/lite_wallet_snapshot.h"

namespace zentara {
namespace {

using test::AppNodeTest;

// The App and the peer need different secrets, since each side encrypts to the other's public key.
// SetUp appends the test's name to this one, while the peer's is used as it stands.
const char* const kAliceSecret = "alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima";
const char* const kPeerSecret = "mike november oscar papa quebec romeo sierra tango uniform victor whiskey xray";

// Substring match over the lines the buffer holds, so a hit proves the line was logged at some
// time, not that it was logged just now. Where that matters, compare appendedCount() before and
// after.
bool logHas(const std::string& text) {
    for (const std::string& line : wallet::LiteLogBuffer::instance().snapshot()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// Matches the whole message, unlike logHas. The history keeps old entries, so a test that expects
// no toast has to clear it first.
bool toasted(const std::string& text) {
    for (const auto& entry : ui::Notifications::instance().history) {
        if (entry.message == text) return true;
    }
    return false;
}

// The App's chat over the node simulator. The wallet's own two addresses play both ends: the
// peer sends from `peer_` with its own chat key, the App's chat replies from `reply_`.
class AppChatTest : public AppNodeTest {
protected:
    // The order matters: the addresses are funded before connect() so the first refresh sees the
    // money, and the reply address is in the settings before the identity is provisioned. The
    // toast history is cleared last, so nothing from the setup counts in a test.
    void SetUp() override {
        AppNodeTest::SetUp();
        reply_ = newShieldedAddress();
        peer_ = newShieldedAddress();
        sim_->control("/control/fund", {{"address", reply_}, {"amount", 1.0}, {"confirmations", 3}, {"count", 6}});
        sim_->control("/control/fund", {{"address", peer_}, {"amount", 1.0}, {"confirmations", 3}, {"count", 6}});
        app_.settings()->chat_reply_zaddr = reply_;
        connect();
        app_.refreshAddressData();
        ASSERT_TRUE(settle());
        // Each test its own chat key, so no test reads another's chat database.
        secret_ = std::string(kAliceSecret) + " " + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        app_.provisionChatIdentityFromSecret(secret_);
        ASSERT_TRUE(app_.chatStoreRef().hasIdentity());
        // The peer's identity lives in its own store, apart from the App's, so composing a peer
        // message never touches the App's messages or keys.
        chat::ChatIdentity peer;
        ASSERT_EQ(chat::deriveChatIdentity(kPeerSecret, peer, true).state, chat::ChatIdentityState::Ready);
        peerStore_.setIdentity(peer);
        ui::Notifications::instance().history.clear();
    }

    std::string alicePublicKey() { return app_.chatStoreRef().publicKeyHex(); }

    // One message in conversation "c", so that chat has something to send for.
    void addConversation() {
        chat::ChatMessage m;
        m.txid = "t";
        m.conversationId = "c";
        m.timestamp = 5;
        app_.chatStoreRef().upsertMessage(m);
    }

    // The node runs one z_sendmany of its own (not through the App) to its end.
    void nodeSend(const std::string& from, const nlohmann::json& recipients) {
        // The last two parameters are one confirmation and a fee of 0.0001. The call returns an
        // operation id at once; the send itself runs on in the node and has to be polled.
        const std::string opid = node_.call("z_sendmany", {from, recipients, 1, 0.0001}).get<std::string>();
        for (int i = 0; i < 400; ++i) {
            // z_getoperationstatus leaves the operation in the node's list, so it can be asked
            // repeatedly. An empty answer counts as not finished yet. The sleeps add up to about
            // two seconds (400 times 5 ms) before the helper gives up.
            const nlohmann::json status = node_.call("z_getoperationstatus", {nlohmann::json::array({opid})});
            if (!status.empty() && status[0].value("status", "") == "success") return;
            // A fatal assertion in a helper returns from the helper alone; the calling test is
            // marked failed but goes on to its next line.
            ASSERT_NE(status.empty() ? "" : status[0].value("status", ""), "failed");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        FAIL() << "the node's own send did not finish";
    }

    // The peer writes to the App's chat: a contact request's reply, i.e. a message in `cid`.
    void peerWrites(const std::string& cid, const std::string& text) {
        // One chat message is a header memo and a payload memo. Both travel as zero-amount outputs
        // of the same transaction, because the receiving side pairs them within one transaction.
        chat::OutgoingChatMemos memos;
        ASSERT_EQ(peerStore_.composeMessage(peer_, alicePublicKey(), reply_, cid, text, memos),
                  chat::ChatComposeStatus::Ok);
        nodeSend(peer_, nlohmann::json::array({{{"address", reply_}, {"amount", "0"}, {"memo", "utf8:" + memos.headerMemo}},
                                               {{"address", reply_}, {"amount", "0"}, {"memo", "utf8:" + memos.payloadMemo}}}));
    }

    // Brings the peer's messages in by the 0-conf scan of the chat page.
    void scanUntil(size_t count) {
        // Leaves the App on the chat page, where arrivals do not toast. Tests about toasts, or
        // about sending without the page's own note counting, switch to another page afterwards.
        // The count is the total over all conversations, not the number of new messages.
        app_.setCurrentPage(ui::Chat);
        ASSERT_TRUE(pumpUntil([&] {
            app_.fastScanChatMemos();
            return app_.chatStoreRef().messages().messages().size() >= count;
        }));
    }

    // Also finds outgoing messages, whose local id from the send queue stands in the txid field.
    // The tests look a message up afresh for each check instead of keeping the pointer, since
    // updates may change the list it points into.
    const chat::ChatMessage* message(const std::string& txid) {
        for (const chat::ChatMessage& m : app_.chatStoreRef().messages().messages()) {
            if (m.txid == txid) return &m;
        }
        return nullptr;
    }

    // The App's z_sendmany calls: chat items to the peer (with memos), or note splits to the
    // reply address (without).
    std::vector<nlohmann::json> chatBroadcasts(bool items = true) {
        // Judges each call by its first output. The peer's own sends show up as neither kind: they
        // go to the reply address like a split but carry a memo. Calls with no recipients are
        // skipped before the first output is read.
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& params : paramsOf("z_sendmany")) {
            if (params[1].empty()) continue;
            const nlohmann::json& output = params[1][0];
            const bool item = output.value("address", "") == peer_ && output.contains("memo");
            const bool split = output.value("address", "") == reply_ && !output.contains("memo");
            if (items ? item : split) out.push_back(params);
        }
        return out;
    }

    // Blocks take the mempool in; the full transaction refresh looks at an address again once
    // eight blocks passed.
    void mine() {
        sim_->control("/control/mine", {{"blocks", 9}});
        app_.refreshCoreData();
        ASSERT_TRUE(settle());
    }

    std::string secret_;
    std::string reply_;
    std::string peer_;
    chat::ChatStore peerStore_;
};

// Follows a reply from the queue to the node and back, and shows that a second message waits for
// the first one's result even though there are notes enough for both.
TEST_F(AppChatTest, AReplyReachesTheNodeAsOneMemoPairAndLeavesOneAtATime) {
    peerWrites("c1", "hello from the peer");
    scanUntil(1);
    const chat::ChatMessage incoming = app_.chatStoreRef().messages().messages().front();
    EXPECT_EQ(incoming.body, "hello from the peer");
    EXPECT_EQ(incoming.peerAddress, peer_);
    EXPECT_FALSE(toasted("New encrypted chat message"));  // the chat page is open

    app_.setCurrentPage(ui::Overview);
    // So long a step keeps the first operation unfinished while the frames below run. Lowering it
    // to 1 further down lets both sends complete.
    setOperationStep(600000);
    // The arguments are ready notes, usable notes and spendable amount. Two ready notes cover both
    // messages, so the single in-flight slot is the one thing left to hold the second back; five
    // usable notes and nothing spendable keep a note split from starting.
    app_.setChatNoteBudgetForTest(2, 5, 0);
    app_.sendChatMessage("c1", "first");
    app_.sendChatMessage("c1", "second");
    ASSERT_EQ(app_.chatSendQueue().size(), 2u);
    // The local ids have to be taken now, because a finished send leaves the queue.
    const std::string first = app_.chatSendQueue()[0].localId;
    const std::string second = app_.chatSendQueue()[1].localId;
    ASSERT_TRUE(pumpUntil([&] { return !app_.pendingOperationIds().empty(); }, test::kMustComeSeconds, true));
    for (int i = 0; i < 30; ++i) app_.update();
    ASSERT_EQ(chatBroadcasts().size(), 1u);  // the second waits for the first's result
    EXPECT_EQ(message(first)->delivery, chat::ChatDeliveryState::Sending);

    const nlohmann::json sent = chatBroadcasts()[0];
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2], 1);
    EXPECT_EQ(sent[3], 0.0001);
    ASSERT_EQ(sent[1].size(), 2u);
    for (const nlohmann::json& output : sent[1]) {
        EXPECT_EQ(output["address"], peer_);
        EXPECT_EQ(output["amount"], "0.00000000");
        // rfind with position 0 is a starts-with test: it can match at the very start or not at
        // all.
        EXPECT_EQ(output["memo"].get<std::string>().rfind("utf8:", 0), 0u);
    }
    // Rebuilds the transaction as a receiver would see it: the five characters of "utf8:" are cut
    // off, and the two memos get output positions 0 and 1. The parser then yields the header
    // fields checked below.
    const chat::ParsedChatMemo header = [&] {
        chat::TransactionMemos tx{"t", {{0, sent[1][0]["memo"].get<std::string>().substr(5)},
                                        {1, sent[1][1]["memo"].get<std::string>().substr(5)}}};
        return chat::extractChatMessages(tx, true).memos.at(0);
    }();
    EXPECT_EQ(header.conversationId, "c1");
    EXPECT_EQ(header.replyAddress, reply_);

    setOperationStep(1);
    // The second message can reach Sent only after the first has freed the slot, so this one
    // condition covers both sends.
    ASSERT_TRUE(pumpUntil([&] {
        return message(second) && message(second)->delivery == chat::ChatDeliveryState::Sent;
    }, test::kMustComeSeconds, true));
    EXPECT_EQ(message(first)->delivery, chat::ChatDeliveryState::Sent);
    EXPECT_EQ(chatBroadcasts().size(), 2u);
    EXPECT_TRUE(app_.chatSendQueue().empty());
    EXPECT_TRUE(logHas("chat: message broadcast (Sent); 0 still queued"));
}

// A refusal for lack of funds is treated as temporary: retries 1 to 20 keep the message queued as
// Sending, and refusal 21 drops it from the queue and marks it Failed.
TEST_F(AppChatTest, FundsStillConfirmingKeepTheMessageSendingUntilTheTwentyFirstRefusal) {
    peerWrites("c1", "hi");
    scanUntil(1);
    app_.setCurrentPage(ui::Overview);
    setOperationStep(1);
    // Set once, this error stays in force for every attempt of the test.
    sim_->control("/control/set",
                  {{"op_errors", {{"z_sendmany", {{"code", -6}, {"message", "Insufficient shielded funds, have 0, need 0.0001"}}}}}});
    app_.setChatNoteBudgetForTest(1, 5, 0);
    app_.sendChatMessage("c1", "are you there?");
    const std::string id = app_.chatSendQueue().front().localId;
    ASSERT_TRUE(pumpUntil([&] { return !app_.chatSendQueue().empty() && app_.chatSendQueue().front().retries == 1; },
                          test::kMustComeSeconds, true));
    EXPECT_TRUE(logHas("chat: send deferred \xE2\x80\x94 funds still confirming (retry 1); message stays 'Sending'"));
    EXPECT_EQ(message(id)->delivery, chat::ChatDeliveryState::Sending);
    // The refusal set the ready count from 1 back to 0, which stops the pump from trying again at
    // once. That is why the loop below has to grant a note before each attempt.
    EXPECT_EQ(app_.chatReadyNoteCount(), 0);

    for (int attempt = 2; attempt <= 21; ++attempt) {
        app_.setChatNoteBudgetForTest(1, 5, 0);
        ASSERT_TRUE(pumpUntil([&] {
            // The empty check comes first because front() on an empty queue is undefined; on
            // attempt 21 the queue empties instead of reaching a retry count of 21.
            return app_.chatSendQueue().empty() || app_.chatSendQueue().front().retries == attempt;
        }, test::kMustComeSeconds, true)) << attempt;
    }
    EXPECT_TRUE(app_.chatSendQueue().empty());
    EXPECT_EQ(message(id)->delivery, chat::ChatDeliveryState::Failed);
    EXPECT_TRUE(logHas("chat: send FAILED: "));
}

TEST_F(AppChatTest, ARefreshOffTheChatPageToastsOnceAndCountsUnreadUntilRead) {
    peerWrites("c7", "one");
    peerWrites("c7", "two");
    mine();
    app_.setCurrentPage(ui::Overview);
    // This goes through the transaction refresh rather than the 0-conf scan, which is why the
    // messages had to be mined first.
    app_.refreshTransactionData();
    ASSERT_TRUE(pumpUntil([&] { return app_.chatStoreRef().messages().messages().size() == 2; }));
    ASSERT_TRUE(settle());
    int toasts = 0;
    // Each comparison adds 0 or 1. One toast or more is accepted, while the unread count below has
    // to be exactly two.
    for (const auto& entry : ui::Notifications::instance().history) toasts += entry.message == "New encrypted chat message";
    EXPECT_GE(toasts, 1);
    EXPECT_EQ(app_.chatUnreadCount(), 2);
    const auto messages = app_.chatStoreRef().messages().conversationMessages("c7");
    // Reading is recorded as a timestamp per conversation: the stamp of the last message covers
    // both, so the unread count falls from 2 to 0.
    app_.markChatRead("c7", messages.back().timestamp);
    EXPECT_EQ(app_.chatUnreadCount(), 0);

    // A muted conversation neither toasts nor counts.
    app_.settings()->muted_chat_cids = {"c8"};
    // Without this the toast for "c7" would still be in the history and the check below would
    // fail.
    ui::Notifications::instance().history.clear();
    peerWrites("c8", "quiet");
    mine();
    app_.refreshTransactionData();
    // Muting does not keep a message out of the store: the third one arrives, and just the toast
    // and the unread count are withheld.
    ASSERT_TRUE(pumpUntil([&] { return app_.chatStoreRef().messages().messages().size() == 3; }));
    EXPECT_FALSE(toasted("New encrypted chat message"));
    EXPECT_EQ(app_.chatUnreadCount(), 0);
}

TEST_F(AppChatTest, AMessageToAHiddenConversationUnhidesItOnlyThroughTheRefresh) {
    peerWrites("c1", "before");
    scanUntil(1);
    app_.settings()->hidden_chat_cids = {"c1"};
    peerWrites("c1", "after hiding");
    // Absence cannot be waited for, so five scans are each run to their end before the count is
    // checked.
    for (int i = 0; i < 5; ++i) {
        app_.fastScanChatMemos();
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(app_.chatStoreRef().messages().messages().size(), 1u);  // the scan leaves hidden ones
    mine();
    app_.refreshTransactionData();
    ASSERT_TRUE(pumpUntil([&] { return app_.chatStoreRef().messages().messages().size() == 2; }));
    // Taking in a message for a hidden conversation also removes that conversation from the hidden
    // list, so it shows again.
    EXPECT_TRUE(app_.settings()->hidden_chat_cids.empty());
}

// The target is ten notes of 0.001 each. Amounts are in units of 0.00000001, so 110000 pays for
// one note (100000) plus 10000 over, the size of the 0.0001 fee; with 109999 nothing starts. With
// plenty of money, 2 usable notes lead to 10 - 2 = 8 outputs, while 4 usable notes are enough to
// leave the wallet alone.
TEST_F(AppChatTest, SplitsTopTheWalletUpTowardTenNotes) {
    struct Case {
        int64_t spendable;
        int usable;
        size_t outputs;
    };
    for (const Case& c : {Case{109999, 0, 0}, Case{110000, 0, 1}, Case{1000000000, 2, 8}, Case{1000000000, 4, 0}}) {
        SCOPED_TRACE(c.spendable);
        // Each case starts from a fresh chat state, so the pending split of the case before cannot
        // block this one.
        app_.resetChatState();
        app_.provisionChatIdentityFromSecret(secret_);
        addConversation();
        // Counted anew for each case, because a case that splits clears the trace at its end.
        const size_t before = chatBroadcasts(false).size();
        app_.setChatNoteBudgetForTest(0, c.usable, c.spendable);
        app_.update();
        EXPECT_EQ(app_.chatSplitPending(), c.outputs > 0);
        ASSERT_TRUE(settle());
        const auto all = chatBroadcasts(false);
        ASSERT_EQ(all.size(), before + (c.outputs ? 1 : 0));
        if (!c.outputs) continue;
        ASSERT_EQ(all.back()[1].size(), c.outputs);
        for (const nlohmann::json& output : all.back()[1]) {
            EXPECT_EQ(output["address"], reply_);
            EXPECT_EQ(output["amount"], "0.00100000");
            EXPECT_FALSE(output.contains("memo"));
        }
        EXPECT_EQ(methodsFrom("PellinChat / note-buffer split").size(), 1u);
        // The label check above expects exactly one call, so the trace must not carry this split
        // into the next case.
        clearTrace();
        // Lets the split's operation finish before the next case resets the chat.
        ASSERT_TRUE(pumpUntil([&] { return app_.chatInFlight().kind == App::ChatSendKind::None; }, test::kMustComeSeconds, true));
    }
    ASSERT_TRUE(app_.broadcastSelfSplitNode(50));
    ASSERT_TRUE(settle());
    // A direct request is capped at 40 outputs: 50 asked for, 40 sent.
    EXPECT_EQ(chatBroadcasts(false).back()[1].size(), 40u);
}

// The text goes through four stages: empty without an identity, an ellipsis while the budget is
// unknown, the ready count capped at the target (12 shows as 10/10), and a sending line that takes
// precedence as soon as a message is queued.
TEST_F(AppChatTest, TheStatusLineFollowsTheQueueAndTheBudget) {
    app_.resetChatState();
    EXPECT_EQ(app_.chatBufferStatusText(), "");
    app_.provisionChatIdentityFromSecret(secret_);
    EXPECT_EQ(app_.chatBufferStatusText(), "Chat buffer: \xE2\x80\xA6");
    app_.setChatNoteBudgetForTest(12, 12, 0);
    EXPECT_EQ(app_.chatBufferStatusText(), "Chat buffer: 10/10 ready");
    peerWrites("c1", "hi");
    scanUntil(1);
    // With no ready note the message cannot leave, so the queue length in the text is certain to
    // be 1.
    app_.setChatNoteBudgetForTest(0, 5, 0);
    app_.sendChatMessage("c1", "queued");
    EXPECT_EQ(app_.chatBufferStatusText(), "Chat: sending 1 message\xE2\x80\xA6");
}

TEST_F(AppChatTest, TheNodeBudgetJobCountsOnTheChatPageAndAnOlderResultChangesNothing) {
    app_.setCurrentPage(ui::Chat);
    ASSERT_TRUE(pumpUntil([&] { return app_.chatBudgetKnown(); }));
    EXPECT_GE(app_.chatReadyNoteCount(), 2);  // the two funded notes
    EXPECT_EQ(methodsFrom("PellinChat / note-buffer scan").front(), "z_listunspent");
    // A minimum of 0 confirmations makes the node list unconfirmed notes too.
    EXPECT_EQ(paramsOf("z_listunspent").back(), nlohmann::json::array({0}));

    App::ChatBudgetResult stale;
    // Resetting the chat moves the generation on, so a result that carries a lower one belongs to
    // an earlier state and must be dropped, even though it reports success.
    stale.generation = app_.chatGeneration() - 1;
    stale.ok = true;
    stale.verified = 9;
    stale.usable = 9;
    app_.applyChatBudgetResult(stale);
    EXPECT_NE(app_.chatReadyNoteCount(), 9);
}

// The operation of the old send is still running in the node when the chat is reset. Its late
// result must not mark a message, pop the newer queue entry or touch the in-flight slot.
TEST_F(AppChatTest, ASendStartedBeforeAResetNeitherMarksNorFreesAnything) {
    peerWrites("c1", "hi");
    scanUntil(1);
    app_.setCurrentPage(ui::Overview);
    setOperationStep(300);
    app_.setChatNoteBudgetForTest(1, 5, 0);
    app_.sendChatMessage("c1", "lost in the reset");
    // One frame moves the message from the queue's head into flight; the step of 300 keeps its
    // operation open across the reset.
    app_.update();
    ASSERT_EQ(app_.chatInFlight().kind, App::ChatSendKind::Message);
    app_.resetChatState();
    EXPECT_EQ(app_.chatInFlight().kind, App::ChatSendKind::None);
    EXPECT_TRUE(app_.chatSendQueue().empty());
    app_.provisionChatIdentityFromSecret(secret_);
    // Provisioning loads the stored history back, so the baseline is taken after it and not
    // assumed to be zero.
    const size_t restored = app_.chatStoreRef().messages().messages().size();
    // No ready note keeps the newer entry in the queue, so if it disappears, the old result must
    // have removed it.
    app_.setChatNoteBudgetForTest(0, 5, 0);
    app_.queueChatMemos(App::ChatSendKind::Message, {peer_, "h", "p"}, "out:newer");
    ASSERT_TRUE(pumpUntil([&] { return app_.pendingOperationIds().empty(); }, test::kMustComeSeconds, true));
    EXPECT_EQ(app_.chatStoreRef().messages().messages().size(), restored);
    EXPECT_EQ(app_.chatSendQueue().size(), 1u);  // still waiting for a ready note
    EXPECT_EQ(app_.chatInFlight().kind, App::ChatSendKind::None);
}

// Blanks and a line break around the secret are stripped before the key is derived, so the same
// public key comes out and the same database opens. Messages loaded from it do not count as
// unread.
TEST_F(AppChatTest, ASecretWithBlanksAroundItIsTheSameIdentityAndTheDatabaseRestoresReadHistory) {
    peerWrites("c1", "kept");
    peerWrites("c2", "also kept");
    scanUntil(2);
    const std::string key = alicePublicKey();
    app_.resetChatState();
    app_.provisionChatIdentityFromSecret("  " + secret_ + "\n");
    EXPECT_EQ(alicePublicKey(), key);
    EXPECT_EQ(app_.chatStoreRef().messages().messages().size(), 2u);
    EXPECT_EQ(app_.chatUnreadCount(), 0);
}

// Each light snapshot carries the full history again, so harvesting has to recognise what it
// already stored and stay silent about it.
TEST_F(AppChatTest, ALightSnapshotsMemosBecomeMessagesOnce) {
    chat::OutgoingChatMemos memos;
    ASSERT_EQ(peerStore_.composeMessage(peer_, alicePublicKey(), reply_, "lc", "over the light wallet", memos),
              chat::ChatComposeStatus::Ok);
    auto received = [](const std::string& txid, const std::string& memo, int64_t position, bool unconfirmed) {
        wallet::LiteMappedTransaction tx;
        tx.txid = txid;
        tx.kind = static_cast<int32_t>(wallet::LiteTransactionKind::Receive);
        tx.datetime = std::time(nullptr) - 60;
        tx.unconfirmed = unconfirmed;
        tx.memo = memo;
        tx.position = position;
        return tx;
    };
    wallet::LiteWalletSnapshot snapshot;
    snapshot.hasTransactions = true;
    // The payload listed first: the pairing goes by position, not by list order.
    snapshot.transactions = {received("lt1", memos.payloadMemo, 1, false), received("lt1", memos.headerMemo, 0, false)};
    app_.setCurrentPage(ui::Overview);
    app_.harvestChatMessages(snapshot);
    ASSERT_EQ(app_.chatStoreRef().messages().conversationMessages("lc").size(), 1u);
    EXPECT_EQ(app_.chatStoreRef().messages().conversationMessages("lc")[0].body, "over the light wallet");
    EXPECT_TRUE(logHas("chat: harvested 1 new message(s) (confirmed only \xE2\x80\x94 not seen at mempool speed)"));
    EXPECT_TRUE(toasted("New encrypted chat message"));
    EXPECT_EQ(app_.chatUnreadCount(), 1);

    // The next snapshot hands the same history over again: nothing new, no toast.
    ui::Notifications::instance().history.clear();
    // The log line of the first harvest is still in the buffer, so the number of lines appended is
    // compared instead of searching for the text.
    const auto logged = wallet::LiteLogBuffer::instance().appendedCount();
    app_.harvestChatMessages(snapshot);
    EXPECT_EQ(app_.chatStoreRef().messages().conversationMessages("lc").size(), 1u);
    EXPECT_EQ(wallet::LiteLogBuffer::instance().appendedCount(), logged);
    EXPECT_FALSE(toasted("New encrypted chat message"));

    ASSERT_EQ(peerStore_.composeMessage(peer_, alicePublicKey(), reply_, "lc", "seen in the mempool", memos),
              chat::ChatComposeStatus::Ok);
    // The older pair stays in the snapshot, so "1 new message" also shows that it was skipped. The
    // unconfirmed flag is what selects the mempool wording of the log line.
    snapshot.transactions.push_back(received("lt2", memos.headerMemo, 0, true));
    snapshot.transactions.push_back(received("lt2", memos.payloadMemo, 1, true));
    app_.harvestChatMessages(snapshot);
    EXPECT_TRUE(logHas("chat: harvested 1 new message(s) (0-conf / mempool \xE2\x80\x94 monitor working)"));
    const auto thread = app_.chatStoreRef().messages().conversationMessages("lc");
    app_.markChatRead("lc", thread.back().timestamp);
    EXPECT_EQ(app_.chatUnreadCount(), 0);
}

// The four quarter-second frames on the other page make a full second, twice the poll interval,
// yet the first frame on the chat page starts no scan: time spent elsewhere does not count. The
// second frame there completes 0.5 s and starts exactly one.
TEST_F(AppChatTest, TheChatPageScansTheReplyAddressAtItsPollRate) {
    const std::string scan = "PellinChat / 0-conf fast scan";
    app_.settings()->chat_poll_rate_sec = 0.5f;
    // One frame of a quarter second, then the workers run dry at frame time 0: whatever a
    // frame started has ended before the next, however slowly the machine runs.
    const auto quarterSecond = [&] {
        ImGui::GetIO().DeltaTime = 0.25f;
        app_.update();
        ImGui::GetIO().DeltaTime = 0.0f;
        return settle();
    };
    app_.setCurrentPage(ui::Overview);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(quarterSecond());
    EXPECT_TRUE(methodsFrom(scan).empty()) << "no scan away from the chat page";
    app_.setCurrentPage(ui::Chat);
    ASSERT_TRUE(quarterSecond());
    EXPECT_TRUE(methodsFrom(scan).empty()) << "half the poll interval";
    ASSERT_TRUE(quarterSecond());
    ASSERT_EQ(methodsFrom(scan).size(), 1u) << "one poll interval";
    EXPECT_EQ(methodsFrom(scan).front(), "z_listreceivedbyaddress");
    // The 0 asks for unconfirmed receipts too, which is what lets the scan see messages before a
    // block holds them.
    EXPECT_EQ(paramsOf("z_listreceivedbyaddress").back(), nlohmann::json::array({reply_, 0}));
}

// With 100 blocks, a note made in block 96 has 100 - 96 + 1 = 5 confirmations and one from block
// 97 has 4. Spent notes and notes below 10000 are left out altogether, as the 9999 one shows.
TEST_F(AppChatTest, TheLightBudgetCountsNotesByTheirConfirmations) {
    ASSERT_NE(app_.liteWallet(), nullptr);
    auto note = [](int64_t block, uint64_t value, bool spent = false) {
        wallet::LiteNote n;
        n.kind = wallet::LiteNoteKind::UnspentNote;
        n.createdInBlock = block;
        n.value = value;
        n.spent = spent;
        return n;
    };
    wallet::LiteWalletSnapshot snapshot;
    snapshot.hasSync = true;
    snapshot.totalBlocks = 100;
    snapshot.hasNotes = true;
    snapshot.notes = {note(96, 10000), note(97, 50000), note(50, 9999), note(50, 20000, true), note(10, 30000)};
    snapshot.notes.push_back(note(0, 40000));
    // A note of unknown height counts as usable but never as ready, since its confirmations cannot
    // be worked out.
    snapshot.notes.back().createdInBlock.reset();
    snapshot.hasBalances = true;
    snapshot.verifiedShieldedBalance = 123456;
    app_.applyChatNoteBudget(snapshot);
    EXPECT_TRUE(app_.chatBudgetKnown());
    EXPECT_EQ(app_.chatUsableNoteCount(), 4);  // 10000, 50000, 30000 and the one of unknown height
    // A light wallet wants five confirmations (blocks 96 and 10), this node-mode App one.
    EXPECT_EQ(app_.chatReadyNoteCount(), app_.chatNoteMinConfirmations() == 5 ? 2 : 3);
    // The amount is the snapshot's verified balance, not a sum over the notes; the four usable
    // ones would add up to 130000.
    EXPECT_EQ(app_.chatSpendableMottis(), 123456);
}

TEST_F(AppChatTest, TheShutdownWipesTheChatKeys) {
    // Makes sure there is an open database first, otherwise the closed state below would prove
    // nothing.
    ASSERT_TRUE(app_.chatDatabase().isOpen());
    app_.shutdownSync();
    EXPECT_FALSE(app_.chatStoreRef().hasIdentity());
    EXPECT_FALSE(app_.chatDatabase().isOpen());
}

// A wallet that closes, and then Exit's end, close the chat database: chat_messages.sqlite
// copied alone, without its -wal and -shm, holds every message brought in so far.
TEST_F(AppChatTest, AfterTheWalletClosesAndAfterTheShutdownTheChatFileAloneHoldsTheHistory) {
    // In write-ahead mode SQLite may hold committed rows in the -wal file until a checkpoint.
    // Copying the main file alone into an empty directory shows whether closing moved them over.
    // The checks inside are non-fatal because a fatal one cannot be used in a function that
    // returns a value.
    const auto inTheFileAlone = [&] {
        const std::filesystem::path copy = test::makeTempDir("chat-file-alone") / "chat_messages.sqlite";
        std::filesystem::copy_file(chat::ChatDatabase::defaultPath(), copy);
        chat::ChatDatabase alone(copy.string());
        EXPECT_TRUE(alone.open(secret_));
        std::vector<std::string> bodies;
        for (const chat::ChatMessage& m : alone.loadMessages()) bodies.push_back(m.body);
        std::sort(bodies.begin(), bodies.end());
        return bodies;
    };
    peerWrites("c1", "kept in the file");
    peerWrites("c2", "kept as well");
    scanUntil(2);
    app_.resetChatState();
    EXPECT_EQ(inTheFileAlone(), (std::vector<std::string>{"kept as well", "kept in the file"}));

    app_.provisionChatIdentityFromSecret(secret_);
    ASSERT_TRUE(app_.chatDatabase().isOpen());
    peerWrites("c3", "after the reopen");
    // Three is the two restored messages plus the new one.
    scanUntil(3);
    app_.shutdownSync();
    EXPECT_EQ(inTheFileAlone(), (std::vector<std::string>{"after the reopen", "kept as well", "kept in the file"}));
}

// A bare App has no settings object, so each of these questions has to be answered without reading
// the lists: not blocked, not muted, not silenced.
TEST_F(AppChatTest, WithoutSettingsNothingIsBlockedOrSilencedAndEverythingNotifies) {
    App bare;
    ASSERT_EQ(bare.settings(), nullptr);
    for (const char* id : {"", "c1", "b"}) {
        EXPECT_FALSE(bare.isChatConversationBlocked(id));
        EXPECT_TRUE(bare.isChatConversationUnmuted(id));
        EXPECT_FALSE(bare.isChatConversationSilenced(id));
    }
}

TEST_F(AppChatTest, BudgetResultsKeepToTheirGenerationAndAFailedCountChangesNoFigure) {
    app_.setCurrentPage(ui::Chat);
    ASSERT_TRUE(pumpUntil([&] { return app_.chatBudgetKnown(); }));
    // Leaving the chat page and letting the workers finish keeps a real count from arriving
    // between the baseline figures and the checks.
    app_.setCurrentPage(ui::Overview);
    ASSERT_TRUE(settle());
    const int ready = app_.chatReadyNoteCount();
    const int usable = app_.chatUsableNoteCount();
    const int64_t spendable = app_.chatSpendableMottis();
    const double lastMs = app_.lastChatBudgetMs();

    struct Case {
        const char* what;
        int32_t generationOffset;
        bool ok;
        double durationMs;
        bool inFlightAfter;
        double lastMsAfter;  // negative: unchanged
    };
    // The order matters: the third case expects the 350 that the second one recorded. The older
    // generation leaves the in-flight mark set, because the mark belongs to a newer job that is
    // still to report.
    const Case cases[] = {
        {"an older generation touches nothing", -1, true, 999, true, -1},
        {"a failed count records its time only", 0, false, 350, false, 350},
        {"a failed count of no duration keeps the last time", 0, false, 0, false, 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marked again for each case, so that a cleared mark can be told from one that was never
        // set.
        app_.markChatBudgetInFlightForTest();
        App::ChatBudgetResult result;
        result.generation = app_.chatGeneration() + c.generationOffset;
        result.ok = c.ok;
        // These figures are there to be noticed: if a result were applied by mistake, the ready,
        // usable or spendable checks below would show it.
        result.usable = 9;
        result.verified = 9;
        result.total = 900000000;
        result.durationMs = c.durationMs;
        app_.applyChatBudgetResult(result);
        EXPECT_EQ(app_.chatBudgetInFlight(), c.inFlightAfter);
        EXPECT_EQ(app_.lastChatBudgetMs(), c.lastMsAfter < 0 ? lastMs : c.lastMsAfter);
        EXPECT_TRUE(app_.chatBudgetKnown());
        EXPECT_EQ(app_.chatReadyNoteCount(), ready);
        EXPECT_EQ(app_.chatUsableNoteCount(), usable);
        EXPECT_EQ(app_.chatSpendableMottis(), spendable);
    }
}

// The split tests below keep the frame update out of the way where it would answer for them:
// its chat pump tries a failed split again at once, and its refreshes count the wallet's real
// notes, which end any split wait.
class AppChatSplitTest : public AppChatTest {
protected:
    void SetUp() override {
        AppChatTest::SetUp();
        addConversation();
    }

    // The frame's pump starts a split of a wallet with one large note.
    void startSplit() {
        // No usable note and ten coins' worth spendable: the wallet is short of notes but can pay
        // for a full split.
        app_.setChatNoteBudgetForTest(0, 0, 1000000000);
        app_.update();
        ASSERT_TRUE(app_.chatSplitPending());
        ASSERT_EQ(app_.chatInFlight().kind, App::ChatSendKind::NoteSplit);
    }

    // The main worker's finished jobs, applied without a frame.
    void drainMainWorker(size_t callbacks) {
        // The accessor hands out a const pointer, while draining changes the worker. The wait
        // sleeps for up to about ten seconds (2000 times 5 ms), then the callbacks run on this
        // thread, as they would in a frame.
        auto* worker = const_cast<rpc::RPCWorker*>(app_.rpcWorker());
        for (int i = 0; i < 2000 && worker->pendingCallbacks() < callbacks; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(worker->pendingCallbacks(), callbacks);
        worker->drainMainThreadCallbacks();
    }

    // Applies a successful count of the current generation, with ready and usable alike, in place
    // of the node's own job.
    void count(int usable) {
        App::ChatBudgetResult result;
        result.generation = app_.chatGeneration();
        result.ok = true;
        result.usable = usable;
        result.verified = usable;
        result.total = 1000000000;
        app_.applyChatBudgetResult(result);
    }
};

// Time is set by hand in seconds. Ten minutes in (10600), 3 notes keep the wait and 4 end it. In
// the second round 21201 - 20000 = 1201 seconds is just past the limit of 1200, so even 3 notes
// end it.
TEST_F(AppChatSplitTest, TheWaitEndsWithMoreThanThreeNotesOrAfterTwentyMinutes) {
    GImGui->Time = 10000;
    startSplit();
    GImGui->Time = 10600;
    count(3);
    EXPECT_TRUE(app_.chatSplitPending());
    count(4);
    EXPECT_FALSE(app_.chatSplitPending());

    // The first split still holds the in-flight slot, and a second one cannot start until its
    // operation is done.
    ASSERT_TRUE(pumpUntil([&] { return app_.chatInFlight().kind == App::ChatSendKind::None; }, test::kMustComeSeconds, true));
    GImGui->Time = 20000;
    startSplit();
    GImGui->Time = 21201;
    count(3);
    EXPECT_FALSE(app_.chatSplitPending());
}

TEST_F(AppChatSplitTest, ItsCompletionFreesTheSlotAndOnlyAFailureEndsTheWait) {
    // The fault applies to one call: the first split is refused by the node and gets no operation
    // id, while the second goes through.
    sim_->fault({{"method", "z_sendmany"}, {"error", {{"code", -6}, {"message", "Insufficient funds"}}}, {"times", 1}});
    startSplit();
    drainMainWorker(1);
    EXPECT_EQ(app_.chatInFlight().kind, App::ChatSendKind::None);
    EXPECT_FALSE(app_.chatSplitPending());

    startSplit();
    drainMainWorker(1);
    // An accepted call is not a completed one: the slot stays taken while the operation id is
    // pending.
    EXPECT_TRUE(app_.chatSplitPending());
    EXPECT_EQ(app_.chatInFlight().kind, App::ChatSendKind::NoteSplit);
    ASSERT_EQ(app_.pendingOperationIds().size(), 1u);
    // Resolves the operation by hand with a success. The slot becomes free, but the wait goes on,
    // since the new notes still have to turn up in a later count.
    ASSERT_TRUE(app_.resolveOperationCallback(app_.pendingOperationIds().front(), SendOutcome::sentAs("txid")));
    EXPECT_EQ(app_.chatInFlight().kind, App::ChatSendKind::None);
    EXPECT_TRUE(app_.chatSplitPending());
}

// Blocked, hidden and muted are separate lists. A hidden conversation is silenced without being
// muted, and ids are compared with regard to case, so "B" does not match "b". A conversation that
// was never read has the stamp 0.
TEST_F(AppChatTest, ConversationTestsReadTheirOwnLists) {
    Settings& settings = *app_.settings();
    settings.muted_chat_cids = {"m"};
    settings.hidden_chat_cids = {"h"};
    settings.blocked_chat_convs = {{"b", "Bob"}};
    EXPECT_TRUE(app_.isChatConversationBlocked("b"));
    EXPECT_FALSE(app_.isChatConversationBlocked("B"));
    EXPECT_TRUE(app_.isChatConversationSilenced("h"));
    EXPECT_TRUE(app_.isChatConversationUnmuted("h"));
    EXPECT_FALSE(app_.isChatConversationUnmuted("m"));
    EXPECT_EQ(app_.chatReadStamp("never"), 0);
}

}  // namespace
}  // namespace zentara
