#include "util/pool_stats_readers.h"

#include <gtest/gtest.h>

#include <string>

namespace zentara::util {
namespace {

struct ReadCase {
    const char* what;
    uint32_t layout;
    std::string answer;
    std::string poolId;
    bool rateFound;
    double rate;
    bool feeFound;
    double fee;
};

TEST(PoolStatsReaders, BothLayoutsAndTheirFaults) {
    const ReadCase cases[] = {
        {"coin member", 0, R"({"pools":{"zentara":{"hashrate":1500,"poolFee":1.5}}})", "", true, 1500, true, 1.5},
        {"string rate, first numeric member", 0, R"({"pools":{"aaa":{"hashrate":7},"zentara":{"hashrate":"9"}}})", "",
         true, 7, false, 0},
        {"pools an array in layout 0", 0, R"({"pools":[]})", "", false, 0, false, 0},
        {"trailing second object", 0, R"({"pools":{"zentara":{"hashrate":1}}} {})", "", false, 0, false, 0},
        {"negative rate as read", 0, R"({"pools":{"zentara":{"hashrate":-4.5}}})", "", true, -4.5, false, 0},
        {"booleans are not numbers", 0, R"({"pools":{"zentara":{"hashrate":true,"poolFee":null}}})", "", false, 0,
         false, 0},
        {"root not an object", 0, "[1]", "", false, 0, false, 0},
        {"first array pool", 1, R"({"pools":[{"id":"x","poolStats":{"poolHashrate":10},"poolFeePercent":2}]})", "",
         true, 10, true, 2},
        {"named array pool", 1,
         R"({"pools":[7,{"id":"a","poolStats":{"poolHashrate":1}},)"
         R"({"id":"b","poolStats":{"poolHashrate":2},"poolFeePercent":3}]})",
         "b", true, 2, true, 3},
        {"unknown id", 1, R"({"pools":[{"id":"x","poolStats":{"poolHashrate":10},"poolFeePercent":2}]})", "y", false, 0,
         false, 0},
        {"id not a string", 1, R"({"pools":[{"id":5,"poolStats":{"poolHashrate":10}}]})", "5", false, 0, false, 0},
        {"poolStats not an object", 1, R"({"pools":[{"poolStats":[10],"poolFeePercent":1}]})", "", false, 0, true, 1},
        {"not JSON", 1, "<html>", "", false, 0, false, 0},
    };
    for (const auto& c : cases) {
        bool found = true;
        EXPECT_EQ(parsePoolHashrate(c.layout, c.answer, c.poolId, found), c.rate) << c.what;
        EXPECT_EQ(found, c.rateFound) << c.what;
        found = true;
        EXPECT_EQ(parsePoolFee(c.layout, c.answer, c.poolId, found), c.fee) << c.what;
        EXPECT_EQ(found, c.feeFound) << c.what;
    }
}

}  // namespace
}  // namespace zentara::util
