/*
 * Records a circuit's variables and its A * B = C constraints in call order and, when made with
 * values, keeps the assignment beside them. Allocation hands out the indices that constraints
 * refer to, evaluate looks those indices up, and firstUnsatisfied runs it over the recorded
 * constraints. The counters advance in both modes, so a shape-only run and a run with values
 * number the same allocations alike.
 */
#include "sapling/r1cs/constraint_system.h"

namespace sapling::r1cs {

ConstraintSystem::ConstraintSystem(bool withValues) : withValues_(withValues) {
    // numInputs_ starts at 1 to count this constant, so the first allocInput returns index 1.
    if (withValues_) inputs_.push_back(Fr::one());
}

ConstraintSystem::~ConstraintSystem() {
    for (auto& v : aux_) v.wipe();
}

void ConstraintSystem::reserve(std::size_t constraints, std::size_t aux) {
    constraints_.reserve(constraints);
    if (withValues_) aux_.reserve(aux);
}

Variable ConstraintSystem::allocAux(const std::optional<Fr>& value) {
    // A missing value is stored as zero, which keeps the size of aux_ in step with numAux_.
    if (withValues_) aux_.push_back(value.value_or(Fr::zero()));
    return {Variable::Kind::Aux, static_cast<std::uint32_t>(numAux_++)};
}

Variable ConstraintSystem::allocInput(const std::optional<Fr>& value) {
    if (withValues_) inputs_.push_back(value.value_or(Fr::zero()));
    return {Variable::Kind::Input, static_cast<std::uint32_t>(numInputs_++)};
}

void ConstraintSystem::enforce(LinearCombination a, LinearCombination b, LinearCombination c) {
    constraints_.push_back({std::move(a), std::move(b), std::move(c)});
}

std::optional<Fr> ConstraintSystem::value(Variable v) const {
    if (!withValues_) return std::nullopt;
    return v.kind == Variable::Kind::Input ? inputs_[v.index] : aux_[v.index];
}

std::optional<Fr> ConstraintSystem::evaluate(const LinearCombination& lc) const {
    if (!withValues_) return std::nullopt;
    Fr acc = Fr::zero();
    for (const auto& [v, coeff] : lc.terms()) {
        acc += coeff * (v.kind == Variable::Kind::Input ? inputs_[v.index] : aux_[v.index]);
    }
    return acc;
}

// A shape-only system also returns nothing here, which is why isSatisfied tests withValues_ as
// well.
std::optional<std::size_t> ConstraintSystem::firstUnsatisfied() const {
    if (!withValues_) return std::nullopt;
    for (std::size_t i = 0; i < constraints_.size(); ++i) {
        const auto& k = constraints_[i];
        if (*evaluate(k.a) * *evaluate(k.b) != *evaluate(k.c)) return i;
    }
    return std::nullopt;
}

void ConstraintSystem::setValue(Variable v, const Fr& value) {
    if (!withValues_) return;
    (v.kind == Variable::Kind::Input ? inputs_[v.index] : aux_[v.index]) = value;
}

}  // namespace sapling::r1cs
