#pragma once

// The prover a transaction build calls (§spenddesc, §outputdesc, §bindingsig). The builder knows
// nothing of parameters or circuits: it asks for one proving context per transaction, then for a
// proof of each spend and output, which adds the value commitment's randomness to the context,
// and finally for the binding signature over the value balance. The light wallet's prover, made
// from the carried parameter files, implements it.

#include <cstdint>
#include <memory>
#include <optional>

#include "sapling/groth16/sapling_prover.h"

namespace sapling {

class TxProver {
public:
    virtual ~TxProver() = default;

    virtual std::unique_ptr<groth16::SaplingProvingContext> newSaplingProvingContext() const = 0;

    // The proof, cv and rk = ak + [ar] G of a spend at `anchor`; nothing when it cannot be made.
    virtual std::optional<groth16::SpendProof> spendProof(groth16::SaplingProvingContext& context,
                                                          const ProofGenerationKey& proofGenerationKey,
                                                          const Diversifier& diversifier, const Fs& rcm, const Fs& ar,
                                                          std::uint64_t value, const Fr& anchor,
                                                          const MerklePath& path) const = 0;

    // The proof and cv of an output; nothing when the address's diversifier has no base.
    virtual std::optional<groth16::OutputProof> outputProof(groth16::SaplingProvingContext& context, const Fs& esk,
                                                            const PaymentAddress& to, const Fs& rcm,
                                                            std::uint64_t value) const = 0;

    // The binding signature of the context's commitments less the value balance; nothing when
    // they do not balance.
    virtual std::optional<redjubjub::Signature> bindingSig(const groth16::SaplingProvingContext& context,
                                                           std::int64_t valueBalance,
                                                           const Hash256& sighash) const = 0;
};

}  // namespace sapling
