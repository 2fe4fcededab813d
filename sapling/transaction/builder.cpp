/*
 * Collects spends, inputs and outputs, checking each as it is added, and turns them into a signed
 * transaction in build. That step settles the change, pads and shuffles the shielded parts,
 * creates the proofs, and signs last, because the signatures cover everything placed before them.
 * One proving context runs through all the proofs to the binding signature. Failures come back as
 * a BuilderError, not as exceptions of the builder's own.
 */
#include "sapling/transaction/builder.h"

#include <sodium.h>

#include "sapling/note/note_encryption.h"
#include "sapling/transaction/sighash.h"
#include "sapling/transaction/transparent_signing.h"

namespace sapling {
namespace {

// For errors without a meaningful amount; build fills the amount in itself when the change is
// negative.
BuilderError error(BuilderError::Kind kind) { return BuilderError{kind, Amount::zero()}; }

template <typename T>
void shuffle(std::vector<T>& items) {
    // Fisher-Yates from the end: with three items, index 2 swaps with one of 0..2, then index 1
    // with one of 0..1. An item may swap with itself, which is needed for every order to be
    // equally likely. Lists of zero or one item skip the loop.
    for (std::size_t i = items.size(); i > 1; --i) {
        const std::size_t j = randombytes_uniform(static_cast<std::uint32_t>(i));
        std::swap(items[i - 1], items[j]);
    }
}

// A dummy output pays 0 to a random address; its ciphertexts are random bytes, which nobody can
// tell from a real encryption (§dummynotes).
OutputDescription dummyOutput(const TxProver& prover, groth16::SaplingProvingContext& context,
                              std::optional<BuilderError>& failure) {
    Diversifier d;
    std::optional<JubjubPoint> gd;
    // Not every diversifier maps to a base point, so draws repeat until one does.
    do {
        randombytes_buf(d.bytes.data(), d.bytes.size());
        gd = d.base();
    } while (!gd);
    Fs ivk = Fs::random();
    const PaymentAddress to{d, *gd * ivk};
    ivk.wipe();
    const Note note{d, to.pkD, 0, Fs::random()};
    Fs esk = Fs::random();
    OutputDescription desc;
    auto proof = prover.outputProof(context, esk, to, note.rcm, 0);
    if (!proof) {
        // Failure is reported through the out parameter, and the blank description returned with
        // it must be discarded.
        failure = error(BuilderError::Kind::InvalidAddress);
        esk.wipe();
        return desc;
    }
    desc.cv = proof->cv.toBytes();
    desc.cmu = note.cmu()->toBytes();
    // Has to use the same esk and base as the proof above, which is made for this ephemeral key.
    desc.ephemeralKey = (*gd * esk).toBytes();
    esk.wipe();
    randombytes_buf(desc.encCiphertext.data(), desc.encCiphertext.size());
    randombytes_buf(desc.outCiphertext.data(), desc.outCiphertext.size());
    desc.zkproof = proof->proof.toBytes();
    return desc;
}

}  // namespace

// The expiry height is fixed here from the target height, and the default fee must lie in the
// Amount range for the dereference to hold.
Builder::Builder(std::uint32_t targetHeight)
    : expiryHeight_(targetHeight + kDefaultTxExpiryDelta), fee_(*Amount::fromI64(kDefaultFee)) {}

std::optional<BuilderError> Builder::addSaplingSpend(const ExtendedSpendingKey& extsk, const Diversifier& diversifier,
                                                     const Note& note, const IncrementalWitness& witness) {
    const auto root = Fr::fromBytes(witness.root().bytes);
    // All spends share one anchor: the first accepted spend sets it, and later witnesses must have
    // the same root. A root that does not decode is a mismatch once an anchor exists, and an
    // invalid witness before that.
    if (anchor_ && (!root || !(*root == *anchor_))) return error(BuilderError::Kind::AnchorMismatch);
    auto path = witness.tree().isEmpty() ? std::nullopt : witness.path();
    if (!root || !path) return error(BuilderError::Kind::InvalidWitness);
    if (!Amount::fromU64(note.value)) return error(BuilderError::Kind::InvalidAmount);
    // Set only after the last check, so a rejected spend does not bind later ones to its root.
    anchor_ = *root;
    // The random alpha is stored with the spend because build needs the same value twice, for the
    // proof and for the signing key.
    spends_.push_back(Spend{extsk, diversifier, note, std::move(*path), Fs::random()});
    return std::nullopt;
}

std::optional<BuilderError> Builder::addTransparentInput(const transparent::SecretKey& key, const OutPoint& utxo,
                                                         const TxOut& coin) {
    const auto value = Amount::fromI64(coin.value);
    if (!value || value->isNegative()) return error(BuilderError::Kind::InvalidAmount);
    // Only pay-to-public-key-hash coins that pay this key's compressed form are accepted, since
    // build signs with p2pkhScriptSig.
    const auto address = TransparentAddress::fromScript(coin.scriptPubKey);
    if (!address || address->kind != TransparentAddress::Kind::PublicKeyHash ||
        address->hash != transparent::hash160(key.publicKeyCompressed())) {
        return error(BuilderError::Kind::InvalidAddress);
    }
    transparentInputs_.push_back(TransparentInput{key, utxo, coin});
    return std::nullopt;
}

// A later call replaces the earlier address. It is not checked here; build passes it through
// addSaplingOutput, which refuses a diversifier without a base point.
void Builder::setChangeAddress(const std::optional<OutgoingViewingKey>& ovk, const PaymentAddress& to) {
    changeAddress_ = {ovk, to};
}

std::optional<BuilderError> Builder::addTransparentOutput(const TransparentAddress& to, Amount value) {
    // Amount already bounds the size, so only the sign is left to check.
    if (value.isNegative()) return error(BuilderError::Kind::InvalidAmount);
    transparentOutputs_.push_back(TxOut{value.value(), to.script()});
    return std::nullopt;
}

std::optional<BuilderError> Builder::addSaplingOutput(const std::optional<OutgoingViewingKey>& ovk,
                                                      const PaymentAddress& to, Amount value,
                                                      const std::optional<Memo>& memo) {
    if (value.isNegative()) return error(BuilderError::Kind::InvalidAmount);
    // Checked now so that a bad address is refused when added. The sign check above keeps the cast
    // to unsigned below from wrapping.
    if (!to.diversifier.base()) return error(BuilderError::Kind::InvalidAddress);
    const Note note{to.diversifier, to.pkD, static_cast<std::uint64_t>(value.value()), Fs::random()};
    outputs_.push_back(Output{ovk, to, note, memo.value_or(Memo::empty())});
    return std::nullopt;
}

BuilderResult<Transaction> Builder::build(std::uint32_t consensusBranchId, const TxProver& prover) {
    // Sums of values within the money supply cannot overflow 128 bits.
    __int128 shieldedIn = 0;
    __int128 shieldedOut = 0;
    __int128 transparentIn = 0;
    __int128 transparentOut = 0;
    for (const auto& s : spends_) shieldedIn += s.note.value;
    for (const auto& o : outputs_) shieldedOut += o.note.value;
    for (const auto& t : transparentInputs_) transparentIn += t.coin.value;
    for (const auto& t : transparentOutputs_) transparentOut += t.value;

    // Whatever the outputs and the fee leave over: 100000 in, 60000 out and a fee of 1000 give
    // 39000.
    const __int128 change = shieldedIn + transparentIn - shieldedOut - transparentOut - fee_.value();
    // Must come before the narrowing to 64 bits and the dereference below, both of which rely on
    // this range.
    if (change < -kMaxMoney || change > kMaxMoney) return error(BuilderError::Kind::InvalidAmount);
    const Amount changeAmount = *Amount::fromI64(static_cast<std::int64_t>(change));
    // The error carries the shortfall as a negative amount: 50000 in, 60000 out and a fee of 1000
    // give -11000.
    if (changeAmount.isNegative()) return BuilderError{BuilderError::Kind::ChangeIsNegative, changeAmount};
    if (changeAmount.isPositive()) {
        std::pair<std::optional<OutgoingViewingKey>, PaymentAddress> to;
        if (changeAddress_) {
            to = *changeAddress_;
        } else if (!spends_.empty()) {
            // Without a change address, change returns to the address of the first spend added.
            // This runs before the shuffle, so index 0 still means that spend.
            to = {spends_[0].extsk.expandedSpendingKey().ovk, PaymentAddress{spends_[0].diversifier, spends_[0].note.pkD}};
        } else {
            return error(BuilderError::Kind::NoChangeAddress);
        }
        if (auto e = addSaplingOutput(to.first, to.second, changeAmount, std::nullopt)) return *e;
        // The sum was taken before the change output existed, so it is added by hand to keep the
        // value balance right.
        shieldedOut += changeAmount.value();
    }
    // The binding signature commits to the value balance, which must itself be an amount.
    const __int128 valueBalance = shieldedIn - shieldedOut;
    // Positive when value leaves the shielded side: 100000 spent with 39000 of shielded change
    // gives 61000, which covers the transparent outputs and the fee.
    if (valueBalance < -kMaxMoney || valueBalance > kMaxMoney) return error(BuilderError::Kind::BindingSig);

    Transaction tx;
    tx.overwintered = true;
    tx.version = kSaplingTxVersion;
    tx.versionGroupId = kSaplingVersionGroupId;
    tx.lockTime = 0;
    tx.expiryHeight = expiryHeight_;
    tx.valueBalance = static_cast<std::int64_t>(valueBalance);
    for (const auto& t : transparentInputs_) tx.vin.push_back(TxIn{t.utxo, Script{}, 0xffffffff});
    tx.vout = transparentOutputs_;

    // Dummies are the empty slots; the order of spends and outputs tells nothing.
    std::vector<std::optional<Output>> outputs(outputs_.begin(), outputs_.end());
    // Padding applies only when there are shielded spends; otherwise the outputs keep their
    // number.
    if (!spends_.empty()) {
        while (outputs.size() < kMinShieldedOutputs) outputs.emplace_back();
    }
    // Shuffles the member itself, not a copy, so that spends_[i] still matches
    // tx.shieldedSpends[i] when the signatures are filled in.
    shuffle(spends_);
    shuffle(outputs);

    // bindingSig is given no commitment randomness of its own, only this context, so it must be
    // the one used for every spend and output proof, dummies included.
    auto context = prover.newSaplingProvingContext();
    for (const Spend& spend : spends_) {
        const ExpandedSpendingKey& expsk = spend.extsk.expandedSpendingKey();
        const ProofGenerationKey pgk = expsk.proofGenerationKey();
        const auto nullifier = spend.note.nullifier(expsk.fullViewingKey().nk, spend.path.position);
        // A note without a nullifier skips the prover and ends in the same SpendProof error.
        auto proof = nullifier ? prover.spendProof(*context, pgk, spend.diversifier, spend.note.rcm, spend.alpha,
                                                   spend.note.value, *anchor_, spend.path)
                               : std::nullopt;
        if (!proof) return error(BuilderError::Kind::SpendProof);
        SpendDescription desc;
        desc.cv = proof->cv.toBytes();
        desc.anchor = anchor_->toBytes();
        desc.nullifier = *nullifier;
        desc.rk = proof->rk.toBytes();
        desc.zkproof = proof->proof.toBytes();
        tx.shieldedSpends.push_back(desc);
    }
    for (const auto& output : outputs) {
        if (!output) {
            std::optional<BuilderError> failure;
            tx.shieldedOutputs.push_back(dummyOutput(prover, *context, failure));
            if (failure) return *failure;
            continue;
        }
        // Created before the proof because it supplies the esk that the proof takes, and epkBytes
        // below must belong to that same esk.
        auto encryption = NoteEncryption::create(output->note, output->memo, output->ovk);
        const auto cmu = output->note.cmu();
        if (!encryption || !cmu) return error(BuilderError::Kind::InvalidAddress);
        auto proof = prover.outputProof(*context, encryption->esk(), output->to, output->note.rcm, output->note.value);
        if (!proof) return error(BuilderError::Kind::InvalidAddress);
        OutputDescription desc;
        desc.cv = proof->cv.toBytes();
        desc.cmu = cmu->toBytes();
        desc.ephemeralKey = encryption->epkBytes();
        desc.encCiphertext = encryption->encryptNotePlaintext();
        // Takes cv and cmu as input, so both fields have to be filled first.
        desc.outCiphertext = encryption->encryptOutgoingPlaintext(desc.cv, desc.cmu);
        desc.zkproof = proof->proof.toBytes();
        tx.shieldedOutputs.push_back(desc);
    }

    // Spends, outputs and the binding signature all sign the digest of the transaction as it is
    // before any signature: spendAuthSig, bindingSig and scriptSig are outside it (§sighash).
    const Hash256 sighash = *signatureHash(tx, consensusBranchId, kSighashAll, std::nullopt);
    // Each key is ask + alpha, with the alpha already given to the spend proof, so the signature
    // matches the rk in the description.
    for (std::size_t i = 0; i < spends_.size(); ++i) {
        const redjubjub::PrivateKey rsk =
            redjubjub::PrivateKey(spends_[i].extsk.expandedSpendingKey().ask).randomize(spends_[i].alpha);
        tx.shieldedSpends[i].spendAuthSig = redjubjub::signSpendAuth(rsk, sighash);
    }
    // A purely transparent transaction has no value commitments to bind and gets no binding
    // signature.
    if (!tx.shieldedSpends.empty() || !tx.shieldedOutputs.empty()) {
        auto bindingSig = prover.bindingSig(*context, tx.valueBalance, sighash);
        if (!bindingSig) return error(BuilderError::Kind::BindingSig);
        tx.bindingSig = *bindingSig;
    }
    for (std::size_t i = 0; i < transparentInputs_.size(); ++i) {
        const auto& input = transparentInputs_[i];
        // Unlike the shared digest above, this one also takes the input's index, script and value,
        // so it is computed anew for each input.
        const Hash256 inputSighash = *signatureHash(
            tx, consensusBranchId, kSighashAll, TransparentSigningInput{i, input.coin.scriptPubKey, input.coin.value});
        // Indices line up because vin was filled from transparentInputs_ in order and neither is
        // shuffled.
        tx.vin[i].scriptSig = p2pkhScriptSig(input.key, inputSighash);
    }
    return tx;
}

}  // namespace sapling
