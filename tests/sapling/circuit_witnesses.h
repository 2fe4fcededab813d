/*
 * Builds matching witnesses and public inputs for the Output and Spend circuits from fixed
 * constants, with no random input. Both builders start from sampleNote, which takes its address
 * from sampleSpendingKey. They compute the commitments, keys, nullifier and tree root outside the
 * circuit and pack them as public inputs, so a circuit whose arithmetic differs will not match
 * them.
 */
#pragma once

// Real Output and Spend witnesses made from a spending key and a note, shared by the circuit
// and Groth16 tests.

#include <vector>

#include "sapling/circuit/output.h"
#include "sapling/circuit/spend.h"
#include "sapling/hash/group_hash.h"
#include "sapling/hash/pedersen.h"
#include "sapling/keys/sapling_keys.h"
#include "sapling/note/note.h"

namespace sapling::testing {

struct OutputCase {
    circuit::OutputWitness witness;
    std::vector<Fr> publicInputs;
};

struct SpendCase {
    circuit::SpendWitness witness;
    std::vector<Fr> publicInputs;
};

inline SpendingKey sampleSpendingKey() {
    Hash256 bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 3 + 1);
    return SpendingKey(bytes);
}

inline Note sampleNote(std::uint64_t value) {
    SpendingKey sk = sampleSpendingKey();
    ExpandedSpendingKey expsk = ExpandedSpendingKey::fromSpendingKey(sk);
    Diversifier d = *defaultDiversifier(sk);
    PaymentAddress address = *expsk.fullViewingKey().ivk().address(d);
    return Note{d, address.pkD, value, Fs::fromU64(0xabcdef).square().square()};
}

inline OutputCase sampleOutput(std::uint64_t value = 1000000) {
    Note note = sampleNote(value);
    circuit::OutputWitness w{{value, Fs::fromU64(77).square().square()}, *note.diversifier.base(), note.pkD, note.rcm,
                             Fs::fromU64(0x1234567).square().square()};
    JubjubPoint cv = valueCommit(w.valueCommitment.randomness, Fs::fromU64(value));
    JubjubPoint epk = w.gd * w.esk;
    return {w, circuit::outputPublicInputs(cv, *note.cmu(), epk)};
}

inline SpendCase sampleSpend(std::uint64_t value = 1000000, std::uint64_t position = 0x2a5) {
    SpendingKey sk = sampleSpendingKey();
    ExpandedSpendingKey expsk = ExpandedSpendingKey::fromSpendingKey(sk);
    FullViewingKey fvk = expsk.fullViewingKey();
    // The note has to come from the same key as fvk, or ak, nsk and the nullifier would not belong
    // to its address. sampleNote derives that key again from the same constant bytes.
    Note note = sampleNote(value);
    circuit::SpendWitness w;
    w.valueCommitment = {value, Fs::fromU64(99).square().square()};
    w.ak = fvk.ak;
    w.nsk = expsk.nsk;
    w.gd = *note.diversifier.base();
    w.rcm = note.rcm;
    w.ar = Fs::fromU64(0x5eed).square().square();
    // Walks from the leaf commitment up to the root. Bit i of position says whether the current
    // node is the right child at level i. The default 0x2a5 is binary 1010100101, so the node sits
    // on the right at levels 0, 2, 5, 7 and 9 and on the left at the others.
    Hash256 cur = note.cmu()->toBytes();
    for (std::size_t i = 0; i < circuit::kTreeDepth; ++i) {
        r1cs::PathElement e{Fr::fromU64(7000 + i).square(), ((position >> i) & 1) != 0};
        Hash256 sibling = e.sibling.toBytes();
        cur = e.currentIsRight ? merkleCrh(static_cast<unsigned>(i), sibling, cur)
                               : merkleCrh(static_cast<unsigned>(i), cur, sibling);
        w.authPath.push_back(e);
    }
    w.anchor = *Fr::fromBytes(cur);
    JubjubPoint rk = fvk.ak + generators().spendAuth.base() * w.ar;
    JubjubPoint cv = valueCommit(w.valueCommitment.randomness, Fs::fromU64(value));
    Hash256 nf = *note.nullifier(fvk.nk, position);
    return {w, circuit::spendPublicInputs(rk, cv, w.anchor, nf)};
}

}  // namespace sapling::testing
