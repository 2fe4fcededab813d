#include "sapling/circuit/spend.h"

#include <gtest/gtest.h>

#include <functional>

#include "sapling/circuit_witnesses.h"
#include "sapling/r1cs/multipack.h"
#include "sapling/support/vectors.h"

namespace sapling::circuit {
namespace {

using r1cs::ConstraintSystem;

bool satisfiesWith(const SpendWitness& w, const std::vector<Fr>& publicInputs) {
    ConstraintSystem cs(true);
    synthesizeSpend(cs, w);
    for (std::size_t i = 0; i < publicInputs.size(); ++i) {
        cs.setValue(r1cs::Variable{r1cs::Variable::Kind::Input, static_cast<std::uint32_t>(i + 1)}, publicInputs[i]);
    }
    return cs.isSatisfied();
}

TEST(SpendCircuitTest, ShapeAndRealWitness) {
    ConstraintSystem shape(false);
    synthesizeSpend(shape, std::nullopt);
    EXPECT_EQ(shape.numConstraints(), 98777u);
    EXPECT_EQ(shape.numInputs(), 8u);

    auto sample = testing::sampleSpend();
    ConstraintSystem cs(true);
    synthesizeSpend(cs, sample.witness);
    EXPECT_EQ(cs.numConstraints(), shape.numConstraints());
    EXPECT_EQ(cs.numAux(), shape.numAux());
    EXPECT_TRUE(cs.isSatisfied());
    std::vector<Fr> produced(cs.inputValues().begin() + 1, cs.inputValues().end());
    EXPECT_EQ(produced, sample.publicInputs);
}

TEST(SpendCircuitTest, AnyChangedSecretOrInputBreaksAConstraint) {
    auto sample = testing::sampleSpend();
    struct Case {
        const char* name;
        std::function<void(SpendWitness&)> change;
    };
    const Case cases[] = {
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
    };
    ASSERT_TRUE(satisfiesWith(sample.witness, sample.publicInputs));
    for (const auto& c : cases) {
        SpendWitness w = sample.witness;
        c.change(w);
        EXPECT_FALSE(satisfiesWith(w, sample.publicInputs)) << c.name;
    }
    for (std::size_t i = 0; i < sample.publicInputs.size(); ++i) {
        auto inputs = sample.publicInputs;
        inputs[i] += Fr::one();
        EXPECT_FALSE(satisfiesWith(sample.witness, inputs)) << "public input " << i;
    }
}

TEST(SpendCircuitTest, AZeroValueNoteMayUseAnyAnchor) {
    auto sample = testing::sampleSpend(0);
    ASSERT_TRUE(satisfiesWith(sample.witness, sample.publicInputs));
    SpendWitness w = sample.witness;
    w.anchor += Fr::one();
    auto inputs = sample.publicInputs;
    inputs[4] = w.anchor;
    EXPECT_TRUE(satisfiesWith(w, inputs));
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
        w.valueCommitment = {row.at("note_v").get<std::uint64_t>(), Fs::fromU64(3)};
        w.ak = expsk.fullViewingKey().ak;
        w.nsk = expsk.nsk;
        w.gd = *d.base();
        w.rcm = *Fs::fromBytes(test::fromHexN<32>(row.at("note_r").get<std::string>()));
        w.ar = Fs::fromU64(11);
        std::uint64_t position = row.at("note_pos").get<std::uint64_t>();
        for (std::size_t level = 0; level < kTreeDepth; ++level) {
            w.authPath.push_back({Fr::fromU64(level + 1), ((position >> level) & 1) != 0});
        }
        ConstraintSystem cs(true);
        synthesizeSpend(cs, w);
        auto nf = test::fromHexN<32>(row.at("note_nf").get<std::string>());
        auto packed = r1cs::computeMultipacking(r1cs::bytesToBitsLe(nf));
        EXPECT_EQ(cs.inputValues()[6], packed[0]) << i;
        EXPECT_EQ(cs.inputValues()[7], packed[1]) << i;
    }
}

}  // namespace
}  // namespace sapling::circuit
