/*
 * Drives RPCClient's typed methods against a simulated node and checks both ends: the request the
 * node logged and what the callbacks received. The plain methods take a result callback and an
 * error callback, while getBlock and the Unified variants take one callback for both outcomes. The
 * tests read captured locals straight after a call, so they rely on callbacks having run before
 * the method returns. sim_->fault() scripts the answer to a named method, and sim_->calls() lists
 * the requests since the last reset().
 */
#include <gtest/gtest.h>

#include <functional>

#include "log_counts.h"
#include "node_sim_fixture.h"
#include "rpc/rpc_client.h"

namespace zentara::rpc {
namespace {

using test::LogCapture;

// Connected, with the connection's own calls cleared from the simulator's log.
class RpcTypedCallsTest : public test::NodeSimSuite {
protected:
    void SetUp() override {
        NodeSimSuite::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with an
        // unconnected client.
        ASSERT_TRUE(connectClient());
        sim_->reset();
    }
};

// One row of the table: invoke makes the typed call, and the simulator's log must then show method
// and params.
struct WireCase {
    const char* method;
    std::function<void(RPCClient&)> invoke;
    json params;  // as it reached the node; null for "no parameters"
};

TEST_F(RpcTypedCallsTest, ParametersOnTheWire) {
    using R = RPCClient;
    // Both callbacks swallow their input, so a row is judged only by the request log checked in
    // the loop.
    const auto none = [](const json&) {};
    const auto ignore = [](const std::string&) {};
    // A braced list in the params column becomes a JSON array, so {"ab"} means ["ab"]. Several
    // rows pin values the caller does not pass, or passes in another form: getRawTransaction("ab")
    // adds 1, importPrivKey("K", false) puts an empty string in the middle, zImportKey turns false
    // into "no" and true into "yes", and both merge calls send a 0 before the last number. setBan
    // takes 3600 after the callbacks but sends it third.
    const WireCase cases[] = {
        {"getinfo", [&](R& c) { c.getInfo(none, ignore); }, nullptr},
        {"getblockchaininfo", [&](R& c) { c.getBlockchainInfo(none, ignore); }, nullptr},
        {"getmininginfo", [&](R& c) { c.getMiningInfo(none, ignore); }, nullptr},
        {"getbalance", [&](R& c) { c.getBalance(none, ignore); }, nullptr},
        {"z_gettotalbalance", [&](R& c) { c.zGetTotalBalance(none, ignore); }, nullptr},
        {"listunspent", [&](R& c) { c.listUnspent(none, ignore); }, {0}},
        {"z_listunspent", [&](R& c) { c.zListUnspent(none, ignore); }, {0}},
        {"getaddressesbyaccount", [&](R& c) { c.getAddressesByAccount(none, ignore); }, {""}},
        {"z_listaddresses", [&](R& c) { c.zListAddresses(none, ignore); }, nullptr},
        {"getnewaddress", [&](R& c) { c.getNewAddress(none, ignore); }, nullptr},
        {"z_getnewaddress", [&](R& c) { c.zGetNewAddress(none, ignore); }, nullptr},
        {"listtransactions", [&](R& c) { c.listTransactions(25, none, ignore); }, {"", 25}},
        {"z_viewtransaction", [&](R& c) { c.zViewTransaction("ab", none, ignore); }, {"ab"}},
        {"getrawtransaction", [&](R& c) { c.getRawTransaction("ab", none, ignore); }, {"ab", 1}},
        {"sendtoaddress", [&](R& c) { c.sendToAddress("t1x", 1.5, none, ignore); }, {"t1x", 1.5}},
        {"z_sendmany", [&](R& c) { c.zSendMany("zs1a", json::array({{{"address", "t1b"}, {"amount", 2}}}), none, ignore); },
         {"zs1a", {{{"address", "t1b"}, {"amount", 2}}}}},
        {"setgenerate", [&](R& c) { c.setGenerate(true, 4, none, ignore); }, {true, 4}},
        {"getnetworkhashps", [&](R& c) { c.getNetworkHashPs(none, ignore); }, nullptr},
        {"getlocalsolps", [&](R& c) { c.getLocalSolPs(none, ignore); }, nullptr},
        {"getpeerinfo", [&](R& c) { c.getPeerInfo(none, ignore); }, nullptr},
        {"listbanned", [&](R& c) { c.listBanned(none, ignore); }, nullptr},
        {"setban", [&](R& c) { c.setBan("10.0.0.5", "add", none, ignore, 3600); }, {"10.0.0.5", "add", 3600}},
        {"clearbanned", [&](R& c) { c.clearBanned(none, ignore); }, nullptr},
        {"dumpprivkey", [&](R& c) { c.dumpPrivKey("t1x", none, ignore); }, {"t1x"}},
        {"z_exportkey", [&](R& c) { c.zExportKey("zs1x", none, ignore); }, {"zs1x"}},
        {"z_exportviewingkey", [&](R& c) { c.zExportViewingKey("zs1x", none, ignore); }, {"zs1x"}},
        {"importprivkey", [&](R& c) { c.importPrivKey("K", false, none, ignore); }, {"K", "", false}},
        {"z_importkey", [&](R& c) { c.zImportKey("K", false, none, ignore); }, {"K", "no"}},
        {"z_importkey", [&](R& c) { c.zImportKey("K", true, none, ignore); }, {"K", "yes"}},
        {"validateaddress", [&](R& c) { c.validateAddress("t1x", none, ignore); }, {"t1x"}},
        {"z_validateaddress", [&](R& c) { c.zValidateAddress("zs1x", none, ignore); }, {"zs1x"}},
        {"getblock", [&](R& c) { c.getBlockByHash("00ff", none, ignore); }, {"00ff"}},
        {"getblockhash", [&](R& c) { c.getBlockHash(7, none, ignore); }, {7}},
        {"gettransaction", [&](R& c) { c.getTransaction("ab", none, ignore); }, {"ab"}},
        {"getwalletinfo", [&](R& c) { c.getWalletInfo(none, ignore); }, nullptr},
        {"encryptwallet", [&](R& c) { c.encryptWallet("pw", none, ignore); }, {"pw"}},
        {"walletpassphrase", [&](R& c) { c.walletPassphrase("pw", 60, none, ignore); }, {"pw", 60}},
        {"walletlock", [&](R& c) { c.walletLock(none, ignore); }, nullptr},
        {"walletpassphrasechange", [&](R& c) { c.walletPassphraseChange("a", "b", none, ignore); }, {"a", "b"}},
        {"z_exportwallet", [&](R& c) { c.zExportWallet("backup1", none, ignore); }, {"backup1"}},
        {"z_importwallet", [&](R& c) { c.zImportWallet("/tmp/w", none, ignore); }, {"/tmp/w"}},
        {"rescan", [&](R& c) { c.rescan(12, none, ignore); }, {12}},
        {"rescan", [&](R& c) { c.rescanUnified(13, nullptr); }, {13}},
        {"z_shieldcoinbase", [&](R& c) { c.zShieldCoinbase("*", "zs1t", 0.0001, 50, none, ignore); }, {"*", "zs1t", 0.0001, 50}},
        {"z_mergetoaddress", [&](R& c) { c.zMergeToAddress({"a", "b"}, "t", 0.0001, 50, none, ignore); },
         {{"a", "b"}, "t", 0.0001, 0, 50}},
        {"z_mergetoaddress", [&](R& c) { c.zMergeToAddressUnified({"a"}, "t", 0.0002, 10, nullptr); },
         {{"a"}, "t", 0.0002, 0, 10}},
        {"z_getoperationstatus", [&](R& c) { c.zGetOperationStatus({}, none, ignore); }, json::array()},
        {"z_getoperationstatus", [&](R& c) { c.zGetOperationStatusUnified({"opid-1", "opid-2"}, nullptr); },
         {"opid-1", "opid-2"}},
        {"z_getoperationresult", [&](R& c) { c.zGetOperationResult({"opid-1"}, none, ignore); }, {"opid-1"}},
        {"z_listreceivedbyaddress", [&](R& c) { c.zListReceivedByAddress("zs1x", 0, none, ignore); }, {"zs1x", 0}},
        {"getinfo", [&](R& c) { c.getInfoUnified(nullptr); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // The scripted null answers the call whatever the simulator would have made of it, so rows
        // with made-up arguments such as "t1x" or "K" still test just the request.
        sim_->fault({{"method", c.method}, {"times", 1}, {"result", nullptr}});
        c.invoke(client_);
        const json calls = sim_->calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back()["method"], c.method);
        EXPECT_EQ(calls.back()["params"], c.params);
        // Clearing the log keeps a row that sends nothing from passing on the previous row's
        // request; neighbouring rows can share a method, as the two z_importkey rows do.
        sim_->reset();
    }
}

TEST_F(RpcTypedCallsTest, StopIsSentWithoutParameters) {
    sim_->fault({{"method", "stop"}, {"times", 1}, {"result", "Zentara server stopping"}});
    json result;
    client_.stop([&](const json& r) { result = r; }, nullptr);
    EXPECT_EQ(result, "Zentara server stopping");
    EXPECT_EQ(sim_->calls().back()["params"], json());
}

TEST_F(RpcTypedCallsTest, EmptyResultCallbackDropsTheAnswerQuietly) {
    LogCapture log;
    // Calling an empty std::function throws, and an exception on the result path is treated as an
    // error, which is logged as "RPC error" when there is no error callback. Finding no such line
    // shows that the empty callback was skipped, not called.
    client_.getInfo(nullptr, nullptr);
    EXPECT_EQ(countContaining(log, "RPC error"), 0u);
    EXPECT_EQ(sim_->calls().size(), 1u);
}

TEST_F(RpcTypedCallsTest, NodeErrorWithoutErrorCallbackIsLoggedOnce) {
    LogCapture log;
    sim_->fault({{"method", "getinfo"}, {"times", 1}, {"error", {{"code", -1}, {"message", "node is busy"}}}});
    client_.getInfo(nullptr, nullptr);
    // The line carries the method name and the node's message but not its code, -1. Comparing the
    // whole message list also rules out a second line.
    EXPECT_EQ(log.messages(), std::vector<std::string>{"RPC error (getinfo): node is busy\n"});
}

TEST_F(RpcTypedCallsTest, ThrowingResultCallbackReachesTheErrorCallback) {
    std::string error;
    // The result callback runs inside the client's error handling, so the what() text of an
    // exception it throws comes back through the error callback, just as a failed call would.
    client_.getBalance([](const json&) { throw std::runtime_error("display failed"); },
                       [&](const std::string& text) { error = text; });
    EXPECT_EQ(error, "display failed");
}

// Unlike the two-callback form, a unified call without a callback leaves no log line even when the
// node answers with an error. The request count of 1 shows that the call was still made.
TEST_F(RpcTypedCallsTest, UnifiedCallbackWithEmptyCallbackReportsNothing) {
    LogCapture log;
    sim_->fault({{"method", "rescan"}, {"times", 1}, {"error", {{"code", -8}, {"message", "Block height out of range"}}}});
    client_.rescanUnified(5, nullptr);
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(sim_->calls().size(), 1u);
}

TEST_F(RpcTypedCallsTest, UnifiedVariantsDeliverResultOrError) {
    std::vector<std::pair<json, std::string>> seen;
    auto record = [&](const json& r, const std::string& e) { seen.emplace_back(r, e); };
    client_.getInfoUnified(record);
    // The simulator itself refuses height -1; no fault is scripted. Each call fills one half of
    // the pair: a result with an empty text, or null with the node's message.
    client_.rescanUnified(-1, record);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first["version"], 1030000);
    EXPECT_EQ(seen[0].second, "");
    EXPECT_EQ(seen[1].first, json());
    EXPECT_EQ(seen[1].second, "Block height out of range");
}

// getBlock chains two requests, getblockhash for the height and then getblock with the returned
// hash, and reports once at the end. The error text starts as "unset" so that only an explicitly
// delivered empty text passes.
TEST_F(RpcTypedCallsTest, GetBlockFetchesHashThenBlock) {
    int calls = 0;
    json block;
    std::string error = "unset";
    client_.getBlock(5, [&](const json& r, const std::string& e) {
        ++calls;
        block = r;
        error = e;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, "");
    EXPECT_EQ(block["height"], 5);
    const json wire = sim_->calls();
    ASSERT_EQ(wire.size(), 2u);
    EXPECT_EQ(wire[0]["method"], "getblockhash");
    EXPECT_EQ(wire[1]["method"], "getblock");
    EXPECT_EQ(wire[1]["params"], json::array({block["hash"]}));
}

TEST_F(RpcTypedCallsTest, GetBlockBeyondTheTipReportsTheHashError) {
    int calls = 0;
    // Starts as a non-null value, so the null check below proves that the callback delivered null.
    json block = 1;
    std::string error;
    client_.getBlock(9999999, [&](const json& r, const std::string& e) {
        ++calls;
        block = r;
        error = e;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(block, json());
    EXPECT_EQ(error, "Block height out of range");
    // A single request means the failed hash lookup ended the chain and getblock was not sent.
    EXPECT_EQ(sim_->calls().size(), 1u);
}

TEST_F(RpcTypedCallsTest, GetBlockWithANumberForAHashReportsTheTypeError) {
    // The request succeeds, but 7 is no string, so the JSON library throws when it is read as a
    // hash. That exception has to arrive in the callback as text and must not escape from
    // getBlock.
    sim_->fault({{"method", "getblockhash"}, {"times", 1}, {"result", 7}});
    int calls = 0;
    std::string error;
    client_.getBlock(5, [&](const json& r, const std::string& e) {
        ++calls;
        EXPECT_EQ(r, json());
        error = e;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_NE(error.find("type must be string, but is number"), std::string::npos) << error;
    EXPECT_EQ(sim_->calls().size(), 1u);
}

// Takes one shielded address through the wallet calls with no scripted answers, each step feeding
// the next: the new address is funded, its note and balance are read back, and its exported key is
// imported again.
TEST_F(RpcTypedCallsTest, AgainstTheSimulatedWallet) {
    std::string zaddr;
    client_.zGetNewAddress([&](const json& r) { zaddr = r.get<std::string>(); }, nullptr);
    ASSERT_EQ(zaddr.rfind("zs1", 0), 0u);
    sim_->control("/control/fund", {{"address", zaddr}, {"amount", 3.0}, {"memo_text", "thanks"}, {"confirmations", 2}});

    json notes;
    client_.zListUnspent([&](const json& r) { notes = r; }, nullptr);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["address"], zaddr);
    EXPECT_EQ(notes[0]["amount"], 3.0);
    // The memo comes back as hex: "thanks" is 74 68 61 6e 6b 73, which makes 12 digits. Just these
    // are compared, so whatever follows them in the field does not matter.
    EXPECT_EQ(notes[0]["memo"].get<std::string>().substr(0, 12), "7468616e6b73");

    json balance;
    client_.zGetTotalBalance([&](const json& r) { balance = r; }, nullptr);
    // The total is text with eight decimals, whereas the note's amount above is a number.
    EXPECT_EQ(balance["private"], "3.00000000");

    std::string exported;
    client_.zExportKey(zaddr, [&](const json& r) { exported = r.get<std::string>(); }, nullptr);
    json imported;
    client_.zImportKey(exported, false, [&](const json& r) { imported = r; }, nullptr);
    EXPECT_EQ(imported["address"], zaddr);
}

}  // namespace
}  // namespace zentara::rpc
