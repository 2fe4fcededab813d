#pragma once

// ZIP 32 Sapling extended keys: master and child derivation (hardened and normal), internal keys,
// diversifiers by FF1-AES256, fingerprints and tags, and the 169-byte encodings.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "sapling/keys/sapling_keys.h"

namespace sapling {

constexpr std::uint32_t kHardened = 0x80000000u;

// An 11-byte little-endian diversifier index j in 0 .. 2^88 - 1.
struct DiversifierIndex {
    std::array<std::uint8_t, 11> bytes{};

    DiversifierIndex() = default;
    explicit DiversifierIndex(std::uint64_t j);
    // j + 1; false (and unchanged) at 2^88 - 1.
    bool increment();
    friend bool operator==(const DiversifierIndex&, const DiversifierIndex&) = default;
};

struct DiversifierKey {
    Hash256 bytes{};
    friend bool operator==(const DiversifierKey&, const DiversifierKey&) = default;

    // d_j = FF1-AES256.Encrypt(dk, "", I2LEBSP88(j)).
    Diversifier diversifier(const DiversifierIndex& j) const;
    // The first valid diversifier at index j or after, with its index.
    std::optional<std::pair<DiversifierIndex, Diversifier>> findDiversifier(DiversifierIndex j) const;
};

using FvkFingerprint = Hash256;
using FvkTag = std::array<std::uint8_t, 4>;

// BLAKE2b-256("ZcashSaplingFVFP", ak || nk || ovk).
FvkFingerprint fvkFingerprint(const FullViewingKey& fvk);

class ExtendedFullViewingKey;

// (ask, nsk, ovk, dk, c) at a depth, with the parent's tag and the child index. Wiped on destruction.
class ExtendedSpendingKey {
public:
    static constexpr std::size_t kEncodedSize = 169;

    // m_Sapling from a seed of 32 to 252 bytes; nothing for other lengths.
    static std::optional<ExtendedSpendingKey> master(std::span<const std::uint8_t> seed);
    // CKDsk: hardened when index has the top bit set.
    ExtendedSpendingKey deriveChild(std::uint32_t index) const;
    // Walks a path of child indices.
    ExtendedSpendingKey derivePath(std::span<const std::uint32_t> path) const;
    // The internal spending key of this (external) key (ZIP 32 "Sapling internal key derivation").
    ExtendedSpendingKey deriveInternal() const;

    ExtendedFullViewingKey toExtendedFullViewingKey() const;
    // The address at the least index j >= 0 with a valid diversifier.
    std::pair<DiversifierIndex, PaymentAddress> defaultAddress() const;

    // I2LEOSP8(depth) || parent tag || I2LEOSP32(i) || c || ask || nsk || ovk || dk.
    std::array<std::uint8_t, kEncodedSize> toBytes() const;
    // Refuses ask or nsk that are not canonical scalars; the error text says which.
    static std::optional<ExtendedSpendingKey> fromBytes(std::span<const std::uint8_t, kEncodedSize> bytes,
                                                        std::string* error = nullptr);

    std::uint8_t depth() const { return depth_; }
    const FvkTag& parentFvkTag() const { return parentTag_; }
    std::uint32_t childIndex() const { return childIndex_; }
    const Hash256& chainCode() const { return chainCode_; }
    const ExpandedSpendingKey& expandedSpendingKey() const { return expsk_; }
    const DiversifierKey& diversifierKey() const { return dk_; }

    ExtendedSpendingKey(const ExtendedSpendingKey&) = default;
    ExtendedSpendingKey& operator=(const ExtendedSpendingKey&) = default;
    ~ExtendedSpendingKey();
    // Constant-time comparison of the encodings.
    friend bool operator==(const ExtendedSpendingKey& a, const ExtendedSpendingKey& b);

private:
    ExtendedSpendingKey() = default;

    std::uint8_t depth_ = 0;
    FvkTag parentTag_{};
    std::uint32_t childIndex_ = 0;
    Hash256 chainCode_{};
    ExpandedSpendingKey expsk_;
    DiversifierKey dk_;
};

// (ak, nk, ovk, dk, c) at a depth, with the parent's tag and the child index.
class ExtendedFullViewingKey {
public:
    static constexpr std::size_t kEncodedSize = 169;

    // CKDfvk: nothing for a hardened index.
    std::optional<ExtendedFullViewingKey> deriveChild(std::uint32_t index) const;
    ExtendedFullViewingKey deriveInternal() const;

    std::pair<DiversifierIndex, PaymentAddress> defaultAddress() const;
    // The address at index j when d_j is valid.
    std::optional<PaymentAddress> address(const DiversifierIndex& j) const;
    // The address at the least valid index >= j.
    std::optional<std::pair<DiversifierIndex, PaymentAddress>> findAddress(const DiversifierIndex& j) const;

    std::array<std::uint8_t, kEncodedSize> toBytes() const;
    // Refuses ak that is not a point of prime order and nk outside the prime-order subgroup.
    static std::optional<ExtendedFullViewingKey> fromBytes(std::span<const std::uint8_t, kEncodedSize> bytes,
                                                           std::string* error = nullptr);

    std::uint8_t depth() const { return depth_; }
    const FvkTag& parentFvkTag() const { return parentTag_; }
    std::uint32_t childIndex() const { return childIndex_; }
    const Hash256& chainCode() const { return chainCode_; }
    const FullViewingKey& fullViewingKey() const { return fvk_; }
    const DiversifierKey& diversifierKey() const { return dk_; }
    FvkFingerprint fingerprint() const { return fvkFingerprint(fvk_); }

    friend bool operator==(const ExtendedFullViewingKey& a, const ExtendedFullViewingKey& b) {
        return a.toBytes() == b.toBytes();
    }

private:
    friend class ExtendedSpendingKey;
    ExtendedFullViewingKey() = default;

    std::uint8_t depth_ = 0;
    FvkTag parentTag_{};
    std::uint32_t childIndex_ = 0;
    Hash256 chainCode_{};
    FullViewingKey fvk_;
    DiversifierKey dk_;
};

}  // namespace sapling
