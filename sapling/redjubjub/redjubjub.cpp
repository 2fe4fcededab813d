/*
 * Signs and verifies on Jubjub, with hashToScalar deriving both the nonce and the challenge. The
 * spend authorisation and binding helpers differ only in their base point, and each puts the
 * validating key before the sighash on the signing and the verifying side alike, so both sides
 * hash the same message.
 */
#include "sapling/redjubjub/redjubjub.h"

#include <sodium.h>

#include <cstring>

#include "sapling/hash/group_hash.h"

namespace sapling::redjubjub {

namespace {

std::array<std::uint8_t, 64> keyAndHash(const PublicKey& vk, const Hash256& sighash) {
    std::array<std::uint8_t, 64> m{};
    const auto vkBytes = vk.toBytes();
    std::memcpy(m.data(), vkBytes.data(), 32);
    std::memcpy(m.data() + 32, sighash.data(), 32);
    return m;
}

}  // namespace

// The parts are hashed back to back with no lengths between them, so only their concatenation
// counts. The buffers are wiped because the digest may be a secret nonce.
Fs hashToScalar(std::initializer_list<ByteSpan> parts) {
    Blake2b h("Zcash_RedJubjubH", 64);
    for (ByteSpan p : parts) h.update(p);
    auto digest = h.finish();
    std::array<std::uint8_t, 64> wide{};
    std::memcpy(wide.data(), digest.data(), 64);
    const Fs out = Fs::fromBytesWide(wide);
    sodium_memzero(digest.data(), digest.size());
    sodium_memzero(wide.data(), wide.size());
    return out;
}

std::optional<PublicKey> PublicKey::fromBytes(std::span<const std::uint8_t, 32> bytes) {
    const auto p = JubjubPoint::fromBytesCanonical(bytes);
    if (!p) return std::nullopt;
    return PublicKey(*p);
}

// Matches PrivateKey::randomize under the same base: [sk + alpha] B = [sk] B + [alpha] B.
PublicKey PublicKey::randomize(const Fs& alpha, const FixedBaseTable& base) const {
    return PublicKey(point_ + base.mul(alpha));
}

bool PublicKey::verify(ByteSpan message, const Signature& signature, const FixedBaseTable& base) const {
    const std::span<const std::uint8_t, 64> sig(signature.bytes);
    const auto r = JubjubPoint::fromBytesCanonical(sig.first<32>());
    const auto s = Fs::fromBytes(sig.last<32>());
    if (!r || !s) return false;
    const Fs c = hashToScalar({sig.first<32>(), message});
    // With S = r + c * sk, the terms R + [c] vk - [S] B cancel to the identity. Multiplying by the
    // cofactor also removes any small-order remainder.
    const JubjubPoint check = *r + point_ * c - base.mul(*s);
    return check.mulByCofactor().isIdentity();
}

Signature PrivateKey::signWithRandomness(ByteSpan message, const FixedBaseTable& base,
                                         std::span<const std::uint8_t, 80> t) const {
    // The nonce must not repeat across messages: two signatures sharing r give S1 - S2 = (c1 - c2)
    // * sk, which reveals the key. Hashing t together with the message keeps r tied to both.
    Fs r = hashToScalar({t, message});
    const Hash256 rBar = base.mul(r).toBytes();
    const Fs s = r + hashToScalar({rBar, message}) * sk_;
    // Anyone knowing r could solve S = r + c * sk for the key.
    r.wipe();
    Signature out;
    std::memcpy(out.bytes.data(), rBar.data(), 32);
    const auto sBytes = s.toBytes();
    std::memcpy(out.bytes.data() + 32, sBytes.data(), 32);
    return out;
}

Signature PrivateKey::sign(ByteSpan message, const FixedBaseTable& base) const {
    std::array<std::uint8_t, 80> t{};
    detail::randomBytes(t);
    const Signature out = signWithRandomness(message, base, t);
    sodium_memzero(t.data(), t.size());
    return out;
}

// The key prefix is derived from rsk itself, so the key must already be randomised for the
// signature to verify under rk.
Signature signSpendAuth(const PrivateKey& rsk, const Hash256& sighash) {
    const FixedBaseTable& g = generators().spendAuth;
    return rsk.sign(keyAndHash(rsk.toPublic(g), sighash), g);
}

bool verifySpendAuth(const PublicKey& rk, const Hash256& sighash, const Signature& signature) {
    return rk.verify(keyAndHash(rk, sighash), signature, generators().spendAuth);
}

Signature signBinding(const PrivateKey& bsk, const Hash256& sighash) {
    const FixedBaseTable& r = generators().valueCommitRandomness;
    return bsk.sign(keyAndHash(bsk.toPublic(r), sighash), r);
}

bool verifyBinding(const PublicKey& bvk, const Hash256& sighash, const Signature& signature) {
    return bvk.verify(keyAndHash(bvk, sighash), signature, generators().valueCommitRandomness);
}

}  // namespace sapling::redjubjub
