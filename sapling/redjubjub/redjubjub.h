#pragma once

// RedJubjub (§concretereddsa): Schnorr signatures on Jubjub with BLAKE2b-512("Zcash_RedJubjubH")
// as H*, re-randomisable keys for spend authorisation (base G, §concretespendauthsig) and
// binding signatures (base R of the value commitments, §concretebindingsig).
//
// PrivateKey::sign and PublicKey::verify hash the message exactly as given: c = H*(R || M).
// RedDSA puts the validating key in front of the message (c = H*(R || repr(vk) || M)); the
// Sapling helpers below build repr(vk) || sighash for spend authorisation and binding.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "sapling/field/fs.h"
#include "sapling/hash/blake2.h"
#include "sapling/jubjub/point.h"

namespace sapling::redjubjub {

struct Signature {
    std::array<std::uint8_t, 64> bytes{};  // R || S
    friend bool operator==(const Signature&, const Signature&) = default;
};

// H*(B) = LEOS2IP_512(BLAKE2b-512("Zcash_RedJubjubH", B)) mod r_J.
Fs hashToScalar(std::initializer_list<ByteSpan> parts);

class PublicKey {
public:
    explicit PublicKey(const JubjubPoint& p) : point_(p) {}
    // Canonical encodings only (ZIP 216).
    static std::optional<PublicKey> fromBytes(std::span<const std::uint8_t, 32> bytes);
    Hash256 toBytes() const { return point_.toBytes(); }
    const JubjubPoint& point() const { return point_; }

    // vk + [alpha] B.
    PublicKey randomize(const Fs& alpha, const FixedBaseTable& base) const;
    // [8](-[S] B + R + [c] vk) = O with c = H*(R || M), R canonical and S < r_J.
    bool verify(ByteSpan message, const Signature& signature, const FixedBaseTable& base) const;

    friend bool operator==(const PublicKey& a, const PublicKey& b) { return a.point_ == b.point_; }

private:
    JubjubPoint point_;
};

class PrivateKey {
public:
    explicit PrivateKey(const Fs& sk) : sk_(sk) {}
    PrivateKey(const PrivateKey&) = default;
    PrivateKey& operator=(const PrivateKey&) = default;
    ~PrivateKey() { sk_.wipe(); }

    const Fs& scalar() const { return sk_; }
    PublicKey toPublic(const FixedBaseTable& base) const { return PublicKey(base.mul(sk_)); }
    // sk + alpha.
    PrivateKey randomize(const Fs& alpha) const { return PrivateKey(sk_ + alpha); }

    // Signs with 80 fresh random bytes T: r = H*(T || M), R = [r] B, S = r + H*(R || M) sk.
    Signature sign(ByteSpan message, const FixedBaseTable& base) const;
    // The same with a given T (deterministic tests).
    Signature signWithRandomness(ByteSpan message, const FixedBaseTable& base,
                                 std::span<const std::uint8_t, 80> t) const;

private:
    Fs sk_;
};

// Spend authorisation: rsk signs repr(rk) || sighash under G.
Signature signSpendAuth(const PrivateKey& rsk, const Hash256& sighash);
bool verifySpendAuth(const PublicKey& rk, const Hash256& sighash, const Signature& signature);

// Binding signature: bsk signs repr(bvk) || sighash under R.
Signature signBinding(const PrivateKey& bsk, const Hash256& sighash);
bool verifyBinding(const PublicKey& bvk, const Hash256& sighash, const Signature& signature);

}  // namespace sapling::redjubjub
