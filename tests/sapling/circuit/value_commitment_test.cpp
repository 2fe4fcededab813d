#include "sapling/circuit/value_commitment.h"

#include <gtest/gtest.h>

#include "sapling/hash/pedersen.h"

namespace sapling::circuit {
namespace {

TEST(ValueCommitmentTest, ExposesTheNativeCommitment) {
    struct Case {
        std::uint64_t value;
    };
    for (const Case& c : {Case{0}, Case{1}, Case{2100000000000000ULL}, Case{~0ULL}}) {
        r1cs::ConstraintSystem cs(true);
        Fs rcv = Fs::fromU64(c.value ^ 0x5a5a).square();
        auto bits = exposeValueCommitment(cs, ValueCommitmentOpening{c.value, rcv});
        ASSERT_EQ(bits.size(), 64u);
        EXPECT_TRUE(cs.isSatisfied());
        // The value is taken modulo r_J, as in the native commitment.
        Fs v = Fs::fromU64(c.value);
        AffinePoint cv = valueCommit(rcv, v).toAffine();
        ASSERT_EQ(cs.numInputs(), 3u);
        EXPECT_EQ(cs.inputValues()[1], cv.u);
        EXPECT_EQ(cs.inputValues()[2], cv.v);
    }
    // 191 constraints for the value (22 windows), 750 for rcv, 6 for the sum, 2 to expose it,
    // besides the 64 + 252 boolean constraints of the bits.
    r1cs::ConstraintSystem shape(false);
    exposeValueCommitment(shape, std::nullopt);
    EXPECT_EQ(shape.numConstraints(), 64u + 191u + 252u + 750u + 6u + 2u);
}

}  // namespace
}  // namespace sapling::circuit
