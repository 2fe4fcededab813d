// The chat note budget: how many notes are ready for a chat transaction now, counted by a node
// job on the chat page or taken from each light snapshot, and the self-split that turns one large
// note into up to ten small ones so that messages can leave back to back.
#include <algorithm>
#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/app_clocks.h"
#include "chat/node_replies.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "rpc/rpc_trace.h"
#include "util/format/amount_text.h"
#include "util/format_fixed.h"
#include "wallet/lite_log_buffer.h"

namespace zentara {

namespace {

// Sets the light split's notes and the funds shouldSplitChatNotes asks for. The node split writes
// its amount as a separate 0.001, so changing this value does not change that one.
constexpr int64_t kSplitNoteMottis = 100000;
constexpr int kNodeSplitMaxOutputs = 40;
constexpr double kSplitForgetSeconds = 1200.0;
constexpr double kFailedSplitClearSeconds = 60.0;
constexpr double kBudgetIntervalSeconds = 4.0;

void logSplit(int count) {
    wallet::LiteLogBuffer::instance().append("Chat buffer: splitting funds into " + std::to_string(count) +
                                             " notes (self-send) so messages can be sent back-to-back");
}

}  // namespace

// Light wallets are left out, since their count comes with the snapshots. The count is made only
// on the chat page and one job at a time.
void App::refreshChatNoteBudgetNode() {
    if (hasLiteWallet() || !chat_store_.hasIdentity() || !rpc_ || !worker_ || !rpc_->isConnected()) return;
    if ((state_.encrypted && state_.locked) || state_.syncing || sync_backoff_until_ > unixNow()) return;
    if (current_page_ != ui::Chat || chat_budget_in_flight_) return;
    const double throttled = chat_budget_last_ms_ / 1000.0 / 0.1;
    // The longer of 4 seconds and ten times the last duration: a count of 200 ms gives 2 seconds
    // and so stays at 4, one of 900 ms gives 9.
    const double interval = chat_budget_last_ms_ > 0 && throttled > kBudgetIntervalSeconds ? throttled
                                                                                           : kBudgetIntervalSeconds;
    const double now = uiClock();
    // A negative start means that none has been made since the reset, so the first count does not
    // wait.
    if (chat_budget_last_start_ >= 0 && now - chat_budget_last_start_ < interval) return;
    chat_budget_in_flight_ = true;
    chat_budget_last_start_ = now;
    rpc::RPCClient* client = rpc_.get();
    const int32_t generation = chat_generation_;
    worker_->post([this, client, generation]() -> rpc::RPCWorker::MainCallback {
        const auto start = std::chrono::steady_clock::now();
        ChatBudgetResult result;
        result.generation = generation;
        {
            rpc::RpcSourceScope source("PellinChat / note-buffer scan");
            try {
                const chat::ChatNoteCount count =
                    chat::countChatNotes(client->call("z_listunspent", nlohmann::json::array({0})), 1);
                result.ok = count.ok;
                if (count.ok) {
                    result.usable = count.usable;
                    result.verified = count.verified;
                    result.total = count.verifiedMottis;
                }
            } catch (const std::exception&) {
                result.ok = false;
            }
        }
        result.durationMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return [this, result] { applyChatBudgetResult(result); };
    });
}

void App::applyChatBudgetResult(const ChatBudgetResult& result) {
    // A reset already cleared the in-flight mark, and a newer job may be out.
    if (result.generation != chat_generation_) return;
    // Lowered before the check for success, so that a failed count does not block the next. Its
    // duration is kept as well, while the figures of the last good count stay in place.
    chat_budget_in_flight_ = false;
    if (result.durationMs > 0) chat_budget_last_ms_ = result.durationMs;
    if (!result.ok) return;
    chat_budget_known_ = true;
    chat_verified_notes_ = result.verified;
    chat_usable_notes_ = result.usable;
    chat_spendable_mottis_ = result.total;
    chat_note_budget_time_ = uiClock();
    // Comes after the new figures are stored, because the rule reads the usable count.
    applyChatSplitPendingRule();
}

// A split counts as pending until its notes have shown up, or until waiting has become pointless:
// 1200 seconds after it was made, or 60 seconds after a recorded failure. Four usable notes end
// it, one more than the three at which shouldSplitChatNotes would ask for another, so a finished
// split does not start the next.
void App::applyChatSplitPendingRule() {
    if (!chat_split_pending_) return;
    const double now = uiClock();
    const bool failedLongEnough = chat_split_failed_at_ > 0 && now - chat_split_failed_at_ > kFailedSplitClearSeconds;
    if (chat_usable_notes_ >= 4 || now - chat_split_time_ > kSplitForgetSeconds || failedLongEnough) {
        chat_split_pending_ = false;
        chat_split_failed_at_ = 0;
    }
}

bool App::shouldSplitChatNotes() const {
    // No fee is spent on splitting for a user who has neither a conversation nor a message
    // waiting.
    if (chat_store_.messages().conversationIds().empty() && chat_send_queue_.empty()) return false;
    if (!state_.connected || (state_.encrypted && state_.locked)) return false;
    if (chat_in_flight_.kind != ChatSendKind::None || chatSendsBlockedByOtherSends()) return false;
    if (chat_split_pending_ || !chat_budget_known_) return false;
    // The funds must cover at least one split note and the network fee. A budget not yet counted
    // was ruled out above, as its zeros would look like a shortage of notes.
    return chat_usable_notes_ <= 3 && chat_spendable_mottis_ >= kSplitNoteMottis + util::kNetworkFeeMottis;
}

// True means that the transaction was handed to submitZSendMany, not that it succeeded; the
// outcome arrives later in the callback. Each false comes before anything is sent.
bool App::broadcastSelfSplitNode(int32_t n) {
    if (hasLiteWallet() || n < 1 || !rpc_ || !worker_ || !rpc_->isConnected()) return false;
    const std::string to = chatReplyAddress();
    if (to.empty()) return false;
    const std::string from = chatSourceAddress(util::kNetworkFee);
    if (from.empty()) return false;
    const int count = std::min(n, kNodeSplitMaxOutputs);
    nlohmann::json recipients = nlohmann::json::array();
    for (int i = 0; i < count; ++i) recipients.push_back({{"address", to}, {"amount", util::formatFixed(0.001, 8)}});
    const int32_t generation = chat_generation_;
    SendCallback done = [this, generation](const SendOutcome& outcome) {
        // After a reset the in-flight record and the pending mark belong to the next wallet, so a
        // late outcome must not touch them.
        if (generation != chat_generation_) return;
        chat_in_flight_ = {};
        // A failed split may be tried again at once; a good one waits for its notes.
        if (outcome.fate == SendFate::Failed) chat_split_pending_ = false;
    };
    submitZSendMany(from, to, 0.0, util::kNetworkFee, "", recipients, "PellinChat / note-buffer split", true, std::move(done),
                    true);
    logSplit(count);
    return true;
}

// All recipients are the wallet's own reply address, in one request, so the split is a single
// transaction. The log line is written only once the light wallet has accepted it.
bool App::broadcastSelfSplitLite(int32_t n) {
    if (!hasLiteWallet() || !lite_wallet_ || n < 1) return false;
    const std::string to = chatReplyAddress();
    if (to.empty()) return false;
    wallet::LiteSendRequest request;
    for (int i = 0; i < n; ++i) request.recipients.push_back({to, static_cast<uint64_t>(kSplitNoteMottis), ""});
    if (!lite_wallet_->sendTransaction(request)) return false;
    logSplit(n);
    return true;
}

// Waiting messages take precedence over the note count, and "loading" is left for the time before
// the first count.
std::string App::chatBufferStatusText() const {
    if (!chat_store_.hasIdentity()) return {};
    const I18n& i18n = I18n::instance();
    std::string text;
    if (!chat_send_queue_.empty()) {
        const int n = static_cast<int>(chat_send_queue_.size());
        text = formatText(i18n.translatePlural("chat_buffer_sending", n), n);
    } else if (chat_split_pending_ || chat_budget_known_) {
        // The display is out of ten, so 14 verified notes read as 10 of 10.
        const int ready = std::clamp(chat_verified_notes_, 0, 10);
        text = formatText(tr(chat_split_pending_ ? "chat_buffer_preparing" : "chat_buffer_ready"), ready, 10);
    } else {
        text = tr("chat_buffer_loading");
    }
    return text;
}

}  // namespace zentara
