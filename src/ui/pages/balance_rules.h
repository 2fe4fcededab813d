#pragma once

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/wallet_state.h"

// The figures and texts of the balance layouts, apart from their drawing.
namespace zentara::ui {

// The animated copies of the wallet's balances every layout shows; start at 0, live for the run.
struct DisplayedBalances {
    double total = 0;
    double shielded = 0;
    double transparent = 0;
    double unconfirmed = 0;
};
DisplayedBalances& SharedDisplayedBalances();

// One animation step: each figure moves by min(1, speed x dt) of its distance to the wallet's
// balance, so a long frame never overshoots, and lands on it exactly once less than half a
// motti is left (closer than that, eight places could not tell the two apart). True while a
// figure has still to land: the window must keep drawing until it does.
bool StepBalanceLerp(DisplayedBalances& shown, const WalletState& state, float speed, float deltaTime);

// The chain tip the sync bar compares with: the node's header count, or the light wallet's
// longest chain (the light snapshot leaves `headers` at 0).
int SyncTipHeight(const WalletState& state);
// Syncing with a known tip: the sync line and bar show.
bool ShowsSyncProgress(const WalletState& state);

// The polyline of a sparkline in `min`..`max`: oldest sample left, lowest value at the bottom;
// empty below two samples; equal samples lie on the bottom edge.
std::vector<ImVec2> SparklinePoints(const ImVec2& min, const ImVec2& max, const std::vector<double>& samples);

// Columns of the classic card grid for a content region of `width` x `height` at display scale
// `s` (carried: 4 columns, 2 when compact, 1 when compact and narrower than 400 x s).
struct ClassicGridRule {
    int columns = 4;
    int compactColumns = 2;
    int narrowColumns = 1;
    float narrowWidth = 400;
    float compactWidth = 500;
    float compactHeight = 400;
};
int ClassicColumnCount(const ClassicGridRule& rule, float width, float height, float s);
inline int CardGridRows(int columns) { return (columns + 3) / columns; }

// "$%.4f" from 0.01, "$%.6f" from 0.0001, "$%.8f" above 0, "$--.--" otherwise.
std::string FormatMarketPrice(double priceUsd);
// The same without the six-decimal step.
std::string FormatPriceShort(double priceUsd);
// "+1.2% 24h" / "-3.3% 24h" (a negative change brings its own sign), and without " 24h".
std::string FormatChange24h(double change, bool withSuffix);
// "$%.2f USD" of a positive value, else "$-.-- USD".
std::string FormatFiatTotal(double value);
// "$%.2f" of a positive value, else "$--.--" (the hero line).
std::string FormatFiatShort(double value);
// A row's fiat value: empty without a balance or a price; "$%.2f" from 1, "$%.4f" from 0.01,
// else "$%.6f".
std::string FormatFiatValue(double balance, double priceUsd);
// "%.2f H/s", "KH/s", "MH/s", "GH/s", "TH/s" by the thousands.
std::string FormatHashrate(double rate);
std::string FormatCoins(double value);  // "%.8f"

enum class StaleLevel { None, Warning, Error };
// The refresh-age pill of a connected node wallet: from 45 s a warning, from 180 s an error.
StaleLevel StaleDataLevel(bool connected, int64_t lastRefresh, int64_t now);

// The shielded share of the shown total, `whenEmpty` when the total is at most 1e-9.
double ShieldedShare(double shielded, double total, double whenEmpty);

// A row of the recent transactions list.
struct RecentTxRow {
    std::string typeLabel;
    std::string address;
    std::string amountText;
    std::string timeText;
    bool incoming = true;  // by the pages' one sign rule (txFlow)
    bool moved = false;    // moved to an own address: neither in nor out
    bool struckOut = false;  // an own send that expired unmined: its amount greyed and struck through
};
RecentTxRow BuildRecentTxRow(const TransactionInfo& tx, int addressChars);
// The text key a recent row shows in place of its type for an own send's state, as History's
// status says it: "tx_status_expired" for one that expired unmined, "tx_status_unknown" for one
// whose fate is not known (never "Sent" while it may not have gone); nullptr otherwise.
const char* RecentTxStateKey(const TransactionInfo& tx);
// An expired send took nothing: a recent row strikes its amount through, greyed, as History does.
bool RecentTxStruckOut(const TransactionInfo& tx);
// The state's words (RecentTxStateKey) when there are any, else "Sent", "Received" or "Mined" in
// the user's language; another type as it is.
std::string RecentTxTypeLabel(const TransactionInfo& tx);
// A row of the Send page's recent sends: its state's words, else "Sent", or for a move to an own
// address the word for that.
std::string RecentSendLabel(const TransactionInfo& tx);
// The right edge of a row's amount: the layout's margin from the row's right, or further left
// when the time (which starts at `timeLeft`) reaches into that margin, `gap` apart.
float RecentAmountRight(float right, float amountMargin, float timeLeft, float gap);
// Indices of the `count` newest transactions by time, newest first; equal times keep the
// model's order. The light snapshot lists oldest first, the node newest first.
std::vector<std::size_t> NewestTransactions(const std::vector<TransactionInfo>& transactions, std::size_t count);
// Rows that fit: floor((available - header) / pitch), at least 1, at most 4, at most `total`.
int RecentRowCount(float availableHeight, float headerHeight, float rowPitch, std::size_t total);

}  // namespace zentara::ui
