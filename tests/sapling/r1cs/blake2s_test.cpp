#include "sapling/r1cs/blake2s.h"

#include <gtest/gtest.h>

#include <string_view>

#include "sapling/hash/blake2.h"
#include "sapling/r1cs/multipack.h"
#include "sapling/test_hex.h"

namespace sapling::r1cs {
namespace {

constexpr std::array<std::uint8_t, 8> kNoPersonalization{};

std::vector<Boolean> allocBytes(ConstraintSystem& cs, const std::vector<std::uint8_t>& message) {
    std::vector<Boolean> input;
    for (bool b : bytesToBitsLe(message)) input.emplace_back(AllocatedBit::alloc(cs, b));
    return input;
}

std::string digestOf(const std::vector<Boolean>& out) {
    std::vector<std::uint8_t> bytes(out.size() / 8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (*out[i].value()) bytes[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    }
    return testing::toHex(bytes);
}

TEST(Blake2sTest, PublishedDigestsOverZeroOneAndTwoBlocks) {
    struct Case {
        std::string_view message;
        const char* digest;
    };
    const Case cases[] = {
        // The empty message still compresses one block of zeros.
        {"", "69217a3079908094e11121d042354a7c1f55b6482ca1a51e1b250dfd1ed0eef9"},
        // RFC 7693, Appendix B.
        {"abc", "508c5e8c327c14e2e1a72ba34eeb452f37458b209ed63a294d999b4c86675982"},
        // 89 bytes, two blocks (the reference implementation's digest).
        {"The quick brown fox jumps over the lazy dog. The quick brown fox jumps over the lazy cat.",
         "e7cafdc226560fcc5df3ec23e438ecd75cb87b37f853600e99c95afe6a7c349a"},
    };
    for (const Case& c : cases) {
        ConstraintSystem cs(true);
        auto out = blake2s(cs, allocBytes(cs, {c.message.begin(), c.message.end()}), kNoPersonalization);
        ASSERT_EQ(out.size(), 256u);
        EXPECT_TRUE(cs.isSatisfied()) << c.message.size();
        EXPECT_EQ(digestOf(out), c.digest) << c.message.size();
    }
}

TEST(Blake2sTest, MatchesTheNativeHashWithPersonalization) {
    const std::array<std::uint8_t, 8> personal = {'Z', 'c', 'a', 's', 'h', '_', 'n', 'f'};
    for (std::size_t length : {0u, 3u, 64u, 65u, 128u}) {
        std::vector<std::uint8_t> message(length);
        for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 13 + 5);
        ConstraintSystem cs(true);
        auto out = blake2s(cs, allocBytes(cs, message), personal);
        EXPECT_TRUE(cs.isSatisfied());
        EXPECT_EQ(digestOf(out), testing::toHex(blake2s256("Zcash_nf", {ByteSpan(message)}))) << length;
    }
}

TEST(Blake2sTest, PublishedConstraintCountForOneFullBlock) {
    // 512 allocated input bits and the hash: the count the published gadget's own test pins.
    ConstraintSystem cs(false);
    std::vector<Boolean> input;
    for (int i = 0; i < 512; ++i) input.emplace_back(AllocatedBit::alloc(cs, std::nullopt));
    const std::array<std::uint8_t, 8> personal = {'1', '2', '3', '4', '5', '6', '7', '8'};
    blake2s(cs, input, personal);
    EXPECT_EQ(cs.numConstraints(), 21518u);
}

// The batched equality of the additions is written as (sum) * ONE = (sum); nothing else in the
// gadget has B = ONE. Each final XOR of the chaining value is (2a) * b = a + b - c.
bool isBatchedEquality(const Constraint& c) {
    const auto& b = c.b.terms();
    return b.size() == 1 && b[0].first == Variable::one() && b[0].second == Fr::one();
}

bool isXor(const Constraint& c) {
    return c.a.terms().size() == 1 && c.a.terms()[0].second == Fr::fromU64(2) && c.b.terms().size() == 1 &&
           c.b.terms()[0].first.kind == Variable::Kind::Aux && c.c.terms().size() == 3;
}

TEST(Blake2sTest, EachCompressionWritesItsEqualitiesBeforeItsFinalXors) {
    // The first compression starts from constants, so half its final XORs are free: 256
    // constraints. A later compression XORs allocated words: 512. With no input everything is a
    // constant and nothing is constrained.
    auto synthesize = [](std::size_t blocks) {
        auto cs = std::make_unique<ConstraintSystem>(false);
        std::vector<Boolean> input;
        for (std::size_t i = 0; i < blocks * 512; ++i) input.emplace_back(AllocatedBit::alloc(*cs, std::nullopt));
        blake2s(*cs, input, kNoPersonalization);
        return cs;
    };
    auto none = synthesize(0);
    auto one = synthesize(1);
    auto two = synthesize(2);
    EXPECT_EQ(none->numConstraints(), 0u);
    const std::size_t firstLength = one->numConstraints() - 512;

    struct Compression {
        const ConstraintSystem* cs;
        std::size_t end;
        std::size_t finalXors;
    };
    const Compression compressions[] = {
        {one.get(), one->numConstraints(), 256},
        {two.get(), 1024 + firstLength, 256},
        {two.get(), two->numConstraints(), 512},
    };
    for (const Compression& c : compressions) {
        const auto& constraints = c.cs->constraints();
        const std::size_t xorsStart = c.end - c.finalXors;
        ASSERT_TRUE(isBatchedEquality(constraints[xorsStart - 1])) << "compression ending at " << c.end;
        for (std::size_t i = xorsStart; i < c.end; ++i) {
            ASSERT_TRUE(isXor(constraints[i])) << "constraint " << i;
        }
    }
}

}  // namespace
}  // namespace sapling::r1cs
