#pragma once

// Sapling notes, their commitments and nullifiers (§notes, §commitmentsandnullifiers).

#include <cstdint>
#include <optional>

#include "sapling/field/fr.h"
#include "sapling/field/fs.h"
#include "sapling/keys/sapling_keys.h"

namespace sapling {

struct Note {
    Diversifier diversifier;
    JubjubPoint pkD;
    std::uint64_t value = 0;
    Fs rcm;

    PaymentAddress address() const { return PaymentAddress{diversifier, pkD}; }

    // cm = NoteCommit_rcm(repr(g_d), repr(pk_d), v); nothing when d has no base.
    std::optional<JubjubPoint> commitment() const;
    // cmu = Extract_J(cm), the value the chain and the tree carry.
    std::optional<Fr> cmu() const;

    // nf = PRF^nf(repr(nk), repr(rho)) with rho = cm + [position] J (§commitmentsandnullifiers).
    std::optional<Hash256> nullifier(const JubjubPoint& nk, std::uint64_t position) const;

    friend bool operator==(const Note& a, const Note& b) {
        return a.diversifier == b.diversifier && a.pkD == b.pkD && a.value == b.value && a.rcm == b.rcm;
    }
};

}  // namespace sapling
