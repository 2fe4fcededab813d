// The outgoing half of the chat: composing a message or contact request, the first-in-first-out
// send queue, and the pump that hands one chat transaction at a time to the node or the light
// wallet once a spendable note is known to be ready.
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/app_clocks.h"
#include "i18n/i18n.h"
#include "ui/widgets/notifications.h"
#include "util/format/amount_text.h"
#include "util/format_fixed.h"
#include "wallet/lite_log_buffer.h"

namespace zentara {

namespace {

// How many times one entry may be put off for lack of funds. The first 20 refusals only raise its
// retry count; the 21st finds the count at 20 and marks the message Failed.
constexpr int kChatDeferralLimit = 20;

void chatLog(const std::string& line) { wallet::LiteLogBuffer::instance().append(line); }

// Builds the stored copy of a message before anything is broadcast. The txid field holds the
// random local id, the same id by which setDeliveryState later moves the copy from Sending to Sent
// or Failed.
chat::ChatMessage outgoingMessage(chat::ChatMemoKind kind, const std::string& localId,
                                  const std::string& conversationId, const std::string& peerAddress,
                                  const std::string& peerKey, const std::string& body) {
    chat::ChatMessage message;
    message.direction = chat::ChatDirection::Outgoing;
    message.kind = kind;
    message.txid = localId;
    message.conversationId = conversationId;
    message.peerAddress = peerAddress;
    message.peerPublicKeyHex = peerKey;
    message.body = body;
    message.timestamp = unixNow();
    message.position = 0;
    message.delivery = chat::ChatDeliveryState::Sending;
    return message;
}

}  // namespace

// A reply needs the peer's public key, which is looked up in the thread itself. The message is
// stored and queued only after its memos were composed, so each earlier return leaves the store
// and the queue as they were.
void App::sendChatMessage(const std::string& conversationId, const std::string& text) {
    if (!chat_store_.hasIdentity() || text.empty() || conversationId.empty()) return;
    std::string peerAddress;
    std::string peerKey;
    std::vector<chat::ChatMessage> thread = chat_store_.messages().conversationMessages(conversationId);
    // Address and key are each taken from the first message that has one, possibly from two
    // different messages. Our own contact request, for instance, gives an address but an empty
    // key, so the search goes on.
    for (const chat::ChatMessage& message : thread) {
        if (peerAddress.empty()) peerAddress = message.peerAddress;
        if (peerKey.empty()) peerKey = message.peerPublicKeyHex;
        if (!peerAddress.empty() && !peerKey.empty()) break;
    }
    // The thread is a local copy with the message bodies in it. It is wiped as soon as the two
    // strings are out, ahead of the returns below.
    chat::wipeMessageBodies(thread);
    if (peerKey.empty()) {
        ui::Notifications::instance().info(tr("chat_toast_waiting_reply"));
        return;
    }
    const std::string replyAddress = chatReplyAddress();
    if (replyAddress.empty()) {
        ui::Notifications::instance().error(tr("chat_toast_no_zaddr"));
        return;
    }
    chat::OutgoingChatMemos memos;
    if (chat_store_.composeMessage(replyAddress, peerKey, peerAddress, conversationId, text, memos) !=
        chat::ChatComposeStatus::Ok) {
        ui::Notifications::instance().error(tr("chat_toast_compose_failed"));
        return;
    }
    const std::string localId = makeRandomId("out:", 8);
    chat_store_.upsertMessage(
        outgoingMessage(chat::ChatMemoKind::Memo, localId, conversationId, peerAddress, peerKey, text));
    queueChatMemos(ChatSendKind::Message, memos, localId);
}

// Unlike a reply, a request needs no peer key and is stored with an empty one, so it can open a
// thread that has no messages yet. The closing toast speaks of queueing only, as the broadcast
// comes later from the pump.
void App::sendChatContactRequest(const std::string& conversationId, const std::string& peerAddress,
                                 const std::string& note) {
    if (!chat_store_.hasIdentity() || conversationId.empty() || peerAddress.empty() || note.empty()) return;
    const std::string replyAddress = chatReplyAddress();
    if (replyAddress.empty()) {
        ui::Notifications::instance().error(tr("chat_toast_no_zaddr"));
        return;
    }
    chat::OutgoingChatMemos memos;
    if (chat_store_.composeContactRequest(replyAddress, peerAddress, conversationId, note, memos) !=
        chat::ChatComposeStatus::Ok) {
        ui::Notifications::instance().error(tr("chat_toast_request_compose_failed"));
        return;
    }
    const std::string localId = makeRandomId("out:", 8);
    chat_store_.upsertMessage(outgoingMessage(chat::ChatMemoKind::Cont, localId, conversationId, peerAddress, "", note));
    queueChatMemos(ChatSendKind::ContactRequest, memos, localId);
    ui::Notifications::instance().success(tr("chat_toast_request_queued"));
}

// Each call draws a new conversation id, so starting a chat twice with one address makes two
// conversations.
void App::startChatConversation(const std::string& peerAddress, const std::string& note) {
    if (!chat_store_.hasIdentity() || peerAddress.empty() || note.empty()) return;
    sendChatContactRequest(makeRandomId("", 16), peerAddress, note);
}

void App::queueChatMemos(ChatSendKind kind, const chat::OutgoingChatMemos& memos, const std::string& localId) {
    // The entry keeps the chat generation of this moment, by which the pump recognises entries of
    // an earlier wallet. The last field is the retry count.
    chat_send_queue_.push_back({kind, memos, localId, chat_generation_, 0});
    chatLog(std::string("chat: queued outgoing ") +
            (kind == ChatSendKind::ContactRequest ? "contact request" : "message") + " (queue depth " +
            std::to_string(chat_send_queue_.size()) + ", verified notes ~" + std::to_string(chat_verified_notes_) +
            ")");
}

// Chat sends never overlap another send of the same wallet.
bool App::chatSendsBlockedByOtherSends() const {
    if (hasLiteWallet()) return static_cast<bool>(lite_send_callback_);
    return sends_submitting_ > 0 || !pending_operation_ids_.empty();
}

// Starts at most one transaction per call and records it in chat_in_flight_, which holds back
// further calls until it is cleared. A sent entry stays at the front of the queue until
// onChatBroadcastResult removes it or leaves it for another try.
void App::pumpChatSendQueue() {
    if (!chat_store_.hasIdentity() || !state_.connected || (state_.encrypted && state_.locked)) return;
    if (chat_in_flight_.kind != ChatSendKind::None || chatSendsBlockedByOtherSends()) return;
    const bool lite = hasLiteWallet();
    if (!chat_send_queue_.empty()) {
        const ChatQueueEntry& front = chat_send_queue_.front();
        // An entry queued for an earlier wallet leaves silently, one per frame.
        if (front.generation != chat_generation_) {
            chat_send_queue_.pop_front();
            return;
        }
        // Each started send uses up one verified note. At 0 the entry keeps waiting and control
        // falls through to the split below. A broadcast that did not start changes nothing, so a
        // later call tries the same entry again.
        if (chat_verified_notes_ >= 1) {
            const bool started = lite ? broadcastChatMemosLite(front.memos) : broadcastChatMemos(front.memos, front.localId);
            if (!started) return;
            chat_in_flight_ = {front.kind, front.localId, front.generation, uiClock()};
            --chat_verified_notes_;
            return;
        }
    }
    if (!shouldSplitChatNotes() || chat_spendable_mottis_ <= util::kNetworkFeeMottis) return;
    // Two limits apply: one new note per 100000 left after the fee, and the gap to ten usable
    // notes. With 350000 left and 8 usable notes the limits are 3 and 2, so n is 2. With ten or
    // more usable notes n is not positive and no split starts.
    const int64_t byValue = (chat_spendable_mottis_ - util::kNetworkFeeMottis) / 100000;
    const int64_t n = std::min<int64_t>(byValue, 10 - chat_usable_notes_);
    if (n <= 0) return;
    const bool started = lite ? broadcastSelfSplitLite(static_cast<int32_t>(n))
                              : broadcastSelfSplitNode(static_cast<int32_t>(n));
    if (!started) return;
    // A split has no message behind it, hence the empty id, but it takes the same slot, so no
    // queued message starts beside it.
    chat_in_flight_ = {ChatSendKind::NoteSplit, "", chat_generation_, uiClock()};
    chat_split_pending_ = true;
    chat_split_time_ = uiClock();
    chat_split_failed_at_ = 0;
}

bool App::broadcastChatMemos(const chat::OutgoingChatMemos& memos, const std::string& localId) {
    if (memos.recipient.empty() || !rpc_ || !worker_ || !rpc_->isConnected()) return false;
    // The outputs below all carry an amount of zero, so the source address is chosen to cover the
    // fee alone.
    const std::string from = chatSourceAddress(util::kNetworkFee);
    if (from.empty()) return false;
    nlohmann::json recipients = nlohmann::json::array();
    for (const chat::RecipientMemo& output : chat::toRecipientMemos(memos, true)) {
        recipients.push_back({{"address", output.address}, {"amount", util::formatFixed(0.0, 8)}, {"memo", output.memo}});
    }
    const int32_t generation = chat_generation_;
    SendCallback done = [this, localId, generation](const SendOutcome& outcome) {
        // A result of an earlier wallet's chat must not free the slot of a later send.
        if (generation != chat_generation_) return;
        // The slot is freed before the result is handled. The record is rebuilt from the captured
        // id and generation, and kind None will do because the handler reads only those two.
        chat_in_flight_ = {};
        onChatBroadcastResult({ChatSendKind::None, localId, generation, 0}, outcome);
    };
    submitZSendMany(from, memos.recipient, 0.0, util::kNetworkFee, "", recipients, "PellinChat / broadcast", true,
                    std::move(done), true);
    return true;
}

bool App::broadcastChatMemosLite(const chat::OutgoingChatMemos& memos) {
    if (!hasLiteWallet() || !lite_wallet_) return false;
    wallet::LiteSendRequest request;
    for (const chat::RecipientMemo& output : chat::toRecipientMemos(memos, false)) {
        request.recipients.push_back({output.address, 0, output.memo});
    }
    return lite_wallet_->sendTransaction(request);
}

void App::onChatBroadcastResult(const ChatInFlight& record, const SendOutcome& outcome) {
    if (record.generation != chat_generation_) return;
    const bool ok = outcome.sent();
    const std::string& text = outcome.text;
    // The light wallet's last figures still count the note this send spent: a split on them
    // would be refused, and its mark would hold the next one back a minute. The next snapshot
    // brings the figure again.
    if (ok && hasLiteWallet()) chat_spendable_mottis_ = 0;
    // A message that may have gone is neither sent nor failed: it stays "Sending", and is not
    // sent again.
    const bool unknown = outcome.fate == SendFate::Unknown;
    // The front may no longer be the entry this result is about. Then only the stored message is
    // updated, by its id, and the queue is left alone so that no other message is dropped in its
    // place.
    if (chat_send_queue_.empty() || chat_send_queue_.front().localId != record.localId) {
        if (unknown) {
            chatLog("chat: broadcast status not known (stays Sending): " + text);
        } else if (ok) {
            chat_store_.setDeliveryState(record.localId, chat::ChatDeliveryState::Sent);
            chatLog("chat: message broadcast (Sent); " + std::to_string(chat_send_queue_.size()) + " still queued");
        } else {
            chat_store_.setDeliveryState(record.localId, chat::ChatDeliveryState::Failed);
            chatLog("chat: send FAILED: " + text);
        }
        return;
    }
    ChatQueueEntry& front = chat_send_queue_.front();
    if (unknown) {
        chat_send_queue_.pop_front();
        chatLog("chat: broadcast status not known (stays Sending): " + text);
        return;
    }
    if (ok) {
        chat_store_.setDeliveryState(front.localId, chat::ChatDeliveryState::Sent);
        chat_send_queue_.pop_front();
        chatLog("chat: message broadcast (Sent); " + std::to_string(chat_send_queue_.size()) + " still queued");
        return;
    }
    if (isInsufficientFundsError(text) && front.retries < kChatDeferralLimit) {
        // The refusal shows the count was too high. Setting it to 0 stops the pump from sending
        // the same entry again at once. The entry stays at the front, so later messages wait
        // behind it and the order holds.
        chat_verified_notes_ = 0;
        ++front.retries;
        chatLog("chat: send deferred \xE2\x80\x94 funds still confirming (retry " + std::to_string(front.retries) +
                "); message stays 'Sending'");
        return;
    }
    chat_store_.setDeliveryState(front.localId, chat::ChatDeliveryState::Failed);
    chat_send_queue_.pop_front();
    chatLog("chat: send FAILED: " + text);
}

}  // namespace zentara
