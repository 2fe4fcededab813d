#pragma once

// The proving context of one Sapling transaction build: Spend and Output proofs with fresh
// value-commitment randomness, accumulating bsk = sum rcv(spends) - sum rcv(outputs) and the sum
// of the value commitments, and the binding signature over them (§saplingbalance, §bindingsig).

#include <cstdint>
#include <optional>

#include "sapling/groth16/parameters.h"
#include "sapling/groth16/proof.h"
#include "sapling/keys/sapling_keys.h"
#include "sapling/redjubjub/redjubjub.h"
#include "sapling/tree/commitment_tree.h"

namespace sapling::groth16 {

// The largest amount of a value balance: 21,000,000 coins of 10^8 base units.
inline constexpr std::int64_t kMaxMoney = 2100000000000000;

struct SpendProof {
    Proof proof;
    JubjubPoint cv;
    redjubjub::PublicKey rk;
};

struct OutputProof {
    Proof proof;
    JubjubPoint cv;
};

class SaplingProvingContext {
public:
    SaplingProvingContext();
    ~SaplingProvingContext();
    SaplingProvingContext(const SaplingProvingContext&) = delete;
    SaplingProvingContext& operator=(const SaplingProvingContext&) = delete;

    // Nothing when the diversifier has no base, a path node is not a field element, or the proof
    // does not verify against the anchor (a wrong path or anchor).
    std::optional<SpendProof> spendProof(const ProofGenerationKey& proofGenerationKey, const Diversifier& diversifier,
                                         const Fs& rcm, const Fs& ar, std::uint64_t value, const Fr& anchor,
                                         const MerklePath& path, const Parameters& params,
                                         const PreparedVerifyingKey& verifyingKey);

    // Nothing only when the address's diversifier has no base.
    std::optional<OutputProof> outputProof(const Fs& esk, const PaymentAddress& to, const Fs& rcm, std::uint64_t value,
                                           const Parameters& params);

    // Signs repr(bvk) || sighash with bsk; nothing when the value balance is out of range or does
    // not make the commitments balance (bvk != cv_sum - [value balance] V).
    std::optional<redjubjub::Signature> bindingSig(std::int64_t valueBalance, const Hash256& sighash) const;

private:
    Fs bsk_;
    JubjubPoint cvSum_;
};

// [v] V for a value balance, negative values included; nothing beyond +-kMaxMoney.
std::optional<JubjubPoint> valueBalanceCommitment(std::int64_t valueBalance);

}  // namespace sapling::groth16
