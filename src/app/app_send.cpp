// Sending: the refusals, z_sendmany on the RPC worker, following the node's operation until it
// names a transaction or a failure, and the one retry that pays a missing fee from the source.
#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "app/app.h"
#include "app/app_clocks.h"
#include "i18n/i18n.h"
#include "rpc/rpc_trace.h"
#include "sapling/parameters/catalogue.h"
#include "ui/widgets/notifications.h"
#include "util/format/amount_text.h"
#include "util/format_fixed.h"
#include "util/logger.h"
#include "wallet/lite_connection_config.h"
#include "wallet/lite_send_errors.h"

namespace zentara {

namespace {

using Service = services::NetworkRefreshService;

// Carries a payment from the page's request to an outcome, by the light wallet or by the node. On
// the node's road sendTransaction checks the request, submitZSendMany posts the call to the
// worker, and completeZSendMany files the operation id the node gave back. From then on the id is
// the key to the placeholder row, the pending send, the stored callback and the mark of a retry.
// Order matters at the end: retrySendWithSelfOutput and replacePendingTxid need what
// finishPendingOperations removes, and a retry needs the callback that resolveOperationCallback
// takes out.
nlohmann::json recipient(const std::string& address, double amount, const std::string& memo) {
    nlohmann::json output = nlohmann::json::object();
    output["address"] = address;
    // The amount travels as text with eight decimals, so 0.1 goes out as 0.10000000 and not as a
    // double's nearest digits.
    output["amount"] = util::formatFixed(amount, 8);
    if (!memo.empty()) output["memo"] = "utf8:" + memo;
    return output;
}

// The number right after `marker` in the node's text; nothing when it does not parse.
std::optional<double> numberAfter(const std::string& text, const char* marker) {
    // The first hit of the marker counts. strtod stops at the first character that can't belong to
    // a number, so "have 1.5, need 1.6" read after "have " gives 1.5.
    const size_t at = text.find(marker);
    if (at == std::string::npos) return std::nullopt;
    const char* start = text.c_str() + at + std::char_traits<char>::length(marker);
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // An untouched end pointer means no number was read. Testing the value instead would mistake a
    // genuine 0 for a failure.
    if (end == start) return std::nullopt;
    return value;
}

}  // namespace

// Knows both wordings, matched by exact case. The fee-gap retry is narrower and answers to the
// shielded one alone.
bool isInsufficientFundsError(const std::string& text) {
    return text.find("Insufficient verified funds") != std::string::npos ||
           text.find("Insufficient shielded funds") != std::string::npos;
}

// Light mode is the controller the gate let on; a refused one leaves the node's road open.
bool App::hasLiteWallet() const { return lite_wallet_ && lite_wallet_->lightModeAllowed(); }

bool App::liteSend(const std::string& from, const std::string& to, int64_t mottis, const std::string& memo) {
    // The sign is tested before the cast below: as an unsigned 64-bit number, -1 would become
    // 18446744073709551615.
    if (!lite_wallet_ || mottis < 0) return false;
    wallet::LiteSendRequest request;
    request.recipients.push_back({to, static_cast<uint64_t>(mottis), memo});
    request.from = from;
    return lite_wallet_->sendTransaction(request);
}

// The set the light library proves with, settled once a run: the warning speaks of that set.
std::string sendParamsWarning(const std::string& serverUrl) {
    const bool published = sapling::parameters::inUse().isPublished;
    // An empty text means there is nothing to warn about.
    if (!wallet::sendNeedsPublishedParameters(serverUrl, published)) return {};
    const auto folders = sapling::parameters::publishedFolders();
    // The list may be empty, and front() on an empty vector is undefined, hence the plain folder
    // name as a fallback.
    const std::string folder = folders.empty() ? std::string("ZcashParams") : folders.front().string();
    return formatText(tr("send_params_warning"), folder.c_str());
}

std::string App::sendConfirmWarning() {
    if (!hasLiteWallet()) return {};
    return sendParamsWarning(lite_wallet_->serverUrl());
}

// A refusal answers the callback before this returns. Otherwise the callback is kept, in
// lite_send_callback_ or passed on with the node's call, and is answered later. The fee is used on
// the node's road; the light request carries none.
void App::sendTransaction(const std::string& from, const std::string& to, double amount, double fee,
                          const std::string& memo, SendCallback callback) {
    // Holds the callback by reference, so it must not be used once the callback has been moved
    // away further down.
    auto refuse = [&callback](const char* text) {
        if (callback) callback(SendOutcome::failed(text));
    };
    if (hasLiteWallet()) {
        const int64_t mottis = util::coinsToMottis(amount);
        // The source the page named and Confirm showed is what the send spends.
        if (!liteSend(from, to, mottis, memo)) return refuse("A send is already in progress, or no wallet is open");
        // Comes after the new send was accepted, so a refused one leaves the earlier caller
        // waiting undisturbed, and before the next line, which would overwrite that caller's
        // callback unanswered.
        answerSupersededLiteSend();
        lite_send_callback_ = std::move(callback);
        chat_in_flight_ = {ChatSendKind::Send, "", chat_generation_, uiClock()};
        return;
    }
    if (!state_.connected || !rpc_) return refuse("Not connected");
    // Counts calls whose operation id hasn't come back yet, not operations the node is still
    // working on. A second payment may therefore start while the first is pending.
    if (sends_submitting_ > 0) return refuse("A transaction is already being submitted \xE2\x80\x94 please wait.");
    // A source starting with z must be listed and marked as ours; one that isn't in the list gets
    // the same refusal. Other sources, an empty one included, skip this check.
    if (!from.empty() && from[0] == 'z') {
        const auto row = std::find_if(state_.shieldedAddresses.begin(), state_.shieldedAddresses.end(),
                                      [&](const AddressInfo& r) { return r.address == from; });
        if (row == state_.shieldedAddresses.end() || !row->isMine) {
            return refuse(
                "This is a view-only address (no spending key). Import the spending key to send from this address.");
        }
    }
    const nlohmann::json recipients = nlohmann::json::array({recipient(to, amount, memo)});
    if (!worker_) {
        history_loading_ = false;
        return refuse("RPC worker unavailable");
    }
    submitZSendMany(from, to, amount, fee, memo, recipients, "Send tab / Submit transaction", false,
                    std::move(callback), false);
}

// Needs rpc_ and worker_ to be set. The label and the client are captured as plain pointers, so
// both must outlive the posted job; a string literal does as a label.
void App::submitZSendMany(const std::string& from, const std::string& to, double amount, double fee,
                          const std::string& memo, const nlohmann::json& recipients, const char* label,
                          bool noFeeGapRetry, SendCallback callback, bool background) {
    if (!background) history_loading_ = true;
    ++sends_submitting_;
    rpc::RPCClient* client = rpc_.get();
    // Taken now and compared when the result comes back, so that an answer from an earlier
    // connection doesn't change the state of the current one.
    const uint64_t generation = connection_generation_;
    worker_->post([this, client, from, to, amount, fee, memo, recipients, callback, label, noFeeGapRetry, background,
                   generation]() -> rpc::RPCWorker::MainCallback {
        bool ok = false;
        // Holds the operation id when ok is true, otherwise the error to show.
        std::string text;
        {
            rpc::RpcSourceScope source(label);
            try {
                const nlohmann::json params = nlohmann::json::array({from, recipients, 1, fee});
                // A result that isn't a string throws the json library's exception here. That type
                // derives from std::exception, so its handler has to stand first or the prefix
                // would stay in the text.
                text = client->call("z_sendmany", params).get<std::string>();
                ok = true;
            } catch (const nlohmann::json::exception& error) {
                // The library's own text without its "[json.exception...] " prefix.
                text = error.what();
                // rfind with position 0 tests the start of the text.
                // "[json.exception.type_error.302] type must be string" becomes "type must be
                // string".
                if (const size_t end = text.find("] "); text.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
                    text.erase(0, end + 2);
                }
            } catch (const std::exception& error) {
                text = error.what();
            } catch (...) {
                text = "Send failed (unknown error)";
            }
        }
        return [this, callback, ok, text, from, to, amount, fee, memo, noFeeGapRetry, background, generation] {
            if (generation != connection_generation_) {
                // The connection was torn down meanwhile; the node may still have taken it.
                if (callback) callback(SendOutcome::unknown(tr("send_status_unconfirmed")));
                return;
            }
            completeZSendMany(callback, ok, text, from, to, amount, fee, memo, noFeeGapRetry, background);
        };
    });
}

// Success here means the node took the operation, not that the payment went through. With an id
// the callback is stored until the operation ends; without one there is nothing to follow, so it
// is answered at once.
void App::completeZSendMany(const SendCallback& callback, bool ok, const std::string& text, const std::string& from,
                            const std::string& to, double amount, double fee, const std::string& memo,
                            bool noFeeGapRetry, bool background) {
    // Done before the result is looked at, so a failed call also lets the next send in; the test
    // keeps the count from going below zero.
    if (sends_submitting_ > 0) --sends_submitting_;
    if (!ok) {
        if (!background) history_loading_ = false;
        if (callback) callback(SendOutcome::failed(text));
        return;
    }
    balances_dirty_ = true;
    history_dirty_ = true;
    last_tx_refresh_height_ = -1;
    force_balance_refresh_ = true;
    refresh_.makeCoreTimersDue();
    if (text.empty()) {
        if (callback) callback(SendOutcome::sentAs(""));
        return;
    }
    pending_operation_ids_.push_back(text);
    // Marks the second attempt, so that its own failure can't start a third.
    if (noFeeGapRetry) no_fee_gap_retry_ids_.insert(text);
    addPendingSend(text, from, to, amount, memo, fee);
    if (callback) operation_callbacks_[text] = callback;
}

void App::submitFeeGapRetry(const std::string& from, const std::string& to, double amount, double fee,
                            const std::string& memo, SendCallback callback) {
    // Checked again because the connection may have gone since the first attempt was submitted.
    if (!state_.connected || !rpc_ || !worker_) {
        if (callback) callback(SendOutcome::failed("Not connected"));
        return;
    }
    // The source also pays the fee to itself as a second output without a memo. For amount 1 and
    // fee 0.0001 the outputs add up to 1.0001, and the fee is still passed separately.
    const nlohmann::json recipients = nlohmann::json::array({recipient(to, amount, memo), recipient(from, fee, "")});
    submitZSendMany(from, to, amount, fee, memo, recipients, "Send tab / Fee-gap retry", true, std::move(callback),
                    false);
}

// True means the operation's callback has been taken over, even if the retry was then refused for
// want of a connection, so the caller has no failure left to report. False leaves everything as it
// was, since the checks all come before the first change.
bool App::retrySendWithSelfOutput(const std::string& operationId, const std::string& error) {
    if (error.find("Insufficient shielded funds") == std::string::npos) return false;
    const std::optional<double> have = numberAfter(error, "have ");
    const std::optional<double> need = numberAfter(error, "need ");
    if (!have || !need) return false;
    const auto entry = pending_sends_.find(operationId);
    if (entry == pending_sends_.end()) return false;
    const PendingSend send = entry->second;
    if (send.fromAddress.empty() || send.fromAddress[0] != 'z') return false;
    // The source must cover the amount itself. With have 1 and need 1.0001, an amount of 1 is
    // retried and 1.5 is not. The margin is a tenth of the eighth decimal and absorbs rounding in
    // the doubles.
    if (send.amount > *have + 0.000000001) return false;
    if (no_fee_gap_retry_ids_.count(operationId)) return false;
    const double fee = send.fee > 0 ? send.fee : util::kNetworkFee;
    SendCallback callback;
    if (const auto stored = operation_callbacks_.find(operationId); stored != operation_callbacks_.end()) {
        // Taken out of the map so that the failed operation can't answer it as well; it is stored
        // again under the retry's id.
        callback = std::move(stored->second);
        operation_callbacks_.erase(stored);
    }
    DEBUG_LOG("[send] fee-gap workaround: retrying %s with self-output (have=%.8f need=%.8f amount=%.8f fee=%.8f)\n",
              operationId.c_str(), *have, *need, send.amount, fee);
    submitFeeGapRetry(send.fromAddress, send.toAddress, send.amount, fee, send.memo, std::move(callback));
    return true;
}

// Until the real txid is known, the row carries the operation id in its place. No such row, or an
// empty argument, changes nothing.
void App::replacePendingTxid(const std::string& operationId, const std::string& txid) {
    if (operationId.empty() || txid.empty()) return;
    auto& rows = state_.transactions;
    const auto placeholder =
        std::find_if(rows.begin(), rows.end(), [&](const TransactionInfo& row) { return row.txid == operationId; });
    if (placeholder == rows.end()) return;
    const bool known =
        std::any_of(rows.begin(), rows.end(), [&](const TransactionInfo& row) { return row.txid == txid; });
    if (known) {
        // History has already brought the real row, and renaming the placeholder would list the
        // payment twice.
        rows.erase(placeholder);
    } else {
        placeholder->txid = txid;
        placeholder->confirmations = 0;
        if (placeholder->time == 0) placeholder->time = unixNow();
    }
    tx_list_stamp_ = unixNow();
}

void App::finishPendingOperations(const std::vector<std::string>& operationIds, bool failed) {
    if (operationIds.empty()) return;
    // As a set, an id given twice has its amount applied once.
    const std::unordered_set<std::string> ids(operationIds.begin(), operationIds.end());
    if (failed) {
        for (const std::string& id : ids) {
            // Reads the pending sends before they are erased below.
            if (const auto entry = pending_sends_.find(id); entry != pending_sends_.end()) {
                applyPendingSendAmount(entry->second.fromAddress, entry->second.amount, true);
            }
        }
    }
    // Removes rows still named by operation id. One that replacePendingTxid renamed no longer
    // matches and stays, so a success must be renamed first.
    std::erase_if(state_.transactions, [&](const TransactionInfo& row) { return ids.count(row.txid) > 0; });
    for (const std::string& id : ids) pending_sends_.erase(id);
    tx_list_stamp_ = unixNow();
}

bool App::resolveOperationCallback(const std::string& operationId, const SendOutcome& outcome) {
    const auto stored = operation_callbacks_.find(operationId);
    if (stored == operation_callbacks_.end()) return false;
    // Moved out and erased before the call, so the callback may start another send and change the
    // map. A second call for the same id finds nothing and returns false.
    SendCallback callback = std::move(stored->second);
    operation_callbacks_.erase(stored);
    if (callback) callback(outcome);
    return true;
}

// A caller still waiting on an earlier light broadcast must hear something, and "failed" would
// be wrong: that broadcast may well have gone out.
void App::answerSupersededLiteSend() {
    if (!lite_send_callback_) return;
    SendCallback previous = std::move(lite_send_callback_);
    // A moved-from callback has no promised state, so it is cleared by hand, and before the call,
    // in case the caller sends again from inside it.
    lite_send_callback_ = nullptr;
    previous(SendOutcome::unknown(tr("send_status_unconfirmed")));
}

// Follows an id at most once: an empty or already listed one is ignored.
void App::trackOperation(const std::string& operationId) {
    if (operationId.empty()) return;
    if (std::find(pending_operation_ids_.begin(), pending_operation_ids_.end(), operationId) !=
        pending_operation_ids_.end()) {
        return;
    }
    pending_operation_ids_.push_back(operationId);
}

}  // namespace zentara
