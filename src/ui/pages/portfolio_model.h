#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "model/wallet_state.h"
#include "ui/schema/color_value.h"
#include "data/settings.h"

// Portfolio groups: which belong to the open wallet, what they are worth, and the edit state the
// manage dialog works on. UI thread only.
namespace zentara::ui {

enum class PortfolioPriceBasis : int { Usd = 0, Btc = 1, Coin = 2, Manual = 3 };
enum class PortfolioSparkRange : int { Minute = 0, Hour = 1, Day = 2, Week = 3, Month = 4 };

struct PortfolioEditState {
    int selected = -1;
    char name[64] = {};
    std::vector<std::string> addresses;
    std::string icon;
    std::uint32_t color = 0;
    int outline = 25;
    int basis = 0;
    double manualPrice = 0;
    char currency[12] = {};
    bool showCoin = true;
    bool showValue = true;
    bool show24h = false;
    bool showSparkline = false;
    int range = 4;
    bool open = false;
    // The address picker's filters, reset whenever a group is loaded.
    char addressSearch[64] = {};
    int typeFilter = 0;  // 0 all, 1 shielded, 2 transparent
    bool fundedOnly = false;
    // Kept across groups and openings.
    int section = 0;  // 0 appearance, 1 price, 2 addresses
    char iconSearch[64] = {};
    float customRgb[3] = {0.31f, 0.616f, 1.0f};
    int pendingDelete = -1;  // the group armed for deletion
};

// The one edit state of the program.
PortfolioEditState& PortfolioEdit();

// Shown when the scope is empty or names the open wallet (`walletHash` empty: no wallet yet).
bool IsPortfolioEntryVisible(const ::zentara::Settings::PortfolioEntry& entry, const std::string& walletHash);
int FirstVisiblePortfolioEntry(const ::zentara::Settings& settings, const std::string& walletHash);

// Copies group `index` (or a new group's defaults) into `edit`. Name and currency are cut to
// their buffers at a character boundary, never inside one.
void LoadPortfolioEdit(PortfolioEditState& edit, const ::zentara::Settings& settings, int index);
// The name without leading and trailing blanks and control bytes.
std::string TrimmedEditName(const PortfolioEditState& edit);
bool PortfolioEditMatches(const PortfolioEditState& edit, const ::zentara::Settings::PortfolioEntry& entry);
// Why the edit cannot be stored: "portfolio_save_need_name", "..._need_address", "..._need_price";
// empty when it can.
std::string PortfolioEditRefusal(const PortfolioEditState& edit);
// Stores the edit and saves the settings when it changed something; false when nothing was stored.
bool CommitPortfolioEdit(PortfolioEditState& edit, ::zentara::Settings& settings, const std::string& walletHash);
// Removes groups without addresses; saves and answers true when one went.
bool PrunePortfolioEntries(::zentara::Settings& settings);

// The coins of a group's addresses among the wallet's rows.
double PortfolioGroupTotal(const ::zentara::Settings::PortfolioEntry& entry, const std::vector<AddressInfo>& rows);
// The value in the group's basis; none for the coin basis or a missing price.
std::optional<std::string> PortfolioValueText(const ::zentara::Settings::PortfolioEntry& entry, double total,
                                              const MarketInfo& market);
// "$%.2f USD", or "$%.6f USD" below one dollar.
std::string PortfolioSummaryValueText(double valueUsd);
// Basis 0 and 1 only: the 24-hour change text and the sparkline follow the market.
bool PortfolioShowsMarketExtras(const ::zentara::Settings::PortfolioEntry& entry);

// The price series of a sparkline range: chart points averaged per bucket, else the recent samples.
std::vector<double> downsampleChartSeries(const MarketInfo& market, int range);

// The series scaled into the rectangle (lowest value on the bottom edge); false, `out`
// untouched, for fewer than two values.
bool BuildSparklinePoints(const std::vector<double>& series, const ImVec2& min, const ImVec2& max, std::vector<ImVec2>& out);
// The area between a line (points left to right) and `bottom`, one trapezoid per segment.
void FillAreaUnderLine(ImDrawList* list, const std::vector<ImVec2>& points, float bottom, PackedColor color);
// The series as a filled area under a line.
void DrawSparklineArea(ImDrawList* list, const ImVec2& min, const ImVec2& max, const std::vector<double>& series,
                       PackedColor color, float scale);

// The edited values as a stored group would hold them (what the preview card shows).
::zentara::Settings::PortfolioEntry PortfolioEditEntry(const PortfolioEditState& edit);

// The preview card's texts for the edited group: the coin amount or the value first, the value
// second when both show, and the 24-hour change with its colour.
struct PortfolioValueTexts {
    std::string primary;
    std::string secondary;
    std::string change;
    PackedColor changeColor = 0;
};
PortfolioValueTexts BuildPortfolioValueTexts(const PortfolioEditState& edit, const WalletState& state, PackedColor rising,
                                             PackedColor falling);

// The 25 preset group colours (packed, opaque); a colour set and not among them is custom.
extern const std::uint32_t kPortfolioColors[25];
bool IsCustomPortfolioColor(std::uint32_t color);
// The outline's alpha for an opacity in percent: 0 below 1, 255 above 99.
int PortfolioOutlineAlpha(int percent);

// The icon grid's cells: with an empty search the no-icon cell ("") and every icon name in
// table order, else the names holding the search text in any letter case.
std::vector<std::string> PortfolioIconCandidates(const char* search);
// Twelve cells a row, 6 dp apart, at least 14 dp each, the rows centred.
struct PortfolioIconGrid {
    float cell = 0.0f;
    float gap = 0.0f;
    float indent = 0.0f;
    int columns = 12;
};
PortfolioIconGrid ComputePortfolioIconGrid(float availableWidth, float dp);

// `text` cut to at most `maxBytes` bytes without splitting a UTF-8 character.
std::string CutAtCharacterBoundary(const std::string& text, std::size_t maxBytes);

}  // namespace zentara::ui
