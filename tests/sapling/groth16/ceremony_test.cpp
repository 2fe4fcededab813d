/*
 * Checks the record of a parameter ceremony: its byte layout, its verification against the final
 * verifying key, and the hash to G2. The tests share one ceremony with three contributions, made
 * on first use. Those that alter a record work on a copy, so the shared one stays valid for the
 * rest.
 */
#include "sapling/groth16/ceremony.h"

#include <gtest/gtest.h>

#include "sapling/groth16/setup.h"
#include "sapling/groth16_hash_circuit.h"

namespace sapling::groth16 {
namespace {

// Built once by the static initializer, since generating parameters for each test would repeat the
// same work. The circuit is synthesized without a witness because the setup needs just its shape.
const CeremonyParameters& sample() {
    static const CeremonyParameters c = [] {
        r1cs::ConstraintSystem shape(false);
        testing::synthesizeHashCircuit(shape, std::nullopt);
        return *generateCeremonyParameters(shape, 3);
    }();
    return c;
}

TEST(CeremonyTest, RecordFollowsTheParametersAndVerifies) {
    const auto& c = sample();
    ASSERT_EQ(c.ceremony.contributions.size(), 3u);
    EXPECT_TRUE(c.ceremony.verify(c.params.vk));
    auto bytes = c.toBytes();
    std::size_t paramsSize = c.params.toBytes().size();
    EXPECT_EQ(bytes.size(), paramsSize + 64 + 4 + 3 * Contribution::kBytes);
    auto params = Parameters::fromBytes(bytes, true);
    ASSERT_TRUE(params.has_value());
    EXPECT_EQ(*params, c.params);
    // The record starts right after the parameters, so their encoded size is the offset at which
    // to read it.
    auto record = Ceremony::fromBytes(std::span(bytes).subspan(paramsSize));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record, c.ceremony);
    // Keeps the 68 fixed bytes but leaves 100 bytes where three whole contributions should follow.
    EXPECT_FALSE(Ceremony::fromBytes(std::span(bytes).subspan(paramsSize, 64 + 4 + 100)).has_value());
}

TEST(CeremonyTest, TamperedRecordsAreRefused) {
    const auto& c = sample();
    Ceremony transcript = c.ceremony;
    transcript.contributions[1].transcript[3] ^= 1;
    EXPECT_FALSE(transcript.verify(c.params.vk));

    Ceremony initial = c.ceremony;
    initial.initialHash[0] ^= 1;
    EXPECT_FALSE(initial.verify(c.params.vk));

    // A contributor who does not know its delta cannot make [delta] s match [delta] r.
    Ceremony forged = c.ceremony;
    forged.contributions[2].sDelta = forged.contributions[2].s;
    EXPECT_FALSE(forged.verify(c.params.vk));

    // The remaining two contributions are intact, but the key still carries the delta of the
    // third.
    Ceremony dropped = c.ceremony;
    dropped.contributions.pop_back();
    EXPECT_FALSE(dropped.verify(c.params.vk));

    VerifyingKey otherKey = c.params.vk;
    otherKey.deltaG1 = bls12_381::G1::generator().toAffine();
    EXPECT_FALSE(c.ceremony.verify(otherKey));
}

TEST(CeremonyTest, HashToG2LandsInTheSubgroup) {
    std::array<std::uint8_t, 64> digest{};
    for (std::uint8_t i = 0; i < 3; ++i) {
        digest[0] = i;
        auto p = hashToG2(digest);
        EXPECT_FALSE(p.infinity);
        EXPECT_TRUE(p.isTorsionFree());
        EXPECT_EQ(hashToG2(digest), p);
    }
}

}  // namespace
}  // namespace sapling::groth16
