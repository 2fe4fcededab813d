// The explorer's requests apart from its drawing: what each answer does to the page state.
#include "ui/pages/explorer_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/widgets/page_states.h"

namespace zentara::ui {
namespace {

using json = nlohmann::json;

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
    services::ExplorerBlockDetailReply reply;
    reply.detail = services::ExplorerBlockDetail{};
    reply.detail->height = 5;
    page.detailLoading = false;
    ApplyBlockDetail(page, reply);
    EXPECT_FALSE(page.detailOpen);
    page.detailLoading = true;
    ApplyBlockDetail(page, reply);
    EXPECT_TRUE(page.detailOpen);
    page.detailLoading = true;
    ApplyBlockDetail(page, services::ExplorerBlockDetailReply{std::nullopt, "node said no"});
    EXPECT_FALSE(page.detailOpen);
    EXPECT_EQ(page.search.status, "node said no");
    page.detailLoading = true;
    services::ExplorerBlockDetailReply invalid;
    invalid.invalidAnswer = true;
    ApplyBlockDetail(page, invalid);
    EXPECT_FALSE(page.detailOpen);
    EXPECT_EQ(page.search.status, "Invalid response from daemon");

    // The hash search: a block moves the list, a mined transaction opens its block with its row
    // expanded, a waiting one shows below the search, nothing found says so.
    struct Case {
        const char* what;
        services::ExplorerHashLookup lookup;
        int targetHeight;
        bool detailOpen;
        int expandedRow;
        bool mempool;
        const char* status;
    };
    services::ExplorerBlockDetail owner;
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
