#pragma once

// The prover of one transaction build, made from parameter bytes held in memory.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "sapling/transaction/local_prover.h"

namespace lightwallet {

class MemoryProver final : public sapling::TxProver {
public:
    // Parameters that do not parse are a Fault ("couldn't deserialize Sapling spend parameters
    // file"); the carried files always parse.
    static MemoryProver create(std::span<const std::uint8_t> spend_params, std::span<const std::uint8_t> output_params);

    std::unique_ptr<sapling::groth16::SaplingProvingContext> newSaplingProvingContext() const override;
    std::optional<sapling::groth16::SpendProof> spendProof(sapling::groth16::SaplingProvingContext& context,
                                                           const sapling::ProofGenerationKey& proofGenerationKey,
                                                           const sapling::Diversifier& diversifier,
                                                           const sapling::Fs& rcm, const sapling::Fs& ar,
                                                           std::uint64_t value, const sapling::Fr& anchor,
                                                           const sapling::MerklePath& path) const override;
    std::optional<sapling::groth16::OutputProof> outputProof(sapling::groth16::SaplingProvingContext& context,
                                                             const sapling::Fs& esk, const sapling::PaymentAddress& to,
                                                             const sapling::Fs& rcm,
                                                             std::uint64_t value) const override;
    std::optional<sapling::redjubjub::Signature> bindingSig(const sapling::groth16::SaplingProvingContext& context,
                                                            std::int64_t valueBalance,
                                                            const sapling::Hash256& sighash) const override;

    // The decoded parameters: which set a prover was made from shows in their verifying keys.
    const sapling::LocalTxProver& parameters() const { return inner_; }

private:
    explicit MemoryProver(sapling::LocalTxProver inner) : inner_(std::move(inner)) {}
    sapling::LocalTxProver inner_;
};

}  // namespace lightwallet
