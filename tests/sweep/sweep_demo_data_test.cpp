/*
 * Checks the demo wallet's figures and the way into and out of the state that shows them. The
 * first three tests read the fixed data directly; the others work on the fixture's App. Entering
 * the demo puts the wallet state and the portfolio settings aside and fills in the demo's, and
 * leaving gives them back. The two calls form a pair, and a second leave must change nothing.
 */
#include <cmath>
#include <sstream>

#include "chat/chat_store.h"
#include "sweep/sweep_app_fixture.h"
#include "sweep/sweep_demo.h"
#include "ui/pages/light_network_page.h"

namespace zentara::sweep {
namespace {

using SweepDemoDataTest = test::SweepAppTest;

TEST(SweepDemoData, PriceHistoryHasFortyEightPointsFromTheFirstPrice) {
    const std::vector<double> prices = sweepDemoPriceHistory();
    ASSERT_EQ(prices.size(), 48u);
    // At index 0 the rise and both sine terms are zero, so the first price is the bare base and
    // can be compared exactly.
    EXPECT_EQ(prices[0], 0.0125);
    // Index 47 adds a steady rise of 0.000018 * 47 = 0.000846 and two sine waves to the base; the
    // comparison allows for rounding.
    EXPECT_DOUBLE_EQ(prices[47], 0.0125 + 0.000018 * 47 + 0.0006 * std::sin(0.55 * 47) + 0.00025 * std::sin(1.7 * 47));
}

TEST(SweepDemoData, RowsAddUpToTheBalancesAndTxidsKeepTheirLengths) {
    double shielded = 0, transparent = 0;
    for (const AddressInfo& row : sweepDemoShieldedRows()) shielded += row.balance;
    for (const AddressInfo& row : sweepDemoTransparentRows()) transparent += row.spendable;
    // These two sums make the 15.75 that the demo state has to show as its total balance, so the
    // rows and the total must be changed together.
    EXPECT_DOUBLE_EQ(shielded, 12.5);
    EXPECT_DOUBLE_EQ(transparent, 3.25);
    const std::vector<TransactionInfo> txs = sweepDemoTransactions();
    ASSERT_EQ(txs.size(), 4u);
    EXPECT_EQ(txs[0].txid.size(), 64u);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(txs[i].txid.size(), 68u) << i;
    EXPECT_EQ(txs[3].confirmations, 0);
    // The one checked for zero confirmations carries 0.5, the same figure the demo state gives as
    // its unconfirmed balance.
    EXPECT_EQ(txs[3].amount, 0.5);
    EXPECT_EQ(std::string(kSweepSeedReceiveAddress).size(), 75u);
}

TEST(SweepDemoData, SeedPhraseIsTwentyFourWordsOfTheListIn166Characters) {
    const std::string phrase = kSweepDemoSeedPhrase;
    // Counting words skips over repeated spaces, so the length is checked too: 24 words with 23
    // single spaces leave 143 letters.
    EXPECT_EQ(phrase.size(), 166u);
    std::istringstream words(phrase);
    int count = 0;
    for (std::string word; words >> word;) ++count;
    EXPECT_EQ(count, 24);
}

TEST_F(SweepDemoDataTest, TheDemoWalletIsShownAndTheUsersPictureComesBackExactly) {
    App& a = app();
    WalletState& state = a.state();
    // The values set here differ from the demo's, so a field that is not given back will show: 77
    // blocks against 3124322, a balance of 1.5 against 15.75.
    state.connected = false;
    state.blocks = 77;
    state.totalBalance = 1.5;
    state.statusText = "Connecting";
    state.market.priceHistory = {0.1, 0.2};
    state.transactions = {{"ab", "send", 1, 2, 3, "zs1x", "", ""}};
    state.shieldedAddresses = {{"zs1x", 1.5, "shielded", true, "mine", 1.5}};
    // state.addresses is put together from the address lists, so it is rebuilt after the direct
    // assignment; its single row is checked after leaving.
    state.rebuildAddressList();
    state.minerAccepted = 5;
    state.minerHashrateHistory = {1, 2};
    Settings& settings = *a.settings();
    settings.portfolio_style = 2;
    settings.portfolio_entries.resize(1);
    settings.portfolio_entries[0].label = "Mine";
    // A copy taken before the demo starts, since state refers to the live object.
    const WalletState before = state;
    const std::string statusBefore = a.statusText();

    a.enterSweepDemoState();
    EXPECT_TRUE(state.connected);
    // The status bar and the light-server list say what they say for a connected wallet.
    EXPECT_EQ(a.statusText(), "Connected");
    const auto& probes = ui::LiteNetworkState().demoResults;
    ASSERT_TRUE(probes.has_value());
    // With no servers the loop below would pass without checking anything.
    ASSERT_FALSE(settings.lite_wallet.servers.empty());
    for (const Settings::LiteServer& server : settings.lite_wallet.servers) {
        ASSERT_TRUE(probes->count(server.url)) << server.url;
        EXPECT_TRUE(probes->at(server.url).reachable) << server.url;
        EXPECT_GT(probes->at(server.url).latencyMs, 0) << server.url;
    }
    EXPECT_EQ(state.blocks, 3124322);
    EXPECT_EQ(state.headers, 3124322);
    EXPECT_DOUBLE_EQ(state.totalBalance, 15.75);
    EXPECT_DOUBLE_EQ(state.unconfirmedBalance, 0.5);
    EXPECT_EQ(state.addresses.size(), 4u);
    EXPECT_EQ(state.addresses[2].label, "Mining payouts");
    EXPECT_EQ(state.transactions.size(), 4u);
    EXPECT_EQ(state.market.priceHistory.size(), 48u);
    ASSERT_EQ(settings.portfolio_entries.size(), 3u);
    EXPECT_EQ(settings.portfolio_entries[2].color, 0xFFFF7BB0u);
    EXPECT_EQ(settings.portfolio_entries[2].outline_opacity, 30);
    EXPECT_EQ(settings.portfolio_style, 0);
    EXPECT_EQ(state.minerAccepted, 412);
    EXPECT_EQ(state.minerHashrateHistory.size(), 60u);
    state.encrypted = true;  // a surface changed something the demo keeps aside

    a.leaveSweepDemoState();
    EXPECT_EQ(state.connected, before.connected);
    EXPECT_EQ(a.statusText(), statusBefore);
    // The made-up probe results must go as well, or the light-server list would go on showing them
    // after the demo.
    EXPECT_FALSE(ui::LiteNetworkState().demoResults.has_value());
    EXPECT_EQ(state.blocks, 77);
    EXPECT_EQ(state.totalBalance, 1.5);
    EXPECT_EQ(state.statusText, "Connecting");
    // Set to true while the demo was on. Leaving must therefore restore the whole saved state, not
    // only the fields that entering had filled.
    EXPECT_FALSE(state.encrypted);
    EXPECT_EQ(state.market.priceHistory, before.market.priceHistory);
    EXPECT_EQ(state.minerAccepted, 5);
    EXPECT_EQ(state.minerHashrateHistory, before.minerHashrateHistory);
    ASSERT_EQ(state.transactions.size(), 1u);
    EXPECT_EQ(state.transactions[0].txid, "ab");
    ASSERT_EQ(state.addresses.size(), 1u);
    EXPECT_EQ(state.addresses[0].label, "mine");
    ASSERT_EQ(settings.portfolio_entries.size(), 1u);
    EXPECT_EQ(settings.portfolio_entries[0].label, "Mine");
    EXPECT_EQ(settings.portfolio_style, 2);

    // Leaving twice changes nothing the second time.
    state.blocks = 78;
    // Nothing is put aside any more, so the 78 written since must survive. A saved copy still in
    // use would bring back 77.
    a.leaveSweepDemoState();
    EXPECT_EQ(state.blocks, 78);
    EXPECT_EQ(settings.portfolio_style, 2);
}

TEST_F(SweepDemoDataTest, DemoChatIsFiveMessagesInThreeConversationsHoweverOftenItIsLoaded) {
    App& a = app();
    a.loadDemoChatData();
    // The second load must replace the first or do nothing; adding to it would give 10 messages.
    a.loadDemoChatData();
    const chat::ChatStore& store = a.chatStoreRef();
    EXPECT_TRUE(store.hasIdentity());
    // The outer parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(store.messages().conversationIds(), (std::vector<std::string>{"demo-1", "demo-2", "demo-3"}));
    std::size_t count = 0;
    for (const std::string& id : store.messages().conversationIds()) count += store.messages().conversationMessages(id).size();
    EXPECT_EQ(count, 5u);
}

TEST_F(SweepDemoDataTest, AnOutOfRangePortfolioStyleComesBackAsCompact) {
    App& a = app();
    // The known styles run from 0 to 2. Unlike the 2 in the test above, 7 is not given back as it
    // was but ends as 0.
    a.settings()->portfolio_style = 7;
    a.enterSweepDemoState();
    a.leaveSweepDemoState();
    EXPECT_EQ(a.settings()->portfolio_style, 0);
}

}  // namespace
}  // namespace zentara::sweep
