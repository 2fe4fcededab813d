/*
 * Pins down what the structural hash of a constraint system depends on. Small systems are written
 * without values and hashed: different spellings of the same linear combinations must agree, while
 * a change of coefficient, variable, position, number or order of constraints must show. The empty
 * system fixes the encoding of the counts.
 */
#include "sapling/r1cs/structural_hash.h"

#include <gtest/gtest.h>

#include <functional>

namespace sapling::r1cs {
namespace {

// Two variables a, b and one input x with a * b = x, written in the form given.
Hash256 hashOf(const std::function<void(ConstraintSystem&, Variable, Variable, Variable)>& write) {
    // No values are needed, since only the shape is hashed. The allocations come in the same order
    // on each call, so x, a and b have the same indices in every system and hashes differ only
    // through what the callback writes.
    ConstraintSystem cs(false);
    Variable x = cs.allocInput(std::nullopt);
    Variable a = cs.allocAux(std::nullopt);
    Variable b = cs.allocAux(std::nullopt);
    write(cs, x, a, b);
    return structuralHash(cs);
}

TEST(StructuralHashTest, CanonicalFormOfEachCombination) {
    // The reference that the other forms are compared with: (a + 3) * b = x.
    const Hash256 plain = hashOf([](ConstraintSystem& cs, Variable x, Variable a, Variable b) {
        cs.enforce(LinearCombination(a) + LinearCombination::constant(Fr::fromU64(3)), b, x);
    });
    // Terms in any order, a variable split in parts, a zero term: the same structure.
    const Hash256 same = hashOf([](ConstraintSystem& cs, Variable x, Variable a, Variable b) {
        // The left side collects to 5a + 3 - 4a + 0b = a + 3, and on the right b cancels out and
        // leaves x. The hash must therefore merge repeated variables and drop zero coefficients
        // before it reads the terms.
        LinearCombination lhs = LinearCombination::term(a, Fr::fromU64(5));
        lhs.add(Variable::one(), Fr::fromU64(3)).add(a, -Fr::fromU64(4)).add(b, Fr::zero());
        cs.enforce(lhs, b, LinearCombination(x) + LinearCombination(b) - LinearCombination(b));
    });
    EXPECT_EQ(plain, same);

    struct Case {
        const char* name;
        std::function<void(ConstraintSystem&, Variable, Variable, Variable)> write;
    };
    // Each case departs from the reference in one respect, so a hash equal to the reference points
    // at the property that was ignored.
    const Case different[] = {
        {"other coefficient", [](ConstraintSystem& cs, Variable x, Variable a, Variable b) {
             cs.enforce(LinearCombination(a) + LinearCombination::constant(Fr::fromU64(4)), b, x);
         }},
        {"other variable", [](ConstraintSystem& cs, Variable x, Variable, Variable b) {
             cs.enforce(LinearCombination(b) + LinearCombination::constant(Fr::fromU64(3)), b, x);
         }},
        {"A and B swapped", [](ConstraintSystem& cs, Variable x, Variable a, Variable b) {
             // Multiplication commutes, so this has the same solutions as the reference, yet the
             // two factors are separate positions in the structure and must hash differently.
             cs.enforce(b, LinearCombination(a) + LinearCombination::constant(Fr::fromU64(3)), x);
         }},
        {"one more constraint", [](ConstraintSystem& cs, Variable x, Variable a, Variable b) {
             cs.enforce(LinearCombination(a) + LinearCombination::constant(Fr::fromU64(3)), b, x);
             // The first constraint is the reference unchanged; only the added one can alter the
             // hash.
             cs.enforce(a, a, a);
         }},
    };
    for (const Case& c : different) EXPECT_NE(hashOf(c.write), plain) << c.name;
}

TEST(StructuralHashTest, OrderOfConstraintsCounts) {
    auto two = [](bool swapped) {
        ConstraintSystem cs(false);
        Variable a = cs.allocAux(std::nullopt);
        Variable b = cs.allocAux(std::nullopt);
        // Swaps the handles after allocation, so both systems have the same variables and the same
        // two constraints, and only the order of writing differs.
        if (swapped) std::swap(a, b);
        cs.enforce(a, a, a);
        cs.enforce(b, b, b);
        return structuralHash(cs);
    };
    EXPECT_NE(two(false), two(true));
}

TEST(StructuralHashTest, EmptySystem) {
    // Only the counts: one input (the constant), no auxiliaries, no constraints.
    ConstraintSystem cs(false);
    std::uint8_t counts[24] = {};
    // Byte 7 is the lowest byte of a big-endian 64-bit number, so the first count reads 1 and the
    // other two stay zero.
    counts[7] = 1;
    EXPECT_EQ(structuralHash(cs), blake2s256(std::string_view("\0\0\0\0\0\0\0\0", 8), {ByteSpan(counts)}));
}

}  // namespace
}  // namespace sapling::r1cs
