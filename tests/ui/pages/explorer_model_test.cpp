#include <gtest/gtest.h>

#include "ui/pages/explorer_model.h"

namespace zentara::ui {
namespace {

using json = nlohmann::json;

TEST(ExplorerModel, BlockSizes) {
    EXPECT_EQ(FormatBlockSize(1023), "1023 B");
    EXPECT_EQ(FormatBlockSize(1024), "1.00 KB");
    EXPECT_EQ(FormatBlockSize(1048576), "1.00 MB");
}

TEST(ExplorerModel, PagesOfHeights) {
    ExplorerPage page = ComputeExplorerPage(1000, -1, 0, 10);
    EXPECT_EQ(page.heights.front(), 1000);
    EXPECT_EQ(page.heights.back(), 991);
    EXPECT_EQ(page.prefetchHeights.front(), 990);
    EXPECT_EQ(page.lastPage, 99);
    page = ComputeExplorerPage(1000, 500, 0, 10);
    EXPECT_EQ(page.heights.front(), 500);
    EXPECT_EQ(page.heights.back(), 491);
    EXPECT_EQ(page.lastPage, 49);
    page = ComputeExplorerPage(1000, 2000, 0, 10);
    EXPECT_EQ(page.top, 1000);
    EXPECT_EQ(page.lastPage, 99);
    page = ComputeExplorerPage(95, -1, 50, 10);
    EXPECT_EQ(page.pageIndex, 9);
    EXPECT_EQ(page.heights, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_TRUE(page.prefetchHeights.empty());
    page = ComputeExplorerPage(0, -1, 0, 10);
    EXPECT_TRUE(page.heights.empty());
    EXPECT_EQ(page.lastPage, 0);
    EXPECT_EQ(ExplorerRowsPerPage(102, 10), 11);
    EXPECT_EQ(ExplorerRowsPerPage(7, 1), 7);
    EXPECT_EQ(ExplorerRowsPerPage(0, 10), 1);
}

TEST(ExplorerModel, AFailedHeightWaitsLongerEachTime) {
    ExplorerRetrySchedule retry;
    int asks = 0;
    for (double now = 0; now < 5.0; now += 1.0 / 60) {
        if (!retry.due(7, now)) continue;
        ++asks;
        retry.failed(7, now);
    }
    EXPECT_LE(asks, 4);
    EXPECT_GE(asks, 3);
    retry.succeeded(7);
    EXPECT_TRUE(retry.due(7, 5.0));
}

TEST(ExplorerModel, AnswersMustBeTheBlockAsked) {
    const json good = {{"height", 5}, {"hash", "ab"}, {"time", 100}, {"size", 2000}, {"difficulty", 1.5},
                       {"tx", {"t1", "t2"}}};
    const auto row = ParseRecentBlock(good, 5, "ab");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->tx_count, 2);
    EXPECT_EQ(row->size, 2000);
    EXPECT_TRUE(ParseRecentBlock(json{{"height", 5}, {"hash", "ab"}}, 5, "ab"));  // no tx: 0 transactions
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
    EXPECT_FALSE(ParseBlockDetail(json{{"height", 5}, {"hash", "ab"}, {"bits", 7}}, 5));
    json many = {{"height", 5}, {"hash", "ab"}, {"nextblockhash", "cd"}, {"tx", json::array()}};
    for (int i = 0; i < 250; ++i) many["tx"].push_back("t" + std::to_string(i));
    const auto detail = ParseBlockDetail(many, 5);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->txids.size(), 250u);
    EXPECT_EQ(detail->nextHash, "cd");
}

TEST(ExplorerModel, TransactionOutputs) {
    const json tx = {{"size", 300},
                     {"vout", {{{"n", 0}, {"value", 1.5}, {"scriptPubKey", {{"addresses", {"t1abc"}}}}},
                               {{"n", 1}, {"value", 0.1}},
                               {{"n", 2}, {"value", 0.2}, {"scriptPubKey", {{"addresses", json::array()}}}}}}};
    const auto outputs = ParseTxOutputs(tx);
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].addresses, std::vector<std::string>{"t1abc"});
    EXPECT_TRUE(outputs[1].addresses.empty());
    EXPECT_TRUE(ParseTxOutputs(42).empty());
}

TEST(ExplorerModel, TimeAgo) {
    EXPECT_STREQ(ExplorerTimeAgo(100, 200).key, "grpa_sec_ago");
    EXPECT_EQ(ExplorerTimeAgo(100, 200).amount, 0);
    EXPECT_STREQ(ExplorerTimeAgo(60, 0).key, "grpa_min_ago");
    EXPECT_EQ(ExplorerTimeAgo(60, 0).amount, 1);
    EXPECT_STREQ(ExplorerTimeAgo(86400, 0).key, "grpa_days_ago");
    EXPECT_STREQ(ExplorerTimeAgo(7200, 0).key, "grpa_hr_ago");
}

TEST(ExplorerModel, SearchQueries) {
    EXPECT_EQ(TrimExplorerQuery(" 123 "), "123");
    EXPECT_EQ(ClassifyExplorerQuery(TrimExplorerQuery("   ")), ExplorerQueryKind::Empty);
    EXPECT_EQ(ClassifyExplorerQuery(std::string(64, 'A')), ExplorerQueryKind::Hash);
    EXPECT_EQ(ClassifyExplorerQuery(std::string(63, 'a')), ExplorerQueryKind::Text);
    EXPECT_EQ(ClassifyExplorerQuery("0x" + std::string(62, 'a')), ExplorerQueryKind::Text);

    ExplorerSearch search;
    search.editTime = 10.0;
    EXPECT_FALSE(ExplorerAutoCommitDue(search, "123", 10.3));
    EXPECT_TRUE(ExplorerAutoCommitDue(search, "123", 10.36));
    EXPECT_EQ(CommitExplorerQuery(search, "123", 100, true), ExplorerCommit::Height);
    EXPECT_EQ(search.targetHeight, 100);
    EXPECT_FALSE(ExplorerAutoCommitDue(search, "123", 20));
    CommitExplorerQuery(search, "0", 100, true);
    EXPECT_EQ(search.targetHeight, 1);
    EXPECT_EQ(CommitExplorerQuery(search, "99999999999", 100, true), ExplorerCommit::Nothing);
    EXPECT_EQ(search.targetHeight, 1);
    search.editTime = 0;
    EXPECT_FALSE(ExplorerAutoCommitDue(search, "abc", 5));
    EXPECT_EQ(CommitExplorerQuery(search, std::string(63, 'a'), 100, true), ExplorerCommit::Invalid);
    EXPECT_EQ(search.status, "explorer_invalid_query");
    EXPECT_EQ(CommitExplorerQuery(search, std::string(64, 'a'), 100, false), ExplorerCommit::NotConnected);
    EXPECT_EQ(CommitExplorerQuery(search, std::string(64, 'a'), 100, true), ExplorerCommit::LookUpHash);
    EXPECT_TRUE(search.status.empty());
}

}  // namespace
}  // namespace zentara::ui
