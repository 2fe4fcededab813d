/*
 * Decides which portfolio groups the open wallet shows, carries a group between the stored
 * settings and the dialog's edit state, and turns balances and market prices into text and series
 * for drawing. An edit runs one way: LoadPortfolioEdit fills the shared state,
 * PortfolioEditRefusal checks it, and CommitPortfolioEdit writes it back if it differs from the
 * stored group. Groups are addressed by their index in settings.portfolio_entries, so whatever
 * adds or removes entries also affects PortfolioEditState::selected. The value functions read
 * stored entries, and the preview reaches them through a temporary entry built from the edit.
 */
#include "ui/pages/portfolio_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "ui/pages/contacts_avatar.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/utf8_text.h"
#include "util/ascii.h"
#include "util/format/text_format.h"

namespace zentara::ui {

// Hands out a reference into the current page states, so the panel and the manager see each
// other's changes at once.
PortfolioEditState& PortfolioEdit() { return CurrentPageStates().get<PortfolioEditState>(); }

// A group with an empty scope shows for any wallet. A scoped one stays hidden while there is no
// wallet hash.
bool IsPortfolioEntryVisible(const Settings::PortfolioEntry& entry, const std::string& walletHash) {
    return entry.scope.empty() || (!walletHash.empty() && entry.scope == walletHash);
}

// The result indexes the full stored list, not the visible subset, so it can go straight to
// LoadPortfolioEdit. With -1 that function loads a new group's defaults.
int FirstVisiblePortfolioEntry(const Settings& settings, const std::string& walletHash) {
    for (std::size_t i = 0; i < settings.portfolio_entries.size(); ++i) {
        if (IsPortfolioEntryVisible(settings.portfolio_entries[i], walletHash)) return static_cast<int>(i);
    }
    return -1;
}

// Cutting "aé" (three bytes) at 2 gives "a", because byte 2 lies inside the second character.
std::string CutAtCharacterBoundary(const std::string& text, std::size_t maxBytes) {
    return text.substr(0, Utf8BoundaryBefore(text, maxBytes));
}

namespace {

template <std::size_t N>
void copyInto(char (&buffer)[N], const std::string& text) {
    // One byte is held back for the terminator: a 64-byte name buffer takes at most 63 bytes of
    // text.
    const std::string cut = CutAtCharacterBoundary(text, N - 1);
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
}

// Comparing and storing both go through this default, so an empty currency field counts as USD in
// either place.
std::string editCurrency(const PortfolioEditState& edit) {
    return edit.currency[0] == '\0' ? std::string("USD") : std::string(edit.currency);
}

}  // namespace

void LoadPortfolioEdit(PortfolioEditState& edit, const Settings& settings, int index) {
    // Any index outside the list, -1 included, selects the defaults. CommitPortfolioEdit repeats
    // this test on edit.selected and then appends instead of replacing.
    const bool existing = index >= 0 && static_cast<std::size_t>(index) < settings.portfolio_entries.size();
    const Settings::PortfolioEntry entry =
        existing ? settings.portfolio_entries[static_cast<std::size_t>(index)] : Settings::PortfolioEntry{};
    edit.selected = index;
    copyInto(edit.name, entry.label);
    edit.addresses = entry.addresses;
    edit.icon = entry.icon;
    edit.color = entry.color;
    edit.outline = entry.outline_opacity;
    edit.basis = entry.price_basis;
    edit.manualPrice = entry.manual_price;
    copyInto(edit.currency, entry.manual_currency);
    edit.showCoin = entry.show_znta;
    edit.showValue = entry.show_value;
    edit.show24h = entry.show_24h;
    edit.showSparkline = entry.show_sparkline;
    edit.range = entry.sparkline_interval;
    // The picker filters start afresh here, while open, section, iconSearch, customRgb and
    // pendingDelete keep their values.
    edit.addressSearch[0] = '\0';
    edit.typeFilter = 0;
    edit.fundedOnly = false;
}

std::string TrimmedEditName(const PortfolioEditState& edit) {
    return std::string(util::trimmed(edit.name, util::kControlsAndSpace));
}

// Must cover the same fields as applyEdit. A field missing here could be edited alone and
// CommitPortfolioEdit would treat the group as unchanged and not save it. The scope is left out
// because it is not part of the edit.
bool PortfolioEditMatches(const PortfolioEditState& edit, const Settings::PortfolioEntry& entry) {
    return entry.label == TrimmedEditName(edit) && entry.addresses == edit.addresses && entry.icon == edit.icon &&
           entry.color == edit.color && entry.outline_opacity == edit.outline && entry.price_basis == edit.basis &&
           entry.manual_price == edit.manualPrice && entry.manual_currency == editCurrency(edit) &&
           entry.show_znta == edit.showCoin && entry.show_value == edit.showValue && entry.show_24h == edit.show24h &&
           entry.show_sparkline == edit.showSparkline && entry.sparkline_interval == edit.range;
}

// Checks run in the order name, address, price, and the first failure is the one reported. The
// name is tested after trimming, so blanks alone do not count.
std::string PortfolioEditRefusal(const PortfolioEditState& edit) {
    if (TrimmedEditName(edit).empty()) return "portfolio_save_need_name";
    if (edit.addresses.empty()) return "portfolio_save_need_address";
    // Written as a negated "greater than" so that a NaN price is refused along with zero and
    // negative ones. The price matters only under the manual basis.
    if (edit.basis == static_cast<int>(PortfolioPriceBasis::Manual) && !(edit.manualPrice > 0)) {
        return "portfolio_save_need_price";
    }
    return {};
}

namespace {

void applyEdit(Settings::PortfolioEntry& entry, const PortfolioEditState& edit) {
    entry.label = TrimmedEditName(edit);
    entry.addresses = edit.addresses;
    entry.icon = edit.icon;
    entry.color = edit.color;
    entry.outline_opacity = edit.outline;
    entry.price_basis = edit.basis;
    entry.manual_price = edit.manualPrice;
    entry.manual_currency = editCurrency(edit);
    entry.show_znta = edit.showCoin;
    entry.show_value = edit.showValue;
    entry.show_24h = edit.show24h;
    entry.show_sparkline = edit.showSparkline;
    entry.sparkline_interval = edit.range;
}

}  // namespace

Settings::PortfolioEntry PortfolioEditEntry(const PortfolioEditState& edit) {
    Settings::PortfolioEntry entry;
    applyEdit(entry, edit);
    return entry;
}

// Works on a copy of the list and moves it into the settings once complete. False covers both a
// refused edit and one that changes nothing; PortfolioEditRefusal tells them apart.
bool CommitPortfolioEdit(PortfolioEditState& edit, Settings& settings, const std::string& walletHash) {
    if (!PortfolioEditRefusal(edit).empty()) return false;
    std::vector<Settings::PortfolioEntry> entries = settings.portfolio_entries;
    const bool existing = edit.selected >= 0 && static_cast<std::size_t>(edit.selected) < entries.size();
    // Starting from the stored entry keeps the fields the edit does not carry, such as the scope.
    Settings::PortfolioEntry entry = existing ? entries[static_cast<std::size_t>(edit.selected)] : Settings::PortfolioEntry{};
    if (PortfolioEditMatches(edit, entry)) return false;
    applyEdit(entry, edit);
    // A group without a scope is bound to the open wallet when a change to it is stored; an
    // existing scope is never replaced.
    if (entry.scope.empty() && !walletHash.empty()) entry.scope = walletHash;

    if (existing) {
        entries[static_cast<std::size_t>(edit.selected)] = entry;
    } else {
        entries.push_back(entry);
        // Points the edit at the appended group, so a second commit updates it rather than adding
        // a duplicate.
        edit.selected = static_cast<int>(entries.size()) - 1;
    }
    settings.portfolio_entries = std::move(entries);
    settings.save();
    return true;
}

bool PrunePortfolioEntries(Settings& settings) {
    auto& entries = settings.portfolio_entries;
    const auto before = entries.size();
    std::erase_if(entries, [](const Settings::PortfolioEntry& entry) { return entry.addresses.empty(); });
    // RenderPortfolioPanel calls this on each frame with the manager closed, so the settings are
    // saved only if something was removed.
    if (entries.size() == before) return false;
    settings.save();
    return true;
}

double PortfolioGroupTotal(const Settings::PortfolioEntry& entry, const std::vector<AddressInfo>& rows) {
    // The set makes an address listed twice in the group count once. Addresses with no matching
    // row add nothing.
    const std::unordered_set<std::string> members(entry.addresses.begin(), entry.addresses.end());
    double total = 0;
    for (const AddressInfo& row : rows) {
        if (members.contains(row.address)) total += row.balance;
    }
    return total;
}

std::optional<std::string> PortfolioValueText(const Settings::PortfolioEntry& entry, double total,
                                              const MarketInfo& market) {
    char buffer[96];
    // A stored basis outside the enum ends in the default branch, like the coin basis, and yields
    // no value. With a price of 0.4 and 2.5 coins the Usd branch gives "$1.00".
    switch (static_cast<PortfolioPriceBasis>(entry.price_basis)) {
        case PortfolioPriceBasis::Usd:
            if (!(market.priceUsd > 0)) return std::nullopt;
            std::snprintf(buffer, sizeof buffer, "$%.2f", market.priceUsd * total);
            return buffer;
        case PortfolioPriceBasis::Btc:
            if (!(market.priceBtc > 0)) return std::nullopt;
            std::snprintf(buffer, sizeof buffer, "%.8f BTC", market.priceBtc * total);
            return buffer;
        case PortfolioPriceBasis::Manual:
            if (!(entry.manual_price > 0)) return std::nullopt;
            std::snprintf(buffer, sizeof buffer, "%.2f %s", entry.manual_price * total, entry.manual_currency.c_str());
            return buffer;
        default: return std::nullopt;
    }
}

std::string PortfolioSummaryValueText(double valueUsd) {
    char buffer[64];
    // Small values keep six decimals so they do not round to zero: 0.0042 becomes "$0.004200 USD",
    // 12.5 becomes "$12.50 USD".
    std::snprintf(buffer, sizeof buffer, valueUsd < 1 ? "$%.6f USD" : "$%.2f USD", valueUsd);
    return buffer;
}

bool PortfolioShowsMarketExtras(const Settings::PortfolioEntry& entry) {
    return entry.price_basis == static_cast<int>(PortfolioPriceBasis::Usd) ||
           entry.price_basis == static_cast<int>(PortfolioPriceBasis::Btc);
}

std::vector<double> downsampleChartSeries(const MarketInfo& market, int range) {
    // Index 0 is never used as a divisor or step, because range 0 returns the raw history below.
    static constexpr int64_t kBucket[] = {0, 3600, 86400, 604800, 2592000};
    static constexpr std::size_t kStep[] = {1, 60, 1440, 10080, 43200};
    if (range < 1 || range > 4) return market.priceHistory;

    const std::vector<ChartPoint>& source = range == 1 ? market.chartSeries : market.chartSeries2;
    std::vector<double> means;
    int64_t bucket = 0;
    double sum = 0;
    int count = 0;
    // Averages runs of neighbouring points with the same bucket number, which relies on the points
    // being in time order. For range 1, points at 3500 and 3700 fall in buckets 0 and 1 and give
    // two means.
    for (const ChartPoint& point : source) {
        const int64_t number = point.first / kBucket[range];
        if (count > 0 && number != bucket) {
            means.push_back(sum / count);
            sum = 0;
            count = 0;
        }
        bucket = number;
        sum += point.second;
        ++count;
    }
    // The last bucket has no successor to close it, so it is flushed here.
    if (count > 0) means.push_back(sum / count);
    // A line needs two values; with fewer, the recent samples are averaged in fixed-size chunks
    // instead. That result can still be shorter than two, so callers check the size.
    if (means.size() >= 2) return means;

    std::vector<double> chunks;
    const auto& samples = market.priceHistory;
    for (std::size_t i = 0; i < samples.size(); i += kStep[range]) {
        const std::size_t end = std::min(samples.size(), i + kStep[range]);
        double chunkSum = 0;
        for (std::size_t j = i; j < end; ++j) chunkSum += samples[j];
        // Dividing by the real length keeps a short tail correct: 130 samples at range 1 make
        // chunks of 60, 60 and 10.
        chunks.push_back(chunkSum / static_cast<double>(end - i));
    }
    return chunks;
}

PortfolioValueTexts BuildPortfolioValueTexts(const PortfolioEditState& edit, const WalletState& state, PackedColor rising,
                                             PackedColor falling) {
    // Going through a stored-style entry gives unsaved edits the same trimmed name and default
    // currency as a commit would.
    const Settings::PortfolioEntry entry = PortfolioEditEntry(edit);
    const double total = PortfolioGroupTotal(entry, state.addresses);
    const auto value = PortfolioValueText(entry, total, state.market);
    char coin[64];
    std::snprintf(coin, sizeof coin, "%.4f %s", total, "ZNTA");
    PortfolioValueTexts texts;
    const bool showValue = entry.show_value && value.has_value();
    if (entry.show_znta) {
        texts.primary = coin;
        if (showValue) texts.secondary = *value;
    } else if (showValue) {
        texts.primary = *value;
    }
    const double change = state.market.change24h;
    // A change of exactly 0 is treated as nothing to show, so the text stays empty.
    if (entry.show_24h && PortfolioShowsMarketExtras(entry) && change != 0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%+.2f%%", change);
        texts.change = buffer;
        texts.changeColor = change >= 0 ? rising : falling;
    }
    return texts;
}

const std::uint32_t kPortfolioColors[25] = {
    0xFFFF9D4F, 0xFF84DC3D, 0xFF3DB0FF, 0xFF6B6BFF, 0xFFFF7BB0, 0xFFD6D64F, 0xFFC78FFF, 0xFFD6CEC7, 0xFFFF7B6C,
    0xFFFCC074, 0xFFF5D63D, 0xFFBEE663, 0xFF80B32F, 0xFF5FE0A8, 0xFF4DB8B5, 0xFF42C5F5, 0xFF459FFF, 0xFF658AFF,
    0xFF8049E6, 0xFF948BFF, 0xFFF799E5, 0xFFFA7597, 0xFFFC97B1, 0xFF6889B0, 0xFFB8A38F,
};

bool IsCustomPortfolioColor(std::uint32_t color) {
    // Zero means no colour was chosen, so it is neither preset nor custom.
    return color != 0 &&
           std::find(std::begin(kPortfolioColors), std::end(kPortfolioColors), color) == std::end(kPortfolioColors);
}

int PortfolioOutlineAlpha(int percent) {
    if (percent < 1) return 0;
    if (percent > 99) return 255;
    // For example 25 gives 6425 / 100 = 64, and 50 gives 12800 / 100 = 128.
    return (percent * 255 + 50) / 100;  // 2.55 per percent, halves up
}

std::vector<std::string> PortfolioIconCandidates(const char* search) {
    std::vector<std::string> names;
    const bool all = search == nullptr || search[0] == '\0';
    // Added before the loop so the no-icon cell comes first; a search leaves it out.
    if (all) names.emplace_back();
    for (const AvatarIcon& icon : AvatarIcons()) {
        if (all || util::containsIgnoreCase(icon.name, search)) names.emplace_back(icon.name);
    }
    return names;
}

PortfolioIconGrid ComputePortfolioIconGrid(float availableWidth, float dp) {
    PortfolioIconGrid grid;
    grid.gap = 6.0f * dp;
    const float gaps = static_cast<float>(grid.columns - 1) * grid.gap;
    // A width of 402 at dp 1 leaves 336 after the gaps, so cells are 28 wide. At 186 they would be
    // 10 and are raised to 14; the row then overruns the width, and the zero floor on the indent
    // stops it from starting left of the edge.
    grid.cell = std::max((availableWidth - gaps) / static_cast<float>(grid.columns), 14.0f * dp);
    grid.indent = std::max(0.0f, (availableWidth - (grid.cell * static_cast<float>(grid.columns) + gaps)) * 0.5f);
    return grid;
}

}  // namespace zentara::ui
