/*
 * Tests the Pedersen hash at three levels: single Merkle hashes, batches of them, and commitments.
 * Each fast route is held against a slower one, so merkleCrhs is compared with merkleCrh,
 * merkleCrh with pedersenHash, and pedersenHashToPoint with a plain transcription of the
 * definition. Published vectors anchor the chain at several points.
 */
#include "sapling/hash/pedersen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "sapling/field/fr_batch.h"
#include "sapling/hash/group_hash.h"
#include "sapling/support/vectors.h"

namespace sapling {
namespace {

using test::fromHexN;
using test::toHex;

// The readme prints its values with the most significant byte first, while Hash256 holds the least
// significant byte first.
Hash256 reversed(const std::string& bigEndianHex) {
    auto b = fromHexN<32>(bigEndianHex);
    std::reverse(b.begin(), b.end());
    return b;
}

TEST(PedersenTest, EmptyRootsChainFromTheUncommittedLeaf) {
    const nlohmann::json roots = test::loadJson("sapling_empty_roots.json");
    // One root for the leaf and one for each of the 32 layers above it.
    ASSERT_EQ(roots.size(), 33u);
    EXPECT_EQ(roots[0], "0100000000000000000000000000000000000000000000000000000000000000");
    for (unsigned k = 0; k < 32; ++k) {
        const Hash256 child = fromHexN<32>(roots[k]);
        // An empty tree of height k + 1 is the hash, at layer k, of two empty trees of height k.
        // Each step starts from the published root, so an error at one height does not spread to
        // the next.
        EXPECT_EQ(toHex(merkleCrh(k, child, child)), roots[k + 1]) << "height " << k + 1;
    }
}

TEST(PedersenTest, MerkleCrhExampleOfTheVectorsReadme) {
    const Hash256 left = reversed("87a086ae7d2252d58729b30263fb7b66308bf94ef59a76c9c86e7ea016536505");
    const Hash256 right = reversed("a75b84a125b2353da7e8d96ee2a15efe4de23df9601b9d9564ba59de57130406");
    const Hash256 expected = reversed("5bf43b5736c19b714d1f462c9d22ba3492c36e3d9bbd7ca24d94b440550aa561");
    EXPECT_EQ(merkleCrh(25, left, right), expected);
    // The layer number is part of the hashed input, so the same children give another result one
    // layer up.
    EXPECT_NE(merkleCrh(26, left, right), expected);
}

// MerkleCRH picks its table entries by index; the general hash must agree on every chunk
// pattern, including a set 256th bit, which is dropped.
TEST(PedersenTest, MerkleCrhAgreesWithTheGeneralHash) {
    // A xorshift generator with a fixed non-zero seed, so a failing case comes back on each run. A
    // zero state would stay zero.
    std::uint64_t state = 0x9e3779b97f4a7c15;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint8_t>(state);
    };
    for (unsigned layer : {0u, 1u, 7u, 31u, 63u}) {
        for (int round = 0; round < 4; ++round) {
            Hash256 left{};
            Hash256 right{};
            for (auto& b : left) b = next();
            for (auto& b : right) b = next();
            // The first two rounds replace the random bytes with all ones and all zeros; the other
            // two keep them.
            if (round == 0) left.fill(0xff), right.fill(0xff);
            if (round == 1) left.fill(0), right.fill(0);
            BitSequence s;
            // The order matters: six bits of layer, then left, then right. That makes 6 + 255 +
            // 255 = 516 bits, or 172 whole chunks of three. Six bits also explain 63 as the
            // highest layer tried.
            s.pushIntLe(layer, 6);
            s.pushBytesLe(left, 255);
            s.pushBytesLe(right, 255);
            EXPECT_EQ(merkleCrh(layer, left, right), pedersenHash(s).toBytes()) << "layer " << layer << " round " << round;
        }
    }
}

// Runs the body with the lanes of the batch operations on or off, restoring them after.
class LanePath {
public:
    // saved_ is initialised before the body changes the setting, so it holds the earlier state.
    explicit LanePath(bool on) : saved_(vectorArithmeticEnabled()) { setVectorArithmeticEnabled(on); }
    // Restoring in the destructor also covers an early return from a failed ASSERT.
    ~LanePath() { setVectorArithmeticEnabled(saved_); }
    // A copy would restore the setting a second time, possibly after something else had changed
    // it.
    LanePath(const LanePath&) = delete;
    LanePath& operator=(const LanePath&) = delete;

private:
    bool saved_;
};

// Each layer's empty-subtree pair among other pairs, enough for full lane groups and a tail, and
// the example of the vectors' readme in the layer it belongs to.
TEST(PedersenTest, BatchedMerkleCrhMatchesPublishedVectors) {
    const nlohmann::json roots = test::loadJson("sapling_empty_roots.json");
    ASSERT_EQ(roots.size(), 33u);
    const Hash256 left = reversed("87a086ae7d2252d58729b30263fb7b66308bf94ef59a76c9c86e7ea016536505");
    const Hash256 right = reversed("a75b84a125b2353da7e8d96ee2a15efe4de23df9601b9d9564ba59de57130406");
    const Hash256 example = reversed("5bf43b5736c19b714d1f462c9d22ba3492c36e3d9bbd7ca24d94b440550aa561");
    for (const bool lanes : {true, false}) {
        const LanePath path(lanes);
        for (unsigned k = 0; k < 32; ++k) {
            const Hash256 child = fromHexN<32>(roots[k]);
            // The empty root seven heights further on, wrapping round: k = 30 takes root 37 % 32 =
            // 5. It differs from child, so this pair shows whether left and right are kept in
            // order.
            const Hash256 other = fromHexN<32>(roots[(k + 7) % 32]);
            std::vector<std::pair<Hash256, Hash256>> pairs;
            // Pairs 1, 4, 7 and 10 are the readme example and the other seven are the empty pair.
            // With the one added below the batch has 12 pairs, and neighbours differ, so results
            // put in the wrong place are noticed.
            for (int i = 0; i < 11; ++i) pairs.emplace_back(i % 3 == 1 ? std::pair{left, right} : std::pair{child, child});
            pairs.emplace_back(other, child);
            const auto hashes = merkleCrhs(k, pairs);
            ASSERT_EQ(hashes.size(), pairs.size());
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                if (pairs[i].first == child && pairs[i].second == child) {
                    EXPECT_EQ(toHex(hashes[i]), roots[k + 1]) << lanes << " height " << k + 1 << " pair " << i;
                } else if (pairs[i].first == left) {
                    // Compares two booleans: the example must come out at layer 25 and must not
                    // come out at any other.
                    EXPECT_EQ(hashes[i] == example, k == 25) << lanes << " layer " << k << " pair " << i;
                }
            }
            EXPECT_EQ(hashes.back(), merkleCrh(k, other, child));
        }
    }
}

// Batches of every length around the lane groups give what one hash at a time gives, on and off
// the lanes: random pairs, identical pairs, all-zero and all-one children (with and without the
// dropped 256th bit).
TEST(PedersenTest, BatchedMerkleCrhAgreesWithOneAtATime) {
    std::uint64_t state = 0x2545f4914f6cdd1d;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint8_t>(state);
    };
    auto random = [&] {
        Hash256 h;
        for (auto& b : h) b = next();
        return h;
    };
    Hash256 zero{};
    Hash256 ones;
    ones.fill(0xff);
    Hash256 ones255 = ones;
    // Clears the top bit of the last byte, which is the 256th bit. ones and ones255 therefore hash
    // alike.
    ones255[31] = 0x7f;
    struct Case {
        const char* name;
        std::function<std::pair<Hash256, Hash256>(std::size_t)> pair;
    };
    // Drawn once, so that all pairs of the identical case are the same.
    const Hash256 fixed = random();
    // The lambdas hold references to the locals above, and random() advances the shared state, so
    // calling pair(i) twice gives different children.
    const std::vector<Case> cases = {
        {"random", [&](std::size_t) { return std::pair{random(), random()}; }},
        {"identical pairs", [&](std::size_t) { return std::pair{fixed, fixed}; }},
        {"all zero", [&](std::size_t) { return std::pair{zero, zero}; }},
        {"all ones in 255 bits", [&](std::size_t i) { return i % 2 ? std::pair{ones255, ones255} : std::pair{ones, ones255}; }},
        {"mixed", [&](std::size_t i) { return std::pair{i % 3 ? random() : zero, i % 2 ? ones255 : random()}; }},
    };
    std::vector<std::size_t> lengths;
    // Starts at zero, so the empty batch is covered and must give an empty result.
    for (std::size_t n = 0; n <= 17; ++n) lengths.push_back(n);
    for (const std::size_t n : {23u, 24u, 31u, 128u, 135u}) lengths.push_back(n);
    for (const Case& c : cases) {
        for (const std::size_t n : lengths) {
            // Varies the layer with the length and keeps it below 64: n = 10 gives 70 % 64 = 6.
            const unsigned layer = static_cast<unsigned>((n * 7) % 64);
            std::vector<std::pair<Hash256, Hash256>> pairs;
            // Built once and then used for the expected values and both lane settings, because the
            // random cases would not repeat.
            for (std::size_t i = 0; i < n; ++i) pairs.push_back(c.pair(i));
            std::vector<Hash256> expected;
            for (const auto& [l, r] : pairs) expected.push_back(merkleCrh(layer, l, r));
            for (const bool lanes : {true, false}) {
                const LanePath path(lanes);
                EXPECT_EQ(merkleCrhs(layer, pairs), expected) << c.name << " " << n << " lanes " << lanes;
            }
        }
    }
}

TEST(PedersenTest, NoteCommitmentsOfTheKeyComponentVectors) {
    for (const auto& row : test::loadVectorRows("sapling_key_components.json")) {
        const auto gd = diversifyHash(fromHexN<11>(row.at("default_d")));
        ASSERT_TRUE(gd.has_value());
        const Fs rcm = *Fs::fromBytes(fromHexN<32>(row.at("note_r")));
        const JubjubPoint cm =
            noteCommit(rcm, gd->toBytes(), fromHexN<32>(row.at("default_pk_d")), row.at("note_v").get<std::uint64_t>());
        // The published commitment is the u coordinate alone, not the encoded point.
        EXPECT_EQ(toHex(cm.extractU().toBytes()), row.at("note_cmu"));
    }
}

// The definition written out plainly: sum over segments of [<M_i>] I_i.
JubjubPoint pedersenByDefinition(const BitSequence& m) {
    JubjubPoint acc;
    // Rounds up to whole chunks: 1318 bits give 1320 / 3 = 440.
    const std::size_t chunks = (m.size() + 2) / 3;
    // A segment is 63 chunks, or 189 bits, and segments are numbered from 1 to match
    // pedersenGenerator. Each starts with a fresh encoding and weight.
    for (std::size_t first = 0, segment = 1; first < chunks; first += 63, ++segment) {
        Fs encoding = Fs::zero();
        Fs weight = Fs::one();
        for (std::size_t j = first; j < std::min(chunks, first + 63); ++j) {
            // Bits past the end read as zero, which pads the last chunk.
            auto bit = [&](std::size_t k) { return k < m.size() && m[k]; };
            // The first two bits choose a magnitude from 1 to 4 and the third the sign: bits 1, 0,
            // 1 give 1 + 1 + 0 = 2, negated to -2. No chunk encodes to zero.
            const std::int64_t magnitude = 1 + bit(3 * j) + 2 * bit(3 * j + 1);
            encoding += Fs::fromI64(bit(3 * j + 2) ? -magnitude : magnitude) * weight;
            // Chunk weights are powers of 16, so the digits of -4 to 4 stay clear of each other.
            weight *= Fs::fromU64(16);
        }
        acc += pedersenGenerator(segment) * encoding;
    }
    return acc;
}

TEST(PedersenTest, MatchesTheDefinitionOnLongInputs) {
    // Seven segments and a partial chunk: the seventh generator has no table.
    BitSequence m;
    // 7 * 189 - 5 = 1318 bits, so the last chunk has one real bit. The pattern repeats every five
    // bits, which is out of step with chunks of three and so varies them.
    for (std::size_t i = 0; i < 7 * 189 - 5; ++i) m.push(((i * 7 + 3) % 5) < 2);
    EXPECT_EQ(pedersenHashToPoint(m), pedersenByDefinition(m));
}

TEST(PedersenTest, ValueCommitmentsAreHomomorphic) {
    const Fs r1 = Fs::random();
    const Fs r2 = Fs::random();
    // The values add as scalars, 70 - 20 = 50, and the randomness adds beside them. The negative
    // term shows that the sum also works for value leaving.
    const JubjubPoint sum = valueCommit(r1, Fs::fromU64(70)) + valueCommit(r2, Fs::fromI64(-20));
    EXPECT_EQ(sum, valueCommit(r1 + r2, Fs::fromU64(50)));
}

}  // namespace
}  // namespace sapling
