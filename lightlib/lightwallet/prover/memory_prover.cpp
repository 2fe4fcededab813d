/*
 * Decodes the spend and output parameters from memory into one sapling::LocalTxProver, then
 * answers the TxProver interface by forwarding to it. A build takes one proving context, passes
 * that same context to its spend and output proofs, and asks for the binding signature last,
 * because the signature rests on what the proofs gathered in the context.
 */
#include "lightlib/lightwallet/prover/memory_prover.h"

#include "lightlib/lightwallet/fault.h"
#include "sapling/groth16/parameters.h"

namespace lightwallet {

MemoryProver MemoryProver::create(std::span<const std::uint8_t> spend_params,
                                  std::span<const std::uint8_t> output_params) {
    auto prover = sapling::LocalTxProver::fromBytes(spend_params, output_params);
    // fromBytes() gives one answer for both files, so this text is also what unreadable output
    // parameters produce.
    if (!prover) throw Fault("couldn't deserialize Sapling spend parameters file");
    return MemoryProver(std::move(*prover));
}

std::unique_ptr<sapling::groth16::SaplingProvingContext> MemoryProver::newSaplingProvingContext() const {
    return inner_.newSaplingProvingContext();
}

std::optional<sapling::groth16::SpendProof> MemoryProver::spendProof(
    sapling::groth16::SaplingProvingContext& context, const sapling::ProofGenerationKey& proofGenerationKey,
    const sapling::Diversifier& diversifier, const sapling::Fs& rcm, const sapling::Fs& ar, std::uint64_t value,
    const sapling::Fr& anchor, const sapling::MerklePath& path) const {
    return inner_.spendProof(context, proofGenerationKey, diversifier, rcm, ar, value, anchor, path);
}

std::optional<sapling::groth16::OutputProof> MemoryProver::outputProof(sapling::groth16::SaplingProvingContext& context,
                                                                       const sapling::Fs& esk,
                                                                       const sapling::PaymentAddress& to,
                                                                       const sapling::Fs& rcm,
                                                                       std::uint64_t value) const {
    return inner_.outputProof(context, esk, to, rcm, value);
}

// The balance is signed because the Sapling outputs may total more than the spends: 5 spent and 8
// created make -3.
std::optional<sapling::redjubjub::Signature> MemoryProver::bindingSig(
    const sapling::groth16::SaplingProvingContext& context, std::int64_t valueBalance,
    const sapling::Hash256& sighash) const {
    return inner_.bindingSig(context, valueBalance, sighash);
}

}  // namespace lightwallet
