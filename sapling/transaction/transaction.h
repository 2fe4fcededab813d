#pragma once

// Transactions in the published encodings (§txnencoding): version 1 (transparent), version 2
// (JoinSplits with PHGR13 proofs), version 3 (Overwinter) and version 4 (Sapling: spends,
// outputs, value balance and binding signature, JoinSplits with Groth16 proofs). Fields are kept
// as the bytes they were read as, so a parsed transaction re-serialises byte for byte; points
// and proofs are decoded where they are checked.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sapling/hash/blake2.h"
#include "sapling/note/note_encryption.h"
#include "sapling/redjubjub/redjubjub.h"
#include "sapling/transaction/script.h"
#include "sapling/tree/serialize.h"

namespace sapling {

inline constexpr std::uint32_t kOverwinterVersionGroupId = 0x03C48270;
inline constexpr std::uint32_t kSaplingVersionGroupId = 0x892F2085;
inline constexpr std::uint32_t kSaplingTxVersion = 4;

using GrothProofBytes = std::array<std::uint8_t, 192>;

struct OutPoint {
    Hash256 hash{};  // the previous transaction's id, internal byte order
    std::uint32_t n = 0;
    friend bool operator==(const OutPoint&, const OutPoint&) = default;
};

struct TxIn {
    OutPoint prevout;
    Script scriptSig;
    std::uint32_t sequence = 0xffffffff;
    friend bool operator==(const TxIn&, const TxIn&) = default;
};

struct TxOut {
    std::int64_t value = 0;
    Script scriptPubKey;
    friend bool operator==(const TxOut&, const TxOut&) = default;
};

// 384 bytes on the wire (§spendencoding).
struct SpendDescription {
    Hash256 cv{};
    Hash256 anchor{};
    Hash256 nullifier{};
    Hash256 rk{};
    GrothProofBytes zkproof{};
    redjubjub::Signature spendAuthSig;
    friend bool operator==(const SpendDescription&, const SpendDescription&) = default;
};

// 948 bytes on the wire (§outputencoding).
struct OutputDescription {
    Hash256 cv{};
    Hash256 cmu{};
    Hash256 ephemeralKey{};
    EncCiphertext encCiphertext{};
    OutCiphertext outCiphertext{};
    GrothProofBytes zkproof{};
    friend bool operator==(const OutputDescription&, const OutputDescription&) = default;
};

// A JoinSplit description (§joinsplitencoding); its proof is 296 bytes (PHGR13) before version 4
// and 192 bytes (Groth16) in version 4.
struct JsDescription {
    static constexpr std::size_t kCiphertextSize = 601;
    std::int64_t vpubOld = 0;
    std::int64_t vpubNew = 0;
    Hash256 anchor{};
    std::array<Hash256, 2> nullifiers{};
    std::array<Hash256, 2> commitments{};
    Hash256 ephemeralKey{};
    Hash256 randomSeed{};
    std::array<Hash256, 2> macs{};
    std::vector<std::uint8_t> proof;
    std::array<std::array<std::uint8_t, kCiphertextSize>, 2> ciphertexts{};
    friend bool operator==(const JsDescription&, const JsDescription&) = default;
};

struct Transaction {
    bool overwintered = true;
    std::uint32_t version = kSaplingTxVersion;
    std::uint32_t versionGroupId = kSaplingVersionGroupId;  // overwintered versions only
    std::vector<TxIn> vin;
    std::vector<TxOut> vout;
    std::uint32_t lockTime = 0;
    std::uint32_t expiryHeight = 0;  // version 3 and up
    std::int64_t valueBalance = 0;   // version 4
    std::vector<SpendDescription> shieldedSpends;
    std::vector<OutputDescription> shieldedOutputs;
    std::vector<JsDescription> joinSplits;  // version 2 and up
    Hash256 joinSplitPubKey{};              // present with JoinSplits
    std::array<std::uint8_t, 64> joinSplitSig{};
    redjubjub::Signature bindingSig;  // present with spends or outputs

    bool isSapling() const { return overwintered && version == kSaplingTxVersion; }
    // The first 4 bytes: the version with the Overwinter flag in the top bit.
    std::uint32_t header() const { return version | (overwintered ? 0x80000000u : 0u); }

    void write(std::vector<std::uint8_t>& out) const;
    std::vector<std::uint8_t> toBytes() const;
    // Reads one transaction and leaves the reader after it.
    static ReadResult<Transaction> read(ByteReader& in);
    // The whole input must be one transaction.
    static ReadResult<Transaction> fromBytes(std::span<const std::uint8_t> bytes);

    // SHA-256d of the encoding, in internal byte order (shown reversed as text).
    Hash256 txid() const;

    friend bool operator==(const Transaction&, const Transaction&) = default;
};

// The parts of the encoding that the signature hashes commit to one by one.
void writeOutPoint(std::vector<std::uint8_t>& out, const OutPoint& p);
void writeScript(std::vector<std::uint8_t>& out, const Script& s);
void writeTxOut(std::vector<std::uint8_t>& out, const TxOut& o);
void writeJsDescription(std::vector<std::uint8_t>& out, const JsDescription& js);
// Without spendAuthSig, as the signature hash takes it.
void writeSpendWithoutSignature(std::vector<std::uint8_t>& out, const SpendDescription& s);
void writeOutputDescription(std::vector<std::uint8_t>& out, const OutputDescription& o);

// Little-endian integers.
void writeU32(std::vector<std::uint8_t>& out, std::uint32_t v);
void writeU64(std::vector<std::uint8_t>& out, std::uint64_t v);

// A transaction id as text: the bytes reversed, lower-case hexadecimal.
std::string txidToText(const Hash256& txid);

}  // namespace sapling
