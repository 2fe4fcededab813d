/*
 * Tests the explorer page's calculations without a window or a node: size and age texts, which
 * heights make up a page, when a failed height may be asked again, and how typed text becomes a
 * search. Times are passed in as plain numbers, so nothing here waits.
 */
#include <gtest/gtest.h>

#include "ui/pages/explorer_model.h"

namespace zentara::ui {
namespace {

TEST(ExplorerModel, BlockSizes) {
    EXPECT_EQ(FormatBlockSize(1023), "1023 B");
    EXPECT_EQ(FormatBlockSize(1024), "1.00 KB");
    EXPECT_EQ(FormatBlockSize(1048576), "1.00 MB");
}

TEST(ExplorerModel, PagesOfHeights) {
    // The arguments are tip, target height (-1 for none), page index and rows per page. 1000
    // blocks in tens make pages 0 to 99, and prefetching starts right below the page, at 990.
    ExplorerPage page = ComputeExplorerPage(1000, -1, 0, 10);
    EXPECT_EQ(page.heights.front(), 1000);
    EXPECT_EQ(page.heights.back(), 991);
    EXPECT_EQ(page.prefetchHeights.front(), 990);
    EXPECT_EQ(page.lastPage, 99);
    // A target becomes the top of the list, so 500 heights remain and the last page is 49. A
    // target above the tip, as below, falls back to the tip.
    page = ComputeExplorerPage(1000, 500, 0, 10);
    EXPECT_EQ(page.heights.front(), 500);
    EXPECT_EQ(page.heights.back(), 491);
    EXPECT_EQ(page.lastPage, 49);
    page = ComputeExplorerPage(1000, 2000, 0, 10);
    EXPECT_EQ(page.top, 1000);
    EXPECT_EQ(page.lastPage, 99);
    // 95 heights need ten pages, so index 50 is cut to 9. That page begins at 95 - 90 = 5 and ends
    // at 1, with nothing below it to prefetch.
    page = ComputeExplorerPage(95, -1, 50, 10);
    EXPECT_EQ(page.pageIndex, 9);
    EXPECT_EQ(page.heights, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_TRUE(page.prefetchHeights.empty());
    page = ComputeExplorerPage(0, -1, 0, 10);
    EXPECT_TRUE(page.heights.empty());
    EXPECT_EQ(page.lastPage, 0);
    // A partly visible row counts: 102 / 10 gives 11. There is at least one row, even with no
    // height.
    EXPECT_EQ(ExplorerRowsPerPage(102, 10), 11);
    EXPECT_EQ(ExplorerRowsPerPage(7, 1), 7);
    EXPECT_EQ(ExplorerRowsPerPage(0, 10), 1);
}

TEST(ExplorerModel, AFailedHeightWaitsLongerEachTime) {
    ExplorerRetrySchedule retry;
    int asks = 0;
    // Polls once per frame for five seconds, about 300 times. Asking on each poll would far exceed
    // the limit of four.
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

TEST(ExplorerModel, TimeAgo) {
    // The first argument is the present and the second the block's time. A block dated 100 seconds
    // ahead shows as 0 seconds, not as a negative age.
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
    // The length is 64, but "x" is no hex digit.
    EXPECT_EQ(ClassifyExplorerQuery("0x" + std::string(62, 'a')), ExplorerQueryKind::Text);

    ExplorerSearch search;
    search.editTime = 10.0;
    // The text commits itself after a pause in typing that lies between 0.3 and 0.36 seconds.
    EXPECT_FALSE(ExplorerAutoCommitDue(search, "123", 10.3));
    EXPECT_TRUE(ExplorerAutoCommitDue(search, "123", 10.36));
    EXPECT_EQ(CommitExplorerQuery(search, "123", 100, true), ExplorerCommit::Height);
    EXPECT_EQ(search.targetHeight, 100);
    // Text that was already committed is not due again, however long it stays.
    EXPECT_FALSE(ExplorerAutoCommitDue(search, "123", 20));
    CommitExplorerQuery(search, "0", 100, true);
    EXPECT_EQ(search.targetHeight, 1);
    // The number does not fit a 32-bit int, so nothing happens and the earlier target stays.
    EXPECT_EQ(CommitExplorerQuery(search, "99999999999", 100, true), ExplorerCommit::Nothing);
    EXPECT_EQ(search.targetHeight, 1);
    search.editTime = 0;
    // Text that is neither a height nor a hash does not commit itself. An explicit commit reports
    // it as invalid.
    EXPECT_FALSE(ExplorerAutoCommitDue(search, "abc", 5));
    EXPECT_EQ(CommitExplorerQuery(search, std::string(63, 'a'), 100, true), ExplorerCommit::Invalid);
    EXPECT_EQ(search.status, "explorer_invalid_query");
    EXPECT_EQ(CommitExplorerQuery(search, std::string(64, 'a'), 100, false), ExplorerCommit::NotConnected);
    EXPECT_EQ(CommitExplorerQuery(search, std::string(64, 'a'), 100, true), ExplorerCommit::LookUpHash);
    // A commit that goes through clears the message left by the earlier one.
    EXPECT_TRUE(search.status.empty());
}

}  // namespace
}  // namespace zentara::ui
