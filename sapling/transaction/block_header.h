#pragma once

// The block header (§blockchain) as compact blocks carry it: version, previous block hash,
// Merkle root, final Sapling tree root, time, difficulty bits, the 32-byte nonce and the
// Equihash solution. The block hash is SHA-256d of the whole encoding, in internal byte order.

#include <cstdint>
#include <span>
#include <vector>

#include "sapling/hash/blake2.h"
#include "sapling/tree/serialize.h"

namespace sapling {

struct BlockHeader {
    std::int32_t version = 4;
    Hash256 prevHash{};
    Hash256 merkleRoot{};
    Hash256 finalSaplingRoot{};
    std::uint32_t time = 0;
    std::uint32_t bits = 0;
    Hash256 nonce{};
    std::vector<std::uint8_t> solution;

    std::vector<std::uint8_t> toBytes() const;
    static ReadResult<BlockHeader> read(ByteReader& in);
    // The whole input must be one header.
    static ReadResult<BlockHeader> fromBytes(std::span<const std::uint8_t> bytes);
    Hash256 hash() const;

    friend bool operator==(const BlockHeader&, const BlockHeader&) = default;
};

}  // namespace sapling
