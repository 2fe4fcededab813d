#include "sapling/groth16/parameters.h"

#include <gtest/gtest.h>

#include "sapling/groth16_hash_circuit.h"
#include "sapling/groth16/setup.h"

namespace sapling::groth16 {
namespace {

const Parameters& sampleParameters() {
    static const Parameters params = [] {
        r1cs::ConstraintSystem shape(false);
        testing::synthesizeHashCircuit(shape, std::nullopt);
        return *generateParameters(shape);
    }();
    return params;
}

// Offset of the first point of the H vector: the verifying key, then H's count.
std::size_t firstHPoint(const Parameters& p) { return 3 * 96 + 3 * 192 + 4 + 96 * p.vk.ic.size() + 4; }

TEST(ParametersTest, RoundTripWithAndWithoutChecks) {
    const Parameters& params = sampleParameters();
    auto bytes = params.toBytes();
    auto checked = Parameters::fromBytes(bytes, true);
    auto unchecked = Parameters::fromBytes(bytes, false);
    ASSERT_TRUE(checked.has_value());
    ASSERT_TRUE(unchecked.has_value());
    EXPECT_EQ(*checked, params);
    EXPECT_EQ(*unchecked, params);
    // A trailer after the parameters (the published files carry a transcript) is ignored.
    bytes.push_back(0x42);
    EXPECT_TRUE(Parameters::fromBytes(bytes, true).has_value());
    auto vk = readVerifyingKey(bytes);
    ASSERT_TRUE(vk.has_value());
    EXPECT_EQ(*vk, params.vk);
}

TEST(ParametersTest, RefusesTruncatedFilesAndBadPoints) {
    const Parameters& params = sampleParameters();
    const auto bytes = params.toBytes();
    EXPECT_FALSE(Parameters::fromBytes(std::span(bytes).first(bytes.size() - 1), false).has_value());
    EXPECT_FALSE(Parameters::fromBytes(std::span(bytes).first(100), false).has_value());

    // An H point replaced by one off the curve: only the checked reader notices.
    auto offCurve = bytes;
    offCurve[firstHPoint(params) + 95] ^= 1;
    EXPECT_FALSE(Parameters::fromBytes(offCurve, true).has_value());
    EXPECT_TRUE(Parameters::fromBytes(offCurve, false).has_value());

    // A point of order 3, on the curve but outside the subgroup: (0, 2).
    auto outside = bytes;
    std::fill(outside.begin() + static_cast<std::ptrdiff_t>(firstHPoint(params)),
              outside.begin() + static_cast<std::ptrdiff_t>(firstHPoint(params) + 96), 0);
    outside[firstHPoint(params) + 95] = 2;
    EXPECT_FALSE(Parameters::fromBytes(outside, true).has_value());
    EXPECT_TRUE(Parameters::fromBytes(outside, false).has_value());

    // The point at infinity is refused by both readers.
    auto infinity = bytes;
    std::fill(infinity.begin() + static_cast<std::ptrdiff_t>(firstHPoint(params)),
              infinity.begin() + static_cast<std::ptrdiff_t>(firstHPoint(params) + 96), 0);
    infinity[firstHPoint(params)] = 0x40;
    EXPECT_FALSE(Parameters::fromBytes(infinity, false).has_value());

    // The verifying key is always checked.
    auto badKey = bytes;
    badKey[95] ^= 1;
    EXPECT_FALSE(Parameters::fromBytes(badKey, false).has_value());
}

}  // namespace
}  // namespace sapling::groth16
