/*
 * Checks G1 points: their encodings, the group law, subgroup membership and scalar multiplication,
 * the last for G2 as well. Points start from the generator and are walked through multiples, or
 * are built from chosen x coordinates to land outside the prime-order subgroup. Two small wrappers
 * turn byte vectors into the fixed-size spans the readers take and pass on whether validity checks
 * run. Faster routines are compared with plainer ones that must give the same answer.
 */
#include "sapling/bls12_381/g1.h"
#include "sapling/bls12_381/g2.h"

#include <gtest/gtest.h>

#include "sapling/test_hex.h"

namespace sapling::bls12_381 {
namespace {

using testing::fromHex;
using testing::toHex;

// The generator's published encodings.
const char* kGeneratorCompressed =
    "97f1d3a73197d7942695638c4fa9ac0fc3688c4f9774b905a14e3a3f171bac586c55e83ff97a1aeffb3af00adb22c6bb";
// x followed by y, 48 bytes each. The compressed form above holds x alone, and its first byte is
// 0x97 = 0x17 | 0x80, the 0x80 being the compression flag.
const char* kGeneratorUncompressed =
    "17f1d3a73197d7942695638c4fa9ac0fc3688c4f9774b905a14e3a3f171bac586c55e83ff97a1aeffb3af00adb22c6bb"
    "08b3f481e3aaa0f1a09e30ed741d8ae4fcf5e095d5d00af600db18cb2c04b3edd03cc744a2888ae40caa232946c5e7e1";

// b must hold at least 48 bytes, since the span takes its length from the template argument and
// not from the vector.
std::optional<G1Affine> compressed(const std::vector<uint8_t>& b, bool checked = true) {
    return G1Affine::fromCompressed(std::span<const uint8_t, 48>(b.data(), 48), checked);
}
std::optional<G1Affine> uncompressed(const std::vector<uint8_t>& b, bool checked = true) {
    return G1Affine::fromUncompressed(std::span<const uint8_t, 96>(b.data(), 96), checked);
}

TEST(G1Test, GeneratorEncodings) {
    const G1Affine& g = G1Curve::generator();
    EXPECT_TRUE(g.isOnCurve());
    EXPECT_TRUE(g.isTorsionFree());
    EXPECT_EQ(toHex(g.toCompressed()), kGeneratorCompressed);
    EXPECT_EQ(toHex(g.toUncompressed()), kGeneratorUncompressed);
    // An empty optional compares unequal to a point, so a refused encoding fails here without
    // being dereferenced.
    EXPECT_EQ(compressed(fromHex(kGeneratorCompressed)), g);
    EXPECT_EQ(uncompressed(fromHex(kGeneratorUncompressed)), g);
}

TEST(G1Test, RoundTripsOfMultiples) {
    G1 p = G1::generator();
    for (int i = 0; i < 20; ++i) {
        G1Affine a = p.toAffine();
        const auto c = a.toCompressed();
        EXPECT_EQ(compressed(std::vector<uint8_t>(c.begin(), c.end())), a);
        const auto u = a.toUncompressed();
        EXPECT_EQ(uncompressed(std::vector<uint8_t>(u.begin(), u.end())), a);
        // P and -P share their x, so in compressed form they differ just in the sort flag; this
        // round trip shows that the flag selects the right y.
        const auto negated = (-a).toCompressed();
        EXPECT_EQ(compressed(std::vector<uint8_t>(negated.begin(), negated.end())), -a);
        // Maps kG to (2k + 1)G, so the multiples run 1, 3, 7, 15 and so on: both odd and growing
        // fast enough to leave small coordinates behind.
        p = p.doubled() + G1Curve::generator();
    }
}

TEST(G1Test, GroupLaw) {
    G1 g = G1::generator();
    EXPECT_EQ(g + g, g.doubled());
    // Adding an affine point equal to the projective one is the case where a plain addition
    // formula breaks down, as both slope terms are zero; the result must be the doubling.
    EXPECT_EQ(g + g.toAffine(), g.doubled());
    EXPECT_EQ((g + g) + g, g + (g + g));
    EXPECT_TRUE((g - g).isIdentity());
    EXPECT_TRUE(g.mulLimbs(kGroupOrder).isIdentity());
    const uint64_t five[1] = {5};
    EXPECT_EQ(g.mulLimbs(five), g.doubled().doubled() + g);
    // The identity has no finite coordinates to normalise, so it sits between finite points to
    // show that it does not spoil its neighbours in the batch.
    std::vector<G1> points = {g, G1::identity(), g.doubled(), g.doubled().doubled()};
    auto affine = G1::batchToAffine(points);
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(affine[i], points[i].toAffine());
}

TEST(G1Test, IdentityEncodings) {
    // 0xc0 combines the compression flag 0x80 with the infinity flag 0x40. The uncompressed form
    // below carries 0x40 alone, and the remaining bytes are zero in both.
    EXPECT_EQ(toHex(G1Affine::identity().toCompressed()), "c0" + std::string(94, '0'));
    EXPECT_EQ(compressed(fromHex("c0" + std::string(94, '0'))), G1Affine::identity());
    EXPECT_EQ(uncompressed(fromHex("40" + std::string(190, '0'))), G1Affine::identity());
}

struct BadCase {
    const char* name;
    std::string hex;
};

TEST(G1Test, CheckedReaderRefusesBadPoints) {
    // (0, 2) lies on the curve but has order 3; (1, 1) is not on the curve.
    std::string two(96, '0');
    // The strings are big-endian with 96 digits, so setting the last digit gives the values 2 and
    // 1. With y² = x³ + 4, (0, 2) gives 4 = 4, while (1, 1) gives 1 against 5.
    two[95] = '2';
    std::string one(96, '0');
    one[95] = '1';
    // Each entry is a full 96-byte encoding with one defect. In the last, 0x1f leaves the three
    // flag bits clear, so the refusal comes from x being at least q and not from a flag.
    const BadCase uncompressedCases[] = {
        {"order three", std::string(96, '0') + two},
        {"off the curve", one + one},
        {"compression flag set", std::string("97") + std::string(kGeneratorUncompressed).substr(2)},
        {"infinity with coordinates", "40" + std::string(188, '0') + "01"},
        {"x not canonical", std::string(96, 'f').replace(0, 2, "1f") + two},
    };
    for (const auto& c : uncompressedCases) EXPECT_FALSE(uncompressed(fromHex(c.hex)).has_value()) << c.name;
    // Without the checks, coordinates are taken as they are.
    EXPECT_TRUE(uncompressed(fromHex(uncompressedCases[0].hex), false).has_value());
    EXPECT_TRUE(uncompressed(fromHex(uncompressedCases[1].hex), false).has_value());

    // In the first entry x = 0 with the sort flag clear, which selects the smaller root of y² = 4
    // and so the point (0, 2). In the last, 0xe0 adds the sort flag 0x20 to an infinity encoding,
    // where it has no meaning.
    const BadCase compressedCases[] = {
        {"order three", "80" + std::string(94, '0')},
        {"no compression flag", std::string("17") + std::string(kGeneratorCompressed).substr(2)},
        {"infinity with sort flag", "e0" + std::string(94, '0')},
    };
    for (const auto& c : compressedCases) EXPECT_FALSE(compressed(fromHex(c.hex)).has_value()) << c.name;
    // y² = 4 has a root, so decompression itself succeeds; what refused this input above was the
    // subgroup check.
    EXPECT_TRUE(compressed(fromHex(compressedCases[0].hex), false).has_value());
}

}  // namespace
}  // namespace sapling::bls12_381

namespace sapling::bls12_381 {
namespace {

TEST(G1Test, FastSubgroupCheckAgreesWithTheOrder) {
    G1 p = G1::generator();
    for (int i = 0; i < 8; ++i) {
        G1Affine a = p.toAffine();
        EXPECT_TRUE(a.isTorsionFree());
        EXPECT_TRUE(a.isTorsionFreeByOrder());
        p = p.doubled() + G1Curve::generator();
    }
    // Counts points outside the subgroup. Without the final check on it, the comparison could pass
    // having seen members alone.
    int outside = 0;
    for (uint64_t i = 0; i < 40; ++i) {
        Fq x = Fq::fromUint(i);
        // An x whose x³ + b is not a square has no point on the curve and is skipped; x = 0 gives
        // a point of order 3.
        if (auto y = (x.square() * x + G1Curve::b()).sqrt()) {
            G1Affine a = G1Affine::fromCoordinates(x, *y);
            EXPECT_EQ(a.isTorsionFree(), a.isTorsionFreeByOrder()) << i;
            outside += a.isTorsionFreeByOrder() ? 0 : 1;
        }
    }
    EXPECT_GT(outside, 5);
}

}  // namespace
}  // namespace sapling::bls12_381

namespace sapling::bls12_381 {
namespace {

TEST(G1Test, ConstantTimeMultiplicationAgrees) {
    // Zero, one, r - 1, r itself, a full 256-bit value and the identity as the base: the complete
    // formulas take all of them through the same steps.
    const uint64_t rMinusOne[4] = {0xffffffff00000000, 0x53bda402fffe5bfe, 0x3339d80809a1d805, 0x73eda753299d7d48};
    const uint64_t allOnes[4] = {~0ULL, ~0ULL, ~0ULL, ~0ULL};
    const uint64_t small[4] = {1, 0, 0, 0};
    const uint64_t zero[4] = {0, 0, 0, 0};
    const uint64_t mixed[4] = {0x0123456789abcdef, 0xfedcba9876543210, 0x8000000000000001, 0x1};
    const G1 g = G1::generator().doubled();
    // The arrays decay to plain pointers, so the length 4 is supplied by hand below and every
    // entry must have four limbs, least significant first.
    for (const uint64_t* s : {rMinusOne, allOnes, small, zero, mixed, &kGroupOrder[0]}) {
        const std::span<const uint64_t> scalar(s, 4);
        EXPECT_EQ(g.mulConstantTime(scalar), g.mulLimbs(scalar));
        EXPECT_TRUE(G1().mulConstantTime(scalar).isIdentity());
        EXPECT_EQ(G2::generator().mulConstantTime(scalar), G2::generator().mulLimbs(scalar));
    }
    // Since r times g is the identity, (r - 1) times g must be -g. This ties the result to the
    // group order and not just to mulLimbs.
    EXPECT_EQ(g.mulConstantTime(rMinusOne), -g);
}

}  // namespace
}  // namespace sapling::bls12_381
