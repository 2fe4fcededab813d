#pragma once

// A rank-1 constraint system (§constraintprograms): constraints A * B = C over Fr, where A, B
// and C are linear combinations of the variables. Input variables are the public inputs
// (input 0 is the constant one); auxiliary variables are the witness.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "sapling/field/fr.h"

namespace sapling::r1cs {

struct Variable {
    enum class Kind : std::uint8_t { Input, Aux };
    Kind kind = Kind::Input;
    std::uint32_t index = 0;

    static constexpr Variable one() { return {Kind::Input, 0}; }
    friend bool operator==(const Variable&, const Variable&) = default;
};

class LinearCombination {
public:
    using Term = std::pair<Variable, Fr>;

    LinearCombination() = default;
    LinearCombination(Variable v) { terms_.emplace_back(v, Fr::one()); }  // NOLINT: a variable is a combination
    static LinearCombination constant(const Fr& c) { return term(Variable::one(), c); }
    static LinearCombination term(Variable v, const Fr& coeff) {
        LinearCombination lc;
        lc.terms_.emplace_back(v, coeff);
        return lc;
    }

    LinearCombination& add(Variable v, const Fr& coeff) {
        terms_.emplace_back(v, coeff);
        return *this;
    }
    LinearCombination& operator+=(const LinearCombination& o) {
        terms_.insert(terms_.end(), o.terms_.begin(), o.terms_.end());
        return *this;
    }
    LinearCombination& operator-=(const LinearCombination& o) {
        for (const auto& [v, c] : o.terms_) terms_.emplace_back(v, -c);
        return *this;
    }
    friend LinearCombination operator+(LinearCombination a, const LinearCombination& b) { return a += b; }
    friend LinearCombination operator-(LinearCombination a, const LinearCombination& b) { return a -= b; }
    friend LinearCombination operator*(LinearCombination a, const Fr& s) {
        for (auto& t : a.terms_) t.second *= s;
        return a;
    }

    const std::vector<Term>& terms() const { return terms_; }

private:
    std::vector<Term> terms_;
};

struct Constraint {
    LinearCombination a, b, c;
};

// Records the variables and constraints a circuit allocates, in order. Made with values (the
// prover's and the tests' witness) or without (the shape only, for the parameter setup); gadgets
// pass optional values and leave them empty in the second case.
class ConstraintSystem {
public:
    explicit ConstraintSystem(bool withValues);
    // The witness holds the prover's secrets (nsk, rcm, esk, alpha and their bits): wiped here.
    ~ConstraintSystem();
    ConstraintSystem(const ConstraintSystem&) = delete;
    ConstraintSystem& operator=(const ConstraintSystem&) = delete;

    bool hasValues() const { return withValues_; }
    // Room for this many constraints and auxiliary variables, when the circuit's size is known:
    // growing the big arrays mid-way costs copies and, in the allocator, a sweep of every small
    // block freed so far.
    void reserve(std::size_t constraints, std::size_t aux);

    Variable allocAux(const std::optional<Fr>& value);
    Variable allocInput(const std::optional<Fr>& value);
    void enforce(LinearCombination a, LinearCombination b, LinearCombination c);

    // The value of a variable or a combination; nothing in a shape-only system.
    std::optional<Fr> value(Variable v) const;
    std::optional<Fr> evaluate(const LinearCombination& lc) const;

    std::size_t numInputs() const { return numInputs_; }
    std::size_t numAux() const { return numAux_; }
    std::size_t numConstraints() const { return constraints_.size(); }
    const std::vector<Constraint>& constraints() const { return constraints_; }
    const std::vector<Fr>& inputValues() const { return inputs_; }
    const std::vector<Fr>& auxValues() const { return aux_; }

    // The index of the first constraint the values do not satisfy, or nothing when all hold.
    std::optional<std::size_t> firstUnsatisfied() const;
    bool isSatisfied() const { return withValues_ && !firstUnsatisfied(); }

    // Changes a witness value after the fact (tests: a wrong witness must break a constraint).
    void setValue(Variable v, const Fr& value);

private:
    bool withValues_;
    std::size_t numInputs_ = 1;
    std::size_t numAux_ = 0;
    std::vector<Fr> inputs_;
    std::vector<Fr> aux_;
    std::vector<Constraint> constraints_;
};

}  // namespace sapling::r1cs
