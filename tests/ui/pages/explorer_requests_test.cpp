// The explorer's requests apart from its drawing: what is read from the node simulator's answers
// (right ones and scripted wrong ones), and what each answer does to the page state.
#include "ui/pages/explorer_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rpc/node_sim.h"
#include "rpc/rpc_client.h"
#include "ui/widgets/page_states.h"

namespace zentara::ui {
namespace {

using json = nlohmann::json;

class ExplorerFetch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(client_.connect("127.0.0.1", sim_.port(), "u", "p", false));
        sim_.control("/control/mine", {{"blocks", 12}});
    }
    std::string hashAt(int height) { return client_.call("getblockhash", json::array({height})).get<std::string>(); }

    test::NodeSim sim_;
    rpc::RPCClient client_;
};

TEST_F(ExplorerFetch, BlocksAndHashesComeOnlyFromAnswersOfTheRightShape) {
    const std::optional<ExplorerBlockCache::Block> row = FetchRecentBlock(client_, 7);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->height, 7);
    EXPECT_EQ(row->hash, hashAt(7));
    EXPECT_FALSE(FetchRecentBlock(client_, 500));
    EXPECT_EQ(FetchBlockHashAt(client_, 9), hashAt(9));
    EXPECT_EQ(FetchBlockHashAt(client_, 500), "");

    const ExplorerBlockDetailReply detail = FetchExplorerBlockDetail(client_, 5);
    ASSERT_TRUE(detail.detail);
    EXPECT_EQ(detail.detail->hash, hashAt(5));
    EXPECT_TRUE(detail.error.empty());
    EXPECT_FALSE(FetchExplorerBlockDetail(client_, 500).detail);

    // A hash answered by something that is no text: neither row nor detail, and no throw.
    sim_.fault({{"method", "getblockhash"}, {"result", 42}});
    EXPECT_FALSE(FetchRecentBlock(client_, 7));
    EXPECT_EQ(FetchBlockHashAt(client_, 7), "");
    const ExplorerBlockDetailReply wrong = FetchExplorerBlockDetail(client_, 7);
    EXPECT_FALSE(wrong.detail);
    EXPECT_EQ(wrong.error, "Invalid response from daemon");
}

TEST_F(ExplorerFetch, TheMempoolSummaryTakesOnlyIntegers) {
    struct Case {
        json answer;
        int size;
        int64_t bytes;
    };
    for (const Case& c : {Case{json{{"size", 3}, {"bytes", 4096}}, 3, 4096}, Case{json{{"size", "3"}, {"bytes", 1.5}}, 0, 0},
                          Case{json::array({3, 4096}), 0, 0}, Case{json(nullptr), 0, 0}}) {
        sim_.control("/control/reset");
        ASSERT_TRUE(client_.connect("127.0.0.1", sim_.port(), "u", "p", false));
        sim_.fault({{"method", "getmempoolinfo"}, {"result", c.answer}});
        const ExplorerMempoolSummary summary = FetchMempoolSummary(client_);
        EXPECT_EQ(summary.size, c.size) << c.answer;
        EXPECT_EQ(summary.bytes, c.bytes) << c.answer;
    }
    sim_.fault({{"method", "getmempoolinfo"}, {"error", {{"code", -1}, {"message", "busy"}}}});
    EXPECT_EQ(FetchMempoolSummary(client_).size, 0);
}

TEST(ExplorerApply, EachAnswerLandsInThePageStateOnlyWhereItBelongs) {
    PageStates states;
    ScopedPageStates bind(states);
    ExplorerPageState& page = ExplorerState();

    // A block that did not come waits before it is asked again; one that came is cached.
    page.pendingHeights = {4, 5};
    ApplyRecentBlock(page, 4, std::nullopt, 100.0);
    EXPECT_FALSE(page.pendingHeights.contains(4));
    EXPECT_FALSE(page.retry.due(4, 100.1));
    ExplorerBlockCache::Block block;
    block.height = 5;
    block.hash = std::string(64, 'a');
    ApplyRecentBlock(page, 5, block, 100.0);
    EXPECT_EQ(page.cache.getRange(5, 5).size(), 1u);

    // A detail that arrives after the dialog was dismissed is dropped.
    ExplorerBlockDetailReply reply;
    reply.detail = ExplorerBlockDetail{};
    reply.detail->height = 5;
    page.detailLoading = false;
    ApplyBlockDetail(page, reply);
    EXPECT_FALSE(page.detailOpen);
    page.detailLoading = true;
    ApplyBlockDetail(page, reply);
    EXPECT_TRUE(page.detailOpen);
    page.detailLoading = true;
    ApplyBlockDetail(page, ExplorerBlockDetailReply{std::nullopt, "node said no"});
    EXPECT_FALSE(page.detailOpen);
    EXPECT_EQ(page.search.status, "node said no");

    // The hash search: a block moves the list, a mined transaction opens its block with its row
    // expanded, a waiting one shows below the search, nothing found says so.
    struct Case {
        const char* what;
        ExplorerHashLookup lookup;
        int targetHeight;
        bool detailOpen;
        int expandedRow;
        bool mempool;
        const char* status;
    };
    ExplorerBlockDetail owner;
    owner.height = 9;
    owner.txids = {"t0", "t1", "t2"};
    const json tx = {{"txid", "t2"}};
    const std::vector<Case> cases{
        {"a block", {json{{"height", 11}}, nullptr, true, false, std::nullopt}, 11, false, -1, false, ""},
        {"a mined transaction", {nullptr, tx, false, true, owner}, 9, true, 2, false, ""},
        {"a waiting transaction", {nullptr, tx, false, true, std::nullopt}, -1, false, -1, true, ""},
        {"nothing", {}, -1, false, -1, false, "explorer_hash_not_found"},
    };
    for (const Case& c : cases) {
        PageStates fresh;
        ScopedPageStates bindFresh(fresh);
        ExplorerPageState& searched = ExplorerState();
        searched.searchBusy = true;
        ApplyHashLookup(searched, c.lookup, "t2");
        EXPECT_FALSE(searched.searchBusy) << c.what;
        EXPECT_EQ(searched.search.targetHeight, c.targetHeight) << c.what;
        EXPECT_EQ(searched.detailOpen, c.detailOpen) << c.what;
        EXPECT_EQ(searched.expandedRow, c.expandedRow) << c.what;
        EXPECT_EQ(searched.mempoolTx == tx, c.mempool) << c.what;
        EXPECT_EQ(searched.search.status, c.status) << c.what;
    }
}

}  // namespace
}  // namespace zentara::ui
