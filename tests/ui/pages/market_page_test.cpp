// The market page's frame over a scripted host, headless: what it asks of the App, how it
// applies the saved selection and how the arrow keys change the portfolio style.
#include <gtest/gtest.h>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "services/exchange_registry.h"
#include "ui/pages/market_page.h"
#include "ui/pages/portfolio_model.h"
#include "ui/widgets/imgui_headless.h"
#include "ui/widgets/page_states.h"

namespace zentara::ui {
namespace {

// Counts the page's requests without carrying them out. A test changes state_ or the settings
// between frames, and the page sees the change on its next one because both are handed out by
// reference or pointer.
class ScriptedHost : public MarketPageHost {
public:
    const WalletState& state() const override { return state_; }
    Settings* settings() const override { return settings_; }
    std::string walletHash() const override { return "hash"; }
    std::string addressLabel(const std::string&) const override { return {}; }
    void refreshExchanges() override { ++exchangeCalls; }
    void refreshMarketChart() override { ++chartCalls; }
    void refreshExchangeChart() override { ++exchangeChartCalls; }
    void refreshMarket() override { ++marketCalls; }
    bool chartRequestInFlight() const override { return false; }

    WalletState state_;
    Settings* settings_ = nullptr;
    int exchangeCalls = 0;
    int chartCalls = 0;
    int exchangeChartCalls = 0;
    int marketCalls = 0;
};

class MarketPageTest : public ::testing::Test {
protected:
    PageStates states_;
    // Declared after states_ because it is bound to it. Members are destroyed in reverse order, so
    // the binding ends before the states do.
    ScopedPageStates bindStates_{states_};
    void SetUp() override {
        host_.settings_ = &settings_;
        // These numbers are the slots in KeysDown that stand for the arrows: press(1) is Right and
        // press(2) is Left. The ImGui context already exists here, since imgui_ is built before
        // SetUp runs.
        ImGui::GetIO().KeyMap[ImGuiKey_RightArrow] = 1;
        ImGui::GetIO().KeyMap[ImGuiKey_LeftArrow] = 2;
    }
    void frame() {
        imgui_.inWindow(ImVec2(1200, 800), [this] { RenderMarketTab(host_); });
    }
    // The second frame sees the key released. Without it the next press of the same key would look
    // like one that is still held.
    void press(int key) {
        ImGui::GetIO().KeysDown[key] = true;
        frame();
        ImGui::GetIO().KeysDown[key] = false;
        frame();
    }

    test::HeadlessImGui imgui_{ImVec2(1200, 800)};
    Settings settings_;
    ScriptedHost host_;
};

TEST_F(MarketPageTest, EveryFrameAsksTheRefreshesThatDecideThemselves) {
    frame();
    frame();
    EXPECT_EQ(host_.exchangeCalls, 2);
    EXPECT_EQ(host_.chartCalls, 2);
    EXPECT_EQ(host_.exchangeChartCalls, 2);
    // The frame leaves the price refresh to others; asking for it here would add a request per
    // drawn frame.
    EXPECT_EQ(host_.marketCalls, 0);
}

TEST_F(MarketPageTest, TheSavedSelectionIsReadOnceAndOutOfRangeValuesKeepTheDefaults) {
    settings_.selected_exchange = "OurBit";
    settings_.selected_pair = "ZNTA/USDT";
    // Neither this 7 nor the style 2 below is taken over: the page ends up with interval 4 and
    // style 1.
    settings_.chart_interval = 7;
    settings_.chart_style = 2;
    frame();
    EXPECT_EQ(MarketState().selection.exchange, 1);  // the registry's second exchange
    EXPECT_EQ(MarketState().chartInterval, 4);
    EXPECT_EQ(MarketState().chartStyle, 1);

    settings_.selected_exchange = "Gone";
    frame();
    EXPECT_EQ(MarketState().selection.exchange, 1);  // read once: the page keeps its names

    // A live list without OurBit falls back to the first exchange and its first pair.
    ExchangeInfo only{"NonKYC", "https://x", {{"ZNTA", "BTC", "ZNTA/BTC", "", "nonkyc_io", 0, 0}}};
    // The page used the registry's list while this one was empty. Now the live list takes over,
    // and the saved index 1 would point past its single entry if it were not resolved again by
    // name.
    host_.state_.market.exchanges = {only};
    frame();
    EXPECT_EQ(MarketState().selection.exchange, 0);
    EXPECT_EQ(MarketState().selection.pair, 0);
}

TEST_F(MarketPageTest, ChoosingThePairThatIsShownSavesNothing) {
    frame();
    const auto& registry = services::knownExchanges();
    // The page already shows exchange 0 and pair 0, so the call reports no change.
    EXPECT_FALSE(SelectMarketPair(&settings_, registry, 0, 0));
    // Both outcomes are accepted, an untouched setting or the name of the first exchange; any
    // other name would mean that a different choice was stored.
    EXPECT_TRUE(settings_.selected_exchange.empty() || settings_.selected_exchange == registry[0].name);
    ASSERT_TRUE(SelectMarketPair(&settings_, registry, 1, 0));
    EXPECT_EQ(settings_.selected_exchange, "OurBit");
    EXPECT_EQ(settings_.selected_pair, "ZNTA/USDT");
}

TEST_F(MarketPageTest, ArrowKeysCycleThePortfolioStyle) {
    frame();
    // There are three styles and the keys wrap at both ends: Left from 0 goes to 2, and Right from
    // 2 goes back to 0.
    press(2);  // Left from 0
    EXPECT_EQ(settings_.portfolio_style, 2);
    press(1);  // Right from 2
    EXPECT_EQ(settings_.portfolio_style, 0);
    PortfolioEdit().open = true;  // the manage dialog keeps the keys
    press(1);
    EXPECT_EQ(settings_.portfolio_style, 0);
}

// The age is given in the largest unit that fits: 300 / 60 = 5 minutes, 1209600 / 604800 = 2
// weeks, and 7776000 / 2592000 = 3 months of 30 days.
TEST_F(MarketPageTest, ChartAges) {
    EXPECT_EQ(FormatChartAge(44), "Now");
    EXPECT_EQ(FormatChartAge(300), "~5m");
    EXPECT_EQ(FormatChartAge(7200), "~2h");
    EXPECT_EQ(FormatChartAge(172800), "~2d");
    EXPECT_EQ(FormatChartAge(1209600), "~2w");
    EXPECT_EQ(FormatChartAge(7776000), "~3mo");
    // The axis speaks the user's language.
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_EQ(FormatChartAge(300), "~5 мин");
    EXPECT_EQ(FormatChartAge(172800), "~2 д");
    EXPECT_EQ(FormatChartAge(7776000), "~3 мес.");
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    EXPECT_EQ(FormatChartAge(7200), "~2 h");
    EXPECT_EQ(FormatChartAge(1209600), "~2 Wo.");
    // The language outlives the test, so English is loaded again for the tests that compare
    // English texts.
    I18n::instance().loadLanguage("en");
}

}  // namespace
}  // namespace zentara::ui
