/*
 * Checks RedJubjub keys and signatures against fixed vectors and in round trips. A key and its
 * re-randomised form are followed side by side: private and public halves are shifted by the same
 * scalar and must still belong together. Spend authorisation and binding signatures use different
 * base points, so a signature made for one must fail under the other.
 */
#include "sapling/redjubjub/redjubjub.h"

#include <gtest/gtest.h>

#include "sapling/hash/group_hash.h"
#include "sapling/support/vectors.h"

namespace sapling::redjubjub {
namespace {

using test::fromHexN;
using test::toHex;

// A field that is not exactly 64 bytes of hex throws instead of giving a short signature.
Signature sig(const nlohmann::json& hex) { return Signature{fromHexN<64>(hex)}; }

TEST(RedJubjubTest, PublishedVectors) {
    const auto rows = test::loadVectorRows("sapling_signatures.json");
    // Without the count, a truncated file would let the loop pass after checking little or
    // nothing.
    ASSERT_EQ(rows.size(), 10u);
    const FixedBaseTable& g = generators().spendAuth;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        const PrivateKey sk(*Fs::fromBytes(fromHexN<32>(row.at("sk"))));
        const PublicKey vk = sk.toPublic(g);
        EXPECT_EQ(toHex(vk.toBytes()), row.at("vk"));
        const Fs alpha = *Fs::fromBytes(fromHexN<32>(row.at("alpha")));
        const PrivateKey rsk = sk.randomize(alpha);
        EXPECT_EQ(toHex(rsk.scalar().toBytes()), row.at("rsk"));
        const PublicKey rvk = vk.randomize(alpha, g);
        EXPECT_EQ(toHex(rvk.toBytes()), row.at("rvk"));
        // Both routes must meet: (sk + alpha) * G equals vk + alpha * G.
        EXPECT_EQ(rsk.toPublic(g), rvk);

        // The signatures sign repr(vk) || m.
        const auto m = fromHexN<32>(row.at("m"));
        // Builds the 64-byte message, the 32 key bytes followed by the 32 bytes of m. The key is a
        // parameter because the two signatures of a row cover different keys.
        const auto withKey = [&](const PublicKey& key) {
            std::vector<std::uint8_t> out(32);
            const auto k = key.toBytes();
            std::copy(k.begin(), k.end(), out.begin());
            out.insert(out.end(), m.begin(), m.end());
            return out;
        };
        EXPECT_TRUE(vk.verify(withKey(vk), sig(row.at("sig")), g));
        EXPECT_TRUE(rvk.verify(withKey(rvk), sig(row.at("rsig")), g));
        // Gets the bare m and accepts the same signature, so verifySpendAuth must put the key in
        // front by itself.
        EXPECT_TRUE(verifySpendAuth(rvk, m, sig(row.at("rsig"))));
        // The signatures are exchanged here and below: neither key may accept what was signed for
        // the other, even with its own message. The last check leaves out the key prefix, which
        // must fail too.
        EXPECT_FALSE(vk.verify(withKey(vk), sig(row.at("rsig")), g));
        EXPECT_FALSE(rvk.verify(withKey(rvk), sig(row.at("sig")), g));
        EXPECT_FALSE(vk.verify(m, sig(row.at("sig")), g));
    }
}

TEST(RedJubjubTest, SignAndVerifyRoundTrip) {
    const FixedBaseTable& g = generators().spendAuth;
    const PrivateKey sk(Fs::random());
    const Hash256 sighash = fromHexN<32>("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    const PrivateKey rsk = sk.randomize(Fs::random());
    const PublicKey rk = rsk.toPublic(g);
    const Signature s = signSpendAuth(rsk, sighash);
    EXPECT_TRUE(verifySpendAuth(rk, sighash, s));
    // The signature was made with the randomised key, so the key it was derived from must not
    // verify it.
    EXPECT_FALSE(verifySpendAuth(sk.toPublic(g), sighash, s));
    // The signatures are randomised.
    EXPECT_NE(signSpendAuth(rsk, sighash), s);

    const PrivateKey bsk(Fs::random());
    const PublicKey bvk = bsk.toPublic(generators().valueCommitRandomness);
    const Signature b = signBinding(bsk, sighash);
    EXPECT_TRUE(verifyBinding(bvk, sighash, b));
    // bvk was derived from the value commitment randomness base. Checked against the spend
    // authorisation base, the same key and signature must fail.
    EXPECT_FALSE(verifySpendAuth(bvk, sighash, b));

    // S at or above r_J is refused.
    Signature high = b;
    // The second half of the 64 bytes is S. All ones make it 2^256 - 1, far above r_J, while the
    // first half stays as signed, so only S can cause the refusal.
    std::fill(high.bytes.begin() + 32, high.bytes.end(), 0xff);
    EXPECT_FALSE(verifyBinding(bvk, sighash, high));
}

TEST(RedJubjubTest, DeterministicWithGivenRandomness) {
    const FixedBaseTable& g = generators().spendAuth;
    const PrivateKey sk(Fs::fromU64(42));
    std::array<std::uint8_t, 80> t{};
    t[5] = 9;
    const std::array<std::uint8_t, 3> m = {1, 2, 3};
    const Signature a = sk.signWithRandomness(m, g, t);
    // With the 80 bytes of t fixed no randomness is left, so signing again must give the same
    // bytes.
    EXPECT_EQ(a, sk.signWithRandomness(m, g, t));
    EXPECT_TRUE(sk.toPublic(g).verify(m, a, g));
}

}  // namespace
}  // namespace sapling::redjubjub
