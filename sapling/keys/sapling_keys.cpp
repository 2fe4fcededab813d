/*
 * Expands a spending key into its components and follows them one way: to the full viewing key,
 * then the incoming viewing key, then an address for a chosen diversifier. Parsers check points
 * and diversifiers before returning a value, so an empty result means refused input. The fixed
 * byte offsets must match between each writer and its reader.
 */
#include "sapling/keys/sapling_keys.h"

#include <sodium.h>

#include <cstring>

#include "sapling/hash/group_hash.h"
#include "sapling/hash/prf.h"

namespace sapling {

SpendingKey::~SpendingKey() { sodium_memzero(bytes.data(), bytes.size()); }

// Scalars wipe themselves through their own call; ovk is plain bytes and is cleared here.
ExpandedSpendingKey::~ExpandedSpendingKey() {
    ask.wipe();
    nsk.wipe();
    sodium_memzero(ovk.bytes.data(), ovk.bytes.size());
}

std::optional<JubjubPoint> Diversifier::base() const { return diversifyHash(bytes); }

std::array<std::uint8_t, 43> PaymentAddress::toBytes() const {
    std::array<std::uint8_t, 43> out{};
    std::memcpy(out.data(), diversifier.bytes.data(), 11);
    const auto pk = pkD.toBytes();
    std::memcpy(out.data() + 11, pk.data(), 32);
    return out;
}

std::optional<PaymentAddress> PaymentAddress::fromBytes(std::span<const std::uint8_t, 43> bytes) {
    PaymentAddress out;
    std::memcpy(out.diversifier.bytes.data(), bytes.data(), 11);
    // Only whether a base exists matters here; the point itself is dropped and recomputed when
    // needed.
    if (!out.diversifier.base()) return std::nullopt;
    const auto pk = JubjubPoint::fromBytesCanonical(bytes.subspan<11, 32>());
    if (!pk || !pk->isPrimeOrder()) return std::nullopt;
    out.pkD = *pk;
    return out;
}

std::optional<PaymentAddress> IncomingViewingKey::address(const Diversifier& d) const {
    const auto gd = d.base();
    if (!gd) return std::nullopt;
    return PaymentAddress{d, *gd * ivk};
}

std::array<std::uint8_t, 96> FullViewingKey::toBytes() const {
    std::array<std::uint8_t, 96> out{};
    const auto a = ak.toBytes();
    const auto n = nk.toBytes();
    std::memcpy(out.data(), a.data(), 32);
    std::memcpy(out.data() + 32, n.data(), 32);
    std::memcpy(out.data() + 64, ovk.bytes.data(), 32);
    return out;
}

std::optional<FullViewingKey> FullViewingKey::fromBytes(std::span<const std::uint8_t, 96> bytes) {
    const auto ak = JubjubPoint::fromBytes(bytes.subspan<0, 32>());
    const auto nk = JubjubPoint::fromBytes(bytes.subspan<32, 32>());
    // The checks differ on purpose of the rule: nk may be the identity, ak may not.
    if (!ak || !nk || !ak->isPrimeOrder() || !nk->isInPrimeSubgroup()) return std::nullopt;
    FullViewingKey out{*ak, *nk, {}};
    std::memcpy(out.ovk.bytes.data(), bytes.data() + 64, 32);
    return out;
}

IncomingViewingKey FullViewingKey::ivk() const { return IncomingViewingKey(crhIvk(ak.toBytes(), nk.toBytes())); }

// The one-byte inputs 0, 1 and 2 keep the three outputs independent although they share one key.
// The 64-byte outputs are reduced to scalars for ask and nsk, while ovk keeps just the first 32
// bytes.
ExpandedSpendingKey ExpandedSpendingKey::fromSpendingKey(const SpendingKey& sk) {
    const std::uint8_t t0[] = {0};
    const std::uint8_t t1[] = {1};
    const std::uint8_t t2[] = {2};
    Hash512 a = prfExpand(sk.bytes, t0);
    Hash512 n = prfExpand(sk.bytes, t1);
    Hash512 o = prfExpand(sk.bytes, t2);
    ExpandedSpendingKey out;
    out.ask = toScalar(a);
    out.nsk = toScalar(n);
    std::memcpy(out.ovk.bytes.data(), o.data(), 32);
    sodium_memzero(a.data(), a.size());
    sodium_memzero(n.data(), n.size());
    sodium_memzero(o.data(), o.size());
    return out;
}

FullViewingKey ExpandedSpendingKey::fullViewingKey() const {
    return FullViewingKey{generators().spendAuth.mul(ask), generators().proofGeneration.mul(nsk), ovk};
}

// Carries nsk itself rather than nk, so the result is still secret material.
ProofGenerationKey ExpandedSpendingKey::proofGenerationKey() const {
    return ProofGenerationKey{generators().spendAuth.mul(ask), nsk};
}

std::optional<Diversifier> defaultDiversifier(const SpendingKey& sk) {
    // The counter must fit one byte, hence 256 tries. If i = 0 and i = 1 give no base but i = 2
    // does, the input {3, 2} supplies the result.
    for (unsigned i = 0; i < 256; ++i) {
        const std::uint8_t t[] = {3, static_cast<std::uint8_t>(i)};
        const Hash512 h = prfExpand(sk.bytes, t);
        Diversifier d;
        std::memcpy(d.bytes.data(), h.data(), 11);
        if (d.base()) return d;
    }
    return std::nullopt;
}

}  // namespace sapling
