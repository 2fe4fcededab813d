/*
 * Pins down how the static JSON readers of NetworkRefreshService turn one member of an object into
 * a typed optional. Each test parses a literal object and asks for members by key. A member that
 * is missing, of an unsuitable kind or out of range must come back as an empty optional, never as
 * an exception or a clamped number.
 */
#include <gtest/gtest.h>

#include "services/network_refresh_service.h"

namespace zentara::services {
namespace {

using Service = NetworkRefreshService;

TEST(JsonReaders, WholeNumbersFromNumbersAndBooleansWithinTheirType) {
    const json value = json::parse(R"({"int": 7, "frac": -7.9, "yes": true, "no": false, "text": "5",
        "huge": 1e300, "big": 3000000000, "max64": 9223372036854775807, "over64": 18446744073709551615,
        "null": null, "list": [1]})");
    EXPECT_EQ(Service::readOptionalInt(value, "int"), 7);
    // The fraction is cut toward zero, so -7.9 gives -7 and not -8.
    EXPECT_EQ(Service::readOptionalInt(value, "frac"), -7);
    EXPECT_EQ(Service::readOptionalInt(value, "yes"), 1);
    EXPECT_EQ(Service::readOptionalInt(value, "no"), 0);
    // 3000000000 is a valid whole number but lies above 2147483647, so the int reader refuses it,
    // while the 64-bit reader below accepts it.
    for (const char* key : {"text", "huge", "big", "null", "list", "missing"}) {
        EXPECT_FALSE(Service::readOptionalInt(value, key).has_value()) << key;
    }
    EXPECT_EQ(Service::readOptionalInt64(value, "big"), 3000000000LL);
    EXPECT_EQ(Service::readOptionalInt64(value, "max64"), INT64_MAX);
    EXPECT_FALSE(Service::readOptionalInt64(value, "over64").has_value());
    EXPECT_FALSE(Service::readOptionalInt64(value, "huge").has_value());
    // Looking up a key in something that is not an object also yields an empty optional.
    EXPECT_FALSE(Service::readOptionalInt(json::array({1}), "int").has_value());
}

TEST(JsonReaders, DoublesFlagsAndTexts) {
    const json value = json::parse(R"({"n": 2.5, "b": true, "s": "x", "i": 1})");
    EXPECT_EQ(Service::readOptionalDouble(value, "n"), 2.5);
    EXPECT_EQ(Service::readOptionalDouble(value, "b"), 1.0);
    EXPECT_FALSE(Service::readOptionalDouble(value, "s").has_value());
    EXPECT_EQ(Service::readOptionalBool(value, "b"), true);
    EXPECT_FALSE(Service::readOptionalBool(value, "i").has_value());
    EXPECT_EQ(Service::readOptionalString(value, "s"), "x");
    EXPECT_FALSE(Service::readOptionalString(value, "n").has_value());
}

TEST(JsonReaders, AmountsAreDecimalTextsOnly) {
    struct Case {
        json member;
        std::optional<double> expected;
    };
    // Leading blanks and a trailing unit are tolerated. Words for non-finite values, an
    // overflowing exponent and a real JSON number such as 0.25 are refused.
    const Case cases[] = {
        {"1.5", 1.5},       {"  0.25", 0.25},  {"3.00000000 ZNTA", 3.0}, {"-2", -2.0},
        {"", std::nullopt}, {"abc", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"-Infinity", std::nullopt}, {"1e999", std::nullopt}, {0.25, std::nullopt}, {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        const json value = {{"total", c.member}};
        EXPECT_EQ(Service::readOptionalAmount(value, "total"), c.expected) << c.member.dump();
    }
}

}  // namespace
}  // namespace zentara::services
