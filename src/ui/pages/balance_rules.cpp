/*
 * Holds the calculations and wording behind the balance layouts: easing shown balances toward the
 * wallet's figures, sizing grids, rows and sparklines, formatting money and rates, and turning
 * transactions into display rows. Nearly all of it computes from its arguments alone; the eased
 * balances are the state kept between calls, fetched from the current page states and advanced by
 * the step function. Transaction wording puts the send state first and the type second, and the
 * row builder combines that with flow, amount and time.
 */
#include "ui/pages/balance_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "i18n/i18n.h"
#include "i18n/relative_time.h"
#include "model/wallet_rows.h"
#include "ui/pages/transaction_rows.h"
#include "ui/widgets/page_states.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

// The format must consume exactly one double; output beyond 63 characters is cut.
std::string printed(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Half of the last digit that FormatCoins prints; a smaller gap counts as landed.
constexpr double kHalfMotti = 0.5e-8;

// True while the figure has not landed. A step too small to move a large figure (at millions of
// coins a double's last bit is worth most of a motti) lands it instead of leaving it short.
bool stepToward(double& shown, double target, double factor) {
    if (factor > 0 && std::fabs(target - shown) >= kHalfMotti) {
        const double next = shown + (target - shown) * factor;
        shown = next == shown ? target : next;
    }
    // Runs even when the factor is zero, so a tiny gap closes without any time passing.
    if (std::fabs(target - shown) < kHalfMotti) shown = target;
    return shown != target;
}

}  // namespace

DisplayedBalances& SharedDisplayedBalances() { return CurrentPageStates().get<DisplayedBalances>(); }

// The factor is capped at 1 so a long frame lands on the target instead of overshooting: speed 8
// with 0.016 moves 12.8% of the gap, while 0.5 would give 4 and is cut to 1. Each call stands left
// of the ||, because on the right it would be skipped once an earlier figure is moving. Returns
// true while at least one figure still has to move.
bool StepBalanceLerp(DisplayedBalances& shown, const WalletState& state, float speed, float deltaTime) {
    const double factor = std::min(1.0, static_cast<double>(speed) * static_cast<double>(deltaTime));
    bool moving = stepToward(shown.total, state.totalBalance, factor);
    moving = stepToward(shown.shielded, state.shieldedBalance, factor) || moving;
    moving = stepToward(shown.transparent, state.transparentBalance, factor) || moving;
    moving = stepToward(shown.unconfirmed, state.unconfirmedBalance, factor) || moving;
    return moving;
}

int SyncTipHeight(const WalletState& state) { return std::max(state.headers, state.longestChain); }

// With both heights at 0 there is no tip to measure against, so nothing is shown even while
// syncing.
bool ShowsSyncProgress(const WalletState& state) { return state.syncing && SyncTipHeight(state) > 0; }

std::vector<ImVec2> SparklinePoints(const ImVec2& min, const ImVec2& max, const std::vector<double>& samples) {
    std::vector<ImVec2> points;
    // Two samples are the least that make a line, and fewer would divide by zero in the x step
    // below.
    if (samples.size() < 2) return points;
    const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
    double range = *hi - *lo;
    // Flat samples would divide by zero; a range of 1 puts them all on the bottom edge.
    if (range < 1e-12) range = 1;
    const double last = static_cast<double>(samples.size() - 1);
    points.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double x = min.x + static_cast<double>(i) / last * (max.x - min.x);
        // Screen y grows downward, so the highest sample lands on min.y. Samples 1, 3, 2 in a box
        // from (0,0) to (100,40) give (0,40), (50,0) and (100,20).
        const double y = max.y - (samples[i] - *lo) / range * (max.y - min.y);
        points.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
    return points;
}

// Either a small width or a small height makes the grid compact, but only width then picks the
// narrow count. Thresholds scale with s: a compactWidth of 600 at 1.5 applies below 900. The
// result is at least 1, so callers can divide by it.
int ClassicColumnCount(const ClassicGridRule& rule, float width, float height, float s) {
    const bool compact = width < rule.compactWidth * s || height < rule.compactHeight * s;
    int columns = rule.columns;
    if (compact) columns = width < rule.narrowWidth * s ? rule.narrowColumns : rule.compactColumns;
    return std::max(1, columns);
}

std::string FormatMarketPrice(double p) {
    if (p >= 0.01) return printed("$%.4f", p);
    if (p >= 0.0001) return printed("$%.6f", p);
    if (p > 0) return printed("$%.8f", p);
    return "$--.--";
}

// Has no six-decimal band, so 0.00123 prints $0.00123000 here.
std::string FormatPriceShort(double p) {
    if (p >= 0.01) return printed("$%.4f", p);
    if (p > 0) return printed("$%.8f", p);
    return "$--.--";
}

std::string FormatChange24h(double change, bool withSuffix) {
    char buffer[64];
    // Only the plus is added by hand, since printf writes the minus itself: 2.5 gives +2.5% and
    // -1.2 gives -1.2%. Zero counts as a rise.
    std::snprintf(buffer, sizeof buffer, withSuffix ? "%s%.1f%% 24h" : "%s%.1f%%", change >= 0 ? "+" : "", change);
    return buffer;
}

std::string FormatFiatTotal(double value) { return value > 0 ? printed("$%.2f USD", value) : "$-.-- USD"; }

std::string FormatFiatShort(double value) { return value > 0 ? printed("$%.2f", value) : "$--.--"; }

// Returns an empty string, not a placeholder, when there is no balance or price. The decimals
// follow the product, not the price: 0.5 coins at 0.05 are worth 0.025 and print $0.0250.
std::string FormatFiatValue(double balance, double priceUsd) {
    if (balance <= 0 || priceUsd <= 0) return {};
    const double value = balance * priceUsd;
    if (value >= 1) return printed("$%.2f", value);
    if (value >= 0.01) return printed("$%.4f", value);
    return printed("$%.6f", value);
}

std::string FormatHashrate(double rate) {
    if (rate >= 1e12) return printed("%.2f TH/s", rate / 1e12);
    if (rate >= 1e9) return printed("%.2f GH/s", rate / 1e9);
    if (rate >= 1e6) return printed("%.2f MH/s", rate / 1e6);
    if (rate >= 1e3) return printed("%.2f KH/s", rate / 1e3);
    return printed("%.2f H/s", rate);
}

std::string FormatCoins(double value) { return printed("%.8f", value); }

// An age up to 44 is fresh, 45 to 179 warns, and 180 or more is an error. No connection or no
// refresh yet reports None, and so does a refresh time ahead of now.
StaleLevel StaleDataLevel(bool connected, int64_t lastRefresh, int64_t now) {
    if (!connected || lastRefresh <= 0) return StaleLevel::None;
    const int64_t age = now - lastRefresh;
    if (age <= 44) return StaleLevel::None;
    return age < 180 ? StaleLevel::Warning : StaleLevel::Error;
}

// The caller chooses what an empty wallet shows, and the threshold avoids dividing by a near-zero
// total.
double ShieldedShare(double shielded, double total, double whenEmpty) {
    return total > 1e-9 ? shielded / total : whenEmpty;
}

// Null means a normal send state, which tells the label functions to go on to the transaction's
// type.
const char* RecentTxStateKey(const TransactionInfo& tx) {
    switch (tx.sendState) {
        case TxSendState::Expired:
            return "tx_status_expired";
        case TxSendState::StatusUnknown:
            return "tx_status_unknown";
        case TxSendState::Normal:
            break;
    }
    return nullptr;
}

bool RecentTxStruckOut(const TransactionInfo& tx) { return tx.sendState == TxSendState::Expired; }

// Meant for outgoing rows: whatever is not a self transaction is called sent, received ones
// included.
std::string RecentSendLabel(const TransactionInfo& tx) {
    if (const char* state = RecentTxStateKey(tx)) return tr(state);
    return tr(isSelfTx(tx.type) ? "self_type" : "sent_type");
}

std::string RecentTxTypeLabel(const TransactionInfo& tx) {
    if (const char* state = RecentTxStateKey(tx)) return tr(state);
    if (isSelfTx(tx.type)) return tr("self_type");
    // The model's words, looked up in the user's language; a type it does not know stays as it is.
    const std::string word = txTypeLabel(tx);
    if (word == "Sent") return tr("sent_type");
    if (word == "Received") return tr("received");
    if (word == "Mined") return tr("mined_type");
    return word;
}

// The amount's right edge is its usual column unless the time text reaches further left. With
// right 300, margin 80, time at 210 and gap 8, the choice is between 220 and 202, so 202.
float RecentAmountRight(float right, float amountMargin, float timeLeft, float gap) {
    return std::min(right - amountMargin, timeLeft - gap);
}

RecentTxRow BuildRecentTxRow(const TransactionInfo& tx, int addressChars) {
    RecentTxRow row;
    row.typeLabel = RecentTxTypeLabel(tx);
    row.address = TransactionCounterpartText(tx.address, tx.recipientPending, addressChars);
    char amount[32];
    const TxFlow flow = txFlow(tx);
    row.incoming = flow == TxFlow::In;
    row.moved = flow == TxFlow::Moved;
    // The sign comes from the flow, so the amount's own sign is dropped to avoid printing two.
    std::snprintf(amount, sizeof amount, "%s%.4f %s", txFlowSign(flow), std::fabs(tx.amount), "ZNTA");
    row.amountText = amount;
    row.struckOut = RecentTxStruckOut(tx);
    row.timeText = formatRelativeTimeShort(tx.time);
    return row;
}

// Returns indices into the given vector, newest first, valid only while its order is unchanged.
// Only the kept front is sorted. Equal times fall back to the index because partial_sort is not
// stable and rows could otherwise swap places: times 5, 9, 9 with count 2 give 1, 2.
std::vector<std::size_t> NewestTransactions(const std::vector<TransactionInfo>& transactions, std::size_t count) {
    std::vector<std::size_t> order(transactions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const std::size_t kept = std::min(count, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(),
                      [&](std::size_t a, std::size_t b) {
                          if (transactions[a].time != transactions[b].time) {
                              return transactions[a].time > transactions[b].time;
                          }
                          return a < b;
                      });
    order.resize(kept);
    return order;
}

// Whole rows that fit below the header, held to 1 through 4 and then to the transactions that
// exist: (200 - 32) / 40 gives 4, while a total of 0 gives 0. A pitch of zero or less counts as
// one row.
int RecentRowCount(float availableHeight, float headerHeight, float rowPitch, std::size_t total) {
    int rows = rowPitch > 0 ? static_cast<int>((availableHeight - headerHeight) / rowPitch) : 1;
    rows = std::clamp(rows, 1, 4);
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(rows), total));
}

}  // namespace zentara::ui
