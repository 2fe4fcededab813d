#pragma once

// The Pedersen hash (§concretepedersenhash), the windowed Pedersen commitment used by
// NoteCommit (§concretewindowedcommit), the homomorphic value commitment
// (§concretehomomorphiccommit) and MerkleCRH^Sapling (§saplingmerklecrh).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "sapling/field/fr.h"
#include "sapling/field/fs.h"
#include "sapling/hash/blake2.h"
#include "sapling/jubjub/point.h"

namespace sapling {

// A bit sequence in the order the hash consumes it.
class BitSequence {
public:
    void push(bool bit) { bits_.push_back(bit); }
    // The low `count` bits of v, least significant first (I2LEBSP).
    void pushIntLe(std::uint64_t v, std::size_t count);
    // The first `count` bits of the bytes, each byte least significant bit first (LEOS2BSP).
    void pushBytesLe(ByteSpan bytes, std::size_t count);
    std::size_t size() const { return bits_.size(); }
    bool operator[](std::size_t i) const { return bits_[i]; }

private:
    std::vector<bool> bits_;
};

// PedersenGenerator("Zcash_PH", i) for i >= 1 (I_i = FindGroupHash("Zcash_PH", LE32(i - 1))).
JubjubPoint pedersenGenerator(std::size_t i);

// PedersenHashToPoint and PedersenHash (its u-coordinate) with the personalisation "Zcash_PH",
// the only one Sapling uses. Constant-time in the bits.
JubjubPoint pedersenHashToPoint(const BitSequence& message);
Fr pedersenHash(const BitSequence& message);

// WindowedPedersenCommit_r(s) = PedersenHashToPoint("Zcash_PH", s) + [r] FindGroupHash("Zcash_PH", "r").
JubjubPoint windowedPedersenCommit(const Fs& r, const BitSequence& message);

// NoteCommit^Sapling_rcm(g_d, pk_d, v) = WindowedPedersenCommit_rcm([1]^6 || I2LEBSP64(v) || repr(g_d) || repr(pk_d)).
JubjubPoint noteCommit(const Fs& rcm, const Hash256& gdBytes, const Hash256& pkdBytes, std::uint64_t value);

// ValueCommit_rcv(v) = [v] V + [rcv] R, v taken modulo r_J (so negative balances work).
JubjubPoint valueCommit(const Fs& rcv, const Fs& value);

// MerkleCRH^Sapling with the 6-bit layer value l (the height of the two children, 0 for leaves):
// PedersenHash("Zcash_PH", I2LEBSP6(l) || left || right), each child taken as its 255 low bits.
Hash256 merkleCrh(unsigned layerValue, const Hash256& left, const Hash256& right);
// MerkleCRH of many pairs of one layer, sharing one field inversion.
std::vector<Hash256> merkleCrhs(unsigned layerValue, std::span<const std::pair<Hash256, Hash256>> pairs);

}  // namespace sapling
