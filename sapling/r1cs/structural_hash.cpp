/*
 * Feeds a constraint system's three counts, then the A, B and C combinations of its constraints in
 * order, into one running BLAKE2s hash. Each combination is normalised on a copy first, so the
 * order in which a circuit added its terms does not change the digest, while the order of the
 * constraints does.
 */
#include "sapling/r1cs/structural_hash.h"

#include <algorithm>

namespace sapling::r1cs {
namespace {

void putBe64(std::uint8_t* out, std::uint64_t v) {
    for (int i = 7; i >= 0; --i, v >>= 8) out[i] = static_cast<std::uint8_t>(v);
}

bool before(const Variable& a, const Variable& b) {
    if (a.kind != b.kind) return a.kind == Variable::Kind::Input;
    return a.index < b.index;
}

void hashCombination(Blake2s& h, const LinearCombination& lc) {
    std::vector<LinearCombination::Term> terms = lc.terms();
    // The merge below compares a term only with the last merged one, so equal variables must
    // already stand side by side.
    std::stable_sort(terms.begin(), terms.end(), [](const auto& x, const auto& y) { return before(x.first, y.first); });
    std::vector<LinearCombination::Term> merged;
    for (const auto& t : terms) {
        if (!merged.empty() && merged.back().first == t.first) {
            merged.back().second += t.second;
        } else {
            merged.push_back(t);
        }
    }
    // Zeros go only after merging, because 3x and -3x vanish only once added together. The count
    // written next must cover just the surviving terms.
    std::erase_if(merged, [](const auto& t) { return t.second.isZero(); });

    std::uint8_t count[8];
    putBe64(count, merged.size());
    h.update(count);
    for (const auto& [var, coeff] : merged) {
        std::uint8_t term[9 + 32];
        term[0] = var.kind == Variable::Kind::Input ? 'I' : 'A';
        putBe64(term + 1, var.index);
        const auto le = coeff.toBytes();
        std::reverse_copy(le.begin(), le.end(), term + 9);
        h.update(term);
    }
}

}  // namespace

Hash256 structuralHash(const ConstraintSystem& cs) {
    Blake2s h(std::string_view("\0\0\0\0\0\0\0\0", 8));
    std::uint8_t counts[24];
    putBe64(counts, cs.numInputs());
    putBe64(counts + 8, cs.numAux());
    putBe64(counts + 16, cs.numConstraints());
    h.update(counts);
    for (const Constraint& c : cs.constraints()) {
        hashCombination(h, c.a);
        hashCombination(h, c.b);
        hashCombination(h, c.c);
    }
    return h.finish();
}

}  // namespace sapling::r1cs
