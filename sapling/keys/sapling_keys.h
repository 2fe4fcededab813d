#pragma once

// Sapling key components and payment addresses (§saplingkeycomponents, §saplingpaymentaddrencoding).

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "sapling/field/fs.h"
#include "sapling/hash/blake2.h"
#include "sapling/jubjub/point.h"

namespace sapling {

// The 32-byte Sapling spending key sk. Wiped on destruction.
struct SpendingKey {
    Hash256 bytes{};

    SpendingKey() = default;
    explicit SpendingKey(const Hash256& b) : bytes(b) {}
    SpendingKey(const SpendingKey&) = default;
    SpendingKey& operator=(const SpendingKey&) = default;
    ~SpendingKey();
};

struct OutgoingViewingKey {
    Hash256 bytes{};
    friend bool operator==(const OutgoingViewingKey&, const OutgoingViewingKey&) = default;
};

// An 11-byte diversifier d.
struct Diversifier {
    std::array<std::uint8_t, 11> bytes{};
    friend bool operator==(const Diversifier&, const Diversifier&) = default;

    // g_d = DiversifyHash(d); nothing when d is not a valid diversifier.
    std::optional<JubjubPoint> base() const;
};

// A payment address (d, pk_d), 43 bytes on the wire: d || repr_J(pk_d).
struct PaymentAddress {
    Diversifier diversifier;
    JubjubPoint pkD;

    std::array<std::uint8_t, 43> toBytes() const;
    // Refuses diversifiers without a base, non-canonical pk_d encodings, and pk_d outside the
    // prime-order subgroup or equal to the identity.
    static std::optional<PaymentAddress> fromBytes(std::span<const std::uint8_t, 43> bytes);
    friend bool operator==(const PaymentAddress& a, const PaymentAddress& b) {
        return a.diversifier == b.diversifier && a.pkD == b.pkD;
    }
};

// ivk, an integer below 2^251 held as a Jubjub scalar. Wiped on destruction.
struct IncomingViewingKey {
    Fs ivk;

    IncomingViewingKey() = default;
    explicit IncomingViewingKey(const Fs& v) : ivk(v) {}
    IncomingViewingKey(const IncomingViewingKey&) = default;
    IncomingViewingKey& operator=(const IncomingViewingKey&) = default;
    ~IncomingViewingKey() { ivk.wipe(); }

    Hash256 toBytes() const { return ivk.toBytes(); }
    // pk_d = KA^Sapling.DerivePublic(ivk, g_d) = [ivk] g_d; nothing when d has no base.
    std::optional<PaymentAddress> address(const Diversifier& d) const;
};

// (ak, nk, ovk) (§saplingfullviewingkeyencoding).
struct FullViewingKey {
    JubjubPoint ak;
    JubjubPoint nk;
    OutgoingViewingKey ovk;

    // repr_J(ak) || repr_J(nk) || ovk.
    std::array<std::uint8_t, 96> toBytes() const;
    // ak must be of prime order (not the identity), nk in the prime-order subgroup.
    static std::optional<FullViewingKey> fromBytes(std::span<const std::uint8_t, 96> bytes);
    IncomingViewingKey ivk() const;
    friend bool operator==(const FullViewingKey& a, const FullViewingKey& b) {
        return a.ak == b.ak && a.nk == b.nk && a.ovk == b.ovk;
    }
};

// The proof generation key (ak, nsk) handed to the Spend prover.
struct ProofGenerationKey {
    JubjubPoint ak;
    Fs nsk;
    ~ProofGenerationKey() { nsk.wipe(); }
};

// (ask, nsk, ovk). Wiped on destruction.
struct ExpandedSpendingKey {
    Fs ask;
    Fs nsk;
    OutgoingViewingKey ovk;

    ExpandedSpendingKey() = default;
    ExpandedSpendingKey(const Fs& a, const Fs& n, const OutgoingViewingKey& o) : ask(a), nsk(n), ovk(o) {}
    ExpandedSpendingKey(const ExpandedSpendingKey&) = default;
    ExpandedSpendingKey& operator=(const ExpandedSpendingKey&) = default;
    ~ExpandedSpendingKey();

    // ask = ToScalar(PRF^expand(sk, [0])), nsk = ToScalar(PRF^expand(sk, [1])),
    // ovk = truncate_32(PRF^expand(sk, [2])).
    static ExpandedSpendingKey fromSpendingKey(const SpendingKey& sk);
    // ak = [ask] G, nk = [nsk] H.
    FullViewingKey fullViewingKey() const;
    ProofGenerationKey proofGenerationKey() const;
    friend bool operator==(const ExpandedSpendingKey& a, const ExpandedSpendingKey& b) {
        return a.ask == b.ask && a.nsk == b.nsk && a.ovk == b.ovk;
    }
};

// DefaultDiversifier(sk): the first truncate_11(PRF^expand(sk, [3, i])) with a base.
std::optional<Diversifier> defaultDiversifier(const SpendingKey& sk);

}  // namespace sapling
