// Chat over the light wallet, end to end: the App in light mode against the light-server
// simulator, its chat identity derived from the light wallet's own seed. The test plays the peer:
// its z-address is the simulator's own (whose key opens what the App sends), its chat key comes
// from a fixed secret, and its replies are the simulator's transactions of two memo outputs.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_waits.h"
#include "app_context.h"
#include "chat/chat_crypto.h"
#include "chat/chat_store.h"
#include "chat/memo_format.h"
#include "sapling/keys/key_encoding.h"
#include "tools/sim/lightd/server.h"
#include "ui/widgets/notifications.h"
#include "wallet/lite_log_buffer.h"

namespace zentara {
namespace {

using sim::lightd::LightServer;

const char* const kPeerSecret = "mike november oscar papa quebec romeo sierra tango uniform victor whiskey xray";
constexpr std::uint64_t kNoteMottis = 1000000;  // 0.01 ZNTA, a hundred chat fees

bool logHas(const std::string& text) {
    for (const std::string& line : wallet::LiteLogBuffer::instance().snapshot()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

int toasts(const std::string& text) {
    const auto& history = ui::Notifications::instance().history;
    return static_cast<int>(
        std::count_if(history.begin(), history.end(), [&](const auto& entry) { return entry.message == text; }));
}

int64_t unixNow() { return static_cast<int64_t>(std::time(nullptr)); }

class AppChatLiteTest : public test::ImGuiContextTest {
protected:
    void SetUp() override {
        sim::lightd::ServerOptions options;
        options.funds = 1000000000;  // what the peer's replies spend
        server_ = std::make_unique<LightServer>(options);
        Settings settings;
        settings.fetch_prices = false;
        settings.lite_wallet.servers = {{server_->uri(), "Local simulator", true}};
        settings.lite_wallet.sticky_server_url = server_->uri();
        ASSERT_TRUE(settings.save());
        app_ = std::make_unique<App>();
        ASSERT_TRUE(app_->init());
        ASSERT_TRUE(app_->liteWallet()->createWalletAsync());
        ASSERT_TRUE(updateUntil([&] {
            return app_->chatStoreRef().hasIdentity() && !app_->state().shieldedAddresses.empty();
        })) << "the identity comes from the new wallet's seed";
        reply_ = app_->chatReplyAddress();
        ASSERT_EQ(reply_.rfind("zs1", 0), 0u);

        chat::ChatIdentity peer;
        ASSERT_EQ(chat::deriveChatIdentity(kPeerSecret, peer, true).state, chat::ChatIdentityState::Ready);
        peer_.setIdentity(peer);
        chat::wipeChatIdentity(peer);
        ui::Notifications::instance().history.clear();
    }

    void TearDown() override {
        if (app_) app_->shutdownSync();
        app_.reset();
        // The light library's mempool monitor lets go once its stream ends.
        for (int i = 0; i < 20 && server_; ++i) {
            server_->end_mempool_streams();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        server_.reset();
    }

    // Runs the update step as the frame loop does until `done` holds.
    bool updateUntil(const std::function<bool()>& done, std::chrono::seconds limit = test::kMustCome) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            ImGui::GetIO().DeltaTime = 0.02f;
            app_->update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void updateFor(std::chrono::seconds duration) { updateUntil([] { return false; }, duration); }

    // Five notes of chat size, ready once five blocks hold them.
    void fund() {
        const auto to = sapling::decodePaymentAddress(sapling::kMainnetPrefixes.paymentAddress, reply_);
        ASSERT_TRUE(to);
        std::vector<sim::lightd::SaplingRecipient> notes(5, {*to, kNoteMottis, sapling::Memo::empty()});
        server_->queue_sapling_payment(notes);
        for (int i = 0; i < 5; ++i) server_->mine_block();
        ASSERT_TRUE(updateUntil([&] { return app_->chatReadyNoteCount() >= 1 && app_->chatUsableNoteCount() == 5; }));
    }

    std::vector<chat::ChatMessage> thread(const std::string& cid) {
        return app_->chatStoreRef().messages().conversationMessages(cid);
    }

    bool delivered(const std::string& cid, size_t count) {
        const auto messages = thread(cid);
        return messages.size() == count &&
               std::all_of(messages.begin(), messages.end(), [](const chat::ChatMessage& m) {
                   return m.delivery == chat::ChatDeliveryState::Sent;
               });
    }

    // The peer opens what the App sent it, as its wallet would: the simulator's key decrypts each
    // new transaction and the chat store takes the memo pairs in.
    int peerReads() {
        int added = 0;
        for (const auto& note : server_->received()) {
            if (!read_.insert(note.txid).second) continue;
            const auto outputs = server_->decrypt_outputs(note.txid);
            if (!outputs) continue;
            chat::TransactionMemos memos{sapling::txidToText(note.txid), {}};
            for (const auto& output : *outputs) memos.memos.push_back({output.output, output.memo.text().value_or("")});
            added += peer_.ingestParsedMemos(chat::extractChatMessages(memos, true).memos, {}, unixNow(), nullptr);
        }
        return added;
    }

    std::vector<chat::ChatMessage> peerThread() {
        const auto ids = peer_.messages().conversationIds();
        return ids.empty() ? std::vector<chat::ChatMessage>{} : peer_.messages().conversationMessages(ids.front());
    }

    // The peer answers in one transaction of two outputs of nothing but a memo each.
    void peerReplies(const std::string& cid, const std::string& text) {
        chat::OutgoingChatMemos memos;
        ASSERT_EQ(peer_.composeMessage(server_->own_address(), app_->chatStoreRef().publicKeyHex(), reply_, cid, text,
                                       memos),
                  chat::ChatComposeStatus::Ok);
        server_->pay({{reply_, 0, memos.headerMemo}, {reply_, 0, memos.payloadMemo}});
    }

    std::unique_ptr<LightServer> server_;
    std::unique_ptr<App> app_;
    std::string reply_;
    chat::ChatStore peer_;
    std::set<sim::lightd::Hash32> read_;
};

TEST_F(AppChatLiteTest, AConversationGoesBothWaysThroughTheLightWallet) {
    fund();
    app_->setCurrentPage(ui::Overview);

    // A starts the conversation: one transaction of two memo outputs to the peer's z-address.
    app_->startChatConversation(server_->own_address(), "hello, this is A");
    ASSERT_EQ(app_->chatStoreRef().messages().conversationIds().size(), 1u);
    const std::string cid = app_->chatStoreRef().messages().conversationIds().front();
    ASSERT_TRUE(updateUntil([&] { return delivered(cid, 1); })) << "the contact request leaves";
    EXPECT_TRUE(logHas("chat: message broadcast (Sent); 0 still queued"));
    ASSERT_EQ(peerReads(), 1);
    const auto request = peerThread();
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].kind, chat::ChatMemoKind::Cont);
    EXPECT_EQ(request[0].body, "hello, this is A");
    EXPECT_EQ(request[0].peerAddress, reply_);
    EXPECT_EQ(request[0].peerPublicKeyHex, app_->chatStoreRef().publicKeyHex());

    // The peer's reply reaches A's thread, dated by its block.
    peerReplies(cid, "hi A, the peer here");
    ASSERT_TRUE(updateUntil([&] { return thread(cid).size() == 2; })) << "the reply is harvested";
    const chat::ChatMessage reply = thread(cid).back();
    EXPECT_EQ(reply.direction, chat::ChatDirection::Incoming);
    EXPECT_EQ(reply.body, "hi A, the peer here");
    EXPECT_EQ(reply.peerAddress, server_->own_address());
    EXPECT_LE(std::llabs(reply.timestamp - unixNow()), 120) << "the block's time is the clock's";
    EXPECT_TRUE(logHas("chat: harvested 1 new message(s)"));
    EXPECT_EQ(toasts("New encrypted chat message"), 1) << "off the chat page";
    EXPECT_EQ(app_->chatUnreadCount(), 1);
    updateFor(std::chrono::seconds(3));  // later snapshots bring the same memos again
    EXPECT_EQ(thread(cid).size(), 2u);
    EXPECT_EQ(toasts("New encrypted chat message"), 1);
    EXPECT_EQ(app_->chatUnreadCount(), 1) << "until it is read";
    app_->markChatRead(cid, reply.timestamp);
    EXPECT_EQ(app_->chatUnreadCount(), 0);

    // Now that the peer's key is known, A's message leaves encrypted and opens at the peer.
    app_->sendChatMessage(cid, "and A's answer, encrypted");
    ASSERT_TRUE(updateUntil([&] { return delivered(cid, 3); }));
    ASSERT_EQ(peerReads(), 1);
    const auto back = peerThread();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].kind, chat::ChatMemoKind::Memo);
    EXPECT_EQ(back[1].body, "and A's answer, encrypted");
    EXPECT_EQ(app_->chatUnreadCount(), 0) << "A's own message is not unread";
}

// One large note: the first item spends it, the budget then splits the change into notes of
// 0.001 ZNTA by a self-send, and once those confirm several items leave back to back.
TEST_F(AppChatLiteTest, OneLargeNoteIsSplitSoItemsLeaveBackToBack) {
    const auto to = sapling::decodePaymentAddress(sapling::kMainnetPrefixes.paymentAddress, reply_);
    ASSERT_TRUE(to);
    server_->queue_sapling_payment(*to, 50 * kNoteMottis);
    for (int i = 0; i < 5; ++i) server_->mine_block();
    ASSERT_TRUE(updateUntil([&] { return app_->chatReadyNoteCount() == 1; }));
    EXPECT_EQ(app_->chatBufferStatusText(), "Chat buffer: 1/10 ready");

    app_->startChatConversation(server_->own_address(), "first");
    const std::string first = app_->chatStoreRef().messages().conversationIds().front();
    ASSERT_TRUE(updateUntil([&] { return delivered(first, 1); }));
    EXPECT_FALSE(app_->chatSplitPending()) << "the change must confirm before it can be split";

    // The change confirms: 0.0499 ZNTA, split into nine notes (ten usable with the change).
    for (int i = 0; i < 5; ++i) server_->mine_block();
    ASSERT_TRUE(updateUntil([&] { return app_->chatSplitPending(); }));
    EXPECT_TRUE(logHas("Chat buffer: splitting funds into 9 notes (self-send) so messages can be sent back-to-back"));
    EXPECT_EQ(app_->chatBufferStatusText().rfind("Chat buffer: preparing ", 0), 0u) << app_->chatBufferStatusText();
    ASSERT_TRUE(updateUntil([&] { return !app_->chatSplitPending(); })) << "its notes are seen";
    EXPECT_EQ(app_->chatUsableNoteCount(), 10);
    for (int i = 0; i < 5; ++i) server_->mine_block();
    ASSERT_TRUE(updateUntil([&] { return app_->chatReadyNoteCount() == 10; }));
    EXPECT_EQ(app_->chatBufferStatusText(), "Chat buffer: 10/10 ready");

    // Three contact requests, no block in between.
    const uint64_t tip = server_->tip_height();
    for (const char* note : {"second", "third", "fourth"}) app_->startChatConversation(server_->own_address(), note);
    EXPECT_EQ(app_->chatBufferStatusText(), "Chat: sending 3 messages\xE2\x80\xA6");
    ASSERT_TRUE(updateUntil([&] {
        const auto ids = app_->chatStoreRef().messages().conversationIds();
        return ids.size() == 4 && std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return delivered(id, 1); });
    }));
    EXPECT_EQ(server_->tip_height(), tip + 3) << "one transaction each, mined as it came";
    EXPECT_EQ(peerReads(), 4);
}

// A reply seen in the mempool is taken in at once; the block that confirms it brings the same
// memos under the same positions, which add nothing.
TEST_F(AppChatLiteTest, AReplySeenInTheMempoolIsTakenOnceAndStaysOnceConfirmed) {
    fund();
    app_->setCurrentPage(ui::Overview);
    app_->startChatConversation(server_->own_address(), "hello from A");
    const std::string cid = app_->chatStoreRef().messages().conversationIds().front();
    ASSERT_TRUE(updateUntil([&] { return delivered(cid, 1); }));
    // The wallet lists a mempool payment only until it scans its next block: the block of A's
    // message, still to be scanned, would take the reply out of the list before it is read.
    ASSERT_TRUE(updateUntil([&] { return app_->state().blocks >= static_cast<int>(server_->tip_height()); }));

    chat::OutgoingChatMemos memos;
    ASSERT_EQ(peer_.composeMessage(server_->own_address(), app_->chatStoreRef().publicKeyHex(), reply_, cid,
                                   "straight from the mempool", memos),
              chat::ChatComposeStatus::Ok);
    const auto to = sapling::decodePaymentAddress(sapling::kMainnetPrefixes.paymentAddress, reply_);
    ASSERT_TRUE(to);
    const sim::lightd::Hash32 txid = server_->add_mempool_sapling_payment(
        {{*to, 0, *sapling::Memo::fromText(memos.headerMemo)}, {*to, 0, *sapling::Memo::fromText(memos.payloadMemo)}});
    ASSERT_TRUE(updateUntil([&] { return thread(cid).size() == 2; }));
    EXPECT_EQ(thread(cid).back().body, "straight from the mempool");
    EXPECT_TRUE(logHas("chat: harvested 1 new message(s) (0-conf / mempool"));

    server_->mine_block();
    ASSERT_TRUE(updateUntil([&] {
        const auto& rows = app_->state().transactions;
        return std::any_of(rows.begin(), rows.end(), [&](const TransactionInfo& row) {
            return row.txid == sapling::txidToText(txid) && row.confirmations > 0;
        });
    })) << "the confirmed transaction is listed";
    updateFor(std::chrono::seconds(3));
    EXPECT_EQ(thread(cid).size(), 2u);
    EXPECT_EQ(app_->chatUnreadCount(), 1);
    EXPECT_EQ(toasts("New encrypted chat message"), 1);
}

}  // namespace
}  // namespace zentara
