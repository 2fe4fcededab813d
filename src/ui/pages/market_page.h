#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/wallet_state.h"
#include "ui/pages/market_model.h"

namespace zentara {
class Settings;
}

namespace zentara::ui {

// What the market page reads from and asks of the application. Every member runs on the UI
// thread; the refreshes decide themselves whether a request is due.
class MarketPageHost {
public:
    virtual ~MarketPageHost() = default;
    virtual const WalletState& state() const = 0;
    virtual ::zentara::Settings* settings() const = 0;
    // Empty while the wallet has no addresses.
    virtual std::string walletHash() const = 0;
    virtual std::string addressLabel(const std::string& address) const = 0;
    // The icon name the user gave an address; empty for none.
    virtual std::string addressIcon(const std::string& /*address*/) const { return {}; }
    virtual void refreshExchanges() = 0;
    virtual void refreshMarketChart() = 0;
    virtual void refreshExchangeChart() = 0;
    virtual void refreshMarket() = 0;
    // A chart request in flight: the empty chart shows its loading state.
    virtual bool chartRequestInFlight() const = 0;
};

// The page's statics: the selection held by name, the chart interval and style.
struct MarketPageState {
    std::string exchangeName;
    std::string pairLabel;
    ExchangeSelection selection;
    bool selectionLoaded = false;
    int chartInterval = kIntervalMonth;
    int chartStyle = 1;  // 0 line, 1 candles
};
MarketPageState& MarketState();

struct MarketPageLayout {
    MarketPageHost* host = nullptr;
    const ExchangeInfo* exchange = nullptr;
    const ExchangePair* pair = nullptr;
    float chartHeight = 0;
    float headerHeight = 0;
    float portfolioSummaryHeight = 0;
    float portfolioPanelHeight = 0;
    float ratioBarHeight = 0;
    const MarketSeries* series = nullptr;
    int64_t now = 0;
};

// Applies the saved selection on the first call with settings, then resolves the names against
// `exchanges` (the list in use) every frame.
void SyncMarketSelection(const ::zentara::Settings* settings, const std::vector<ExchangeInfo>& exchanges);
// A chip click: the names are saved; false when it was the selected chip.
bool SelectMarketPair(::zentara::Settings* settings, const std::vector<ExchangeInfo>& exchanges, int exchange,
                      int pair);

void RenderMarketTab(MarketPageHost& host);
void RenderMarketPriceHeader(const MarketPageLayout& layout);
void RenderMarketChart(const MarketPageLayout& layout);
void RenderExchangePairChips(MarketPageHost& host, const std::vector<ExchangeInfo>& exchanges, float width);
void RenderPortfolioPanel(const MarketPageLayout& layout);
void RenderPortfolioManager(MarketPageHost& host);
bool IsPortfolioManagerOpen();
// Opens the manage dialog on group `index` (-1: the first visible one of the wallet).
void OpenPortfolioManager(const ::zentara::Settings& settings, const std::string& walletHash, int index);

// "market_now", "~5m", "~3h", "~2d", "~1w" or "~2mo".
std::string FormatChartAge(int64_t ageSeconds);

}  // namespace zentara::ui
