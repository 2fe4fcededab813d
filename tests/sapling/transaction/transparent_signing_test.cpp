/*
 * Checks the making and the checking of P2PKH input scripts against each other, with keys made
 * from a repeated byte. The first test takes a script apart by its push lengths; the second
 * changes one ingredient at a time and expects refusal.
 */
#include "sapling/transaction/transparent_signing.h"

#include <gtest/gtest.h>

#include "sapling/support/vectors.h"
#include "sapling/transaction/sighash.h"

namespace sapling {
namespace {

transparent::SecretKey key(std::uint8_t fill) {
    std::array<std::uint8_t, 32> bytes{};
    bytes.fill(fill);
    // The dereference relies on the repeated byte forming a valid secret key, which holds for the
    // fills used here.
    return *transparent::SecretKey::fromBytes(bytes);
}

Script lockingScriptOf(const transparent::SecretKey& k) { return p2pkhScript(transparent::hash160(k.publicKeyCompressed())); }

TEST(TransparentSigning, ScriptSigLayout) {
    const auto k = key(0x11);
    const Hash256 sighash = test::fromHexN<32>("63d18534de5f2d1c9e169b73f9c783718adbef5c8a7d55b5e7a37affa1dd3ff3");
    const Script s = p2pkhScriptSig(k, sighash);
    // The first byte is the length of the signature push, hash type included. DER signatures vary
    // in length, so later offsets are computed: a push of 71 bytes gives 1 + 71 + 1 + 33 = 106 in
    // all.
    const std::size_t sigLength = s.bytes[0];
    ASSERT_EQ(s.bytes.size(), 1 + sigLength + 1 + 33);
    EXPECT_EQ(s.bytes[sigLength], kSighashAll);  // the hash type closes the signature push
    EXPECT_EQ(s.bytes[0 + 1], 0x30);              // DER sequence
    EXPECT_EQ(s.bytes[1 + sigLength], 33);
    const auto pub = k.publicKeyCompressed();
    EXPECT_TRUE(std::equal(pub.begin(), pub.end(), s.bytes.end() - 33));
    // RFC 6979 nonces: the same key and digest sign the same way.
    EXPECT_EQ(p2pkhScriptSig(k, sighash), s);
}

TEST(TransparentSigning, ChecksSignatureKeyAndHashType) {
    const auto k = key(0x22);
    Hash256 sighash{};
    sighash[0] = 1;
    const Script good = p2pkhScriptSig(k, sighash);
    Hash256 otherSighash = sighash;
    otherSighash[31] ^= 1;
    Script flippedSignature = good;
    // Index 10 falls inside the first integer of the DER signature, so the push lengths and the
    // encoding stay intact.
    flippedSignature.bytes[10] ^= 0x01;
    Script otherHashType = good;
    // The caller's digest is unchanged, so the signature itself still matches and the refusal has
    // to come from the hash type byte.
    otherHashType.bytes[otherHashType.bytes[0]] = kSighashSingle;

    struct Case {
        const char* name;
        Script scriptSig;
        Script scriptPubKey;
        Hash256 sighash;
        bool ok;
    };
    // The pay-to-script-hash case carries the right key hash in the wrong script form, so
    // comparing hashes alone would not be enough.
    const Case cases[] = {
        {"signed input", good, lockingScriptOf(k), sighash, true},
        {"another digest", good, lockingScriptOf(k), otherSighash, false},
        {"another key's script", good, lockingScriptOf(key(0x23)), sighash, false},
        {"pay-to-script-hash script", good, p2shScript(transparent::hash160(k.publicKeyCompressed())), sighash, false},
        {"damaged signature", flippedSignature, lockingScriptOf(k), sighash, false},
        {"SIGHASH_SINGLE", otherHashType, lockingScriptOf(k), sighash, false},
        {"empty", Script{}, lockingScriptOf(k), sighash, false},
    };
    for (const Case& c : cases) EXPECT_EQ(checkP2pkhScriptSig(c.scriptSig, c.scriptPubKey, c.sighash), c.ok) << c.name;
}

}  // namespace
}  // namespace sapling
