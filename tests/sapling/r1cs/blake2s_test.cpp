#include "sapling/r1cs/blake2s.h"

#include <gtest/gtest.h>

#include "sapling/hash/blake2.h"
#include "sapling/r1cs/multipack.h"

namespace sapling::r1cs {
namespace {

TEST(Blake2sTest, MatchesTheNativeHash) {
    struct Case {
        std::size_t length;
    };
    const std::array<std::uint8_t, 8> personal = {'Z', 'c', 'a', 's', 'h', '_', 'n', 'f'};
    for (const Case& c : {Case{0}, Case{3}, Case{64}, Case{65}}) {
        std::vector<std::uint8_t> message(c.length);
        for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 13 + 5);
        ConstraintSystem cs(true);
        std::vector<Boolean> input;
        for (bool b : bytesToBitsLe(message)) input.emplace_back(AllocatedBit::alloc(cs, b));
        auto out = blake2s(cs, input, personal);
        EXPECT_TRUE(cs.isSatisfied());
        Hash256 expected = blake2s256("Zcash_nf", {ByteSpan(message)});
        auto expectedBits = bytesToBitsLe(expected);
        ASSERT_EQ(out.size(), 256u);
        for (std::size_t i = 0; i < 256; ++i) ASSERT_EQ(*out[i].value(), expectedBits[i]) << c.length << " " << i;
    }
}

}  // namespace
}  // namespace sapling::r1cs
