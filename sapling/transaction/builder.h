#pragma once

// The version 4 transaction builder (§txnencoding, §send). Inputs and outputs are added
// one by one and checked as they come; build() then works out the change (inputs less outputs
// less the fee), sends a positive change to the change address (or, when none was set, to the
// first spend's address under that key's ovk), pads the Sapling outputs to two when anything is
// spent, shuffles spends and outputs, has every spend and output proved by the prover, and signs:
// spend authorisation with re-randomised keys, the binding signature over the value balance,
// and the transparent inputs. The transaction expires 20 blocks after the target height.

#include <cstdint>
#include <optional>
#include <vector>

#include "sapling/keys/zip32.h"
#include "sapling/note/memo.h"
#include "sapling/note/note.h"
#include "sapling/transaction/amount.h"
#include "sapling/transaction/builder_error.h"
#include "sapling/transaction/prover.h"
#include "sapling/transaction/transaction.h"
#include "sapling/transparent/bip32.h"
#include "sapling/tree/commitment_tree.h"

namespace sapling {

inline constexpr std::uint32_t kDefaultTxExpiryDelta = 20;
inline constexpr std::int64_t kDefaultFee = 10000;
// Any spend pads the Sapling outputs to this many, so that a payment and its change do not show.
inline constexpr std::size_t kMinShieldedOutputs = 2;

class Builder {
public:
    explicit Builder(std::uint32_t targetHeight);

    std::uint32_t expiryHeight() const { return expiryHeight_; }
    void setFee(Amount fee) { fee_ = fee; }

    // The anchor is the witness's root: every spend must share it (AnchorMismatch); a witness
    // without a path is InvalidWitness, a note above the money supply InvalidAmount. A refused
    // spend leaves the builder as it was.
    std::optional<BuilderError> addSaplingSpend(const ExtendedSpendingKey& extsk, const Diversifier& diversifier,
                                                const Note& note, const IncrementalWitness& witness);

    // The coin must pay to the key's compressed public key hash (InvalidAddress) with a value
    // within the money supply (InvalidAmount).
    std::optional<BuilderError> addTransparentInput(const transparent::SecretKey& key, const OutPoint& utxo,
                                                    const TxOut& coin);

    // Without an ovk the change is recoverable by nobody's outgoing viewing key.
    void setChangeAddress(const std::optional<OutgoingViewingKey>& ovk, const PaymentAddress& to);

    // A negative value is InvalidAmount.
    std::optional<BuilderError> addTransparentOutput(const TransparentAddress& to, Amount value);

    // A negative value is InvalidAmount, an address whose diversifier has no base InvalidAddress.
    // Without a memo the note carries the empty memo; without an ovk nobody can recover it.
    std::optional<BuilderError> addSaplingOutput(const std::optional<OutgoingViewingKey>& ovk,
                                                 const PaymentAddress& to, Amount value,
                                                 const std::optional<Memo>& memo);

    // Builds and signs the transaction for the consensus branch. The builder is spent afterwards.
    BuilderResult<Transaction> build(std::uint32_t consensusBranchId, const TxProver& prover);

private:
    struct Spend {
        ExtendedSpendingKey extsk;
        Diversifier diversifier;
        Note note;
        MerklePath path;
        Fs alpha;
        ~Spend() { alpha.wipe(); }
    };
    struct Output {
        std::optional<OutgoingViewingKey> ovk;
        PaymentAddress to;
        Note note;
        Memo memo;
    };
    struct TransparentInput {
        transparent::SecretKey key;
        OutPoint utxo;
        TxOut coin;
    };

    std::uint32_t expiryHeight_;
    Amount fee_;
    std::optional<Fr> anchor_;
    std::vector<Spend> spends_;
    std::vector<Output> outputs_;
    std::vector<TransparentInput> transparentInputs_;
    std::vector<TxOut> transparentOutputs_;
    std::optional<std::pair<std::optional<OutgoingViewingKey>, PaymentAddress>> changeAddress_;
};

}  // namespace sapling
