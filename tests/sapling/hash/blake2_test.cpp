/*
 * Checks the BLAKE2 wrappers against published digests, then checks that a list of parts hashes
 * like their concatenation and that the personalisation changes the result.
 */
#include "sapling/hash/blake2.h"

#include <gtest/gtest.h>

#include <string>

#include "sapling/support/vectors.h"

namespace sapling {
namespace {

// Returns a view, not a copy. The temporary string made from a literal lives until the end of the
// full expression, so use the result inside the same call and do not store it.
ByteSpan text(const std::string& s) { return ByteSpan(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

// An all-zero personalisation is plain BLAKE2, so the RFC 7693 results apply.
TEST(Blake2Test, PlainDigestsMatchRfc7693) {
    EXPECT_EQ(test::toHex(blake2b512("", {text("abc")})),
              "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
              "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923");
    EXPECT_EQ(test::toHex(blake2s256("", {text("abc")})),
              "508c5e8c327c14e2e1a72ba34eeb452f37458b209ed63a294d999b4c86675982");
}

TEST(Blake2Test, PartsAreConcatenated) {
    EXPECT_EQ(blake2b256("Zcash_Derive_ock", {text("ab"), text("c")}), blake2b256("Zcash_Derive_ock", {text("abc")}));
    EXPECT_EQ(blake2s256("Zcash_nf", {text("a"), text("bc")}), blake2s256("Zcash_nf", {text("abc")}));
    // Same input, different personalisation: the digests must differ, which keeps the uses of the
    // hash apart.
    EXPECT_NE(blake2s256("Zcash_nf", {text("abc")}), blake2s256("Zcashivk", {text("abc")}));
}

}  // namespace
}  // namespace sapling
