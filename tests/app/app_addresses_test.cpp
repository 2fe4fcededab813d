/*
 * Checks how the App keeps its address lists, address marks and chat addresses. The first group
 * runs against a simulated node: a wallet is funded and its history listed, then an address
 * refresh is asked for and pumped, and the scan state shows whether the history was kept or
 * started over. There, faulted RPC answers show what survives an error. The second group has no
 * node and calls an App directly, filling its state by hand where rows are needed and reading back
 * the settings or the changed rows.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "app/imgui_frame.h"
#include "app_node_fixture.h"
#include "support/log_capture.h"

namespace zentara {
namespace {

using test::AppNodeTest;

class AppAddressTest : public AppNodeTest {
protected:
    // A wallet with a shielded and a transparent address, both funded, its history listed.
    void connectWithHistory() {
        shielded_ = newShieldedAddress();
        transparent_ = newTransparentAddress();
        fund(shielded_, 2.0);
        fund(transparent_, 1.0);
        connect();
        app_.refreshTransactionData();
        ASSERT_TRUE(settle());
        ASSERT_FALSE(app_.state().transactions.empty());
        // Nothing may be pending here, so that a full refresh seen later in a test comes from its
        // address refresh.
        ASSERT_FALSE(app_.fullTxRefreshPending());
    }

    bool hasRow(const std::vector<AddressInfo>& rows, const std::string& address) {
        return std::any_of(rows.begin(), rows.end(), [&](const AddressInfo& row) { return row.address == address; });
    }

    std::string shielded_;
    std::string transparent_;
};

TEST_F(AppAddressTest, TheSameAddressesOnlySaveTheHistory) {
    connectWithHistory();
    app_.requestAddressRefresh();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(app_.fullTxRefreshPending());
    EXPECT_FALSE(app_.addressRefreshPending());
    EXPECT_EQ(app_.lastTxHeight(), app_.state().blocks);
    // The snapshot stands under this wallet: a cleared list comes back from it.
    app_.wipeUnlockedState();
    // With the list emptied by hand, the rows found below can only come from the saved history.
    app_.state().transactions.clear();
    app_.loadTransactionHistory();
    EXPECT_TRUE(app_.historyLoadedFromCache());
    EXPECT_FALSE(app_.state().transactions.empty());
}

TEST_F(AppAddressTest, ANewAddressStartsTheScanOver) {
    connectWithHistory();
    // Heights must exist beforehand, or finding them empty after the refresh would prove nothing.
    ASSERT_FALSE(app_.shieldedScanHeights().empty());
    newShieldedAddress();
    app_.requestAddressRefresh();
    // Pumps only until the address refresh ends. Settling fully would also run the transaction
    // refresh, which moves the last height from -1 back to the tip before it can be checked.
    ASSERT_TRUE(pumpUntil([this] { return !app_.addressRefreshPending(); }));
    EXPECT_EQ(app_.state().shieldedAddresses.size(), 2u);
    EXPECT_TRUE(app_.shieldedScanHeights().empty());
    EXPECT_EQ(app_.shieldedScanCursor(), 0u);
    EXPECT_TRUE(app_.fullTxRefreshPending());
    EXPECT_EQ(app_.lastTxHeight(), -1);
    // The transaction refresh that follows covers both addresses again.
    ASSERT_TRUE(settle());
    EXPECT_EQ(app_.lastTxHeight(), app_.state().blocks);
}

TEST_F(AppAddressTest, AFailedTransparentListKeepsItsRowsAndTheHistory) {
    connectWithHistory();
    const size_t listed = app_.state().transactions.size();
    // Only the transparent list fails. An error must not be taken for an empty list, which would
    // drop the row and count as a change of addresses.
    sim_->fault({{"method", "getaddressesbyaccount"}, {"error", {{"code", -1}, {"message", "busy"}}}});
    app_.requestAddressRefresh();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(hasRow(app_.state().transparentAddresses, transparent_));
    EXPECT_TRUE(hasRow(app_.state().shieldedAddresses, shielded_));
    EXPECT_FALSE(app_.fullTxRefreshPending());
    EXPECT_EQ(app_.state().transactions.size(), listed);
    sim_->reset();
    // The snapshot is still this wallet's.
    app_.wipeUnlockedState();
    app_.state().transactions.clear();
    app_.loadTransactionHistory();
    EXPECT_EQ(app_.state().transactions.size(), listed);
}

TEST_F(AppAddressTest, ANewShieldedAddressIsListedAtOnce) {
    connect();
    clearTrace();
    std::string made;
    bool called = false;
    app_.setCurrentPage(ui::Settings);  // whatever page asks, the label is the receive tab's
    ASSERT_TRUE(settle());
    // Drops the calls caused by connecting and changing page, so the trace holds just what the
    // creation sets off.
    clearTrace();
    app_.createNewZAddress([&](const std::string& address) {
        called = true;
        made = address;
    });
    // The callback alone is not enough: the address refresh checked below must have finished too.
    ASSERT_TRUE(pumpUntil([&] { return called && idle(); }));
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(methodsFrom("Receive tab / New shielded address"), std::vector<std::string>{"z_getnewaddress"});
    EXPECT_EQ(paramsOf("z_getnewaddress").back(), nlohmann::json::array());
    EXPECT_TRUE(hasRow(app_.state().shieldedAddresses, made));
    EXPECT_FALSE(methodsFrom("Settings / Address refresh").empty());
}

TEST_F(AppAddressTest, ANumericNewAddressIsAnError) {
    connect();
    test::LogCapture log;
    sim_->fault({{"method", "z_getnewaddress"}, {"result", 7}});
    bool called = false;
    // A start value other than empty proves that the callback itself delivered the empty string.
    std::string made = "unset";
    app_.createNewZAddress([&](const std::string& address) {
        called = true;
        made = address;
    });
    ASSERT_TRUE(pumpUntil([&] { return called; }));
    EXPECT_EQ(made, "");
    EXPECT_TRUE(log.has("z_getnewaddress error: type must be string, but is number"));
}

// With no connection the callback is dropped, whereas a failed RPC calls it with an empty address.
TEST_F(AppAddressTest, NoNodeNoCallback) {
    bool called = false;
    app_.createNewTAddress([&](const std::string&) { called = true; });
    app_.update();
    EXPECT_FALSE(called);
}

// Each test builds its own App, and those that call init() end with shutdownSync().
class AppAddressMetaTest : public test::ImGuiContextTest {};

TEST_F(AppAddressMetaTest, MarksLiveInTheSettings) {
    App app;
    EXPECT_EQ(app.addressSortOrder("a"), -1);  // no settings yet: defaults, no crash
    app.setAddressLabel("a", "ignored");
    ASSERT_TRUE(app.init());
    EXPECT_EQ(app.addressLabel("a"), "");

    // The position in the list becomes the order: b gets 0, a gets 1, and the next free one is 2.
    app.setAddressOrder({"b", "a"});
    EXPECT_EQ(app.addressSortOrder("b"), 0);
    EXPECT_EQ(app.addressSortOrder("a"), 1);
    EXPECT_EQ(app.nextAddressSortOrder(), 2);
    // c has no order yet, so the swap hands it a's 1 and leaves a with -1, the value for
    // unordered.
    app.swapAddressSortOrder("a", "c");
    EXPECT_EQ(app.addressSortOrder("a"), -1);
    EXPECT_EQ(app.addressSortOrder("c"), 1);

    app.setAddressIcon("b", "star");
    app.setAddressLabel("b", "Savings");
    EXPECT_EQ(app.addressIcon("b"), "star");
    EXPECT_EQ(app.addressSortOrder("b"), 0);

    app.hideAddress("x");
    app.hideAddress("x");
    EXPECT_EQ(app.hiddenAddressCount(), 1);
    app.favoriteAddress("y");
    EXPECT_TRUE(app.isAddressFavorite("y"));

    // A second Settings object reads the file, which shows that the marks reached the disk without
    // an explicit save here.
    Settings saved;
    ASSERT_TRUE(saved.loadFrom(app.settings()->path));
    EXPECT_EQ(saved.address_meta["b"].label, "Savings");
    EXPECT_EQ(saved.hidden_addresses.count("x"), 1u);
    app.shutdownSync();
}

// A node's wallet: a receipt on an address the user mines to is a mining reward.
TEST_F(AppAddressMetaTest, AMiningMarkRetypesReceipts) {
    Settings settings;
    settings.load();
    // Must be saved before init() so that the App starts outside light mode, as the assertion
    // below confirms.
    settings.lite_wallet.rollout_override = "force_off";
    ASSERT_TRUE(settings.save());
    App app;
    ASSERT_TRUE(app.init());
    ASSERT_FALSE(app.lightMode());
    auto& rows = app.state().transactions;
    rows.push_back({"r1", "receive", 1.0, 10, 3, "t1miner", "", ""});
    rows.push_back({"s1", "send", -1.0, 11, 3, "t1miner", "", ""});
    rows.push_back({"r2", "receive", 1.0, 12, 3, "t1other", "", ""});
    // Only r1 is both a receipt and on the marked address; s1 fails on type, r2 on address.
    app.setAddressMining("t1miner", true);
    EXPECT_EQ(rows[0].type, "mined");
    EXPECT_EQ(rows[1].type, "send");
    EXPECT_EQ(rows[2].type, "receive");
    EXPECT_TRUE(app.isMiningAddress("t1miner"));
    app.setAddressMining("t1miner", false);
    EXPECT_EQ(rows[0].type, "receive");

    // Marked while a page draws (inside a frame, outside the update), the rows change with the
    // next update, not under the page.
    {
        // The inner scope ends the frame before update() runs. The mark itself reads back at once;
        // only the retyping of rows waits.
        test::HeadlessFrame frame;
        app.setAddressMining("t1miner", true);
        EXPECT_TRUE(app.isMiningAddress("t1miner"));
        EXPECT_EQ(rows[0].type, "receive");
    }
    app.update();
    EXPECT_EQ(rows[0].type, "mined");
    app.shutdownSync();
}

TEST_F(AppAddressMetaTest, ChatAddressesPreferTheWalletsOwn) {
    App app;
    ASSERT_TRUE(app.init());
    auto& rows = app.state().shieldedAddresses;
    rows.push_back({"zs1c", 0, "shielded", true, "", 0.5});
    rows.push_back({"zs1b", 0, "shielded", true, "", 2.0});
    rows.push_back({"zs1a", 0, "shielded", false, "", 9.0});
    // This saved address is in none of the rows, so asking for the reply address picks zs1b and
    // writes it back to the settings.
    app.settings()->chat_reply_zaddr = "zs1gone";
    EXPECT_EQ(app.chatReplyAddress(), "zs1b");
    EXPECT_EQ(app.settings()->chat_reply_zaddr, "zs1b");
    EXPECT_EQ(app.chatSourceAddress(1.0), "zs1b");
    // zs1a's 9.0 would cover 5.0, but its flag is false; the rows that qualify reach only 0.5 and
    // 2.0.
    EXPECT_EQ(app.chatSourceAddress(5.0), "");
    EXPECT_EQ(App::makeRandomId("out:", 8).size(), 4u + 16u);
    // A count of 0 yields the same 16 characters as a count of 8, so an id is never just its
    // prefix.
    EXPECT_EQ(App::makeRandomId("", 0).size(), 16u);
    const std::string scope = app.walletScopeId();
    EXPECT_EQ(scope.rfind("w:", 0), 0u);
    EXPECT_EQ(scope.size(), 34u);
    EXPECT_EQ(app.walletScopeId(), scope);
    EXPECT_FALSE(app.lockLiteWallet());
    app.shutdownSync();
}

TEST_F(AppAddressMetaTest, ChatReadStamps) {
    App app;
    // A stamp of 0 is not recorded; after that, the 7 replaces the 5.
    app.markChatRead("c1", 0);
    EXPECT_TRUE(app.chatReadStamps().empty());
    app.markChatRead("c1", 5);
    app.markChatRead("c1", 7);
    EXPECT_EQ(app.chatReadStamps().at("c1"), 7);
    app.eraseChatConversationId("c1");
    EXPECT_TRUE(app.chatReadStamps().empty());
}

}  // namespace
}  // namespace zentara
