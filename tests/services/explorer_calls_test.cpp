// What the explorer asks the node and takes from its answers: blocks, hashes, details and the
// mempool from the node simulator (right answers and scripted wrong ones), and the shape an
// answer must have.
#include "services/explorer_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rpc/node_sim.h"
#include "rpc/rpc_client.h"

namespace zentara::services {
namespace {

using json = nlohmann::json;

TEST(ExplorerCalls, AnswersMustBeTheBlockAsked) {
    // nlohmann turns a braced list into an object only if each element is a pair that starts with
    // a text. So the outer list is an object, while {"t1", "t2"} stays an array of two ids, which
    // gives a tx_count of 2.
    const json good = {{"height", 5}, {"hash", "ab"}, {"time", 100}, {"size", 2000}, {"difficulty", 1.5},
                       {"tx", {"t1", "t2"}}};
    // The height and hash that were asked for go in with the answer, so that a reply about another
    // block can't fill this row.
    const auto row = ParseRecentBlock(good, 5, "ab");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->tx_count, 2);
    EXPECT_EQ(row->size, 2000);
    EXPECT_TRUE(ParseRecentBlock(json{{"height", 5}, {"hash", "ab"}}, 5, "ab"));  // no tx: 0 transactions
    // Height and hash have to be there, with the right type and value. Other fields may be
    // missing, but one of the wrong type, such as a size as text or a fractional time, voids the
    // whole row instead of reading as 0.
    const json bad[] = {
        42, json::array(), nullptr,
        {{"height", 6}, {"hash", "ab"}},
        {{"height", 5}, {"hash", "cd"}},
        {{"height", "5"}, {"hash", "ab"}},
        {{"height", 5}, {"hash", "ab"}, {"size", "big"}},
        {{"height", 5}, {"hash", "ab"}, {"time", 1.5}},
    };
    for (const json& answer : bad) EXPECT_FALSE(ParseRecentBlock(answer, 5, "ab")) << answer.dump();

    EXPECT_FALSE(ParseBlockDetail(42, 5));
    // The detail is matched by height alone, but it is as strict about types: bits given as a
    // number rejects the answer.
    EXPECT_FALSE(ParseBlockDetail(json{{"height", 5}, {"hash", "ab"}, {"bits", 7}}, 5));
    json many = {{"height", 5}, {"hash", "ab"}, {"nextblockhash", "cd"}, {"tx", json::array()}};
    // The ids all come back, so the parser sets no limit of its own below 250.
    for (int i = 0; i < 250; ++i) many["tx"].push_back("t" + std::to_string(i));
    const auto detail = ParseBlockDetail(many, 5);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->txids.size(), 250u);
    EXPECT_EQ(detail->nextHash, "cd");
}

TEST(ExplorerCalls, TransactionOutputs) {
    const json tx = {{"size", 300},
                     {"vout", {{{"n", 0}, {"value", 1.5}, {"scriptPubKey", {{"addresses", {"t1abc"}}}}},
                               {{"n", 1}, {"value", 0.1}},
                               {{"n", 2}, {"value", 0.2}, {"scriptPubKey", {{"addresses", json::array()}}}}}}};
    // An output without a scriptPubKey, or with an empty address list, is kept with no addresses,
    // so the outputs don't shift. An answer that is no object gives an empty list.
    const auto outputs = ParseTxOutputs(tx);
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].addresses, std::vector<std::string>{"t1abc"});
    EXPECT_TRUE(outputs[1].addresses.empty());
    EXPECT_TRUE(ParseTxOutputs(42).empty());
}

class ExplorerFetch : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an
        // unconnected client.
        ASSERT_TRUE(client_.connect("127.0.0.1", sim_.port(), "u", "p", false));
        // Twelve blocks cover the heights 5, 7 and 9 used below, while 500 lies beyond the tip.
        sim_.control("/control/mine", {{"blocks", 12}});
    }
    // Asks the node directly, so that the expected hashes don't come from the functions being
    // tested.
    std::string hashAt(int height) { return client_.call("getblockhash", json::array({height})).get<std::string>(); }

    test::NodeSim sim_;
    rpc::RPCClient client_;
};

TEST_F(ExplorerFetch, BlocksAndHashesComeOnlyFromAnswersOfTheRightShape) {
    const std::optional<ExplorerBlockCache::Block> row = FetchRecentBlock(client_, 7);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->height, 7);
    EXPECT_EQ(row->hash, hashAt(7));
    // For a height the chain doesn't have, the fetchers give an empty optional or an empty text;
    // the caller has no exception to catch.
    EXPECT_FALSE(FetchRecentBlock(client_, 500));
    EXPECT_EQ(FetchBlockHashAt(client_, 9), hashAt(9));
    EXPECT_EQ(FetchBlockHashAt(client_, 500), "");

    const ExplorerBlockDetailReply detail = FetchExplorerBlockDetail(client_, 5);
    ASSERT_TRUE(detail.detail);
    EXPECT_EQ(detail.detail->hash, hashAt(5));
    EXPECT_TRUE(detail.error.empty());
    EXPECT_FALSE(detail.invalidAnswer);
    EXPECT_FALSE(FetchExplorerBlockDetail(client_, 500).detail);

    // A hash answered by something that is no text: neither row nor detail, and no throw.
    sim_.fault({{"method", "getblockhash"}, {"result", 42}});
    EXPECT_FALSE(FetchRecentBlock(client_, 7));
    EXPECT_EQ(FetchBlockHashAt(client_, 7), "");
    const ExplorerBlockDetailReply wrong = FetchExplorerBlockDetail(client_, 7);
    EXPECT_FALSE(wrong.detail);
    // A malformed answer is reported by the flag alone. The error text stays empty, so a caller
    // that looked only at the text would take this for a success.
    EXPECT_TRUE(wrong.invalidAnswer);
    EXPECT_EQ(wrong.error, "");
}

TEST_F(ExplorerFetch, TheMempoolSummaryTakesOnlyIntegers) {
    struct Case {
        json answer;
        int size;
        int64_t bytes;
    };
    // Both fields have to be integers: "3" and 1.5 read as 0 and are not converted. An array or
    // null in place of the object gives zeros too.
    for (const Case& c : {Case{json{{"size", 3}, {"bytes", 4096}}, 3, 4096}, Case{json{{"size", "3"}, {"bytes", 1.5}}, 0, 0},
                          Case{json::array({3, 4096}), 0, 0}, Case{json(nullptr), 0, 0}}) {
        // Each round starts from a reset, so that the answer scripted for the round before is no
        // longer in force, and the client connects anew after it.
        sim_.control("/control/reset");
        ASSERT_TRUE(client_.connect("127.0.0.1", sim_.port(), "u", "p", false));
        sim_.fault({{"method", "getmempoolinfo"}, {"result", c.answer}});
        const ExplorerMempoolSummary summary = FetchMempoolSummary(client_);
        EXPECT_EQ(summary.size, c.size) << c.answer;
        EXPECT_EQ(summary.bytes, c.bytes) << c.answer;
    }
    sim_.fault({{"method", "getmempoolinfo"}, {"error", {{"code", -1}, {"message", "busy"}}}});
    // An error from the node also ends as an empty summary and not as an exception.
    EXPECT_EQ(FetchMempoolSummary(client_).size, 0);
}

}  // namespace
}  // namespace zentara::services
