/*
 * Checks the Output circuit in three ways: its shape, its reaction to altered data, and its note
 * commitment. Synthesis without a witness gives the shape, whose counts and structural hash are
 * pinned; synthesis with one also assigns values. The shared helpers then swap in expected public
 * inputs and ask whether the constraints still hold. Published vectors tie the commitment to known
 * results.
 */
#include "sapling/circuit/output.h"

#include <gtest/gtest.h>

#include "sapling/circuit/circuit_check.h"
#include "sapling/circuit_witnesses.h"
#include "sapling/r1cs/structural_hash.h"
#include "sapling/test_hex.h"
#include "sapling/support/vectors.h"

namespace sapling::circuit {
namespace {

using r1cs::ConstraintSystem;

// The 6 inputs include the one at index 0, which the helper skips, so the sample supplies five
// public inputs.
TEST(OutputCircuitTest, ShapeAndRealWitness) {
    check::expectShapeAndRealWitness(&synthesizeOutput, testing::sampleOutput(), 7827u, 6u);
}

TEST(OutputCircuitTest, StructureIsThePublishedCircuit) {
    // Same counts are not enough: the order of the constraints fixes the Groth16 keys. The digest
    // is the one the published reference pins in its own circuit test.
    ConstraintSystem shape(false);
    synthesizeOutput(shape, std::nullopt);
    EXPECT_EQ(shape.numAux(), 7821u);
    EXPECT_EQ(testing::toHex(r1cs::structuralHash(shape)), "c26d5cdfe6ccd65c03390902c02e11393ea6bb96aae32a7f2ecb12eb9103faee");
}

TEST(OutputCircuitTest, AnyChangedSecretOrInputBreaksAConstraint) {
    // Each entry alters one field of a fresh copy while the public inputs stay as they were.
    // Doubling keeps pk_d and g_d on the curve, so those failures come from the relations between
    // the secrets.
    check::expectEveryChangeBreaksAConstraint<OutputWitness>(&synthesizeOutput, testing::sampleOutput(), {
        {"value", [](OutputWitness& w) { w.valueCommitment.value ^= 1; }},
        {"value top bit", [](OutputWitness& w) { w.valueCommitment.value ^= 1ULL << 63; }},
        {"rcv", [](OutputWitness& w) { w.valueCommitment.randomness += Fs::one(); }},
        {"rcm", [](OutputWitness& w) { w.rcm += Fs::one(); }},
        {"esk", [](OutputWitness& w) { w.esk += Fs::one(); }},
        {"pk_d", [](OutputWitness& w) { w.pkd = w.pkd.doubled(); }},
        {"g_d", [](OutputWitness& w) { w.gd = w.gd.doubled(); }},
    });
}

TEST(OutputCircuitTest, CommitmentMatchesPublishedVectors) {
    // sapling_key_components.json: the note of each key, to its default address.
    for (const auto& row : test::loadVectorRows("sapling_key_components.json")) {
        Diversifier d{test::fromHexN<11>(row.at("default_d").get<std::string>())};
        auto pkd = JubjubPoint::fromBytes(test::fromHexN<32>(row.at("default_pk_d").get<std::string>()));
        auto rcm = Fs::fromBytes(test::fromHexN<32>(row.at("note_r").get<std::string>()));
        // Any of the three can be empty on bad input, and they are dereferenced in the next
        // statement.
        ASSERT_TRUE(pkd && rcm && d.base());
        // The value randomness 5 and esk 9 are arbitrary: the note commitment depends on neither
        // of them.
        OutputWitness w{{row.at("note_v").get<std::uint64_t>(), Fs::fromU64(5)}, *d.base(), *pkd, *rcm, Fs::fromU64(9)};
        ConstraintSystem cs(true);
        synthesizeOutput(cs, w);
        EXPECT_TRUE(cs.isSatisfied());
        // Index 5 is the last of the six inputs and holds the u coordinate of the note commitment.
        EXPECT_EQ(cs.inputValues()[5].toBytes(), test::fromHexN<32>(row.at("note_cmu").get<std::string>()));
    }
}

}  // namespace
}  // namespace sapling::circuit
