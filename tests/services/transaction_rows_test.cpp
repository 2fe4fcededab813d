#include <gtest/gtest.h>

#include "services/transaction_refresh.h"

namespace zentara::services {
namespace {

TransactionInfo row(const std::string& txid, const std::string& type, double amount, int64_t time,
                    const std::string& address = "", const std::string& memo = "") {
    TransactionInfo info;
    info.txid = txid;
    info.type = type;
    info.amount = amount;
    info.time = time;
    info.address = address;
    info.memo = memo;
    return info;
}

TEST(TransactionRows, ListedEntriesAndMiningAddresses) {
    TransactionResult result;
    WalkSet walk;
    const json reply = json::parse(R"([
        {"txid": "a", "category": "receive", "amount": 1.0, "time": 10, "address": "tMine", "confirmations": 3},
        {"txid": "b", "category": "generate", "amount": 2.0, "timereceived": 11, "address": "tMine"},
        {"txid": "c", "category": "receive", "amount": 3.0},
        {"category": "send", "amount": -1.0}])");
    result.addListedTransactions(reply, walk, {"tMine"});
    ASSERT_EQ(result.rows.size(), 4u);
    EXPECT_EQ(result.rows[0].type, "mined");
    EXPECT_EQ(result.rows[0].confirmations, 3);
    EXPECT_EQ(result.rows[1].type, "generate");
    EXPECT_EQ(result.rows[1].time, 11);
    EXPECT_EQ(result.rows[2].type, "receive");
    EXPECT_EQ(walk, (WalkSet{"a", "b", "c"}));

    for (const json& bad : {json(), json("text"), json::object()}) {
        TransactionResult empty;
        empty.addListedTransactions(bad, walk, {});
        EXPECT_TRUE(empty.rows.empty());
    }
}

TEST(TransactionRows, ReceivedNotesOneRowPerTransactionAndEveryMemo) {
    TransactionResult result;
    WalkSet walk;
    ReceivedMemos memos;
    result.rows.push_back(row("listed", "receive", 1, 5, "t1"));
    const json notes = json::parse(R"([
        {"txid": "x", "amount": 1.0, "memoStr": "one", "time": 20},
        {"txid": "x", "amount": 2.0, "memoStr": "two", "position": -1, "outputIndex": 2},
        {"txid": "chg", "amount": 5.0, "change": true, "memoStr": "hidden"},
        {"txid": "listed", "amount": 1.0, "memoStr": "late"},
        {"amount": 1.0}])");
    result.addReceivedNotes(walk, "zs1a", notes, {}, &memos);
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[1].txid, "x");
    EXPECT_EQ(result.rows[1].amount, 1.0);
    EXPECT_EQ(result.rows[1].memo, "one");
    EXPECT_EQ(result.rows[1].address, "zs1a");
    EXPECT_EQ(memos["x"], (std::vector<std::pair<int64_t, std::string>>{{0, "one"}, {2, "two"}}));
    EXPECT_EQ(memos["listed"].size(), 1u);
    EXPECT_EQ(memos.count("chg"), 0u);
}

TEST(TransactionRows, TransparentSendsAndViews) {
    TransactionResult result;
    const json entry = json::parse(R"({"confirmations": 4, "blocktime": 0, "time": 77,
        "sends": {"transparentSends": [{"address": "tA", "amount": 1.5}, {"address": "tA", "amount": -1.5000000001},
                                       {"address": "tB", "amount": 1.5}, {"address": "tC"}]}})");
    result.addTransparentSends("s", entry);
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0].amount, -1.5);
    EXPECT_EQ(result.rows[0].time, 77);
    EXPECT_EQ(result.rows[0].confirmations, 4);
    EXPECT_EQ(result.rows[1].address, "tB");

    const ViewedTransaction view = parseViewedTransaction(json::parse(R"({
        "spends": [{"value": 1}, {"address": "zsFrom"}, {"address": "zsOther"}],
        "outputs": [{"address": "zsTo", "value": 0.5, "outgoing": true, "memoStr": "hi"},
                    {"address": "zsMine", "value": 0.2, "outgoing": false},
                    {"address": "tB", "value": 1.5, "outgoing": true},
                    {"address": "zsX", "value": 9}]})"));
    EXPECT_EQ(view.from_address, "zsFrom");
    ASSERT_EQ(view.outputs.size(), 2u);
    result.addViewedSends("s", view);
    ASSERT_EQ(result.rows.size(), 3u);  // the output to tB matches the transparent send row
    EXPECT_EQ(result.rows[2].address, "zsTo");
    EXPECT_EQ(result.rows[2].fromAddress, "zsFrom");
    EXPECT_EQ(result.rows[2].time, 77);  // copied from the first row of the transaction

    TransactionResult alone;
    ViewedTransaction timed = view;
    timed.timestamp = 99;
    timed.confirmations = 2;
    alone.addViewedSends("v", timed);
    EXPECT_EQ(alone.rows.front().time, 99);
    EXPECT_EQ(alone.rows.front().confirmations, 2);
}

TEST(TransactionRows, SendRowFromTheFirstSendDetail) {
    TransactionResult result;
    result.ensureSendRow("t", json::parse(R"({"amount": -3, "time": 50, "confirmations": 2,
        "details": [{"category": "receive", "amount": 1}, {"category": "send", "amount": -2, "address": "tX"},
                    {"category": "send", "amount": -1, "address": "tY"}]})"));
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].amount, -2);
    EXPECT_EQ(result.rows[0].address, "tX");
    EXPECT_EQ(result.rows[0].time, 50);
    result.ensureSendRow("t", json());
    EXPECT_EQ(result.rows.size(), 1u);
    result.ensureSendRow("u", json());
    EXPECT_EQ(result.rows.back().time, 0);
}

TEST(TransactionRows, KeepingPreviousRowsAndOrder) {
    const std::vector<TransactionInfo> previous = {
        row("t", "receive", 1, 10, "t1"),        row("z", "receive", 1, 30, "zs1"),
        row("m", "receive", 1, 20, "t2", "memo"), row("k", "send", -1, 0, "t3"),
        row("z", "receive", 9, 31, "zs1"),
    };
    TransactionResult result;
    result.keepPreviousRows(previous, false, {"k"});
    ASSERT_EQ(result.rows.size(), 3u);
    sortTransactionRows(result.rows);
    EXPECT_EQ(result.rows[0].txid, "z");
    EXPECT_EQ(result.rows[0].amount, 1);
    EXPECT_EQ(result.rows[1].txid, "m");
    EXPECT_EQ(result.rows[2].txid, "k");  // time 0 last

    TransactionResult all;
    all.keepPreviousRows(previous, true, {});
    EXPECT_EQ(all.rows.size(), 4u);
}

TEST(TransactionRows, InputSnapshotAndResultApplication) {
    WalletState state;
    AddressInfo z;
    z.address = "zs1";
    state.shieldedAddresses = {z, AddressInfo{}};
    state.transactions = {row("old6", "receive", 1, 5), row("old7", "receive", 1, 5), row("zero7", "receive", 1, 0)};
    state.transactions[0].confirmations = 6;
    state.transactions[1].confirmations = 7;
    state.transactions[2].confirmations = 7;
    ViewCache cache{{"cached", ViewedTransaction{}}};
    std::unordered_set<std::string> sends{"s1", "s2"};
    const TransactionInput input = makeTransactionInput(state, cache, sends);
    EXPECT_EQ(input.z_addresses, std::vector<std::string>{"zs1"});
    EXPECT_EQ(input.no_view_txids, (std::unordered_set<std::string>{"cached", "old7"}));
    EXPECT_EQ(input.previous_rows.size(), 3u);

    TransactionResult result;
    result.rows = {row("n", "receive", 1, 1)};
    result.chain_height = 321;
    ViewedTransaction withOutputs;
    withOutputs.outputs.push_back({"zsTo", 1, ""});
    result.new_views = {{"s1", withOutputs}, {"s2", ViewedTransaction{}}};
    int32_t lastHeight = -1;
    applyTransactionResult(state, {cache, sends, lastHeight}, std::move(result), 1234);
    EXPECT_EQ(state.transactions.size(), 1u);
    EXPECT_EQ(state.transactionsUpdatedAt, 1234);
    EXPECT_EQ(lastHeight, 321);
    EXPECT_EQ(sends, std::unordered_set<std::string>{"s2"});
    EXPECT_EQ(cache.at("s1").outputs.size(), 1u);
    EXPECT_EQ(cache.count("s2"), 1u);
}

}  // namespace
}  // namespace zentara::services
