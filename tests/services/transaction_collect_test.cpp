#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "node_gateway.h"
#include "services/transaction_refresh.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zentara::services {
namespace {

using TransactionCollection = test::NodeGatewayTest;

class TransactionCollectionTest : public TransactionCollection {
protected:
    std::vector<std::string> newShieldedAddresses(int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(call("z_getnewaddress").get<std::string>());
        return out;
    }
    int tip() { return call("getblockcount").get<int>(); }
    std::vector<nlohmann::json> paramsOf(const std::string& method) {
        std::vector<nlohmann::json> out;
        for (const auto& [name, params] : calls()) {
            if (name == method) out.push_back(params);
        }
        return out;
    }
};

TEST_F(TransactionCollectionTest, TransparentHistoryIsReadInPagesOfAThousand) {
    sim_->control("/control/fund", {{"count", 2500}, {"amount", 0.5}});
    sim_->reset();
    const auto result = collectTransactions(*gateway_, TransactionInput{}, tip(), 25);
    const auto pages = paramsOf("listtransactions");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], nlohmann::json::array({"", 1000, 0}));
    EXPECT_EQ(pages[1], nlohmann::json::array({"", 1000, 1000}));
    EXPECT_EQ(pages[2], nlohmann::json::array({"", 1000, 2000}));
    EXPECT_EQ(result.rows.size(), 2500u);
    EXPECT_TRUE(std::is_sorted(result.rows.begin(), result.rows.end(),
                               [](const TransactionInfo& a, const TransactionInfo& b) { return a.time > b.time; }));
}

TEST_F(TransactionCollectionTest, StaleAddressesAreQueriedWithinTheCapAndTheCursorMovesOn) {
    TransactionInput input;
    input.z_addresses = newShieldedAddresses(10);
    input.max_addresses_per_run = 4;
    const int height = tip();
    sim_->reset();
    auto result = collectTransactions(*gateway_, input, height, 25);
    const auto queried = paramsOf("z_listreceivedbyaddress");
    ASSERT_EQ(queried.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(queried[i], nlohmann::json::array({input.z_addresses[i], 0}));
    EXPECT_EQ(result.next_cursor, 4u);
    EXPECT_FALSE(result.cycle_complete);
    EXPECT_EQ(countCalls("z_listsentbyaddress"), 0u);

    // Two more runs finish the cycle; the one that finds it complete asks for transparent sends.
    for (int run = 0; run < 2; ++run) {
        input.address_cursor = result.next_cursor;
        input.shielded_scan_heights = result.shielded_scan_heights;
        result = collectTransactions(*gateway_, input, height, 25);
    }
    EXPECT_TRUE(result.cycle_complete);
    EXPECT_EQ(result.next_cursor, 0u);
    EXPECT_EQ(countCalls("z_listreceivedbyaddress"), 10u);
    EXPECT_EQ(countCalls("z_listsentbyaddress"), 1u);
}

TEST_F(TransactionCollectionTest, ViewsStayWithinTheBudget) {
    const auto addresses = newShieldedAddresses(1);
    sim_->control("/control/fund", {{"address", addresses[0]}, {"count", 30}, {"amount", 0.1}, {"memo_text", "hi"}});
    TransactionInput input;
    input.z_addresses = addresses;
    sim_->reset();
    const auto result = collectTransactions(*gateway_, input, tip(), 25);
    EXPECT_EQ(countCalls("z_viewtransaction"), 25u);
    EXPECT_EQ(result.new_views.size(), 25u);
    EXPECT_EQ(result.rows.size(), 30u);
    EXPECT_TRUE(result.chat_memos.empty());  // plain memos are no chat messages
    EXPECT_EQ(result.rows.front().memo, "hi");
    EXPECT_GT(result.rows.front().time, 0);

    // The next run's budget reaches the last five; the cached ones cost nothing.
    input.view_cache = result.new_views;
    sim_->reset();
    collectTransactions(*gateway_, input, tip(), 25);
    EXPECT_EQ(countCalls("z_viewtransaction"), 5u);
}

TEST_F(TransactionCollectionTest, SendsFromAShieldedAddressGiveSendRows) {
    const auto from = newShieldedAddresses(1)[0];
    sim_->control("/control/fund", {{"address", from}, {"amount", 5.0}});
    const auto taddr = call("getnewaddress").get<std::string>();
    const auto zto = call("z_getnewaddress", nlohmann::json::array()).get<std::string>();
    sim_->control("/control/set", {{"op_step_ms", 1}});
    const auto opid = call("z_sendmany", {from, {{{"address", taddr}, {"amount", 1.0}}}}).get<std::string>();
    ASSERT_TRUE(test::waitFor([&] {
        const auto status = call("z_getoperationstatus", {nlohmann::json::array({opid})});
        return !status.empty() && status[0]["status"] == "success";
    }));
    sim_->control("/control/mine", {{"blocks", 1}});
    (void)zto;

    TransactionInput input;
    input.z_addresses = {from};
    sim_->reset();
    const auto result = collectTransactions(*gateway_, input, tip(), 25);
    EXPECT_EQ(countCalls("z_listsentbyaddress"), 1u);
    const auto send = std::find_if(result.rows.begin(), result.rows.end(), [&](const TransactionInfo& row) {
        return row.type == "send" && row.address == taddr;
    });
    ASSERT_NE(send, result.rows.end());
    EXPECT_DOUBLE_EQ(send->amount, -1.0);
    EXPECT_GT(send->time, 0);
}

TEST_F(TransactionCollectionTest, APendingPlaceholderSurvivesACleanCompleteRun) {
    const auto addresses = newShieldedAddresses(1);
    TransactionInfo placeholder;
    placeholder.txid = "opid-pending";
    placeholder.type = "send";
    placeholder.amount = -1;
    placeholder.address = "t1Recipient";
    TransactionInfo stale = placeholder;
    stale.txid = "gone";
    TransactionInput input;
    input.z_addresses = addresses;
    input.previous_rows = {placeholder, stale};
    input.keep_txids = {"opid-pending"};
    const auto result = collectTransactions(*gateway_, input, tip(), 25);
    EXPECT_TRUE(result.cycle_complete);
    EXPECT_EQ(result.addresses_queried, 1u);
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].txid, "opid-pending");
}

TEST_F(TransactionCollectionTest, AFailedPageKeepsEveryEarlierRow) {
    test::LogCapture log;
    TransactionInfo old;
    old.txid = "transparent-old";
    old.type = "receive";
    old.address = "t1Old";
    TransactionInput input;
    input.previous_rows = {old};
    sim_->fault({{"method", "listtransactions"}, {"times", 1}, {"error", {{"code", -1}, {"message", "boom"}}}});
    const auto result = collectTransactions(*gateway_, input, tip(), 25);
    EXPECT_TRUE(log.has("listtransactions error: "));
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].txid, "transparent-old");
}

TEST_F(TransactionCollectionTest, RecentPollMergesWithoutRemoving) {
    const auto addresses = newShieldedAddresses(5);
    const auto taddr = call("getnewaddress").get<std::string>();
    const auto funded = sim_->control("/control/fund", {{"address", taddr}, {"amount", 2.0}, {"confirmations", 3}});
    TransactionInput input;
    input.z_addresses = addresses;
    input.previous_rows = collectTransactions(*gateway_, input, tip(), 25).rows;
    ASSERT_EQ(input.previous_rows.size(), 1u);
    EXPECT_EQ(input.previous_rows[0].confirmations, 3);
    TransactionInfo other;
    other.txid = "unseen";
    other.type = "receive";
    input.previous_rows.push_back(other);

    sim_->control("/control/mine", {{"blocks", 1}});
    input.address_cursor = 4;
    input.max_addresses_per_run = 1;
    const int height = tip();
    sim_->reset();
    const auto result = collectRecentTransactions(*gateway_, input, height, 100);
    EXPECT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0].txid, funded["txid"].get<std::string>());
    EXPECT_EQ(result.rows[0].confirmations, 4);  // updated in place
    EXPECT_EQ(result.next_cursor, 0u);
    EXPECT_TRUE(result.cycle_complete);
    EXPECT_EQ(result.elapsed_ms, 0);
    const auto asked = calls();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].second, nlohmann::json::array({"", 100, 0}));
    EXPECT_EQ(asked[1].second, nlohmann::json::array({addresses[4], 0}));
}

}  // namespace
}  // namespace zentara::services
