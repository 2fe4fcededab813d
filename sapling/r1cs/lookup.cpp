/*
 * Selects entries from constant tables by writing each coordinate as a polynomial in the selecting
 * bits. interpolate turns a table column into the polynomial's coefficients, and one conjunction
 * supplies the product of two bits, so the rest is linear or takes a single multiplication. The
 * native index serves to fill in the witness; the constraints depend on the bits and the
 * coefficients alone.
 */
#include "sapling/r1cs/lookup.h"

#include <optional>

namespace sapling::r1cs {
namespace {

// Coefficients c such that table[i] = sum of c[j] over the j whose bits are a subset of i's.
template <std::size_t N>
std::array<Fr, N> interpolate(const std::array<Fr, N>& values) {
    // When i is reached, out[i] holds the sum of the coefficients of its proper subsets, so the
    // difference is what i itself must add. For the values 5, 7, 6, 9 the coefficients are 5, 2,
    // 1, 1, and entry 3 is their sum, 9.
    std::array<Fr, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        Fr cur = values[i] - out[i];
        out[i] = cur;
        for (std::size_t j = i + 1; j < N; ++j) {
            if ((j & i) == i) out[j] += cur;
        }
    }
    return out;
}

template <std::size_t N>
std::array<Fr, N> column(const std::array<Coordinates, N>& table, bool second) {
    std::array<Fr, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = second ? table[i].second : table[i].first;
    return out;
}

}  // namespace

std::pair<AllocatedNum, AllocatedNum> lookup3Xy(ConstraintSystem& cs, const std::array<Boolean, 3>& bits,
                                                const std::array<Coordinates, 8>& table) {
    std::optional<std::size_t> index;
    if (bits[0].value() && bits[1].value() && bits[2].value()) {
        index = (*bits[0].value() ? 1 : 0) + (*bits[1].value() ? 2 : 0) + (*bits[2].value() ? 4 : 0);
    }
    AllocatedNum x = AllocatedNum::alloc(cs, index ? std::optional<Fr>(table[*index].first) : std::nullopt);
    AllocatedNum y = AllocatedNum::alloc(cs, index ? std::optional<Fr>(table[*index].second) : std::nullopt);
    auto xc = interpolate(column(table, false));
    auto yc = interpolate(column(table, true));
    // With b1 b2 available, the full polynomial has the form (...) * b0 + (...), one constraint
    // per coordinate. For the bits 1, 0, 1 it reads c1 + c5 = r - (c0 + c4), so r = c0 + c1 + c4 +
    // c5, which is table[5].
    Boolean precomp = Boolean::conjunction(cs, bits[1], bits[2]);
    for (const auto& [result, c] : {std::pair{x, xc}, std::pair{y, yc}}) {
        // b0 * (c1 + b1 c3 + b2 c5 + b1b2 c7) = r - (c0 + b1 c2 + b2 c4 + b1b2 c6)
        cs.enforce(LinearCombination::constant(c[1]) + bits[1].lc(c[3]) + bits[2].lc(c[5]) + precomp.lc(c[7]),
                   bits[0].lc(Fr::one()),
                   LinearCombination(result.variable()) - LinearCombination::constant(c[0]) - bits[1].lc(c[2]) -
                       bits[2].lc(c[4]) - precomp.lc(c[6]));
    }
    return {x, y};
}

std::pair<Num, Num> lookup3XyWithConditionalNegation(ConstraintSystem& cs, const std::array<Boolean, 3>& bits,
                                                     const std::array<Coordinates, 4>& table) {
    std::optional<std::size_t> index;
    if (bits[0].value() && bits[1].value()) index = (*bits[0].value() ? 1 : 0) + (*bits[1].value() ? 2 : 0);
    std::optional<Fr> yValue;
    if (index && bits[2].value()) yValue = *bits[2].value() ? -table[*index].second : table[*index].second;
    AllocatedNum y = AllocatedNum::alloc(cs, yValue);
    auto xc = interpolate(column(table, false));
    auto yc = interpolate(column(table, true));
    Boolean precomp = Boolean::conjunction(cs, bits[0], bits[1]);
    // x is linear in b0, b1 and their conjunction, so it needs no variable or constraint of its
    // own. y does, because the sign multiplies it.
    Num x = Num::constant(xc[0], cs.hasValues())
                .addBoolWithCoeff(bits[0], xc[1])
                .addBoolWithCoeff(bits[1], xc[2])
                .addBoolWithCoeff(precomp, xc[3]);
    LinearCombination yLc =
        precomp.lc(yc[3]) + bits[1].lc(yc[2]) + bits[0].lc(yc[1]) + LinearCombination::constant(yc[0]);
    // (2 y_lc) * b2 = y_lc - y
    cs.enforce(yLc + yLc, bits[2].lc(Fr::one()), yLc - y.variable());
    return {x, Num(y)};
}

}  // namespace sapling::r1cs
