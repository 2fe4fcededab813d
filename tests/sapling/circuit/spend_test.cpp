/*
 * Checks the Spend circuit: its shape and structural hash, its reaction to altered data, the
 * exception for notes of value zero, and its nullifier. As for the Output circuit, synthesis
 * without a witness gives the shape, and synthesis with one yields values that the helpers test
 * against expected public inputs. Indices into publicInputs are one lower than those into
 * inputValues(), because the latter starts with an entry that is not a public input.
 */
#include "sapling/circuit/spend.h"

#include <gtest/gtest.h>

#include "sapling/circuit/circuit_check.h"
#include "sapling/circuit_witnesses.h"
#include "sapling/r1cs/structural_hash.h"
#include "sapling/test_hex.h"
#include "sapling/r1cs/multipack.h"
#include "sapling/support/vectors.h"

namespace sapling::circuit {
namespace {

using r1cs::ConstraintSystem;

TEST(SpendCircuitTest, ShapeAndRealWitness) {
    // Of the 8 inputs, seven are public: two coordinates each for two points, the anchor, and two
    // for the packed nullifier.
    check::expectShapeAndRealWitness(&synthesizeSpend, testing::sampleSpend(), 98777u, 8u);
}

TEST(SpendCircuitTest, StructureIsThePublishedCircuit) {
    // Same counts are not enough: the order of the constraints fixes the Groth16 keys. The digest
    // is the one the published reference pins in its own circuit test.
    ConstraintSystem shape(false);
    synthesizeSpend(shape, std::nullopt);
    EXPECT_EQ(shape.numAux(), 98638u);
    EXPECT_EQ(testing::toHex(r1cs::structuralHash(shape)), "d37c738e83df5d9b0bb6495ac96abf21bcb2697477e2c15c2c7916ff7a3b6a89");
}

TEST(SpendCircuitTest, AnyChangedSecretOrInputBreaksAConstraint) {
    // The entries for sibling 17 and position bit 3 each change the root computed from the path,
    // while the anchor entry changes the witness and leaves the public input alone. The sample's
    // value must be nonzero for these to fail.
    check::expectEveryChangeBreaksAConstraint<SpendWitness>(&synthesizeSpend, testing::sampleSpend(), {
        {"value", [](SpendWitness& w) { w.valueCommitment.value ^= 1; }},
        {"rcv", [](SpendWitness& w) { w.valueCommitment.randomness += Fs::one(); }},
        {"rcm", [](SpendWitness& w) { w.rcm += Fs::one(); }},
        {"nsk", [](SpendWitness& w) { w.nsk += Fs::one(); }},
        {"ak", [](SpendWitness& w) { w.ak = w.ak.doubled(); }},
        {"alpha", [](SpendWitness& w) { w.ar += Fs::one(); }},
        {"g_d", [](SpendWitness& w) { w.gd = w.gd.doubled(); }},
        {"path sibling", [](SpendWitness& w) { w.authPath[17].sibling += Fr::one(); }},
        {"position bit", [](SpendWitness& w) { w.authPath[3].currentIsRight = !w.authPath[3].currentIsRight; }},
        {"anchor", [](SpendWitness& w) { w.anchor += Fr::one(); }},
    });
}

// The circuit ties the computed root to the anchor only when the value is nonzero, so that dummy
// notes need no real place in the tree.
TEST(SpendCircuitTest, AZeroValueNoteMayUseAnyAnchor) {
    auto sample = testing::sampleSpend(0);
    ASSERT_TRUE(check::satisfiesWith(&synthesizeSpend, sample.witness, sample.publicInputs));
    SpendWitness w = sample.witness;
    w.anchor += Fr::one();
    auto inputs = sample.publicInputs;
    // The public input has to move together with the witness; otherwise the helper would put the
    // old anchor back and the constraints would break. Position 4 here is index 5 in the
    // constraint system.
    inputs[4] = w.anchor;
    EXPECT_TRUE(check::satisfiesWith(&synthesizeSpend, w, inputs));
}

TEST(SpendCircuitTest, NullifierMatchesPublishedVectors) {
    // sapling_key_components.json: each key's note at its position; the circuit's packed
    // nullifier inputs must be those of the published nullifier.
    auto rows = test::loadVectorRows("sapling_key_components.json");
    for (std::size_t i = 0; i < rows.size() && i < 3; ++i) {
        const auto& row = rows[i];
        SpendingKey sk(test::fromHexN<32>(row.at("sk").get<std::string>()));
        ExpandedSpendingKey expsk = ExpandedSpendingKey::fromSpendingKey(sk);
        Diversifier d{test::fromHexN<11>(row.at("default_d").get<std::string>())};
        SpendWitness w;
        // The randomness 3, like ar = 11 below, is arbitrary, since the nullifier depends on
        // neither.
        w.valueCommitment = {row.at("note_v").get<std::uint64_t>(), Fs::fromU64(3)};
        w.ak = expsk.fullViewingKey().ak;
        w.nsk = expsk.nsk;
        w.gd = *d.base();
        w.rcm = *Fs::fromBytes(test::fromHexN<32>(row.at("note_r").get<std::string>()));
        w.ar = Fs::fromU64(11);
        std::uint64_t position = row.at("note_pos").get<std::uint64_t>();
        for (std::size_t level = 0; level < kTreeDepth; ++level) {
            // The position reaches the circuit only as these left or right bits, lowest level
            // first: position 5 gives true, false, true, then false. The siblings are made up from
            // the level number; they affect the root but not the nullifier.
            w.authPath.push_back({Fr::fromU64(level + 1), ((position >> level) & 1) != 0});
        }
        ConstraintSystem cs(true);
        // The witness has no matching anchor, so the test reads the nullifier inputs and does not
        // ask whether the system is satisfied.
        synthesizeSpend(cs, w);
        auto nf = test::fromHexN<32>(row.at("note_nf").get<std::string>());
        // A nullifier has 256 bits, more than one Fr element can hold, so packing spreads it over
        // two. They are the last two inputs, at indices 6 and 7.
        auto packed = r1cs::computeMultipacking(r1cs::bytesToBitsLe(nf));
        EXPECT_EQ(cs.inputValues()[6], packed[0]) << i;
        EXPECT_EQ(cs.inputValues()[7], packed[1]) << i;
    }
}

}  // namespace
}  // namespace sapling::circuit
