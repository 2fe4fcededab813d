#pragma once

// What the Output and Spend circuit tests share: synthesising with a witness and checking it
// against public inputs as a verifier would, the shape of a real witness against the shape
// without one, and that any changed secret or public input breaks some constraint.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "sapling/r1cs/constraint_system.h"

namespace sapling::circuit::check {

template <typename Witness>
using Synthesizer = void (*)(r1cs::ConstraintSystem&, const std::optional<Witness>&);

// Synthesises with the witness, then puts the expected public inputs in place of the ones the
// witness produced, as a verifier would.
template <typename Witness>
bool satisfiesWith(Synthesizer<Witness> synthesize, const Witness& w, const std::vector<Fr>& publicInputs) {
    r1cs::ConstraintSystem cs(true);
    synthesize(cs, w);
    for (std::size_t i = 0; i < publicInputs.size(); ++i) {
        cs.setValue(r1cs::Variable{r1cs::Variable::Kind::Input, static_cast<std::uint32_t>(i + 1)}, publicInputs[i]);
    }
    return cs.isSatisfied();
}

// A real witness gives the shape the circuit has without one, satisfies it and produces the
// sample's public inputs.
template <typename Witness, typename Sample>
void expectShapeAndRealWitness(Synthesizer<Witness> synthesize, const Sample& sample, std::size_t constraints,
                               std::size_t inputs) {
    r1cs::ConstraintSystem shape(false);
    synthesize(shape, std::nullopt);
    EXPECT_EQ(shape.numConstraints(), constraints);
    EXPECT_EQ(shape.numInputs(), inputs);

    r1cs::ConstraintSystem cs(true);
    synthesize(cs, sample.witness);
    EXPECT_EQ(cs.numConstraints(), shape.numConstraints());
    EXPECT_EQ(cs.numAux(), shape.numAux());
    EXPECT_TRUE(cs.isSatisfied());
    std::vector<Fr> produced(cs.inputValues().begin() + 1, cs.inputValues().end());
    EXPECT_EQ(produced, sample.publicInputs);
}

template <typename Witness>
struct WitnessChange {
    const char* name;
    std::function<void(Witness&)> change;
};

// Each change of the witness, and each public input moved by one, must break some constraint.
template <typename Witness, typename Sample>
void expectEveryChangeBreaksAConstraint(Synthesizer<Witness> synthesize, const Sample& sample,
                                        const std::vector<WitnessChange<Witness>>& changes) {
    ASSERT_TRUE(satisfiesWith(synthesize, sample.witness, sample.publicInputs));
    for (const auto& c : changes) {
        Witness w = sample.witness;
        c.change(w);
        EXPECT_FALSE(satisfiesWith(synthesize, w, sample.publicInputs)) << c.name;
    }
    for (std::size_t i = 0; i < sample.publicInputs.size(); ++i) {
        auto inputs = sample.publicInputs;
        inputs[i] += Fr::one();
        EXPECT_FALSE(satisfiesWith(synthesize, sample.witness, inputs)) << "public input " << i;
    }
}

}  // namespace sapling::circuit::check
