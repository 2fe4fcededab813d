// When the node is asked for what: the page's interval set, the reduced refresh while the node
// syncs, the adaptive throttles, the page switch and the full refresh; and the per-frame
// refresh steps of the update.

#include "app/app.h"
#include "app/app_clocks.h"

namespace zentara {

namespace {

using Service = services::NetworkRefreshService;
using Timer = Service::RefreshTimer;

}  // namespace

// A null or empty action leaves the bare page label; otherwise the two are joined with a slash
// between spaces.
std::string pageSourceLabel(int32_t page, const char* action) {
    std::string label = ui::pageTraceLabel(page);
    if (action && *action) {
        label += " / ";
        label += action;
    }
    return label;
}

// Chooses between the page's own intervals and the reduced set. A syncing node always gets the
// reduced set; otherwise it holds until the time in sync_backoff_until_, where 0 means that no
// such time is set.
void App::applyRefreshIntervals(int32_t page) {
    Service::RefreshIntervals intervals = Service::intervalsForPage(page);
    if (state_.syncing) {
        refresh_backoff_applied_ = true;
    } else if (sync_backoff_until_ != 0) {
        refresh_backoff_applied_ = unixNow() < sync_backoff_until_;
    } else {
        refresh_backoff_applied_ = false;
    }
    // The flag records which set the timers now hold, and applyBackoffIntervals compares against
    // it to notice a change.
    if (refresh_backoff_applied_) intervals = {10, 0, 0, 0};
    refresh_.setIntervals(intervals);
}

// The same test as in applyRefreshIntervals. If the two differed, applyBackoffIntervals would see
// a mismatch on each call and set the intervals again and again.
bool App::isRefreshBackoffActive() const {
    return state_.syncing || (sync_backoff_until_ != 0 && unixNow() < sync_backoff_until_);
}

// An expensive refresh waits ten times as long as it last took.
bool App::isAdaptiveRefreshAllowed(int64_t lastTime, double lastDurationMs) {
    // With no earlier run or no measured duration there is nothing to throttle by.
    if (lastTime == 0 || lastDurationMs <= 0) return true;
    // Milliseconds become seconds, and dividing by 0.1 makes them tenfold: a refresh that took
    // 3000 ms is allowed again about 30 seconds after lastTime.
    return static_cast<double>(unixNow() - lastTime) >= lastDurationMs / 1000.0 / 0.1;
}

bool App::isCoreBalanceRefreshAllowed() const {
    return isAdaptiveRefreshAllowed(state_.coreUpdatedAt, last_balance_query_ms_);
}

bool App::isAddressRefreshAllowed() const {
    return isAdaptiveRefreshAllowed(last_address_refresh_time_, last_address_refresh_ms_);
}

bool App::isTransactionRefreshAllowed() const { return isAdaptiveRefreshAllowed(tx_list_stamp_, last_tx_refresh_ms_); }

bool App::isWalletPage() const { return ui::isWalletPage(current_page_); }

bool App::transactionsOutOfDate() const {
    return Service::shouldRefreshTransactions(last_tx_refresh_height_, state_.blocks, history_dirty_);
}

// Away from the wallet pages the list is still wanted while sends are under way or history is
// loading. A dirty history alone does not count while the shielded scan is incomplete.
bool App::wantsTransactionRefresh() const {
    if (isWalletPage()) return true;
    return history_loading_ || sends_submitting_ > 0 || !pending_operation_ids_.empty() ||
           !pending_send_details_.empty() || (history_dirty_ && !shielded_scan_incomplete_);
}

// The light poll is only for a list that is already complete for the current block. A height of
// -1, which applyOperationStatus sets, or a dirty flag calls for the full refresh instead.
bool App::isRecentTxPollDue() const {
    return refresh_.isTimerDue(Timer::RecentTransactions) && last_tx_refresh_height_ >= 0 &&
           last_tx_refresh_height_ == state_.blocks && !state_.transactions.empty() && !balances_dirty_ &&
           !history_dirty_;
}

void App::setCurrentPage(int32_t page) {
    // A navigation page that is not offered leads to the overview; values outside the navigation
    // range pass unchanged. This comes before the comparison below, so such a request made on the
    // overview does nothing.
    if (!ui::isPageOffered(page) && page >= 0 && page <= ui::kLastNavPage) page = ui::Overview;
    if (page == current_page_) return;
    current_page_ = page;
    // Set before the connection test, so the timers already fit the page when a node connects
    // later.
    applyRefreshIntervals(page);
    if (!rpc_ || !rpc_->isConnected() || (state_.encrypted && state_.locked)) return;
    switch (page) {
    case ui::Overview:
        refreshCoreData();
        // The page was just refreshed directly; restarting the timer keeps it from asking for the
        // same data again right away.
        refresh_.resetTimer(Timer::Core);
        break;
    case ui::Send:
    case ui::Receive:
        // The dirty flag also lets later address ticks in refreshWhileConnected pass without the
        // adaptive throttle.
        balances_dirty_ = true;
        refreshAddressData();
        refresh_.resetTimer(Timer::Addresses);
        break;
    case ui::History:
        // Marks the list as out of date even when no new block has come, which also lifts the
        // throttle on later ticks.
        history_dirty_ = true;
        refreshTransactionData();
        refresh_.resetTimer(Timer::Transactions);
        break;
    case ui::Mining:
        refreshMiningInfo();
        break;
    case ui::Peers:
        refreshPeerInfo();
        break;
    default:
        break;
    }
}

// Dirty balances come first, and the transactions are then left to a later pass. Otherwise a
// wallet page gets the full list when it is out of date or the light poll when that is due, and
// other pages only a wanted full refresh.
void App::refreshAll() {
    refreshCoreData();
    if (balances_dirty_) {
        refreshAddressData();
    } else if (isWalletPage()) {
        if (transactionsOutOfDate()) {
            refreshTransactionData();
        } else if (isRecentTxPollDue()) {
            refreshRecentTransactionData();
        }
    } else if (wantsTransactionRefresh() && transactionsOutOfDate()) {
        refreshTransactionData();
    }
    refreshPeerInfo();
    if (!state_.encryptionKnown && !refresh_.isInFlight(Service::Connection)) refreshEncryptionState();
}

// A node that is warming up is asked for the core data alone.
void App::refreshAfterWalletChange() {
    if (!state_.connected || !rpc_ || !worker_) return;
    if (state_.warmingUp) {
        refreshCoreData();
    } else {
        refreshAll();
    }
}

void App::tickRefreshTimers() { refresh_.tickTimers(ImGui::GetIO().DeltaTime); }

// Acts only when the back-off starts or ends, so the timers are not given new intervals on each
// call.
void App::applyBackoffIntervals() {
    if (isRefreshBackoffActive() != refresh_backoff_applied_) applyRefreshIntervals(current_page_);
}

void App::runOneSecondTick(bool connected, bool locked) {
    // The tick is consumed before the connection is looked at, because the pool balancing below
    // also runs without a node.
    if (!refresh_.consumeTimer(Timer::Mining)) return;
    updatePoolAutoBalance();
    if (connected && !locked && !state_.warmingUp) refreshMiningInfo();
}

void App::refreshWhileConnected() {
    const bool walletPage = isWalletPage();
    if (refresh_.consumeTimer(Timer::Core)) refreshCoreData();
    // While the node warms up, the transaction and address timers are not consumed here.
    if (!state_.warmingUp) {
        if (refresh_.consumeTimer(Timer::Transactions)) {
            if (wantsTransactionRefresh() && transactionsOutOfDate()) {
                // Pending sends, a dirty or loading history and an incomplete scan go ahead at
                // once. Only a refresh wanted for a new block alone has to wait for the throttle.
                if (history_dirty_ || shielded_scan_incomplete_ || history_loading_ || sends_submitting_ > 0 ||
                    !pending_operation_ids_.empty() || !pending_send_details_.empty() ||
                    isTransactionRefreshAllowed()) {
                    refreshTransactionData();
                }
            } else if (walletPage && isRecentTxPollDue()) {
                refreshRecentTransactionData();
            }
        }
        if (refresh_.consumeTimer(Timer::Addresses)) {
            // As with transactions, known changes skip the throttle; a plain periodic refresh
            // needs a wallet page and enough time since the last one.
            if (balances_dirty_ || history_loading_ || sends_submitting_ > 0 || !pending_operation_ids_.empty() ||
                (walletPage && isAddressRefreshAllowed())) {
                refreshAddressData();
            }
        }
    }
    if (refresh_.consumeTimer(Timer::Peers)) refreshPeerInfo();
}

// The first price of the run is asked at once, not a minute later: otherwise only a node
// connection asks for it, and a light wallet makes none, so the market page would say nothing of
// a price service that is down until the minute has passed.
void App::refreshPriceWhenDue() {
    // Consumed before the settings are checked, so a tick that falls while prices are switched off
    // is used up.
    const bool due = refresh_.consumeTimer(Timer::Price);
    if (!settings_ || !settings_->fetch_prices) return;
    if (!due && market_.priceRequested()) return;
    refreshPrice();
    // The chart follows the timer only; the early first request asks for the price alone.
    if (due) refreshMarketChart();
}

void App::refreshPrice() { market_.refreshPrice(settings_.get(), worker_.get()); }
void App::refreshMarketChart() { market_.refreshMarketChart(settings_.get(), worker_.get()); }
void App::refreshExchanges() { market_.refreshExchanges(settings_.get(), worker_.get()); }
void App::refreshExchangeChart() { market_.refreshExchangeChart(settings_.get(), worker_.get()); }
void App::refreshMarket() { market_.refreshMarket(settings_.get(), worker_.get()); }

}  // namespace zentara
