/*
 * Computes the digest that a transaction's signatures sign. The lists of inputs, outputs,
 * joinsplits and shielded descriptions are each hashed under their own personalisation, and those
 * hashes go with the plain fields into one preimage, which is hashed last. The hash type decides
 * which transparent parts are covered; a part left out is stood for by 32 zero bytes, so the
 * layout stays fixed. The byte forms come from the same writers that serialise the transaction, so
 * a change to those changes the digests too.
 */
#include "sapling/transaction/sighash.h"

#include <string>

namespace sapling {
namespace {

// Each personalisation is exactly 16 bytes, the size BLAKE2b takes, which is why some of the names
// are cut short.
Hash256 hashOf(std::string_view personal, const std::vector<std::uint8_t>& data) {
    return blake2b256(personal, {ByteSpan(data)});
}

}  // namespace

std::optional<Hash256> signatureHash(const Transaction& tx, std::uint32_t consensusBranchId, std::uint32_t hashType,
                                     const std::optional<TransparentSigningInput>& input) {
    if (!tx.overwintered || tx.version < 3) return std::nullopt;
    if (input && input->index >= tx.vin.size()) return std::nullopt;
    // The low five bits choose the outputs to cover and 0x80 is a separate flag: 0x81 gives base
    // type 1 (all) with anyoneCanPay set.
    const std::uint32_t baseType = hashType & 0x1f;
    const bool anyoneCanPay = (hashType & kSighashAnyoneCanPay) != 0;
    const Hash256 zero{};

    Hash256 hashPrevouts = zero;
    // An empty vin still gives the hash of no data here, not zeros; zeros mean that the hash type
    // leaves the inputs out. The joinsplit and shielded hashes below differ: they are zeros when
    // their list is empty.
    if (!anyoneCanPay) {
        std::vector<std::uint8_t> data;
        for (const auto& in : tx.vin) writeOutPoint(data, in.prevout);
        hashPrevouts = hashOf("ZcashPrevoutHash", data);
    }
    Hash256 hashSequence = zero;
    // With none or single, the other inputs' sequence numbers stay unsigned, so their owners may
    // still change them.
    if (!anyoneCanPay && baseType != kSighashSingle && baseType != kSighashNone) {
        std::vector<std::uint8_t> data;
        for (const auto& in : tx.vin) writeU32(data, in.sequence);
        hashSequence = hashOf("ZcashSequencHash", data);
    }
    Hash256 hashOutputs = zero;
    if (baseType != kSighashSingle && baseType != kSighashNone) {
        std::vector<std::uint8_t> data;
        for (const auto& o : tx.vout) writeTxOut(data, o);
        hashOutputs = hashOf("ZcashOutputsHash", data);
    } else if (baseType == kSighashSingle && input && input->index < tx.vout.size()) {
        std::vector<std::uint8_t> data;
        writeTxOut(data, tx.vout[input->index]);
        hashOutputs = hashOf("ZcashOutputsHash", data);
    }
    Hash256 hashJoinSplits = zero;
    if (!tx.joinSplits.empty()) {
        std::vector<std::uint8_t> data;
        for (const auto& js : tx.joinSplits) writeJsDescription(data, js);
        // The joinsplit key is signed along with the descriptions, but the joinsplit signature is
        // not, as it is itself made over this digest.
        data.insert(data.end(), tx.joinSplitPubKey.begin(), tx.joinSplitPubKey.end());
        hashJoinSplits = hashOf("ZcashJSplitsHash", data);
    }

    std::vector<std::uint8_t> preimage;
    writeU32(preimage, tx.header());
    writeU32(preimage, tx.versionGroupId);
    preimage.insert(preimage.end(), hashPrevouts.begin(), hashPrevouts.end());
    preimage.insert(preimage.end(), hashSequence.begin(), hashSequence.end());
    preimage.insert(preimage.end(), hashOutputs.begin(), hashOutputs.end());
    preimage.insert(preimage.end(), hashJoinSplits.begin(), hashJoinSplits.end());
    if (tx.isSapling()) {
        Hash256 hashSpends = zero;
        if (!tx.shieldedSpends.empty()) {
            std::vector<std::uint8_t> data;
            // Spend signatures are left out because they sign this very digest and cannot exist
            // before it.
            for (const auto& s : tx.shieldedSpends) writeSpendWithoutSignature(data, s);
            hashSpends = hashOf("ZcashSSpendsHash", data);
        }
        Hash256 hashOutputDescriptions = zero;
        if (!tx.shieldedOutputs.empty()) {
            std::vector<std::uint8_t> data;
            for (const auto& o : tx.shieldedOutputs) writeOutputDescription(data, o);
            hashOutputDescriptions = hashOf("ZcashSOutputHash", data);
        }
        preimage.insert(preimage.end(), hashSpends.begin(), hashSpends.end());
        preimage.insert(preimage.end(), hashOutputDescriptions.begin(), hashOutputDescriptions.end());
    }
    writeU32(preimage, tx.lockTime);
    writeU32(preimage, tx.expiryHeight);
    // The balance may be negative and is written in two's complement: -1 becomes eight 0xff bytes.
    if (tx.isSapling()) writeU64(preimage, static_cast<std::uint64_t>(tx.valueBalance));
    writeU32(preimage, hashType);
    // Only a transparent signature adds its own input. The amount is part of it, so a signer told
    // a wrong value makes a signature that does not verify.
    if (input) {
        const TxIn& in = tx.vin[input->index];
        writeOutPoint(preimage, in.prevout);
        writeScript(preimage, input->scriptCode);
        writeU64(preimage, static_cast<std::uint64_t>(input->amount));
        writeU32(preimage, in.sequence);
    }

    std::string personal = "ZcashSigHash";
    // The branch id follows the 12 letters as four little-endian bytes, filling the 16: 0x01020304
    // is appended as 04 03 02 01. A signature made for one branch therefore fails on another.
    for (int i = 0; i < 4; ++i) personal.push_back(static_cast<char>(consensusBranchId >> (8 * i)));
    return blake2b256(personal, {ByteSpan(preimage)});
}

}  // namespace sapling
