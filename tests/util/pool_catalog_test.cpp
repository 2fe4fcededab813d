#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "util/ascii.h"
#include "util/pool_catalog.h"
#include "util/service_defaults.h"

namespace zentara::util {
namespace {

const std::string kBuiltInUrl = "pool.zentara.org:3433";

TEST(PoolCatalog, TheBuiltInPoolIsTheDefaultPool) {
    ASSERT_EQ(knownPools().size(), 1u);
    const KnownPool& pool = knownPools().front();
    EXPECT_EQ(pool.id, "zentara");
    EXPECT_EQ(pool.name, defaults::kPoolHost);
    EXPECT_EQ(pool.url, defaults::kPoolUrl);
    EXPECT_EQ(pool.algorithm, "rx/pellin");
    EXPECT_EQ(pool.statsUrl, "https://pool.zentara.org/api/stats");
    EXPECT_EQ(pool.statsFormat, 0u);
    EXPECT_EQ(pool.feePercent, 1.0);
    EXPECT_TRUE(pool.builtIn);
    EXPECT_EQ(&knownPools(), &knownPools());
}

TEST(PoolCatalog, AddressesMatchByHostAndPortText) {
    struct Case {
        std::string address;
        bool matches;
    };
    const Case cases[] = {
        {"pool.zentara.org", true},
        {"POOL.ZENTARA.ORG:3433", true},
        {"stratum+tcp://w1@pool.zentara.org:3433/x", true},
        {"  pool.zentara.org:3433\t", true},
        {"pool.zentara.org:3434", false},
        {"pool.zentara.org:03433", false},
        {":3433", false},
        {"", false},
        {"   ", false},
        {"other.zentara.org:3433", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchPoolUrl(kBuiltInUrl, c.address), c.matches) << c.address;
        EXPECT_EQ(matchPoolUrl(c.address, kBuiltInUrl), c.matches) << c.address;
        EXPECT_EQ(findKnownPool(c.address) != nullptr, c.matches) << c.address;
    }
    EXPECT_FALSE(matchPoolUrl(":3433", ":3433"));
    EXPECT_EQ(poolAlgorithmFor("pool.zentara.org", "rx/0"), "rx/pellin");
    EXPECT_EQ(poolAlgorithmFor("", "rx/0"), "rx/0");
    EXPECT_EQ(poolAlgorithmFor("elsewhere.org:1", "rx/0"), "rx/0");
}

TEST(PoolCatalog, NormalisingKeepsHostAndPortOnly) {
    EXPECT_EQ(normalizePoolUrl(" stratum+ssl://user:pw@Host.Example:443/path?q#f "), "Host.Example:443");
    std::string host, port;
    splitPoolHostPort("Host.Example:443", host, port);
    EXPECT_EQ(host, "host.example");
    EXPECT_EQ(port, "443");
    splitPoolHostPort("Host.Example", host, port);
    EXPECT_EQ(host, "host.example");
    EXPECT_EQ(port, "");
    EXPECT_EQ(trimWhitespace(" \t\r\n"), "");
}

TEST(PoolCatalog, TheUsersPoolsFollowTheBuiltInOnesOnceEach) {
    EXPECT_EQ(poolsWithCustom(std::string(defaults::kPoolUrl), {}).size(), 1u);

    const auto pools = poolsWithCustom("mine.example:5555",
                                       {"  Other.Example:4444 ", "stratum+tcp://other.example:4444", "",
                                        "pool.zentara.org", "mine.example:5555"});
    ASSERT_EQ(pools.size(), 3u);
    EXPECT_TRUE(pools[0].builtIn);
    EXPECT_EQ(pools[1].id, "user:Other.Example:4444");
    EXPECT_EQ(pools[1].url, "Other.Example:4444");
    EXPECT_EQ(pools[1].name, "other.example");
    EXPECT_FALSE(pools[1].builtIn);
    EXPECT_EQ(pools[1].feePercent, -1.0);
    EXPECT_TRUE(pools[1].statsUrl.empty());
    EXPECT_EQ(pools[2].id, "user:mine.example:5555");
    EXPECT_EQ(findPoolInList(pools, "MINE.example"), &pools[2]);

    EXPECT_EQ(customPoolFromUrl(":1234").name, ":1234");
}

TEST(PoolCatalog, TheBalancedChoiceFavoursSmallPoolsAndDrawsTwoOutputs) {
    const std::vector<PoolStats> two = {{"A", 0, true, -1}, {"B", 3, true, -1}};
    struct Case {
        unsigned seed;
        std::string expected;
    };
    for (const Case& c : {Case{42, "A"}, Case{1, "B"}}) {
        std::mt19937 rng(c.seed);
        std::mt19937 reference(c.seed);
        EXPECT_EQ(pickBalancedPool(two, "", rng), c.expected) << c.seed;
        reference.discard(2);
        EXPECT_EQ(rng, reference) << c.seed;
    }

    std::mt19937 rng(7);
    const std::mt19937 untouched(7);
    EXPECT_EQ(pickBalancedPool({{"A", 5, false, -1}}, "cur", rng), "cur");
    EXPECT_EQ(pickBalancedPool({}, "", rng), "");
    EXPECT_EQ(pickBalancedPool({{"A", 5, false, -1}, {"B", 9, true, -1}}, "A", rng), "B");
    EXPECT_EQ(rng, untouched);
}

TEST(PoolCatalog, TheCurrentPoolCountsTwice) {
    // B current: weights 1 and 0.5, B wins when u > 2/3; not current: 1 and 0.25, when u > 0.8.
    const std::vector<PoolStats> two = {{"A", 0, true, -1}, {"B", 3, true, -1}};
    int currentWins = 0;
    int otherWins = 0;
    for (unsigned seed = 0; seed < 400; ++seed) {
        std::mt19937 a(seed);
        std::mt19937 b(seed);
        const bool current = pickBalancedPool(two, "B", a) == "B";
        const bool other = pickBalancedPool(two, "", b) == "B";
        EXPECT_TRUE(current || !other) << seed;
        currentWins += current;
        otherWins += other;
    }
    EXPECT_NEAR(currentWins / 400.0, 1.0 / 3.0, 0.08);
    EXPECT_NEAR(otherWins / 400.0, 0.2, 0.08);
    EXPECT_GT(currentWins, otherWins);
}

}  // namespace
}  // namespace zentara::util
