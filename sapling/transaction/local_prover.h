#pragma once

// The builder's prover over Groth16 parameters held in memory (§groth), as the light wallet
// makes it from the carried parameter files: the files are parsed without point checks (they
// are the program's own) and the spend verifying key is prepared once, so every spend proof can
// be checked before it is used.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "sapling/groth16/parameters.h"
#include "sapling/transaction/prover.h"

namespace sapling {

class LocalTxProver final : public TxProver {
public:
    // Nothing when either file does not parse.
    static std::optional<LocalTxProver> fromBytes(std::span<const std::uint8_t> spendParams,
                                                  std::span<const std::uint8_t> outputParams);

    std::unique_ptr<groth16::SaplingProvingContext> newSaplingProvingContext() const override;
    std::optional<groth16::SpendProof> spendProof(groth16::SaplingProvingContext& context,
                                                  const ProofGenerationKey& proofGenerationKey,
                                                  const Diversifier& diversifier, const Fs& rcm, const Fs& ar,
                                                  std::uint64_t value, const Fr& anchor,
                                                  const MerklePath& path) const override;
    std::optional<groth16::OutputProof> outputProof(groth16::SaplingProvingContext& context, const Fs& esk,
                                                    const PaymentAddress& to, const Fs& rcm,
                                                    std::uint64_t value) const override;
    std::optional<redjubjub::Signature> bindingSig(const groth16::SaplingProvingContext& context,
                                                   std::int64_t valueBalance, const Hash256& sighash) const override;

    const groth16::Parameters& spendParameters() const { return spend_; }
    const groth16::Parameters& outputParameters() const { return output_; }
    const groth16::PreparedVerifyingKey& spendVerifyingKey() const { return spendVk_; }

private:
    LocalTxProver(groth16::Parameters spend, groth16::Parameters output);

    groth16::Parameters spend_;
    groth16::Parameters output_;
    groth16::PreparedVerifyingKey spendVk_;
};

}  // namespace sapling
