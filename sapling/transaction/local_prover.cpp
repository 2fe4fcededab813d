/*
 * Holds the spend and output parameters and passes them to a proving context, which does the
 * proving. A build takes one context from here, passes it back for each spend and output, and last
 * for the binding signature, since the context gathers what that signature needs. The prover's own
 * methods are const and change none of its members, so all per-transaction state lies in the
 * context.
 */
#include "sapling/transaction/local_prover.h"

#include <utility>

namespace sapling {

std::optional<LocalTxProver> LocalTxProver::fromBytes(std::span<const std::uint8_t> spendParams,
                                                      std::span<const std::uint8_t> outputParams) {
    auto spend = groth16::Parameters::fromBytes(spendParams, false);
    auto output = groth16::Parameters::fromBytes(outputParams, false);
    // Both files must parse before either is moved out, so a prover never exists with only half
    // its parameters.
    if (!spend || !output) return std::nullopt;
    return LocalTxProver(std::move(*spend), std::move(*output));
}

// The key is prepared from the member spend_, as the argument spend has been moved from by then.
// This relies on spend_ being declared before spendVk_, because members are initialised in
// declaration order.
LocalTxProver::LocalTxProver(groth16::Parameters spend, groth16::Parameters output)
    : spend_(std::move(spend)), output_(std::move(output)), spendVk_(spend_.vk) {}

// Each call makes a fresh context that the caller owns; sharing one between transactions would mix
// their commitments.
std::unique_ptr<groth16::SaplingProvingContext> LocalTxProver::newSaplingProvingContext() const {
    return std::make_unique<groth16::SaplingProvingContext>();
}

std::optional<groth16::SpendProof> LocalTxProver::spendProof(groth16::SaplingProvingContext& context,
                                                             const ProofGenerationKey& proofGenerationKey,
                                                             const Diversifier& diversifier, const Fs& rcm,
                                                             const Fs& ar, std::uint64_t value, const Fr& anchor,
                                                             const MerklePath& path) const {
    return context.spendProof(proofGenerationKey, diversifier, rcm, ar, value, anchor, path, spend_, spendVk_);
}

std::optional<groth16::OutputProof> LocalTxProver::outputProof(groth16::SaplingProvingContext& context,
                                                               const Fs& esk, const PaymentAddress& to,
                                                               const Fs& rcm, std::uint64_t value) const {
    return context.outputProof(esk, to, rcm, value, output_);
}

std::optional<redjubjub::Signature> LocalTxProver::bindingSig(const groth16::SaplingProvingContext& context,
                                                              std::int64_t valueBalance,
                                                              const Hash256& sighash) const {
    return context.bindingSig(valueBalance, sighash);
}

}  // namespace sapling
