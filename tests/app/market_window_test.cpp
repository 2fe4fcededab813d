// The market and explorer pages drawn in a real window. The market page runs in light mode on
// the web-services simulator (no node); the explorer over the node simulator.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "model/nav_page.h"
#include "rpc/node_sim.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_worker.h"
#include "services/exchange_registry.h"
#include "services/websvc_sim.h"
#include "support/test_env.h"
#include "ui/pages/explorer_page.h"
#include "ui/pages/explorer_requests.h"
#include "ui/pages/market_page.h"
#include "ui/pages/portfolio_model.h"
#include "ui/render/frame_capture.h"
#include "ui/render/image_decode.h"
#include "ui/theme/skin_manager.h"
#include "window_driver.h"

namespace zentara {
namespace {

// Spendable is set equal to the balance, so a row shows its whole amount as available; fields not
// set here keep AddressInfo's defaults.
AddressInfo addressRow(const char* text, double balance, const char* type) {
    AddressInfo row;
    row.address = text;
    row.balance = balance;
    row.spendable = balance;
    row.type = type;
    return row;
}

// One simulator answers for the price service and both exchanges. SetUp points the saved settings
// at it, fills a wallet by hand and asks for a refresh; the tests then draw frames until the
// answers have reached the app's state. MarketDownWindowTest reuses all of it with the simulator
// told to fail.
class MarketWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        // A local object whose only way to the app is the file that save() writes, so it has to be
        // saved before the base SetUp brings the app up.
        Settings settings;
        settings.fetch_prices = true;
        settings.price_api_url = web_.httpsUrl();
        settings.nonkyc_api_url = web_.httpsUrl();
        settings.ourbit_api_url = web_.httpsUrl();
        // The URLs are https, so the simulator's own CA bundle goes with them; its certificate
        // would not verify against the system's list.
        settings.https_ca_bundle = web_.caBundle();
        ASSERT_TRUE(settings.save());
        test::WindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this check the lines below would go on to use app_ after a setup that did not finish.
        if (IsSkipped() || HasFatalFailure()) return;
        app_->settings()->reduce_motion = true;
        fillLightWallet(app_->state());
        app_->setCurrentPage(ui::Market);
        app_->refreshMarket();
    }

    // The totals are written by hand and must agree with the rows: 1500 + 250 = 1750 shielded, 750
    // + 0 = 750 transparent, 2500 together. Blocks equal the longest chain, so the wallet reads as
    // fully synced.
    static void fillLightWallet(WalletState& state) {
        state.connected = true;
        state.encryptionKnown = true;
        state.longestChain = 1250;
        state.blocks = 1250;
        state.verificationProgress = 1.0;
        state.shieldedAddresses = {
            addressRow("zs1q8d7uyq4w3mzh2jx6l3k0cq9v5tq3n6n4xr2a0v8e6c7fz8y9p2s4h5k6l7m8n9p0q1r2s3t4uv", 1500, "shielded"),
            addressRow("zs1w6nkameazc5gujm69350syl5w8tgvyaphums3pw8eytzy5uyfsg2ftqpvq4xx5ammwaay4f0l5q", 250, "shielded")};
        state.transparentAddresses = {addressRow("t1KzZ5n2VcH7x8LrbYbX5Q9cZP7pwq9eWmD", 750, "transparent"),
                                      addressRow("t1Rk3mVJ9E8wG6aX2pQ4s7dYfT5hN1cB0uL", 0, "transparent")};
        // Runs after both address lists are assigned, since the combined list is built from them.
        state.rebuildAddressList();
        state.shieldedBalance = 1750;
        state.transparentBalance = 750;
        state.totalBalance = 2500;
    }

    // The price, the exchange list and the two charts are separate pieces of state, so all four
    // are checked; waiting for the price alone could let a test draw a page whose charts are still
    // empty.
    bool marketLoaded() const {
        const MarketInfo& market = app_->state().market;
        return market.priceUsd > 0 && !market.exchanges.empty() && market.chartLoaded && market.exchangeChartLoaded;
    }

    // Streamed after a failed assertion, and so evaluated only then: it tells the state at the
    // moment the wait gave up. The flags print as 0 or 1, and the request log is cut to 600
    // characters.
    std::string describe() {
        const MarketInfo& market = app_->state().market;
        return "page " + std::to_string(app_->currentPage()) + " price " + std::to_string(market.priceUsd) + " exchanges " +
               std::to_string(market.exchanges.size()) + " chart " + std::to_string(market.chartLoaded) + " candles " +
               std::to_string(market.exchangeChartLoaded) + " error " + market.error + " requests " +
               web_.requests().dump().substr(0, 600);
    }

    // A member, so it is built before SetUp runs: its URLs are ready for the settings, and a
    // derived fixture can set a fault before the first request goes out.
    test::WebSvcSim web_;
};

TEST_F(MarketWindowTest, PricesChartsChipsAndEveryPortfolioStyleInDarkAndLightSkins) {
    ASSERT_TRUE(drawUntil([this] { return marketLoaded(); })) << describe();
    Settings& settings = *app_->settings();
    // The three groups split the wallet's four addresses without overlap: 1500 in Savings, 750 + 0
    // in Trading and 250 in Cold coins. They also differ in icon, price basis and extras, so one
    // drawing covers several kinds of card.
    Settings::PortfolioEntry savings;
    savings.label = "Savings";
    savings.icon = "savings";
    savings.color = ui::kPortfolioColors[1];
    savings.outline_opacity = 60;
    savings.addresses = {app_->state().shieldedAddresses[0].address};
    savings.show_24h = true;
    savings.show_sparkline = true;
    savings.sparkline_interval = 1;
    Settings::PortfolioEntry trading;
    trading.label = "Trading";
    trading.addresses = {app_->state().transparentAddresses[0].address, app_->state().transparentAddresses[1].address};
    trading.price_basis = 3;
    trading.manual_price = 0.5;
    trading.manual_currency = "EUR";
    Settings::PortfolioEntry coins;
    coins.label = "Cold coins";
    coins.icon = "pickaxe";
    coins.addresses = {app_->state().shieldedAddresses[1].address};
    coins.price_basis = 2;
    settings.portfolio_entries = {savings, trading, coins};
    // Both assignments use the same key, so the icon and the label end up on one entry, that of
    // the address in the Savings group.
    settings.address_meta[app_->state().shieldedAddresses[0].address].icon = "savings";
    settings.address_meta[app_->state().shieldedAddresses[0].address].label = "Rainy day";

    const auto dir = test::captureDir("market-shots");
    // A set of whole images: two captures with identical pixels collapse into one entry, so a
    // style, section or skin that changes nothing on screen lowers the final count.
    std::set<std::vector<unsigned char>> distinct;
    for (const char* skin : {"dark", "light"}) {
        ASSERT_TRUE(ui::SkinManager::instance().setActiveSkin(skin));
        for (int style = 0; style < 3; ++style) {
            settings.portfolio_style = style;
            // Styles 0, 1 and 2 give chart styles 1, 0 and 1, so the chart changes along with the
            // portfolio style.
            ui::MarketState().chartStyle = style == 1 ? 0 : 1;  // candles, then the line
            const auto shot = shoot(dir / (std::string(skin) + "-market-style" + std::to_string(style) + ".png"));
            ASSERT_FALSE(shot.empty());
            distinct.insert(shot);
        }
        // Each section of the dialog, the selected group edited but not saved.
        ui::OpenPortfolioManager(*app_->settings(), app_->walletHash(), 0);
        // Set after the manager is opened on group 0, because the edit state belongs to the open
        // dialog. It is changed there alone and the group in the settings is left as it was.
        ui::PortfolioEdit().show24h = true;
        for (int section = 0; section < 3; ++section) {
            ui::PortfolioEdit().section = section;
            distinct.insert(shoot(dir / (std::string(skin) + "-portfolio-manager-" + std::to_string(section) + ".png")));
        }
        // The search field is a fixed character array, so the write is bounded by its size. The
        // word is in capitals while the icon names used above are lower case.
        std::snprintf(ui::PortfolioEdit().iconSearch, sizeof ui::PortfolioEdit().iconSearch, "CHART");
        // The loop above left the dialog on section 2; the icon search is captured on section 0.
        ui::PortfolioEdit().section = 0;
        distinct.insert(shoot(dir / (std::string(skin) + "-portfolio-manager-icon-search.png")));
        // The edit state is shared and outlives this pass. The search is emptied and the dialog
        // closed so that the light skin's market captures are not drawn with the dialog over them.
        ui::PortfolioEdit().iconSearch[0] = '\0';
        ui::PortfolioEdit().open = false;
    }
    // Each skin gives three portfolio styles, three dialog sections and one icon search, 7 images;
    // two skins make 14, and all of them must differ.
    EXPECT_EQ(distinct.size(), 14u);
    // Closing the dialog committed nothing that could not be saved.
    EXPECT_TRUE(settings.save());
}

TEST_F(MarketWindowTest, TheChosenPairHoldsWhenTheLiveListComesInAnotherOrder) {
    ASSERT_TRUE(drawUntil([this] { return marketLoaded(); }));
    // A copy, not a reference: the list in the state is replaced below, and the original order is
    // needed afterwards for comparison.
    const std::vector<ExchangeInfo> live = app_->state().market.exchanges;
    // Both indexes are set in the same branch, so checking that ourbit is no longer -1 vouches for
    // pair as well.
    int ourbit = -1;
    int pair = -1;
    for (std::size_t e = 0; e < live.size(); ++e) {
        for (std::size_t p = 0; p < live[e].pairs.size(); ++p) {
            if (live[e].pairs[p].marketId == "ourbit" && live[e].pairs[p].label == "ZNTA/USDT") {
                ourbit = static_cast<int>(e);
                pair = static_cast<int>(p);
            }
        }
    }
    ASSERT_GE(ourbit, 0);
    ASSERT_TRUE(ui::SelectMarketPair(app_->settings(), live, ourbit, pair));
    app_->refreshMarket();
    // Reversing moves an exchange from index i to n - 1 - i; with three exchanges, index 0 becomes
    // 2. A selection kept as a bare number would then point at another exchange, unless the chosen
    // one sat in the middle.
    std::vector<ExchangeInfo> reversed(live.rbegin(), live.rend());
    app_->state().market.exchanges = reversed;
    // The key joins the market id and the pair's label, so it shows which pair the candles belong
    // to whatever its position in the list.
    ASSERT_TRUE(drawUntil([this] { return app_->marketData().exchangeChartKey() == "ourbit:ZNTA/USDT"; }));
    const ui::ExchangeSelection selection = ui::MarketState().selection;
    const auto& chosen = reversed[static_cast<std::size_t>(selection.exchange)];
    // Compared by name and trade link, since the index is the very thing that is expected to
    // change.
    EXPECT_EQ(chosen.name, live[static_cast<std::size_t>(ourbit)].name);
    EXPECT_EQ(chosen.pairs[static_cast<std::size_t>(selection.pair)].tradeUrl,
              live[static_cast<std::size_t>(ourbit)].pairs[static_cast<std::size_t>(pair)].tradeUrl);
    // The settings hold the exchange's name, which stays valid when the order of the list does
    // not.
    EXPECT_EQ(app_->settings()->selected_exchange, chosen.name);
}

// Every service down: no price, and under "Price data unavailable" what the price service
// answered, in plain words and in the user's language (the record keeps the logged text). Both
// lines stay in the header, clear of the chart's interval buttons below it.
class MarketDownWindowTest : public MarketWindowTest {
protected:
    void SetUp() override {
        // Set before the shared SetUp, which ends by asking for a refresh; a fault set later could
        // miss the first requests. The path "*" covers the price, chart and exchange requests
        // alike.
        web_.fault({{"path", "*"}, {"status", 503}});
        MarketWindowTest::SetUp();
    }
    void TearDown() override {
        // I18n is a single instance for the whole process, so a language loaded by the test would
        // carry over into the next one.
        I18n::instance().loadLanguage("en");
        MarketWindowTest::TearDown();
    }
};

TEST_F(MarketDownWindowTest, TheErrorUnderTheMissingPriceStaysAboveTheIntervalButtons) {
    // Waits for the error and also for both chart requests to end, so that the header is not
    // measured while answers are still arriving.
    ASSERT_TRUE(drawUntil([this] {
        const MarketInfo& market = app_->state().market;
        return !market.loading && !market.error.empty() && !app_->marketData().marketChartInFlight() &&
               !app_->marketData().exchangeChartInFlight();
    })) << describe();
    ASSERT_EQ(app_->state().market.priceUsd, 0);
    // The logged form of the error. Its tail, "OK (HTTP 503)", is what the loop below looks for on
    // the page and must not find.
    EXPECT_EQ(app_->state().market.error, "Price fetch failed: OK (HTTP 503)");
    // The expected sentences are written out instead of being fetched with tr(), so a missing or
    // changed translation fails the test and does not just match itself.
    const struct {
        const char* code;
        const char* title;
        const char* detail;
    } languages[] = {
        {"en", "Price data unavailable", "The price service is not available right now (it answered HTTP 503)."},
        {"ru", "\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5 \xD0\xBE "
         "\xD1\x86\xD0\xB5\xD0\xBD\xD0\xB0\xD1\x85 "
         "\xD0\xBD\xD0\xB5\xD0\xB4\xD0\xBE\xD1\x81\xD1\x82\xD1\x83\xD0\xBF\xD0\xBD\xD1\x8B",
         "\xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB8\xD1\x81 \xD1\x86\xD0\xB5\xD0\xBD "
         "\xD1\x81\xD0\xB5\xD0\xB9\xD1\x87\xD0\xB0\xD1\x81 "
         "\xD0\xBD\xD0\xB5\xD0\xB4\xD0\xBE\xD1\x81\xD1\x82\xD1\x83\xD0\xBF\xD0\xB5\xD0\xBD "
         "(\xD0\xBE\xD1\x82\xD0\xB2\xD0\xB5\xD1\x82: HTTP 503)."},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.code);
        ASSERT_TRUE(I18n::instance().loadLanguage(language.code));
        std::vector<test::DrawnBox> title;
        std::vector<test::DrawnBox> detail;
        std::vector<test::DrawnBox> raw;
        std::vector<test::DrawnBox> live;
        std::vector<test::DrawnBox> hour;
        // Runs for every drawn frame and overwrites the results, so after three frames the vectors
        // describe the last one, drawn after the new language was loaded.
        loop_->onFrameDrawn = [&] {
            const ImDrawData& data = *ImGui::GetDrawData();
            title = test::findDrawnText(data, language.title);
            detail = test::findDrawnText(data, language.detail);
            raw = test::findDrawnText(data, "OK (HTTP 503)");
            live = test::findDrawnText(data, tr("market_iv_live"));
            hour = test::findDrawnText(data, tr("market_iv_1h"));
        };
        for (int i = 0; i < 3; ++i) loop_->drawFrame();
        // The callback refers to variables of this pass of the loop, so it is removed before they
        // go out of scope.
        loop_->onFrameDrawn = nullptr;
        shoot(test::captureDir("market-shots") / ("market-price-error-" + std::string(language.code) + ".png"));
        // Exactly one box: none would mean that the text is missing or cut, two that it is drawn
        // twice. The checks also guard the front() calls below.
        ASSERT_EQ(title.size(), 1u);
        ASSERT_EQ(detail.size(), 1u) << language.detail;
        EXPECT_TRUE(raw.empty()) << "the logged text is not for the page";
        ASSERT_FALSE(live.empty());
        ASSERT_FALSE(hour.empty());
        // The buttons' labels sit one small gap inside their buttons; the lines end above that.
        const float buttonsTop = std::min(live.front().min.y, hour.front().min.y);
        // y grows downwards, so the bottom of the text must be smaller than the top of the labels,
        // with 2 pixels to spare: labels starting at 100 need the text to end above 98.
        EXPECT_LT(detail.front().max.y, buttonsTop - 2.0f) << "the error runs into the interval buttons";
        EXPECT_LT(title.front().max.y, detail.front().min.y);
    }
}

// The price service down from the start, nothing pressed: the reason is under "Price data
// unavailable" as soon as the first request has failed, not only once the minute's refresh or
// the user's refresh asks again.
class MarketDownFromTheStartWindowTest : public test::WindowTest {
protected:
    // Unlike MarketWindowTest, nothing here calls refreshMarket() or fills the wallet, so a price
    // request seen by the simulator was started by the app itself.
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        web_.fault({{"path", "*"}, {"status", 503}});
        Settings settings;
        settings.fetch_prices = true;
        settings.price_api_url = web_.httpsUrl();
        settings.nonkyc_api_url = web_.httpsUrl();
        settings.ourbit_api_url = web_.httpsUrl();
        settings.https_ca_bundle = web_.caBundle();
        ASSERT_TRUE(settings.save());
        test::WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        app_->settings()->reduce_motion = true;
        app_->setCurrentPage(ui::Market);
    }

    test::WebSvcSim web_;
};

TEST_F(MarketDownFromTheStartWindowTest, TheReasonShowsWithTheFirstFailedRequest) {
    const std::string reason = "The price service is not available right now (it answered HTTP 503).";
    std::vector<test::DrawnBox> shown;
    // Refills the result on each frame; drawUntil then only has to look at whether anything was
    // found.
    loop_->onFrameDrawn = [&] { shown = test::findDrawnText(*ImGui::GetDrawData(), reason); };
    const bool appeared = drawUntil([&] { return !shown.empty(); });
    // Removed before the assertion, which may leave the function while the callback still refers
    // to its locals. The capture also comes first, so a failing run leaves a picture.
    loop_->onFrameDrawn = nullptr;
    shoot(test::captureDir("market-shots") / "market-down-from-the-start.png");
    ASSERT_TRUE(appeared) << web_.requests().dump().substr(0, 800);
    // One failed price request was enough.
    EXPECT_EQ(web_.requestsTo("/api/v3/simple/price").size(), 1u);
}

// Prices turned off: the header says where to turn them on and that Settings must be saved, in
// full (wrapped, never cut), above the chart's interval buttons, in the longer languages too.
class MarketOffWindowTest : public test::WindowTest {
protected:
    // No simulator and no service URLs are needed, because prices are switched off in the saved
    // settings.
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        Settings settings;
        settings.fetch_prices = false;
        ASSERT_TRUE(settings.save());
        test::WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        app_->settings()->reduce_motion = true;
        app_->setCurrentPage(ui::Market);
    }
    void TearDown() override {
        I18n::instance().loadLanguage("en");
        test::WindowTest::TearDown();
    }
};

TEST_F(MarketOffWindowTest, TheHintSaysInFullToTurnPricesOnAndSave) {
    // Two widths and three languages make six layouts. The narrow window is where a long hint has
    // to wrap or would run into the buttons.
    for (const int width : {1200, 1024}) {
        SDL_SetWindowSize(platform_.window, width, 720);
        // Follows the window's new size, so that the frames and captures below are made at that
        // width.
        platform_.gl.resizeBuffers();
        for (const char* code : {"en", "ru", "de"}) {
            SCOPED_TRACE(std::string(code) + " at " + std::to_string(width));
            ASSERT_TRUE(I18n::instance().loadLanguage(code));
            // Read after the language is loaded, since tr() answers in the current one. The hint
            // is put together from the translated names of the controls it mentions, so it is
            // compared with the labels in that same language.
            const std::string title = tr("market_prices_off");
            const std::string hint = formatText(tr("market_prices_off_hint"), tr("fetch_prices"),
                                                tr("grpa_tab_explorer"), tr("save_settings"));
            std::vector<test::DrawnBox> titles;
            std::vector<test::DrawnBox> hints;
            std::vector<test::DrawnBox> live;
            loop_->onFrameDrawn = [&] {
                const ImDrawData& data = *ImGui::GetDrawData();
                titles = test::findDrawnText(data, title);
                hints = test::findDrawnText(data, hint);
                live = test::findDrawnText(data, tr("market_iv_live"));
            };
            for (int i = 0; i < 3; ++i) loop_->drawFrame();
            loop_->onFrameDrawn = nullptr;
            shoot(test::captureDir("market-shots") /
                  ("market-prices-off-" + std::string(code) + "-" + std::to_string(width) + ".png"));
            ASSERT_EQ(titles.size(), 1u);
            // Found as one run of glyphs, on one line or wrapped onto more: never cut short.
            ASSERT_EQ(hints.size(), 1u) << "the hint is not drawn whole: " << hint;
            ASSERT_FALSE(live.empty());
            EXPECT_LT(titles.front().max.y, hints.front().min.y);
            EXPECT_LT(hints.front().max.y, live.front().min.y - 2.0f) << "the hint runs into the interval buttons";
            // Checks the right edge as well: text that is drawn in full could still run out of the
            // window sideways.
            EXPECT_LT(hints.front().max.x, static_cast<float>(width));
        }
    }
}

// The trade link pressed as a user presses it, on a computer where nothing opens it: the
// desktop's opener fails (no program for the link), or there is no opener at all. Either way a
// toast says so, naming the link.
class MarketLinkWindowTest : public test::DrivenWindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        Settings settings;
        settings.fetch_prices = false;
        settings.lite_wallet.rollout_override = "force_off";
        ASSERT_TRUE(settings.save());
        const char* path = std::getenv("PATH");
        // getenv returns null when the variable is unset, and a std::string cannot be built from
        // null. The value is copied because the test changes PATH later.
        previous_path_ = path ? path : "";
        test::DrivenWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        app_->settings()->reduce_motion = true;
    }
    void TearDown() override {
        test::DrivenWindowTest::TearDown();
        setenv("PATH", previous_path_.c_str(), 1);
    }

    // Presses the trade button; the toast that follows, drawn.
    void pressTradeAndSeeTheSign(const std::string& shot) {
        const std::string trade = "\xEE\xA2\x9E";  // the trade button's glyph
        watch({trade});
        // Asserted because front() on an empty result below would be undefined.
        ASSERT_FALSE(drawn(trade).empty());
        // -1 stands for no selection; cast to an unsigned index it would become a huge number and
        // at() would throw.
        ASSERT_NE(ui::MarketState().selection.exchange, -1);
        // Prices are off in this fixture, so the pair comes from the built-in registry, and the
        // selection's indexes are used on that list.
        const ExchangePair& pair = services::knownExchanges()
                                       .at(static_cast<std::size_t>(ui::MarketState().selection.exchange))
                                       .pairs.at(static_cast<std::size_t>(ui::MarketState().selection.pair));
        const std::string sign = formatText(tr("desktop_open_failed"), pair.tradeUrl);
        click(drawn(trade).front().centre());
        // The toast comes some frames after the click, so the text is watched for again on each
        // step until it is drawn.
        EXPECT_TRUE(stepUntil([&] {
            watch({sign});
            return !drawn(sign).empty();
        })) << sign;
        shoot("market-links", shot);
        EXPECT_TRUE(toastShown(sign));
    }

    std::string previous_path_;
};

TEST_F(MarketLinkWindowTest, ATradeLinkNothingOpensIsSaidInAToast) {
    // A fatal failure inside a helper ends only the helper; the wrapper ends the test too, so it
    // does not press buttons on a page that never opened.
    ASSERT_NO_FATAL_FAILURE(openPage("Market", ui::Market, 5));
    const std::filesystem::path failing = test::makeTempDir("failing-opener");
    // As xdg-open answers when the desktop has no program for the link.
    test::writeFile(failing / "xdg-open", "#!/bin/sh\nexit 3\n");
    // A file without the execute permission is passed over in a PATH search, and the failing
    // opener would not be the one that runs.
    std::filesystem::permissions(failing / "xdg-open", std::filesystem::perms::owner_all);
    // The directory comes first, so its xdg-open is found before one the system may have. Child
    // processes inherit the changed PATH.
    setenv("PATH", (failing.string() + ":/usr/bin:/bin").c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(pressTradeAndSeeTheSign("failing-opener"));
    // Both presses raise the same sentence. A toast left from the first would satisfy the second
    // check without the second press having done anything.
    ui::Notifications::instance().history.clear();
    ui::Notifications::instance().activeToasts.clear();
    // The only directory on PATH is now an empty one, so a search by name finds no opener at all.
    setenv("PATH", test::makeTempDir("no-opener").c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(pressTradeAndSeeTheSign("no-opener"));
}

// The explorer over a node: the App's frame with the page drawn across the whole window.
class ExplorerWindowTest : public test::WindowTest, public ui::ExplorerPageHost {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The explorer's state is shared across the process; blocks cached from another chain
        // would be taken for this node's.
        ui::ExplorerState().cache.clear();
        ASSERT_TRUE(client_.connect("127.0.0.1", node_.port(), "u", "p", false));
        worker_.start();
        // Mined before the height and hash are read, so the tip the page shows is this block. It
        // holds the 40 extra transactions and the coinbase.
        node_.control("/control/mine", {{"blocks", 1}, {"extra_txs", 40}});
        state_.connected = true;
        state_.blocks = client_.call("getblockcount").get<int>();
        state_.headers = state_.blocks;
        state_.bestBlockHash = client_.call("getbestblockhash").get<std::string>();
        state_.difficulty = 1.5;
        state_.networkHashrate = 48000;
        state_.notarized = state_.blocks - 10;
        // Results from the worker thread are handed over as callbacks that run here, on the
        // drawing thread, once per frame. Without this the waits in the test would not see a
        // fetched block.
        loop_->update = [this] { worker_.drainMainThreadCallbacks(); };
        // Replaces the app's own drawing with a single undecorated window the size of the
        // viewport, holding just the explorer.
        loop_->render = [this] {
            const ImGuiViewport* viewport = ImGui::GetMainViewport();
            ImGui::SetNextWindowPos(viewport->Pos);
            ImGui::SetNextWindowSize(viewport->Size);
            ImGui::Begin("##explorer", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
            ui::RenderExplorerTab(*this);
            ImGui::End();
        };
    }
    void TearDown() override {
        // Stopped first, so that no request is still running on the worker's thread while the
        // window is taken down.
        worker_.stop();
        test::WindowTest::TearDown();
    }

    const WalletState& state() const override { return state_; }
    // Hands out pointers to the fixture's members; they stay owned here and are valid as long as
    // the fixture is.
    services::NodeRequests explorerNode() override { return {&client_, &worker_}; }

    // Members are destroyed in reverse order, so the worker and the client go before the node they
    // talk to.
    test::NodeSim node_;
    rpc::RPCClient client_;
    rpc::RPCWorker worker_;
    WalletState state_;
};

TEST_F(ExplorerWindowTest, RecentBlocksAndABlockDetailInDarkAndLightSkins) {
    const int tip = state_.blocks;
    // The range includes both ends: from tip - 5 to tip is six blocks.
    ASSERT_TRUE(drawUntil([&] { return ui::ExplorerState().cache.getRange(tip - 5, tip).size() == 6; }));
    const auto dir = test::captureDir("market-shots");
    for (const char* skin : {"dark", "light"}) {
        ASSERT_TRUE(ui::SkinManager::instance().setActiveSkin(skin));
        EXPECT_FALSE(shoot(dir / (std::string(skin) + "-explorer.png")).empty());
        ui::fetchBlockDetail(*this, tip);
        // The detail can be open while it is still loading, so both flags are checked before its
        // transactions are read.
        ASSERT_TRUE(drawUntil([] { return ui::ExplorerState().detailOpen && !ui::ExplorerState().detailLoading; }));
        ASSERT_FALSE(ui::ExplorerState().detail.txids.empty());
        // Row 0 is expanded to match txids[0], the transaction fetched next, so the capture shows
        // its details in place.
        ui::ExplorerState().expandedRow = 0;
        ui::fetchTxDetail(*this, ui::ExplorerState().detail.txids[0]);
        ASSERT_TRUE(drawUntil([] { return !ui::ExplorerState().txLoading; }));
        EXPECT_FALSE(shoot(dir / (std::string(skin) + "-explorer-detail.png")).empty());
        // The 40 extra transactions and the block's coinbase make 41.
        EXPECT_EQ(ui::ExplorerState().detail.txids.size(), 41u);
        // Closed so that the next skin's first capture shows the block list again, and the wait
        // for an open detail is not met by this one.
        ui::ExplorerState().detailOpen = false;
    }
}

}  // namespace
}  // namespace zentara
