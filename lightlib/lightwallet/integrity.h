#pragma once

// What a wallet read from its file can be checked against without a change of the file's
// layout: everything the file holds twice, or holds together with what it was computed from.
// A note's commitment follows from its value, address and randomness, and must be the leaf its
// witnesses witness; its nullifier follows from the commitment, the key and the position; an
// unspent note's witnesses end at the roots of the blocks the wallet keeps; a key in clear gives
// the viewing key or address stored beside it, and the seed in clear gives every derived key.
//
// The faults fall in three kinds, because a wallet can be repaired from only one of them: what
// the wallet learnt from the chain (blocks, notes, witnesses) comes back with a rescan, what it
// holds of its keys does not. What only the file knew (amounts and addresses sent, memos) is
// covered by the file's digest: a file whose digest fails is not used as it is, but its keys,
// where they check, may still serve a rescan.

#include <set>
#include <string>
#include <vector>

#include "lightlib/lightwallet/lightwallet.h"

namespace lightwallet {

struct IntegrityReport {
    std::vector<std::string> key_faults;
    std::vector<std::string> file_faults;
    std::vector<std::string> chain_faults;

    bool sound() const { return key_faults.empty() && file_faults.empty() && chain_faults.empty(); }
    bool keys_sound() const { return key_faults.empty(); }
    // The first fault, and how many more there are.
    std::string summary() const;
};

// Reads the wallet's collections under their read locks; changes nothing.
IntegrityReport check_integrity(const LightWallet& wallet);

// One text per key the wallet holds (its viewing key or its transparent address), so two files
// can be compared for keys one of them lacks.
std::set<std::string> key_identities(const LightWallet& wallet);

}  // namespace lightwallet
