#pragma once

// Keys, coins and notes "on chain" (in a commitment tree among other leaves, with a witness
// kept up to date) for the builder and verifier tests.

#include <array>

#include "sapling/keys/zip32.h"
#include "sapling/note/note.h"
#include "sapling/transaction/script.h"
#include "sapling/transaction/transaction.h"
#include "sapling/transparent/bip32.h"
#include "sapling/tree/commitment_tree.h"

namespace sapling::testing {

inline constexpr std::uint32_t kSaplingBranchId = 0x76b809bb;

struct Wallet {
    ExtendedSpendingKey extsk;
    PaymentAddress address;
    IncomingViewingKey ivk;
    OutgoingViewingKey ovk;
};

inline Wallet wallet(std::uint8_t seedByte) {
    std::array<std::uint8_t, 32> seed{};
    seed.fill(seedByte);
    auto extsk = *ExtendedSpendingKey::master(seed);
    const FullViewingKey fvk = extsk.expandedSpendingKey().fullViewingKey();
    return Wallet{extsk, extsk.defaultAddress().second, fvk.ivk(), fvk.ovk};
}

inline transparent::SecretKey transparentKey(std::uint8_t fill) {
    std::array<std::uint8_t, 32> bytes{};
    bytes.fill(fill);
    return *transparent::SecretKey::fromBytes(bytes);
}

inline TxOut coinOf(const transparent::SecretKey& key, std::int64_t value) {
    return TxOut{value, p2pkhScript(transparent::hash160(key.publicKeyCompressed()))};
}

inline Note noteTo(const PaymentAddress& to, std::uint64_t value) { return Note{to.diversifier, to.pkD, value, Fs::random()}; }

inline SaplingNode leaf(std::uint64_t n) { return SaplingNode::fromCmu(Fr::fromU64(n)); }

// A note as a block scan leaves it: among other commitments, with its witness kept up to date.
struct ChainNote {
    Note note;
    IncrementalWitness witness;
    SaplingNode root;
};

inline ChainNote onChain(const Note& note, std::uint64_t otherLeaves) {
    CommitmentTree tree;
    for (std::uint64_t i = 0; i < otherLeaves; ++i) tree.append(leaf(1000 + i));
    tree.append(SaplingNode::fromCmu(*note.cmu()));
    IncrementalWitness witness = IncrementalWitness::fromTree(tree);
    for (std::uint64_t i = 0; i < 2; ++i) {
        tree.append(leaf(2000 + i));
        witness.append(leaf(2000 + i));
    }
    return ChainNote{note, witness, tree.root()};
}

}  // namespace sapling::testing
