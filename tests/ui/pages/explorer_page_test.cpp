// The explorer page drawn headless over the node simulator: which blocks it asks for, how it
// retries and reconciles, and what the detail dialog and the hash search make of the answers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "i18n/i18n.h"
#include "rpc/node_sim.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_worker.h"
#include "support/test_env.h"
#include "ui/pages/explorer_page.h"
#include "ui/pages/explorer_requests.h"
#include "ui/widgets/imgui_headless.h"
#include "ui/widgets/page_states.h"

namespace zentara::ui {
namespace {

using json = nlohmann::json;

// Gives the page what it needs from the app: the wallet state and the client and worker for its
// requests. client_ is declared last and so destroyed first, which is why the worker has to be
// stopped while both still exist, as TearDown does.
class SimHost : public ExplorerPageHost {
public:
    const WalletState& state() const override { return state_; }
    services::NodeRequests explorerNode() override { return {&client_, &worker_}; }

    WalletState state_;
    rpc::RPCWorker worker_;
    rpc::RPCClient client_;
};

// Runs the real page against a simulated node. The page state lives in states_ and is reached
// through ExplorerState() while bindStates_ is in place. A test usually mines, lets frames run,
// then reads that state or the simulator's call log.
class ExplorerPageTest : public ::testing::Test {
protected:
    PageStates states_;
    ScopedPageStates bindStates_{states_};
    void SetUp() override {
        ExplorerState().cache.clear();
        // Page time comes from clock_, so retry pauses pass by counting frames or adding to it,
        // without real waiting. The lambda captures the fixture, which owns the state that holds
        // it.
        ExplorerState().clock = [this] { return clock_; };
        ASSERT_TRUE(host_.client_.connect("127.0.0.1", sim_.port(), "u", "p", false));
        host_.worker_.start();
    }
    void TearDown() override {
        host_.worker_.stop();
    }

    // Mines the difference alone: with the tip at 10, mineTo(50) mines 40 blocks. A height at or
    // below the tip mines nothing, but the state is still synchronised.
    void mineTo(int height) {
        const int tip = sim_.state().value("tip", 0);
        if (height > tip) sim_.control("/control/mine", {{"blocks", height - tip}});
        syncChain();
    }
    // The page learns of the chain through WalletState, and nothing else here updates it. Call
    // this after any direct /control request that changes the chain, or the page goes on seeing
    // the old tip.
    void syncChain() {
        host_.state_.blocks = host_.client_.call("getblockcount").get<int>();
        host_.state_.bestBlockHash = host_.client_.call("getbestblockhash").get<std::string>();
        host_.state_.connected = true;
    }

    // One frame of the page in a window that leaves the list its ten-row minimum, then the
    // worker's answers, as App::update would run them.
    void frame() {
        imgui_.inWindow(ImVec2(1200, 400), [this] { RenderExplorerTab(host_); });
        // Page time advances by a sixtieth of a second, however long the answers take. The limit
        // below uses real time, so an answer that does not come cannot hang the test.
        clock_ += 1.0 / 60;
        const auto until = std::chrono::steady_clock::now() + test::kMustComeWithin;
        while (busy() && std::chrono::steady_clock::now() < until) {
            host_.worker_.drainMainThreadCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Runs callbacks that were queued without setting any of the flags in busy(), or that
        // arrived as the loop ended.
        host_.worker_.drainMainThreadCallbacks();
    }
    // True while a request is still marked as running in the page state. A new kind of request
    // needs its flag here, or frame() may return before its answer is applied.
    static bool busy() {
        const ExplorerPageState& page = ExplorerState();
        return !page.pendingHeights.empty() || page.mempoolLoading || page.validating || page.detailLoading ||
               page.searchBusy || page.txLoading;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    // Reads the simulator's log and counts getblockhash calls as requests for a height. A test's
    // own getblockhash call through client_ would be counted too.
    std::vector<int> askedHeights() {
        std::vector<int> heights;
        for (const json& call : sim_.calls()) {
            if (call.value("method", "") == "getblockhash") heights.push_back(call["params"][0].get<int>());
        }
        return heights;
    }

    static test::NodeSim::Options shortChain() {
        test::NodeSim::Options options;
        options.extraArgs = {"-simblocks=10"};
        return options;
    }

    // sim_ comes before host_, so the node outlives the client that is connected to it.
    test::NodeSim sim_{shortChain()};
    SimHost host_;
    test::HeadlessImGui imgui_{ImVec2(1200, 400)};
    double clock_ = 1000;
};

TEST_F(ExplorerPageTest, APageIsAskedOnceThenTheNextIsPrefetchedAndRevisitsAreFree) {
    mineTo(1000);
    // Starts the call log afresh, so that the counts below cover the page's own requests.
    sim_.reset();
    frame();
    std::vector<int> asked = askedHeights();
    // Sorted because the test makes no claim about the order in which heights are asked.
    std::sort(asked.begin(), asked.end());
    std::vector<int> firstPage;
    for (int h = 991; h <= 1000; ++h) firstPage.push_back(h);
    EXPECT_EQ(asked, firstPage);
    EXPECT_EQ(ExplorerState().lastPageIndex, 99);
    frame();  // the page is complete: page 1 is prefetched
    // Ten heights of page 0 and ten of page 1. The three frames that follow must add nothing.
    EXPECT_EQ(askedHeights().size(), 20u);
    EXPECT_TRUE(ExplorerState().cache.getRange(981, 990).size() == 10);
    frames(3);
    // Page 1 comes from the cache, and showing it prefetches page 2, which makes 30. Going back to
    // page 0 finds its own blocks and those of page 1 stored.
    ExplorerState().search.pageIndex = 1;
    frames(2);
    ExplorerState().search.pageIndex = 0;
    frames(2);
    // Page 1 needed nothing; only page 2 was prefetched from it.
    EXPECT_EQ(askedHeights().size(), 30u);
    EXPECT_GT(ExplorerState().mempoolSize + 1, 0);
    EXPECT_FALSE(ExplorerState().mempoolLoading);

    ExplorerState().search.targetHeight = 500;
    frame();
    // Heights 500 to 1 in tens make 50 pages, so the last index is 49.
    EXPECT_EQ(ExplorerState().lastPageIndex, 49);
    EXPECT_TRUE(ExplorerState().cache.getRange(491, 500).size() == 10);
}

TEST_F(ExplorerPageTest, AFailingNodeIsAskedAgainAfterAGrowingPause) {
    mineTo(50);
    sim_.reset();
    // getblock fails while getblockhash still answers, so each try leaves its height in the log.
    sim_.fault({{"method", "getblock"}, {"error", {{"code", -5}, {"message", "Block not found"}}}});
    frames(300);  // five seconds at 60 frames a second
    std::map<int, int> perHeight;
    for (int h : askedHeights()) ++perHeight[h];
    // With no requests at all, the loop below would pass without checking anything.
    ASSERT_FALSE(perHeight.empty());
    // Without a growing pause a height could be asked up to 300 times in these frames.
    for (const auto& [height, count] : perHeight) EXPECT_LE(count, 4) << height;
    EXPECT_EQ(ExplorerState().cache.count(), 0);
}

TEST_F(ExplorerPageTest, WrongTypedAnswersStoreNothing) {
    mineTo(30);
    sim_.reset();
    // The height is a string and the hash a number, the wrong way round. Ten faulty answers match
    // the ten blocks of the first page, and the real ones follow.
    sim_.fault({{"method", "getblock"}, {"result", {{"height", "30"}, {"hash", 7}}}, {"times", 10}});
    frames(2);
    EXPECT_EQ(ExplorerState().cache.count(), 0);
    clock_ += 120;  // past every pause: the node answers properly now
    frames(2);
    EXPECT_EQ(ExplorerState().cache.getRange(21, 30).size(), 10u);
}

TEST_F(ExplorerPageTest, AReorganisationReplacingTheStoredTipEmptiesTheCache) {
    mineTo(40);
    frames(3);
    // Must be a fatal check: at(40) below throws if the block is not stored.
    ASSERT_EQ(ExplorerState().cache.getRange(31, 40).size(), 10u);
    const std::string oldHash = ExplorerState().cache.getRange(40, 40).at(40).hash;
    // Blocks from 35 up are replaced and one more is mined, so the tip is 41 and the stored block
    // 40 is no longer on the chain.
    sim_.control("/control/reorg", {{"from", 35}});
    sim_.control("/control/mine", {{"blocks", 1}});
    syncChain();
    frames(3);
    const auto refilled = ExplorerState().cache.getRange(32, 41);
    ASSERT_EQ(refilled.size(), 10u);
    EXPECT_NE(refilled.at(40).hash, oldHash);
    // A new hash is not enough: it has to be the one the node now gives for height 40.
    EXPECT_EQ(refilled.at(40).hash, host_.client_.call("getblockhash", json::array({40})).get<std::string>());
}

TEST_F(ExplorerPageTest, BlockDetailChecksItsAnswer) {
    mineTo(20);
    // The block's own coinbase transaction joins the 249 extra ones, hence 250 ids below.
    sim_.control("/control/mine", {{"blocks", 1}, {"extra_txs", 249}});
    syncChain();
    const int full = host_.state_.blocks;
    fetchBlockDetail(host_, full);
    frame();
    ASSERT_TRUE(ExplorerState().detailOpen);
    EXPECT_EQ(ExplorerState().detail.txids.size(), 250u);
    EXPECT_EQ(ExplorerState().detail.height, full);
    frame();  // draws 100 rows and the "showing first" line

    // The answer is a number where an object is expected. The fault lasts for one answer, so later
    // requests get real ones.
    sim_.fault({{"method", "getblock"}, {"result", 42}, {"times", 1}});
    fetchBlockDetail(host_, 20);
    frame();
    // The dialog was open with the earlier block, so a bad answer must also close it.
    EXPECT_FALSE(ExplorerState().detailOpen);
    // The status is passed through translate before comparing, so the check is on the text a user
    // reads.
    EXPECT_EQ(std::string(I18n::instance().translate(ExplorerState().search.status.c_str())),
              "Invalid response from daemon");
}

TEST_F(ExplorerPageTest, HashSearchFindsBlocksTransactionsOrNothing) {
    mineTo(20);
    // A well-formed hash that matches nothing.
    navigateToHash(host_, std::string(64, 'e'));
    frame();
    EXPECT_EQ(std::string(I18n::instance().translate(ExplorerState().search.status.c_str())),
              "No block or transaction found for this hash");

    const std::string hash = host_.client_.call("getblockhash", json::array({12})).get<std::string>();
    navigateToHash(host_, hash);
    frame();
    EXPECT_EQ(ExplorerState().search.targetHeight, 12);
    // A block's hash moves the list to its height and leaves the dialog closed.
    EXPECT_FALSE(ExplorerState().detailOpen);

    // A mined transaction opens its block's detail with its row expanded.
    const std::string address = host_.client_.call("getnewaddress").get<std::string>();
    sim_.control("/control/fund", {{"address", address}, {"amount", 2.0}, {"confirmations", 1}});
    // Funding with one confirmation puts the transaction in a block, so the tip has to be read
    // again.
    syncChain();
    std::string txid;
    // The loop overwrites txid, so the last transaction listed is the one used.
    for (const json& tx : host_.client_.call("listtransactions", json::array({"*", 10}))) txid = tx.value("txid", "");
    ASSERT_FALSE(txid.empty());
    navigateToHash(host_, txid);
    frame();
    ASSERT_TRUE(ExplorerState().detailOpen);
    // Checked before the cast below, which would turn a row of -1 into a huge index.
    ASSERT_GE(ExplorerState().expandedRow, 0);
    EXPECT_EQ(ExplorerState().detail.txids[static_cast<std::size_t>(ExplorerState().expandedRow)], txid);
    EXPECT_TRUE(ExplorerState().txDetail.contains("size"));
    frame();  // the dialog draws the expanded row's outputs

    // One waiting in the mempool shows under the search row.
    sim_.control("/control/fund", {{"address", address}, {"amount", 1.0}, {"confirmations", 0}});
    std::string pending;
    for (const json& tx : host_.client_.call("listtransactions", json::array({"*", 10}))) {
        // A missing count is read as 1, so an entry passes as waiting only if it states 0.
        if (tx.value("confirmations", 1) == 0) pending = tx.value("txid", "");
    }
    ASSERT_FALSE(pending.empty());
    // Closed by hand, since the previous search left it open and the check below is about this
    // search.
    ExplorerState().detailOpen = false;
    navigateToHash(host_, pending);
    frame();
    EXPECT_FALSE(ExplorerState().detailOpen);
    EXPECT_EQ(ExplorerState().mempoolTx.value("txid", ""), pending);
}

}  // namespace
}  // namespace zentara::ui
