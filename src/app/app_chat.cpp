// The receiving and housekeeping half of the chat: the identity derived from the light wallet's
// seed phrase with its encrypted database, the reset when the wallet changes or locks, the three
// ways received memos come in (light snapshots, node transaction refreshes, the 0-conf scan of
// the reply address) and the unread count of the sidebar.
#include <algorithm>
#include <chrono>
#include <unordered_map>

#include <nlohmann/json.hpp>
#include <sodium.h>

#include "app/app.h"
#include "app/app_clocks.h"
#include "chat/node_replies.h"
#include "i18n/i18n.h"
#include "rpc/rpc_trace.h"
#include "ui/pages/chat_page.h"
#include "ui/widgets/notifications.h"
#include "wallet/lite_log_buffer.h"
#include "wallet/lite_secret_text.h"

namespace zentara {

namespace {

constexpr double kUnreadRecountSeconds = 0.25;
constexpr float kDefaultPollSeconds = 2.5f;

// A plain function rather than a lambda, so that the store can also take it as its log sink in
// provisionChatIdentityFromSecret.
void chatLog(const std::string& line) { wallet::LiteLogBuffer::instance().append(line); }

bool listed(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The bytes are zeroed before the clear, because clear() alone only sets the length and leaves the
// old text in the buffer. sodium_memzero is used since an ordinary memset of a dying buffer may be
// optimised away.
void wipeString(std::string& text) {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

}  // namespace

// The identity goes first: refreshChatNoteBudgetNode returns at once while the store has none. The
// budget count it starts is a worker job, so the queue pumped in this same call still works with
// the previous count.
void App::advanceChat() {
    maybeProvisionChatIdentity();
    refreshChatNoteBudgetNode();
    pumpChatSendQueue();
}

// Adds up frame times until the configured interval is reached; at the default 2.5 seconds and 60
// frames a second that is about 150 calls. The scan checks its own conditions, so a poll that
// comes due off the chat page is spent without a request.
void App::accumulateChatPoll() {
    chat_poll_accumulator_ += ImGui::GetIO().DeltaTime;
    const float due = settings_ ? settings_->chat_poll_rate_sec : kDefaultPollSeconds;
    if (chat_poll_accumulator_ < due) return;
    chat_poll_accumulator_ = 0;
    fastScanChatMemos();
}

// Cheap enough to call over and over: each outcome leaves a mark that ends the next call early.
// The provisioned and failed marks both stand until resetChatState, and a lock also lifts the
// failed one.
void App::maybeProvisionChatIdentity() {
    if (state_.encrypted && state_.locked) {
        // The reset lowers the provisioned mark itself, so a wallet that stays locked is not reset
        // again on its account in the calls that follow.
        if (chat_identity_provisioned_ || chat_store_.hasIdentity()) resetChatState();
        // A seed a locked wallet would not give is given once it is unlocked, however that is done.
        chat_identity_failed_ = false;
        return;
    }
    if (chat_store_.hasIdentity() || chat_identity_provisioned_ || chat_identity_failed_) return;
    // Only an open light wallet hands over a seed here; with a node wallet the function ends at
    // this line.
    if (!hasLiteWallet() || !lite_wallet_ || !lite_wallet_->walletOpen()) return;
    // Until the wallet has said whether it is locked, asking for its seed may only be refused.
    if (!state_.encryptionKnown) return;
    wallet::LiteSeedExport exported = lite_wallet_->exportSeed();
    if (exported.ok && !exported.seed.empty()) {
        provisionChatIdentityFromSecret(exported.seed);
    } else {
        // Without this mark a refused export would be asked for again on every call.
        chat_identity_failed_ = true;
    }
    // Runs after success and refusal alike. The callee received its own copy of the seed and wipes
    // that one itself.
    wallet::secureWipeString(exported.seed);
}

// The secret is taken by value so that this function owns a copy it may overwrite. There is no
// early return: a failed derivation still has to reach the three wipes at the end.
void App::provisionChatIdentityFromSecret(std::string secret) {
    std::string trimmed = chat::trimChatSecret(secret);
    chat::ChatIdentity identity;
    const chat::ChatIdentityResult derived = chat::deriveChatIdentity(trimmed, identity, true);
    if (derived.state != chat::ChatIdentityState::Ready) {
        chat_identity_failed_ = true;
    } else {
        chat_store_.setIdentity(identity);
        chat_store_.setBlockedFilter([this](const std::string& id) { return isChatConversationBlocked(id); });
        chat_store_.setLogSink(chatLog);
        chat_store_.setDatabase(&chat_db_);
        // Set before the database is tried, so one that does not open leaves the identity in use
        // and costs only the restored history and its read stamps. The database is opened with the
        // same trimmed text the identity came from; stray blanks around the phrase therefore do
        // not matter to either.
        chat_identity_provisioned_ = true;
        if (chat_db_.open(trimmed)) {
            chat_store_.loadFromDatabase();
            // What the database restores was read before: none of it counts as unread.
            const chat::ChatMessageList& list = chat_store_.messages();
            for (const std::string& id : list.conversationIds()) {
                std::vector<chat::ChatMessage> messages = list.conversationMessages(id);
                if (!messages.empty()) chat_read_stamps_[id] = messages.back().timestamp;
                // The vector is this loop's own, so the message texts in it are wiped before it is
                // freed; only the timestamp is kept.
                chat::wipeMessageBodies(messages);
            }
        }
    }
    wipeString(trimmed);
    wipeString(secret);
    chat::wipeChatIdentity(identity);
}

// Brings the chat back to the state before any identity, for a lock as well as a change of wallet.
// The pending light callback is taken out first and answered only after the queue and the budget
// are empty, so whatever it looks at there no longer belongs to the old wallet.
void App::resetChatState() {
    SendCallback pendingLiteSend = std::move(lite_send_callback_);
    // Set to null explicitly, since a move does not promise to leave the source empty, and a
    // second call would report the same send twice.
    lite_send_callback_ = nullptr;
    chat_send_queue_.clear();
    chat_in_flight_ = {};
    chat_verified_notes_ = 0;
    chat_usable_notes_ = 0;
    chat_spendable_mottis_ = 0;
    chat_budget_known_ = false;
    chat_split_pending_ = false;
    chat_split_time_ = 0;
    chat_split_failed_at_ = 0;
    // Lowered here because applyChatBudgetResult drops a result of an older generation before it
    // would lower the mark; left up, it would stop every later count. The scan's mark below is
    // lowered for the same reason.
    chat_budget_in_flight_ = false;
    // The next wallet's count and 0-conf scan go at once: the pacing measured on the last
    // wallet's calls does not hold the new one back.
    chat_budget_last_start_ = -1;
    chat_budget_last_ms_ = 0;
    chat_scan_last_start_ = 0;
    // Zero switches off the scan's pacing, which applies only to a measured duration. The budget
    // count has a minimum interval even without one, so it needs the start of -1 as well.
    chat_scan_last_ms_ = 0;
    // No real count is -1, so the first successful scan after a reset always differs from it and
    // is recorded anew.
    chat_scan_logged_notes_ = -1;
    chat_poll_accumulator_ = 0;
    // The light broadcast may still go out and succeed: "aborted" would invite paying twice.
    if (pendingLiteSend) pendingLiteSend(SendOutcome::unknown(tr("send_status_unconfirmed")));
    chat_store_.clearIdentity();
    chat_store_.messages().clear();
    chat_read_stamps_.clear();
    ui::wipeChatComposerBuffers();
    chat_db_.close();
    // Jobs already out carry the old number, and their results are thrown away on return instead
    // of reaching the next wallet's store.
    ++chat_generation_;
    chat_identity_provisioned_ = false;
    chat_scan_in_flight_ = false;
    chat_identity_failed_ = false;
}

// Works in two passes: the snapshot's rows are first gathered by transaction, then each group is
// parsed as a whole, because extractChatMessages takes all memos of one transaction together. Rows
// of one transaction need not be neighbours in the snapshot.
void App::harvestChatMessages(const wallet::LiteWalletSnapshot& snapshot) {
    if (!chat_store_.hasIdentity()) return;
    std::vector<chat::TransactionMemos> groups;
    std::unordered_map<std::string, size_t> groupOf;
    std::unordered_map<std::string, int64_t> times;
    bool anyUnconfirmed = false;
    for (const wallet::LiteMappedTransaction& tx : snapshot.transactions) {
        // A row without a position is skipped, as the position is dereferenced below and tells the
        // memos of one transaction apart.
        if (tx.kind != static_cast<int32_t>(wallet::LiteTransactionKind::Receive) || tx.memo.empty() ||
            !tx.position) {
            continue;
        }
        // The map holds an index, not a pointer, because groups may move its elements as it grows.
        // For rows A, B, A the first A gets index 0 and B index 1; the second A finds 0 again,
        // adds no group and joins the first one's memos.
        auto [it, added] = groupOf.emplace(tx.txid, groups.size());
        if (added) groups.push_back({tx.txid, {}});
        groups[it->second].memos.push_back({static_cast<uint64_t>(*tx.position), tx.memo});
        times[tx.txid] = tx.datetime;
        anyUnconfirmed = anyUnconfirmed || tx.unconfirmed;
    }
    std::vector<chat::ParsedChatMemo> parsed;
    for (const chat::TransactionMemos& group : groups) {
        chat::ChatExtractionResult extracted = chat::extractChatMessages(group, true);
        for (chat::ParsedChatMemo& memo : extracted.memos) parsed.push_back(std::move(memo));
    }
    if (parsed.empty()) return;
    std::vector<std::string> newIds;
    const int added = chat_store_.ingestParsedMemos(parsed, times, unixNow(), &newIds);
    if (added >= 1) {
        chatLog("chat: harvested " + std::to_string(added) + " new message(s) " +
                (anyUnconfirmed ? "(0-conf / mempool \xE2\x80\x94 monitor working)"
                                : "(confirmed only \xE2\x80\x94 not seen at mempool speed)"));
    }
    unhideChatConversations(newIds);
    toastNewChatMessages(newIds);
}

// The memos arrive here already parsed, so only the times are collected, by transaction id from
// the rows of the same refresh.
void App::harvestRefreshChatMemos(const services::TransactionResult& result) {
    if (!chat_store_.hasIdentity() || result.chat_memos.empty()) return;
    std::unordered_map<std::string, int64_t> times;
    for (const TransactionInfo& row : result.rows) times[row.txid] = row.time;
    std::vector<std::string> newIds;
    chat_store_.ingestParsedMemos(result.chat_memos, times, unixNow(), &newIds);
    unhideChatConversations(newIds);
    toastNewChatMessages(newIds);
}

// A conversation that receives a message is shown again.
void App::unhideChatConversations(const std::vector<std::string>& conversationIds) {
    // With no new messages it returns before the save, so a refresh that brought nothing does not
    // write the settings.
    if (!settings_ || conversationIds.empty()) return;
    for (const std::string& id : conversationIds) std::erase(settings_->hidden_chat_cids, id);
    settings_->save();
}

// One toast stands for the whole batch, however many conversations it touches, and a single
// unmuted one among them is enough. On the chat page nothing is shown.
void App::toastNewChatMessages(const std::vector<std::string>& conversationIds) {
    if (current_page_ == ui::Chat) return;
    const bool any = std::any_of(conversationIds.begin(), conversationIds.end(),
                                 [this](const std::string& id) { return isChatConversationUnmuted(id); });
    if (any) ui::Notifications::instance().info(tr("chat_new_message_toast"));
}

void App::fastScanChatMemos() {
    if (hasLiteWallet() || !chat_store_.hasIdentity() || !rpc_ || !worker_ || !rpc_->isConnected()) return;
    if (chat_scan_in_flight_ || state_.syncing || sync_backoff_until_ > unixNow() || current_page_ != ui::Chat) return;
    // Paced by how long the last scan really took: a real clock, not the frames'.
    const double now = steadySeconds();
    // Waits ten times the last duration, counted from start to start: after a scan of 800 ms the
    // next may begin 8 seconds after that one began. This keeps scanning to about a tenth of the
    // time on a slow node. Until a duration is measured nothing is held back.
    if (chat_scan_last_ms_ > 0 && chat_scan_last_ms_ / 1000.0 / 0.1 > now - chat_scan_last_start_) return;
    const std::string address = chatReplyAddress();
    if (address.empty()) return;
    chat_scan_in_flight_ = true;
    chat_scan_last_start_ = now;
    rpc::RPCClient* client = rpc_.get();
    // Copied on this side, before the job is posted, so that the result can be compared with the
    // generation current when it comes back.
    const int32_t generation = chat_generation_;
    worker_->post([this, client, address, generation]() -> rpc::RPCWorker::MainCallback {
        const auto start = std::chrono::steady_clock::now();
        ChatScanResult result;
        result.generation = generation;
        {
            rpc::RpcSourceScope source("PellinChat / 0-conf fast scan");
            try {
                // The 0 is the minimum number of confirmations: it includes notes still in the
                // mempool, which is what makes this scan faster than waiting for a block.
                const chat::ReceivedChatMemos received =
                    chat::collectReceivedChatMemos(client->call("z_listreceivedbyaddress", {address, 0}));
                result.memoNotes = received.memoNotes;
                for (const chat::TransactionMemos& tx : received.transactions) {
                    chat::ChatExtractionResult extracted = chat::extractChatMessages(tx, true);
                    for (chat::ParsedChatMemo& memo : extracted.memos) result.memos.push_back(std::move(memo));
                }
                result.parsed = static_cast<int32_t>(result.memos.size());
            } catch (const std::exception& error) {
                result.error = error.what();
                // An error halfway may leave some memos already gathered; they are dropped so that
                // a failed scan delivers nothing.
                result.memos.clear();
                result.parsed = 0;
            }
        }
        // Measured after a failure too, so a node that is slow to refuse is also asked less often.
        result.durationMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The worker only fills its own result; the store and the App's scan fields are touched in
        // this callback.
        return [this, result = std::move(result)] { applyChatScanResult(result); };
    });
}

void App::applyChatScanResult(const ChatScanResult& result) {
    // The reset that changed the generation has already cleared the in-flight mark.
    if (result.generation != chat_generation_) return;
    chat_scan_in_flight_ = false;
    if (result.durationMs > 0) chat_scan_last_ms_ = result.durationMs;
    if (!result.error.empty()) {
        chatLog("chat[0conf]: reply-addr scan failed: " + result.error);
    } else if (result.memoNotes != chat_scan_logged_notes_) {
        chat_scan_logged_notes_ = result.memoNotes;
        if (result.memoNotes > 0) {
            chatLog("chat[0conf]: reply-addr scan sees " + std::to_string(result.memoNotes) + " memo note(s), " +
                    std::to_string(result.parsed) + " parse as chat");
        }
    }
    if (result.memos.empty() || !chat_store_.hasIdentity()) return;
    // Hidden conversations come back only through the refreshes, which also unhide them.
    std::vector<chat::ParsedChatMemo> shown;
    for (const chat::ParsedChatMemo& memo : result.memos) {
        if (!settings_ || !listed(settings_->hidden_chat_cids, memo.conversationId)) shown.push_back(memo);
    }
    std::vector<std::string> newIds;
    // The scan collects no transaction times, hence the empty map, where the two refresh paths
    // pass theirs.
    const int added = chat_store_.ingestParsedMemos(shown, {}, unixNow(), &newIds);
    if (added >= 1) chatLog("chat[0conf]: harvested " + std::to_string(added) + " new message(s) from the mempool");
    toastNewChatMessages(newIds);
}

// Cached because it is asked for while drawing. A new revision of the list forces a recount, but
// reading, muting or hiding a conversation changes only the App's own data, so the count is also
// renewed once it is older than a quarter of a second.
int32_t App::chatUnreadCount() const {
    if (!chat_store_.hasIdentity()) return 0;
    const chat::ChatMessageList& list = chat_store_.messages();
    const double now = uiClock();
    if (list.revision() != chat_unread_revision_ || chat_unread_time_ < 0 ||
        now - chat_unread_time_ > kUnreadRecountSeconds) {
        chat_unread_cache_ = list.unreadCount([this](const std::string& id) { return isChatConversationSilenced(id); },
                                              [this](const std::string& id) { return chatReadStamp(id); });
        chat_unread_revision_ = list.revision();
        chat_unread_time_ = now;
    }
    return chat_unread_cache_;
}

bool App::isChatConversationBlocked(const std::string& conversationId) const {
    if (!settings_) return false;
    return std::any_of(settings_->blocked_chat_convs.begin(), settings_->blocked_chat_convs.end(),
                       [&](const Settings::BlockedChatConv& entry) { return entry.cid == conversationId; });
}

// Asks only about muting; isChatConversationSilenced also takes in hidden conversations. Toasts go
// by this one, the unread count by the other.
bool App::isChatConversationUnmuted(const std::string& conversationId) const {
    return !settings_ || !listed(settings_->muted_chat_cids, conversationId);
}

bool App::isChatConversationSilenced(const std::string& conversationId) const {
    if (!settings_) return false;
    return listed(settings_->muted_chat_cids, conversationId) || listed(settings_->hidden_chat_cids, conversationId);
}

// A conversation without a stamp gives 0. The lookup uses find because operator[] would insert an
// entry and cannot be used in a const method.
int64_t App::chatReadStamp(const std::string& conversationId) const {
    const auto found = chat_read_stamps_.find(conversationId);
    return found == chat_read_stamps_.end() ? 0 : found->second;
}

}  // namespace zentara
