/*
 * Checks the built-in checkpoint rows and the parser that reads rows from text. The lookup tests
 * go through closest_checkpoint and chain_checkpoints, which pick the rows by chain name. The
 * parser test hands parse_rows a text of its own and looks only at what comes back, so it does not
 * depend on the built-in rows.
 */
#include "lightlib/lightclient/checkpoints/checkpoints.h"

#include <gtest/gtest.h>

namespace checkpoints {
namespace {

TEST(Checkpoints, ClosestRowAtOrBelowAHeight) {
    struct Case {
        const char* chain;
        std::uint64_t height;
        std::optional<std::uint64_t> row;
    };
    // On main, 9999 lies below the first row and finds nothing, 10001 falls back to 10000, and
    // 90000000 stays on the last row, 3100000. Names match by case, so "Main" finds nothing.
    const Case cases[] = {
        {"main", 9999, std::nullopt},  {"main", 10000, 10000},     {"main", 10001, 10000},
        {"main", 19999, 10000},        {"main", 20000, 20000},     {"main", 3092999, 20000},
        {"main", 3093000, 3093000},    {"main", 3099999, 3093000}, {"main", 3100000, 3100000},
        {"main", 90000000, 3100000},   {"test", 129999, std::nullopt}, {"test", 140000, 130000},
        {"test", 152000, 152000},      {"regtest", 3100000, std::nullopt}, {"Main", 20000, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto row = closest_checkpoint(c.chain, c.height);
        // A mismatch here ends the test, so *c.row below is read only when it holds a height.
        ASSERT_EQ(row.has_value(), c.row.has_value()) << c.chain << " " << c.height;
        if (row) {
            EXPECT_EQ(row->height, *c.row) << c.chain << " " << c.height;
        }
    }
}

TEST(Checkpoints, CarriedRowsHoldTheKnownHashesAndNoTree) {
    const auto row = closest_checkpoint("main", 10000);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->block_hash, "0000f32ac2bd4581ef4b651f72b27d92dfca04d4dc721c505214f113e209b10e");
    EXPECT_EQ(closest_checkpoint("main", 3100000)->block_hash,
              "0000005a501d4322cdb6d67504586362ab7902d116f5ad226b6bfd3d8df23d61");
    EXPECT_EQ(closest_checkpoint("test", 152000)->block_hash,
              "00000000d7c0f7d63b7e628cfcb9fdd45c9d2a244326532c61dfff7fb0d4af45");
    EXPECT_EQ(chain_checkpoints("main").size(), 4u);
    EXPECT_EQ(chain_checkpoints("test").size(), 2u);
    for (const auto& r : chain_checkpoints("main")) EXPECT_TRUE(r.tree.empty());
}

TEST(Checkpoints, RowsReadInTheScannersLineFormAndSkipOtherLines) {
    // Of the five lines only 30000 and 60000 give rows: the first is a heading, 40000 has no full
    // hash, and the tree of 50000 is a single hex digit, half a byte. The last line passes despite
    // its indent, missing spaces, empty tree and CRLF ending.
    const std::string text =
        "Sapling tree at height\n"
        "(30000, \"00000000000000000000000000000000000000000000000000000000000000ab\", \"01ff00\"),\n"
        "(40000, \"short\", \"\"),\n"
        "(50000, \"00000000000000000000000000000000000000000000000000000000000000cd\", \"0\"),\n"
        "  (60000,\"00000000000000000000000000000000000000000000000000000000000000ef\",\"\"),\r\n";
    const auto rows = parse_rows(text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].height, 30000u);
    EXPECT_EQ(rows[0].tree, "01ff00");
    EXPECT_EQ(rows[1].height, 60000u);
}

}  // namespace
}  // namespace checkpoints
