/*
 * Checks the BLS12-381 base field Fq: decoding, inverses, square roots and ordering. Inputs are
 * hex strings or small integers grown by repeated squaring, so runs are repeatable. Results are
 * judged by field identities or by a second implementation of the same operation. One test
 * switches the process-wide flag detail::mulxAdxEnabled and has to put it back before it returns.
 */
#include "sapling/bls12_381/fq.h"

#include <gtest/gtest.h>

#include "sapling/test_hex.h"

namespace sapling::bls12_381 {
namespace {

using testing::fromHex;

const char* kModulusHex =
    "1a0111ea397fe69a4b1ba7b6434bacd764774b84f38512bf6730d2a0f6b0f6241eabfffeb153ffffb9feffffffffaaab";

// The span reads 48 bytes without checking the vector's size, so hex must spell at least that
// many: 96 digits.
std::optional<Fq> parse(std::string_view hex) {
    auto bytes = fromHex(hex);
    return Fq::fromBytes(std::span<const uint8_t, 48>(bytes.data(), 48));
}

TEST(FqTest, RefusesNonCanonicalEncodings) {
    EXPECT_FALSE(parse(kModulusHex).has_value());
    EXPECT_FALSE(parse(std::string(96, 'f')).has_value());
    auto minusOne = -Fq::one();
    auto bytes = minusOne.toBytes();
    auto again = Fq::fromBytes(bytes);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, minusOne);
    EXPECT_EQ(minusOne + Fq::one(), Fq::zero());
}

TEST(FqTest, InverseAndSquareRoot) {
    Fq a = Fq::fromUint(0x123456789abcdefULL) * Fq::fromUint(0xfedcba987654321ULL);
    EXPECT_EQ(a * *a.inverse(), Fq::one());
    EXPECT_FALSE(Fq::zero().inverse().has_value());
    // A nonzero square has two roots, a and -a, and sqrt may return either, so squares are
    // compared below instead of the root and a.
    auto root = a.square().sqrt();
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->square(), a.square());
    // -1 is not a square since q = 3 mod 4.
    EXPECT_FALSE((-Fq::one()).sqrt().has_value());
}

TEST(FqTest, LexicographicOrderSplitsAtHalfTheModulus) {
    EXPECT_FALSE(Fq::zero().lexicographicallyLargest());
    EXPECT_FALSE(Fq::one().lexicographicallyLargest());
    EXPECT_TRUE((-Fq::one()).lexicographicallyLargest());
    Fq a = Fq::fromUint(77);
    // For nonzero a, the residues of a and -a add up to q, so exactly one lies in the upper half:
    // here 77 and q - 77.
    EXPECT_NE(a.lexicographicallyLargest(), (-a).lexicographicallyLargest());
}

}  // namespace
}  // namespace sapling::bls12_381

#include "sapling/field/montgomery_x86.h"

namespace sapling::bls12_381 {
namespace {

TEST(FqTest, AssemblyAndPortableArithmeticAgree) {
    std::vector<Fq> values = {Fq::zero(), Fq::one(), -Fq::one(), -Fq::fromUint(2), *Fq::fromUint(2).inverse(),
                              *parse("0d0088f51cbff34d258dd3db21a5d66bb23ba5c279c2895fb39869507b587b120f55ffff58a9ffffdcff7fffffffd555")};
    Fq x = Fq::fromUint(0x9e3779b97f4a7c15ULL);
    for (int i = 0; i < 300; ++i) {
        x = x * x + Fq::fromUint(static_cast<uint64_t>(i));
        values.push_back(x);
    }
    // The loop uses EXPECT, not ASSERT, so a mismatch cannot return early and skip the restore at
    // the end.
    const bool saved = detail::mulxAdxEnabled;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Fq& a = values[i];
        // There are 306 values and 11 shares no factor with 306, so b takes each value exactly
        // once: i = 0 pairs with index 5, i = 1 with index 16.
        const Fq& b = values[(i * 11 + 5) % values.size()];
        detail::mulxAdxEnabled = false;
        const Fq portable = a * b;
        const Fq portableSquare = a.square();
        const Fq portableSum = a + b;
        const Fq portableDifference = a - b;
        // If detection returns false, the comparisons below run the portable path a second time
        // and still hold.
        detail::mulxAdxEnabled = detail::detectMulxAdx();
        EXPECT_EQ(portable, a * b) << i;
        EXPECT_EQ(portableSquare, a.square()) << i;
        EXPECT_EQ(portableSum, a + b) << i;
        EXPECT_EQ(portableDifference, a - b) << i;
        EXPECT_EQ(a - a, Fq::zero()) << i;
        EXPECT_EQ(a + (-a), Fq::zero()) << i;
    }
    detail::mulxAdxEnabled = saved;
}

}  // namespace
}  // namespace sapling::bls12_381

namespace sapling::bls12_381 {
namespace {

TEST(FqTest, VariableTimeInverseAgrees) {
    EXPECT_FALSE(Fq::zero().inverseVartime().has_value());
    std::vector<Fq> values = {Fq::one(), -Fq::one(), Fq::fromUint(2), -Fq::fromUint(2), Fq::fromUint(1ULL << 63)};
    Fq x = Fq::fromUint(0x243f6a8885a308d3ULL);
    for (int i = 0; i < 100; ++i) {
        x = x * x + Fq::one();
        values.push_back(x);
    }
    for (const Fq& v : values) {
        // ASSERT stops the test on an empty result, before the lines below dereference it.
        ASSERT_TRUE(v.inverseVartime().has_value());
        EXPECT_EQ(*v.inverseVartime(), *v.inverse());
        EXPECT_EQ(v * *v.inverseVartime(), Fq::one());
    }
}

}  // namespace
}  // namespace sapling::bls12_381
