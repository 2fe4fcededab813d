/*
 * Tests the arithmetic, encoding, inverses and square roots of Fr and Fs. The typed tests run once
 * per field and take their expected values from FieldData, which holds little-endian hex that
 * parse and hexOf convert to and from field elements. Later tests compare two implementations of
 * one operation: assembly against portable code, the table-driven root against the loop, and the
 * GCD inverse against Fermat's. MultiplicationPath switches a shared flag for a scope, so results
 * from the two paths must be computed in separate scopes.
 */
#include "sapling/field/prime_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sapling/field/fr.h"
#include "sapling/field/fs.h"

namespace sapling {
namespace {

// Reads two hex digits per byte, in order, so the text must hold at least 64 digits. On shorter
// text std::stoul or substr throws instead of returning a partial value.
std::array<std::uint8_t, 32> bytes32(const std::string& hex) {
    std::array<std::uint8_t, 32> out{};
    for (std::size_t i = 0; i < 32; ++i) out[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return out;
}

std::string hexOf(const std::array<std::uint8_t, 32>& b) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t v : b) {
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

// Little-endian encodings of a, b, a + b, a - b and a * b, computed independently.
struct ArithmeticCase {
    const char* a;
    const char* b;
    const char* sum;
    const char* difference;
    const char* product;
};

// Left undefined on purpose of the typed tests: a field added to Fields without its own
// specialization fails to compile rather than running without expected values.
template <typename F>
struct FieldData;

template <>
struct FieldData<Fr> {
    static constexpr ArithmeticCase kCases[] = {
        {"6d25cf734c49a1dd273e4d8fab5f5bdb8d1099ec05e8fdc7c1d734773ba4d539", "bde201825045e4da32da5e96796b9d3078e6452f2969cccdc2710c8343cfe53c", "2908d1f59d8e85b85bbcad2522273bb8001f3d12277990623ccca3d02bcccd02", "b142cdf1fa03bd02f4bfecf834987bfe1a02f5c6e4566b2d47e3c51d4b7cdd70", "984f3abe5e1bf2a4ad956a22cdbf34851ca71d794535011c7903245d06898842"},
        {"79fe3fa1ed672c9d538800cb2514a92f93791818c6ed537281b4ab4dce572612", "252f36175fd1e7893fdd44cfc0f9efe3272f85b1627f6ba267abb80a6543374c", "9e2d76b84c3914279365459ae60d9913bba89dc9286dbf14e95f6458339b5d5e", "55cf098a8d9644131307bafb67be769f702235706b4622036286906cbcbbdc39", "fe0439358fd24c5e38b914ddaf7399f3617c06234c943bb50a371af829d71335"},
        {"340771fb72bd6a65b85dfaf6aa78f773967767a7539729bd7e84959d9c863553", "67885128a658859f8416d703d065ead4b6fe43878b932b10d3bd3e0f32459004", "9b8fc2231916f0043d74d1fa7adee1484d76ab2edf2a55cd5142d4accecbc557", "cd7e1fd3cc64e5c5334723f3da120d9fdf782320c803feacabc6568e6a41a54e", "279a5ce23204ab737a1f4059908512f9c2404a51df28e819523199dce1995d39"},
    };
    // The 512-bit number with all bits set, reduced modulo the field; EncodingIsCanonical compares
    // fromBytesWide against it.
    static constexpr const char* kAllOnesWide = "6c9cf2f390e999c9235c9287cbed6c2b8f3954729614d30511ff599fd9d94807";
    static constexpr const char* kInverseOfThree = "01000000aaaaaaaa543d5455576d7ee258e56b06b03ad1ccdaa81371371a494d";
};

template <>
struct FieldData<Fs> {
    static constexpr ArithmeticCase kCases[] = {
        {"0b7db1308f2b2be138faef3d25928099147eb307c01c32c7ae68c476617f3805", "b8a5c670231e4997ed4da9d7ea9400326051e5844633d03b4d28eaa347d8b404", "c32278a1b249747826489915102781cb74cf988c06500203fc90ae1aa957ed09", "53d7eabf6b0de2494bac46663afd7f67b42cce8279e9618b6140dad219a78300", "d6459ef5ebc66012df12e19090164ebf9e041e61fa58ba98149616e265f8ec05"},
        {"2922f17fa60e2d01ef4a96a9dfd2c115379213759014a1a71caf35476b2a8206", "896566ffdae11f8db2a5e5fe3fec82eeda5d18d7aad24c15fc0233b5ca5c1004", "b287577f81f04c8ea1f07ba81fbf440412f02b4c3be7edbc18b268fc3587920a", "a0bc8a80cb2c0d743ca5b0aa9fe63e275c34fb9de541549220ac0292a0cd7102", "a2d4e0dfc0eff34f5e66a96c0caa357c51ecb0466758b7b9473d3d644bc0f607"},
        {"fc01b650c2a20bc26662cb3a7a684c83b085fe495ad29d07c02afa1174a10209", "70712bc42e19a11b119a8066e4fb981b5cb4b9d8b39c784a1a8df262aab81101", "6c73e114f1bbacdd77fc4ba15e64e59e0c3ab8220e6f1652dab7ec741e5a140a", "8c908a8c93896aa655c84ad4956cb36754d14471a63525bda59d07afc9e8f007", "ee991fbe436cb462e6326642e3d916e7bf6e10c53ec283f2ee7d620408d16003"},
    };
    static constexpr const char* kAllOnesWide = "3077e595a49a716726fce39cf0ceb051a5e926c0fab7da698876128d7b54f604";
    static constexpr const char* kInverseOfThree = "25734f8f9409ba355760858862c09a19ab7ccd0056279a591b7522ee4623a909";
};

template <typename F>
class PrimeFieldTest : public ::testing::Test {};

using Fields = ::testing::Types<Fr, Fs>;
TYPED_TEST_SUITE(PrimeFieldTest, Fields);

// Uses EXPECT rather than ASSERT because ASSERT cannot return from a function with a result. A
// refused encoding is reported and the test goes on with zero.
template <typename F>
F parse(const char* hex) {
    auto v = F::fromBytes(bytes32(hex));
    EXPECT_TRUE(v.has_value()) << hex;
    return v.value_or(F::zero());
}

TYPED_TEST(PrimeFieldTest, ArithmeticMatchesIndependentResults) {
    using F = TypeParam;
    for (const ArithmeticCase& c : FieldData<F>::kCases) {
        const F a = parse<F>(c.a);
        const F b = parse<F>(c.b);
        EXPECT_EQ(hexOf((a + b).toBytes()), c.sum);
        EXPECT_EQ(hexOf((a - b).toBytes()), c.difference);
        EXPECT_EQ(hexOf((a * b).toBytes()), c.product);
        EXPECT_EQ(hexOf(a.toBytes()), c.a);
        // Division undoes the tabulated product, which ties inverse to the multiplication. value()
        // would throw for a zero b, so table entries need a nonzero b.
        EXPECT_EQ(parse<F>(c.product) * b.inverse().value(), a);
        EXPECT_EQ(a - a, F::zero());
        EXPECT_EQ(a + (-a), F::zero());
        EXPECT_EQ(a.square(), a * a);
        EXPECT_EQ(a.doubled(), a + a);
    }
}

TYPED_TEST(PrimeFieldTest, InverseAndPow) {
    using F = TypeParam;
    EXPECT_EQ(hexOf(F::fromU64(3).inverse()->toBytes()), FieldData<F>::kInverseOfThree);
    EXPECT_FALSE(F::zero().inverse().has_value());
    EXPECT_EQ(F::fromU64(3).pow(5), F::fromU64(243));
    EXPECT_EQ(F::fromI64(-5) + F::fromU64(5), F::zero());
    // The magnitude 2^63 does not fit in int64_t, so a conversion that negates the signed value
    // first would overflow on this input.
    EXPECT_EQ(F::fromI64(INT64_MIN), -F::fromU64(1ULL << 63));
    const F a = F::random();
    EXPECT_EQ(a * a.inverse().value_or(F::zero()), a.isZero() ? F::zero() : F::one());
}

TYPED_TEST(PrimeFieldTest, EncodingIsCanonical) {
    using F = TypeParam;
    std::array<std::uint8_t, 32> modulus{};
    // Writes the limbs out in little-endian order: byte 9, for example, is limb 1 shifted right by
    // 8. The modulus itself is the smallest value that must be refused, and one less is the
    // largest accepted.
    for (std::size_t i = 0; i < 32; ++i) modulus[i] = static_cast<std::uint8_t>(F::kModulus[i / 8] >> (8 * (i % 8)));
    EXPECT_FALSE(F::fromBytes(modulus).has_value());
    std::array<std::uint8_t, 32> belowModulus = modulus;
    belowModulus[0] -= 1;  // the moduli are odd
    ASSERT_TRUE(F::fromBytes(belowModulus).has_value());
    EXPECT_EQ(*F::fromBytes(belowModulus), -F::one());
    std::array<std::uint8_t, 32> allOnes{};
    allOnes.fill(0xff);
    EXPECT_FALSE(F::fromBytes(allOnes).has_value());

    std::array<std::uint8_t, 64> wide{};
    wide.fill(0xff);
    EXPECT_EQ(hexOf(F::fromBytesWide(wide).toBytes()), FieldData<F>::kAllOnesWide);

    const F a = parse<F>(FieldData<F>::kCases[0].a);
    const auto bits = a.toBitsLe();
    F rebuilt = F::zero();
    // Rebuilds the value from the top bit down, doubling before each bit is added. Low-first bits
    // 0, 1, 1 give 1, then 3, then 6. Testing i before decrementing it lets the unsigned index
    // reach 0 without wrapping.
    for (std::size_t i = bits.size(); i-- > 0;) rebuilt = rebuilt.doubled() + (bits[i] ? F::one() : F::zero());
    EXPECT_EQ(rebuilt, a);
    EXPECT_EQ(F::fromLimbs(a.toLimbs()), a);
    EXPECT_EQ(a.isOdd(), (a.toBytes()[0] & 1) != 0);
}

TYPED_TEST(PrimeFieldTest, SquareRoots) {
    using F = TypeParam;
    for (const ArithmeticCase& c : FieldData<F>::kCases) {
        const F a = parse<F>(c.a);
        const auto root = a.square().sqrt();
        ASSERT_TRUE(root.has_value());
        EXPECT_TRUE(*root == a || *root == -a);
    }
    // A non-residue: the generator of the 2-power subgroup is never a square.
    EXPECT_FALSE(F::rootOfUnity().sqrt().has_value());
    EXPECT_EQ(F::zero().sqrt(), F::zero());
}

TYPED_TEST(PrimeFieldTest, RootOfUnityHasTheStatedOrder) {
    using F = TypeParam;
    F w = F::rootOfUnity();
    // Squares kTwoAdicity - 1 times, which must leave -1, the element of order 2; reaching 1 would
    // mean the order is too small. With a two-adicity of 1 the loop does not run and w itself must
    // be -1.
    for (unsigned i = 1; i < F::kTwoAdicity; ++i) w = w.square();
    EXPECT_EQ(w, -F::one());
    EXPECT_EQ(w.square(), F::one());
}

TEST(FrTest, RootOfUnityIsAPowerOfTheGenerator) {
    const Fr t = Fr::multiplicativeGenerator();
    // (r - 1) / 2^32
    detail::Limbs e = detail::shiftRight(detail::subSmall(Fr::kModulus, 1), 32);
    EXPECT_EQ(t.pow(e), Fr::rootOfUnity());
}

TYPED_TEST(PrimeFieldTest, SelectAndBatchInvert) {
    using F = TypeParam;
    const F a = F::fromU64(5);
    const F b = F::fromU64(9);
    EXPECT_EQ(F::select(a, b, false), a);
    EXPECT_EQ(F::select(a, b, true), b);
    std::vector<F> values = {F::fromU64(2), F::zero(), F::fromU64(7), F::fromU64(11)};
    // A zero has no inverse and must stay zero without spoiling its neighbours, as it would if it
    // entered a shared running product.
    std::vector<F> expected = {*values[0].inverse(), F::zero(), *values[2].inverse(), *values[3].inverse()};
    batchInvert(std::span<F>(values));
    EXPECT_EQ(values, expected);
}

}  // namespace
}  // namespace sapling

namespace sapling {
namespace {

// Sets which multiplication runs for the scope: the MULX/ADX assembly or the portable code.
class MultiplicationPath {
public:
    // The initializer saves the flag before the body overwrites it, and the destructor puts it
    // back even when a failed ASSERT leaves the scope early. Asking for assembly on a processor
    // without MULX and ADX leaves the portable code on, so the comparison then runs the same path
    // twice.
    explicit MultiplicationPath(bool assembly) : saved_(detail::mulxAdxEnabled) {
        detail::mulxAdxEnabled = assembly && detail::detectMulxAdx();
    }
    ~MultiplicationPath() { detail::mulxAdxEnabled = saved_; }

private:
    bool saved_;
};

TYPED_TEST(PrimeFieldTest, AssemblyAndPortableArithmeticAgree) {
    using F = TypeParam;
    std::vector<F> values = {F::zero(), F::one(), -F::one(), -F::fromU64(2), F::fromU64(2).inverse().value(),
                             F::rootOfUnity()};
    for (const ArithmeticCase& c : FieldData<F>::kCases) values.push_back(parse<F>(c.a));
    for (std::size_t i = 0; i < 200; ++i) values.push_back(F::random());
    for (bool assembly : {false, true}) {
        MultiplicationPath path(assembly);
        for (const ArithmeticCase& c : FieldData<F>::kCases) {
            EXPECT_EQ(hexOf((parse<F>(c.a) * parse<F>(c.b)).toBytes()), c.product) << assembly;
            EXPECT_EQ(hexOf((parse<F>(c.a) + parse<F>(c.b)).toBytes()), c.sum) << assembly;
            EXPECT_EQ(hexOf((parse<F>(c.a) - parse<F>(c.b)).toBytes()), c.difference) << assembly;
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const F& a = values[i];
        // Pairs each value with another spread over the list. There are 6 + 3 + 200 = 209 values
        // and 7 shares no factor with 209, so each also serves once as b; i = 0 takes index 3 and
        // i = 30 takes 213 % 209 = 4.
        const F& b = values[(i * 7 + 3) % values.size()];
        std::array<F, 3> portable, assembly;
        {
            MultiplicationPath path(false);
            portable = {a * b, a + b, a - b};
        }
        {
            MultiplicationPath path(true);
            assembly = {a * b, a + b, a - b};
        }
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(hexOf(portable[k].toBytes()), hexOf(assembly[k].toBytes())) << i;
    }
}

}  // namespace
}  // namespace sapling

namespace sapling {
namespace {

// The table-driven root agrees with the Tonelli-Shanks loop (what constant evaluation runs) on
// squares whose 2-power part takes every kind of digit, and refuses non-squares.
TEST(FrSquareRootTest, TableRootAgreesWithTheLoop) {
    // constexpr forces this root to be computed during compilation, so the loop is covered here
    // and the table by the calls below.
    constexpr auto nine = Fr::fromU64(9).sqrt();
    static_assert(nine.has_value());
    EXPECT_TRUE(*nine == Fr::fromU64(3) || *nine == -Fr::fromU64(3));
    std::vector<Fr> squares = {Fr::one(), -Fr::one(), Fr::rootOfUnity().square(), Fr::fromU64(9)};
    // Repeated squaring steps down the 2-power subgroup: the first pass gives order 2^31 and the
    // last gives order 2, which is -1. Each is an even power of the root of unity, and 49 is 7
    // squared, so the products stay squares.
    Fr power = Fr::rootOfUnity();
    for (int i = 0; i < 31; ++i) {
        power = power.square();
        squares.push_back(power * Fr::fromU64(49));  // 2-power parts of every order
    }
    for (int i = 0; i < 40; ++i) squares.push_back(Fr::random().square());
    for (const Fr& a : squares) {
        const auto root = a.sqrt();
        ASSERT_TRUE(root.has_value()) << hexOf(a.toBytes());
        EXPECT_EQ(root->square(), a) << hexOf(a.toBytes());
    }
    // A non-square times a nonzero square is still a non-square, so the last two products must be
    // refused like the plain generators.
    for (const Fr& nonSquare : {Fr::rootOfUnity(), Fr::multiplicativeGenerator(), Fr::fromU64(7) * Fr::fromU64(49),
                                Fr::multiplicativeGenerator() * Fr::random().square()}) {
        EXPECT_FALSE(nonSquare.sqrt().has_value()) << hexOf(nonSquare.toBytes());
    }
}

}  // namespace
}  // namespace sapling

namespace sapling {
namespace {

// The binary-GCD inverse against Fermat's (a^(p-2)) on values that stress its approximations:
// small, near p, powers of two, long runs of ones, and values close to each other's halves.
template <typename F>
void checkInverses() {
    std::vector<F> values = {F::one(), -F::one(), F::fromU64(2), -F::fromU64(2), F::fromU64(3), F::fromU64(~0ULL)};
    F power = F::one();
    // 256 doublings go past the size of both moduli, so the first powers are plain 2^k and the
    // last ones have wrapped. Subtracting one from an unwrapped power gives a run of ones, such as
    // 2^8 - 1 = 255.
    for (int i = 0; i < 256; ++i) {
        power = power.doubled();
        values.push_back(power);
        values.push_back(power - F::one());
        values.push_back(-power);
    }
    // One half is computed as 2^(p-2), so the inverse under test does not produce its own input.
    // As an integer it is (p + 1) / 2.
    const F half = F::fromU64(2).pow(detail::subSmall(F::kModulus, 2));
    values.push_back(half);
    values.push_back(half + F::one());
    for (int i = 0; i < 2000; ++i) values.push_back(F::random());
    for (const F& v : values) {
        const auto inv = v.inverse();
        ASSERT_TRUE(inv.has_value());
        ASSERT_EQ(*inv, v.pow(detail::subSmall(F::kModulus, 2))) << hexOf(v.toBytes());
        ASSERT_EQ(*inv * v, F::one());
    }
    EXPECT_FALSE(F::zero().inverse().has_value());
}

// A failed ASSERT returns from checkInverses alone, so a failure in Fr does not stop the run for
// Fs.
TEST(PrimeFieldInverseTest, GcdAgreesWithFermat) {
    checkInverses<Fr>();
    checkInverses<Fs>();
}

}  // namespace
}  // namespace sapling
