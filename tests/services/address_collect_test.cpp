/*
 * Drives address collection against a simulated node: addresses are funded through its control
 * endpoint, the service gathers rows, balances and unspent notes through the gateway, and the
 * result is folded into a wallet state. The shielded addresses taken from that state go back into
 * the next collection, which then has no need to validate them. The last test feeds the row
 * helpers hand-written JSON and needs no node.
 */
#include <gtest/gtest.h>

#include "node_gateway.h"
#include "support/log_capture.h"

namespace zentara::services {
namespace {

using Service = NetworkRefreshService;
using AddressCollection = test::NodeGatewayTest;

TEST_F(AddressCollection, RowsBalancesAndNotes) {
    const auto z = call("z_getnewaddress").get<std::string>();
    const auto t = call("getnewaddress").get<std::string>();
    sim_->control("/control/fund", {{"address", t}, {"amount", 0.5}});
    // Two notes on one shielded address, 2.0 with three confirmations and 1.0 with none: the
    // balance counts both (3.0), the spendable part only the confirmed 2.0.
    sim_->control("/control/fund", {{"address", z}, {"amount", 2.0}, {"confirmations", 3}});
    sim_->control("/control/fund", {{"address", z}, {"amount", 1.0}, {"confirmations", 0}});
    auto result = Service::collectAddresses(*gateway_, {});
    EXPECT_TRUE(result.ok);
    ASSERT_EQ(result.shielded.size(), 1u);
    EXPECT_TRUE(result.shielded[0].isMine);
    EXPECT_DOUBLE_EQ(result.shielded[0].balance, 3.0);
    EXPECT_DOUBLE_EQ(result.shielded[0].spendable, 2.0);
    ASSERT_EQ(result.unspentNotes.size(), 2u);
    EXPECT_EQ(result.unspentNotes[0].confirmations, 3);
    ASSERT_EQ(result.transparent.size(), 1u);
    EXPECT_DOUBLE_EQ(result.transparent[0].balance, 0.5);
    EXPECT_EQ(countCalls("z_validateaddress"), 1u);

    WalletState state;
    Service::applyAddresses(state, result);
    EXPECT_EQ(state.addresses.size(), 2u);
    EXPECT_EQ(state.addresses[0].type, "shielded");

    // Steady state: the known addresses need no validation, so four calls in all.
    sim_->reset();
    // The set comes from the state filled above, so a shielded row lost in applyAddresses would
    // show up here as an extra validation call.
    result = Service::collectAddresses(*gateway_, Service::collectShieldedAddressSet(state));
    EXPECT_EQ(calls().size(), 4u);
    EXPECT_TRUE(result.ok);
}

TEST_F(AddressCollection, ANodeWithoutUnspentNotesFallsBackToBalances) {
    test::LogCapture log;
    const auto z = call("z_getnewaddress").get<std::string>();
    sim_->control("/control/fund", {{"address", z}, {"amount", 2.0}, {"confirmations", 0}});
    // -32601 is the JSON-RPC code for an unknown method. It is taken as a node that lacks the
    // call, not as a failed refresh, so ok stays true.
    sim_->fault({{"method", "z_listunspent"}, {"error", {{"code", -32601}, {"message", "Method not found"}}}});
    const auto result = Service::collectAddresses(*gateway_, {{z, true}});
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.unspentNotes.empty());
    ASSERT_EQ(result.shielded.size(), 1u);
    EXPECT_DOUBLE_EQ(result.shielded[0].balance, 2.0);
    EXPECT_DOUBLE_EQ(result.shielded[0].spendable, 0.0);
    // With no notes to add up, balance and spendable take a query each for the one address: 2.0 in
    // total, 0.0 spendable, as the funds are unconfirmed.
    EXPECT_EQ(countCalls("z_getbalance"), 2u);
    EXPECT_TRUE(log.has("z_listunspent unavailable (Method not found), falling back to z_getbalance"));
}

TEST_F(AddressCollection, AFailedTransparentListKeepsTheShieldedRows) {
    test::LogCapture log;
    call("z_getnewaddress");
    sim_->fault({{"method", "getaddressesbyaccount"}, {"error", {{"code", -1}, {"message", "boom"}}}});
    const auto result = Service::collectAddresses(*gateway_, {});
    // One failed list marks the whole result as not ok, yet the rows that were collected are still
    // delivered, so not ok does not mean empty.
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.shielded.size(), 1u);
    EXPECT_TRUE(result.transparent.empty());
    EXPECT_EQ(countCalls("listunspent"), 1u);
    EXPECT_TRUE(log.has("getaddressesbyaccount error: "));
}

TEST(AddressRows, ValidationAndUnspentFold) {
    // With the last argument true only a boolean ismine counts: a missing one or the number 1
    // gives false. With it false the address is kept as ours.
    EXPECT_FALSE(Service::makeShieldedAddressRow("zs1", nlohmann::json::object(), true).isMine);
    EXPECT_TRUE(Service::makeShieldedAddressRow("zs1", nlohmann::json(), false).isMine);
    EXPECT_FALSE(Service::makeShieldedAddressRow("zs1", {{"ismine", 1}}, true).isMine);

    std::vector<AddressInfo> rows(2);
    rows[0].address = "a";
    rows[1].address = "b";
    rows[1].balance = 9;
    // Row a gets 1.0 + 2.0 = 3.0, with 2.0 spendable. The text amount, the entry without an
    // address and the unlisted c add nothing. Row b falls from 9 to 0, because balances are
    // computed afresh and not added to.
    Service::applyUnspentBalances(rows, nlohmann::json::parse(R"([
        {"address": "a", "amount": 1.0, "confirmations": 0}, {"address": "a", "amount": 2.0, "confirmations": 3},
        {"address": "a", "amount": "5"}, {"amount": 4.0}, {"address": "c", "amount": 7.0}])"));
    EXPECT_EQ(rows[0].balance, 3.0);
    EXPECT_EQ(rows[0].spendable, 2.0);
    EXPECT_EQ(rows[1].balance, 0.0);
    // A reply that is no array leaves the earlier figures standing instead of zeroing them.
    Service::applyUnspentBalances(rows, nlohmann::json::object());
    EXPECT_EQ(rows[0].balance, 3.0);

    // The number 5 is skipped, so t2 moves up to index 1.
    const auto transparent = Service::parseTransparentAddresses(nlohmann::json::parse(R"(["t1", 5, "t2"])"));
    ASSERT_EQ(transparent.size(), 2u);
    EXPECT_EQ(transparent[1].address, "t2");
    EXPECT_EQ(transparent[1].type, "transparent");
}

}  // namespace
}  // namespace zentara::services
