#pragma once

// The transaction builder's prover over the carried parameter files (res/params/), for the
// tests that build real transactions: Groth16 proofs take seconds, so such tests are few and
// labelled slow.

#include <cstdint>
#include <memory>
#include <optional>

#include "sapling/sapling_proof_fixture.h"
#include "sapling/transaction/prover.h"

namespace sapling::testing {

class CarriedProver final : public TxProver {
public:
    std::unique_ptr<groth16::SaplingProvingContext> newSaplingProvingContext() const override {
        return std::make_unique<groth16::SaplingProvingContext>();
    }
    std::optional<groth16::SpendProof> spendProof(groth16::SaplingProvingContext& context,
                                                  const ProofGenerationKey& proofGenerationKey,
                                                  const Diversifier& diversifier, const Fs& rcm, const Fs& ar,
                                                  std::uint64_t value, const Fr& anchor,
                                                  const MerklePath& path) const override {
        const auto& params = carriedParameters();
        return context.spendProof(proofGenerationKey, diversifier, rcm, ar, value, anchor, path, params.spend,
                                  params.spendVk);
    }
    std::optional<groth16::OutputProof> outputProof(groth16::SaplingProvingContext& context, const Fs& esk,
                                                    const PaymentAddress& to, const Fs& rcm,
                                                    std::uint64_t value) const override {
        return context.outputProof(esk, to, rcm, value, carriedParameters().output);
    }
    std::optional<redjubjub::Signature> bindingSig(const groth16::SaplingProvingContext& context,
                                                   std::int64_t valueBalance, const Hash256& sighash) const override {
        return context.bindingSig(valueBalance, sighash);
    }
};

// One per test process; the parameters are read on the first proof.
inline const TxProver& carriedProver() {
    static const CarriedProver prover;
    return prover;
}

}  // namespace sapling::testing
