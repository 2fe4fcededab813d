/*
 * Tests Jubjub points from encoding up to batched multiplication. Single operations are first
 * checked against vectors, known small-order points and group laws, and then serve as the
 * reference for the batch functions. The batch tests run with the vector path on and off, and
 * their sizes include empty input and lengths just around eight. Comparing encodings and further
 * sums, not just the points, exercises all the coordinates of a result.
 */
#include "sapling/jubjub/point.h"

#include <gtest/gtest.h>

#include "sapling/field/fr_batch.h"
#include "sapling/support/vectors.h"

namespace sapling {
namespace {

using test::fromHexN;
using test::toHex;

// The spend authorisation base G of the published generator vectors.
constexpr const char* kSpendAuthBase = "30b5f2aaad325630bcdddbce4d67656d05fd1cc2d037bb5375b6e96d9e01a1d7";
// Kept as raw limbs because the order is zero as an Fs. mulVartime takes limbs, so it can be asked
// to multiply by the order itself.
constexpr detail::Limbs kOrderRJ = FsTraits::kModulus;

// Runs the body with the vector path of the batch operations on or off, restoring it after.
class BatchPath {
public:
    // The old setting is read before the body replaces it, so nested use unwinds in the right
    // order.
    explicit BatchPath(bool vectorised) : saved_(vectorArithmeticEnabled()) { setVectorArithmeticEnabled(vectorised); }
    // Runs on each way out of the scope, including a failed ASSERT, so later tests see the setting
    // they expect.
    ~BatchPath() { setVectorArithmeticEnabled(saved_); }
    BatchPath(const BatchPath&) = delete;
    BatchPath& operator=(const BatchPath&) = delete;

private:
    bool saved_;
};

JubjubPoint baseG() { return *JubjubPoint::fromBytes(fromHexN<32>(kSpendAuthBase)); }

TEST(JubjubPointTest, EncodingRoundTrips) {
    const JubjubPoint g = baseG();
    EXPECT_EQ(toHex(g.toBytes()), kSpendAuthBase);
    EXPECT_TRUE(g.isPrimeOrder());
    const JubjubPoint p = g * Fs::fromU64(123456789);
    // The multiple comes out of a computation rather than from decoding, so this also covers the
    // conversion to affine form.
    EXPECT_EQ(*JubjubPoint::fromBytesCanonical(p.toBytes()), p);
    // The identity is (0, 1), so its encoding is v = 1 with the lowest byte first and a clear sign
    // bit.
    EXPECT_EQ(toHex(JubjubPoint::identity().toBytes()), "0100000000000000000000000000000000000000000000000000000000000000");
}

// decodes is the expected answer of fromBytes and canonical that of fromBytesCanonical. The second
// is the stricter one: an encoding may have the first without the second, not the reverse.
struct EncodingCase {
    const char* name;
    const char* hex;
    bool decodes;
    bool canonical;
};

TEST(JubjubPointTest, DecodingRules) {
    const EncodingCase cases[] = {
        {"identity", "0100000000000000000000000000000000000000000000000000000000000000", true, true},
        // (0, 1) with the sign bit set: accepted by abst_J, not canonical (ZIP 216).
        {"identity with sign", "0100000000000000000000000000000000000000000000000000000000000080", true, false},
        // v = q: not a field element.
        {"v equal to q", "01000000fffffffffe5bfeff02a4bd5305d8a10908d83933487d9d2953a7ed73", false, false},
        // v = 2 has no u on the curve.
        {"off the curve", "0200000000000000000000000000000000000000000000000000000000000000", false, false},
    };
    for (const EncodingCase& c : cases) {
        const auto bytes = fromHexN<32>(c.hex);
        EXPECT_EQ(JubjubPoint::fromBytes(bytes).has_value(), c.decodes) << c.name;
        EXPECT_EQ(JubjubPoint::fromBytesCanonical(bytes).has_value(), c.canonical) << c.name;
    }
    // (0, -1) has order 2: small order, outside the prime-order subgroup.
    const auto minusOne = *JubjubPoint::fromAffine(Fr::zero(), -Fr::one());
    EXPECT_TRUE(minusOne.isSmallOrder());
    EXPECT_FALSE(minusOne.isInPrimeSubgroup());
    EXPECT_TRUE((minusOne + minusOne).isIdentity());
}

TEST(JubjubPointTest, ScalarMultiplicationAgrees) {
    const JubjubPoint g = baseG();
    const FixedBaseTable table(g);
    for (int i = 0; i < 4; ++i) {
        const Fs s = Fs::random();
        const JubjubPoint a = g * s;
        // The constant g is multiplied in three ways: by the operator, by the variable-time
        // routine and through the precomputed table. The table belongs to g and is reused for each
        // scalar.
        EXPECT_EQ(a, g.mulVartime(s.toLimbs()));
        EXPECT_EQ(a, table.mul(s));
    }
    EXPECT_EQ(g * Fs::fromU64(5), g + g + g + g + g);
    EXPECT_EQ(g * Fs::fromU64(2), g.doubled());
    // Multiplying by the group order gives the identity for a point of prime order.
    EXPECT_TRUE(g.mulVartime(kOrderRJ).isIdentity());
    EXPECT_TRUE((g * Fs::zero()).isIdentity());
    // -1 is stored as the order less one, so this is a full-length scalar whose result is easy to
    // name.
    EXPECT_EQ(g * (-Fs::one()), g.negated());
    EXPECT_TRUE((g - g).isIdentity());
    const Fs a = Fs::random();
    const Fs b = Fs::random();
    EXPECT_EQ(g * a + g * b, g * (a + b));
    // a * b is reduced modulo the group order, so this equality relies on g having that order. It
    // would not hold in general for a point with a small-order part.
    EXPECT_EQ((g * a) * b, g * (a * b));
}

}  // namespace
}  // namespace sapling

namespace sapling {
namespace {

// Every 32-byte string either decodes to a point that encodes back (apart from the two
// non-canonical encodings) or is refused; about half of all v values are on the curve.
TEST(JubjubPointTest, ArbitraryEncodings) {
    std::array<std::uint8_t, 32> bytes{};
    int decoded = 0;
    for (int i = 0; i < 400; ++i) {
        // A fixed formula in i and k, so the same 400 strings are tried on each run.
        for (std::size_t k = 0; k < 32; ++k) bytes[k] = static_cast<std::uint8_t>((i * 131 + k * 29 + (i >> 3) * k) & 0xff);
        bytes[31] &= 0x7f;  // keep v mostly below q
        if (const auto p = JubjubPoint::fromBytes(bytes)) {
            ++decoded;
            // With the sign bit cleared above, the two non-canonical encodings cannot occur, so
            // each decoded string must come back exactly.
            EXPECT_EQ(p->toBytes(), bytes);
            EXPECT_TRUE(JubjubPoint::fromAffine(p->toAffine().u, p->toAffine().v).has_value());
        }
    }
    // q starts with 0x73 in its top byte, so about nine in ten of these v values lie below it, and
    // half of those are on the curve. That makes roughly 180 of 400, and the bounds leave wide
    // room on both sides.
    EXPECT_GT(decoded, 100);
    EXPECT_LT(decoded, 300);
}

}  // namespace
}  // namespace sapling

namespace sapling {
namespace {

TEST(JubjubPointTest, BatchDecompressionAgreesWithOneByOne) {
    std::vector<std::array<std::uint8_t, 32>> encodings;
    const JubjubPoint g = baseG();
    JubjubPoint p = g;
    for (int i = 0; i < 20; ++i) {
        encodings.push_back(p.toBytes());
        // Gives the multiples 1, 3, 7, 15 and so on of g, each of the form 2^n - 1, so all twenty
        // points differ.
        p = p.doubled() + g;
    }
    encodings.push_back(JubjubPoint::fromAffine(Fr::zero(), -Fr::one())->toBytes());  // order 2, still a point
    for (const char* hex : {"0100000000000000000000000000000000000000000000000000000000000080",
                            "01000000fffffffffe5bfeff02a4bd5305d8a10908d83933487d9d2953a7ed73",
                            "0200000000000000000000000000000000000000000000000000000000000000"}) {
        // Each insertion goes to index 3 and pushes the earlier ones along, so the three refused
        // encodings end up at 3, 4 and 5 with good ones on both sides. A refusal must not disturb
        // its neighbours.
        encodings.insert(encodings.begin() + 3, fromHexN<32>(hex));
    }
    for (const bool vectorised : {true, false}) {
        const BatchPath path(vectorised);
        const auto batch = JubjubPoint::fromBytesCanonicalBatch(encodings);
        ASSERT_EQ(batch.size(), encodings.size());
        for (std::size_t i = 0; i < encodings.size(); ++i) {
            const auto one = JubjubPoint::fromBytesCanonical(encodings[i]);
            // Comes before the dereferences below: the batch and the single call must agree on
            // refusal as well as on the point.
            ASSERT_EQ(batch[i].has_value(), one.has_value()) << i;
            if (one) {
                EXPECT_EQ(*batch[i], *one) << i;
                EXPECT_EQ(batch[i]->toBytes(), encodings[i]) << i;
            }
        }
        // Index 3 holds the encoding inserted last, the one with v = 2, which is off the curve.
        EXPECT_FALSE(batch[3].has_value());
        EXPECT_TRUE(JubjubPoint::fromBytesCanonicalBatch({}).empty());
    }
}

}  // namespace
}  // namespace sapling

namespace sapling {
namespace {

TEST(JubjubPointTest, ScalarMultiplicationOnDigitBoundaries) {
    // Digits of exactly +-16, runs of carries, and windows straddling 64-bit limbs.
    const JubjubPoint g = baseG();
    std::vector<Fs> scalars = {Fs::fromU64(15), Fs::fromU64(16), Fs::fromU64(17), Fs::fromU64(31),
                               Fs::fromU64(32), Fs::fromU64(0x7fffffffffffffff), Fs::fromU64(~0ULL),
                               -Fs::fromU64(16), -Fs::fromU64(2)};
    // Scalars above 64 bits are built by multiplication, since fromU64 takes one 64-bit word.
    const Fs two32 = Fs::fromU64(1ULL << 32);
    scalars.push_back(two32 * two32 * two32 * two32 - Fs::one());  // 2^128 - 1
    // Every fifth bit of the word is set, from bit 3 to bit 63, and two factors of 2^32 move the
    // word up by one limb.
    scalars.push_back(Fs::fromU64(0x8421084210842108ULL) * two32 * two32);
    // mulVartime works from the limbs of the same scalar and serves as the reference.
    for (const Fs& s : scalars) EXPECT_EQ(g * s, g.mulVartime(s.toLimbs())) << toHex(s.toBytes());
}

}  // namespace
}  // namespace sapling

namespace sapling {
namespace {

TEST(JubjubPointTest, MulEachAgreesWithOneByOne) {
    // Prime-order points with Z = 1 and Z != 1, the identity, and points of order 2 and 4, whose
    // coordinates include 0 and p - 1.
    const JubjubPoint g = baseG();
    // The last entry has v = 0, and u is a square root of -1. Doubling it gives (0, -1), so its
    // order is 4.
    std::vector<JubjubPoint> points = {g, JubjubPoint::identity(), *JubjubPoint::fromAffine(Fr::zero(), -Fr::one()),
                                       *JubjubPoint::fromAffine(*(-Fr::one()).sqrt(), Fr::zero())};
    // Each point is the previous one plus a multiple of g, and the chain starts at the point of
    // order 4. The seventeen new points therefore keep a part outside the prime-order subgroup.
    // For them s and s plus the group order give different products, so a batch has to use the
    // same integer as the single multiplication.
    for (int i = 0; i < 17; ++i) points.push_back(points.back() + g * Fs::random());
    const Fs two32 = Fs::fromU64(1ULL << 32);
    const std::vector<Fs> scalars = {Fs::random(), Fs::zero(), Fs::one(), -Fs::one(), Fs::fromU64(16), -Fs::fromU64(16),
                                     two32 * two32 * two32 * two32 - Fs::one()};
    for (const bool vectorised : {true, false}) {
        const BatchPath path(vectorised);
        // The largest size takes all 21 points; first(n) always starts at g.
        for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{9}, points.size()}) {
            for (const Fs& s : scalars) {
                const auto many = JubjubPoint::mulEach(std::span(points).first(n), s);
                ASSERT_EQ(many.size(), n);
                // With the last argument true, each result is also multiplied by the cofactor,
                // which removes the small-order part.
                const auto agreed = JubjubPoint::mulEach(std::span(points).first(n), s, true);
                ASSERT_EQ(agreed.size(), n);
                for (std::size_t i = 0; i < n; ++i) {
                    // The single product is the reference for both results; for the second it is
                    // multiplied by the cofactor afterwards.
                    const JubjubPoint one = points[i] * s;
                    EXPECT_EQ(many[i], one) << vectorised << " " << n << " " << i << " " << toHex(s.toBytes());
                    // Encodings are compared too, so the conversion to affine form has to work on
                    // the batch's coordinates.
                    EXPECT_EQ(many[i].toBytes(), one.toBytes());
                    // T must be right as well: the sum uses it.
                    EXPECT_EQ(many[i] + g, one + g);
                    EXPECT_EQ(agreed[i], one.mulByCofactor());
                    EXPECT_EQ(agreed[i] + g, one.mulByCofactor() + g);
                }
            }
        }
    }
}

}  // namespace
}  // namespace sapling

namespace sapling {
namespace {

// Several scalars against the same points share the points' doublings; each result must still be
// the plain product, for scalars whose 3-bit digits sit on every boundary (0, 3, -4, the carry
// into the top digit) and points of every order.
TEST(JubjubPointTest, MulEachByScalarsAgreesWithOneByOne) {
    const JubjubPoint g = baseG();
    std::vector<JubjubPoint> points = {g, JubjubPoint::identity(), *JubjubPoint::fromAffine(Fr::zero(), -Fr::one()),
                                       *JubjubPoint::fromAffine(*(-Fr::one()).sqrt(), Fr::zero())};
    // Built as in the test above, so these thirteen also carry the order-4 part, and the set has
    // 17 points.
    for (int i = 0; i < 13; ++i) points.push_back(points.back() + g * Fs::random());
    const Fs two63 = Fs::fromU64(1ULL << 63);
    // The long constant has the bits 100 in each group of three. With digits from -4 to 3, a 4 is
    // written as -4 with a carry into the next group. In 2^248 - 1 a 7 becomes -1 with a carry,
    // and the carry then runs through the whole scalar.
    const std::vector<Fs> scalars = {Fs::random(),    Fs::zero(),         Fs::one(),           -Fs::one(),
                                     Fs::fromU64(3),  Fs::fromU64(4),     -Fs::fromU64(4),     Fs::fromU64(0x924924924924924),
                                     two63 * two63 * two63 * Fs::fromU64(1ULL << 59) - Fs::one(),  // 2^248 - 1
                                     Fs::random(),    Fs::random()};
    for (const bool vectorised : {true, false}) {
        const BatchPath path(vectorised);
        // One scalar, two, and all eleven, so sharing the doublings is tried with nothing to share
        // as well as with many.
        for (const std::size_t keys : {std::size_t{1}, std::size_t{2}, scalars.size()}) {
            for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{9}, points.size()}) {
                // A prefix of scalars, so index k means the same scalar in chosen and in scalars
                // below.
                const auto chosen = std::span(scalars).first(keys);
                const auto many = JubjubPoint::mulEachByScalars(std::span(points).first(n), chosen);
                const auto agreed = JubjubPoint::mulEachByScalars(std::span(points).first(n), chosen, true);
                // Results are ordered by scalar first and by point second. There is one inner
                // vector for each scalar even when there are no points.
                ASSERT_EQ(many.size(), keys);
                ASSERT_EQ(agreed.size(), keys);
                for (std::size_t k = 0; k < keys; ++k) {
                    ASSERT_EQ(many[k].size(), n);
                    ASSERT_EQ(agreed[k].size(), n);
                    for (std::size_t i = 0; i < n; ++i) {
                        // The reference is worked out alone for each pair, without shared
                        // doublings.
                        const JubjubPoint one = points[i] * scalars[k];
                        EXPECT_EQ(many[k][i].toBytes(), one.toBytes()) << vectorised << " " << keys << " " << k << " " << i;
                        EXPECT_EQ(many[k][i] + g, one + g);  // T too
                        // The cofactor variant must match the plain product multiplied by the
                        // cofactor, for small-order points too, where the result is the identity.
                        EXPECT_EQ(agreed[k][i].toBytes(), one.mulByCofactor().toBytes());
                        EXPECT_EQ(agreed[k][i] + g, one.mulByCofactor() + g);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace sapling
