// The completion of one operation-status poll: callbacks of the submitting code, the user's
// error texts, the fee-gap retry and the transaction refresh.
#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "wallet/lite_send_errors.h"

namespace zentara {

bool sendFailureNeedsRescan(const std::string& text) {
    static constexpr const char* kMarkers[] = {"shielded-requirements-not-met", "shielded requirements not met",
                                               "missing sapling anchor",        "Invalid sapling spend proof",
                                               "Invalid output proof",          "bad-txns-sapling-",
                                               "anchor"};
    return std::any_of(std::begin(kMarkers), std::end(kMarkers),
                       [&](const char* marker) { return text.find(marker) != std::string::npos; });
}

std::string sendFailureText(const std::string& nodeText) {
    if (!sendFailureNeedsRescan(nodeText)) return nodeText;
    return nodeText + "\n\n" + tr("send_err_needs_rescan");
}

// The refusal may come from a tree state of another block, believed when the wallet was made:
// its anchors are then ones the chain never had. A rescan from the birthday takes the tree state
// again, checked, and scans from there. A server that serves nothing to check it against gives
// the same wrong tree again: after that rescan only the scan that takes no tree state can help.
void App::offerRescanAfterRefusedSend(const std::string& libraryText) {
    if (!hasLiteWallet() || !wallet::refusedForTheChainView(libraryText)) return;
    const std::string wallet = chainViewWalletKey();
    const bool rescanned = !wallet.empty() && settings_ && settings_->lite_wallet.chain_view_rescanned_wallet == wallet;
    if (rescanned) {
        DEBUG_LOG("[App] The network refused a send for its shielded requirements again after the rescan from the "
                  "birthday: the scan from the Sapling activation height is offered\n");
        postFileNotice(chainViewFullScanNotice(libraryText));
        return;
    }
    DEBUG_LOG("[App] The network refused a send for its shielded requirements: a rescan is offered\n");
    postFileNotice(chainViewNotice(libraryText));
}

void App::applyOperationStatus(const services::NetworkRefreshService::OperationStatusResult& result) {
    op_poll_in_flight_ = false;
    std::unordered_set<std::string> succeeded;
    for (const std::string& id : result.finished) {
        const auto txid = result.txidByOperation.find(id);
        if (txid == result.txidByOperation.end()) continue;
        succeeded.insert(id);
        replacePendingTxid(id, txid->second);
        pending_send_details_.insert(txid->second);
        resolveOperationCallback(id, SendOutcome::sentAs(txid->second));
    }
    for (const std::string& id : result.finished) {
        const auto failure = result.errorByOperation.find(id);
        if (failure == result.errorByOperation.end()) continue;
        if (retrySendWithSelfOutput(id, failure->second)) continue;
        const std::string text = sendFailureText(failure->second);
        if (!resolveOperationCallback(id, SendOutcome::failed(text))) ui::Notifications::instance().error(text);
    }
    std::vector<std::string> ended = result.finished;
    ended.insert(ended.end(), result.missing.begin(), result.missing.end());
    // The node may have sent what it no longer knows of.
    const SendOutcome unknown = SendOutcome::unknown(tr("send_status_unconfirmed"));
    for (const std::string& id : result.missing) resolveOperationCallback(id, unknown);
    const std::unordered_set<std::string> endedSet(ended.begin(), ended.end());
    std::erase_if(pending_operation_ids_, [&](const std::string& id) { return endedSet.count(id) > 0; });
    for (const std::string& id : ended) no_fee_gap_retry_ids_.erase(id);

    // An operation the node no longer knows may well have put its transaction on the network:
    // its amount stays deducted until the refresh shows what happened.
    if (result.anySucceeded || !result.missing.empty()) {
        const std::unordered_set<std::string> missing(result.missing.begin(), result.missing.end());
        std::vector<std::string> kept;
        std::vector<std::string> failed;
        for (const std::string& id : ended) (succeeded.count(id) || missing.count(id) ? kept : failed).push_back(id);
        finishPendingOperations(kept, false);
        finishPendingOperations(failed, true);
        history_dirty_ = true;
        balances_dirty_ = true;
        last_tx_refresh_height_ = -1;
        refresh_.makeCoreTimersDue();
    } else {
        finishPendingOperations(ended, true);
        if (history_loading_ && sends_submitting_ < 1 && pending_operation_ids_.empty() && !history_dirty_ &&
            !refresh_.isInFlight(services::NetworkRefreshService::Addresses)) {
            history_loading_ = false;
        }
    }
}

}  // namespace zentara
