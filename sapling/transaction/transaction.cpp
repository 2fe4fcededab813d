/*
 * Converts transactions to and from their wire bytes and derives the transaction id from those
 * bytes. Writing appends to a byte vector through small field writers, which the signature hash
 * also uses. Reading goes through a reader that remembers its first failure, so long runs of
 * fields are read without a check after each one; whatever was read counts only if the reader is
 * still ok at the end. The two directions must keep the same field order and the same conditions
 * for optional parts, or a transaction would not survive a round trip.
 */
#include "sapling/transaction/transaction.h"

#include <sodium.h>

#include <algorithm>
#include <utility>

#include "sapling/transaction/amount.h"
#include "sapling/transparent/encoding.h"

namespace sapling {
namespace {

// A transaction is at most 2,000,000 bytes (§txnencodingandconsensus), so no script or count can be longer.
constexpr std::uint64_t kMaxTxSize = 2000000;
// Length of a joinsplit proof in versions 2 and 3; the Sapling format has Groth16 proofs of
// another length.
constexpr std::size_t kPhgrProofSize = 296;

ReadError invalidData(std::string message) { return ReadError{ReadErrorKind::InvalidData, std::move(message)}; }

// Reads fixed-size fields; the first failure sticks, so a parse can read on and check once.
class FieldReader {
public:
    explicit FieldReader(ByteReader& in) : in_(in) {}

    // Two things end a parse: a read that came up short (ok_) and a recorded error with its own
    // message.
    bool ok() const { return ok_ && !error_; }
    const std::optional<ReadError>& error() const { return error_; }

    // Does nothing once a failure has occurred, so later fields keep what they held and the input
    // is not read further.
    void bytes(std::span<std::uint8_t> out) {
        if (ok() && !in_.read(out)) ok_ = false;
    }
    template <std::size_t N>
    void bytes(std::array<std::uint8_t, N>& out) {
        bytes(std::span<std::uint8_t>(out));
    }
    // Reads n little-endian bytes, n being at most 8, the size of the buffer. The loop runs from
    // the last byte down: 01 02 00 00 gives 0x0201, which is 513. After a failure the result means
    // nothing, so check ok() before acting on it.
    std::uint64_t le(std::size_t n) {
        std::array<std::uint8_t, 8> b{};
        bytes(std::span<std::uint8_t>(b.data(), n));
        std::uint64_t v = 0;
        for (std::size_t i = n; i-- > 0;) v = (v << 8) | b[i];
        return v;
    }
    std::uint32_t u32() { return static_cast<std::uint32_t>(le(4)); }
    std::int64_t i64() { return static_cast<std::int64_t>(le(8)); }
    // Gives 0 on any failure, so a caller that sizes a buffer or runs a loop by it does nothing
    // more.
    std::uint64_t compactSize() {
        if (!ok()) return 0;
        auto n = readCompactSize(in_);
        if (!n) {
            fail(n.error());
            return 0;
        }
        // Script sizes come through here before memory is set aside, so a false length costs at
        // most 2,000,000 bytes.
        if (n.value() > kMaxTxSize) {
            fail(invalidData("count larger than a transaction"));
            return 0;
        }
        return n.value();
    }
    Script script() {
        Script s;
        s.bytes.resize(compactSize());
        bytes(s.bytes);
        return s;
    }
    // Keeps the first error, as later ones may only follow from it.
    void fail(ReadError e) {
        if (!error_) error_ = std::move(e);
    }
    // Call it only when ok() is false: with no recorded error it reports an unexpected end, which
    // is what a short read means.
    ReadError failure() const { return error_ ? *error_ : unexpectedEnd(); }

private:
    ByteReader& in_;
    bool ok_ = true;
    std::optional<ReadError> error_;
};

void writeBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); }

// The proof length depends on the transaction's format and is not in the bytes, so the caller must
// supply it. The order of fields must match writeJsDescription.
JsDescription readJsDescription(FieldReader& r, std::size_t proofSize) {
    JsDescription js;
    js.vpubOld = r.i64();
    js.vpubNew = r.i64();
    r.bytes(js.anchor);
    for (auto& nf : js.nullifiers) r.bytes(nf);
    for (auto& cm : js.commitments) r.bytes(cm);
    r.bytes(js.ephemeralKey);
    r.bytes(js.randomSeed);
    for (auto& mac : js.macs) r.bytes(mac);
    js.proof.resize(proofSize);
    r.bytes(js.proof);
    for (auto& c : js.ciphertexts) r.bytes(c);
    return js;
}

SpendDescription readSpend(FieldReader& r) {
    SpendDescription s;
    r.bytes(s.cv);
    r.bytes(s.anchor);
    r.bytes(s.nullifier);
    r.bytes(s.rk);
    r.bytes(s.zkproof);
    r.bytes(s.spendAuthSig.bytes);
    return s;
}

OutputDescription readOutput(FieldReader& r) {
    OutputDescription o;
    r.bytes(o.cv);
    r.bytes(o.cmu);
    r.bytes(o.ephemeralKey);
    r.bytes(o.encCiphertext);
    r.bytes(o.outCiphertext);
    r.bytes(o.zkproof);
    return o;
}

// Reads a CompactSize-counted list item by item, so a false count ends at the input's end
// instead of reserving memory for it.
template <typename T, typename ReadOne>
std::vector<T> readList(FieldReader& r, ReadOne readOne) {
    std::vector<T> items;
    const std::uint64_t n = r.compactSize();
    // The item during which the reader failed is still appended, half read; callers must test the
    // reader before using the list.
    for (std::uint64_t i = 0; i < n && r.ok(); ++i) items.push_back(readOne(r));
    return items;
}

}  // namespace

// Least significant byte first, whatever the machine's byte order: 500 is written as f4 01 00 00.
void writeU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void writeU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void writeOutPoint(std::vector<std::uint8_t>& out, const OutPoint& p) {
    writeBytes(out, p.hash);
    writeU32(out, p.n);
}

// The size prefix lets a reader find the script's end; an empty script is written as its zero
// count alone.
void writeScript(std::vector<std::uint8_t>& out, const Script& s) {
    writeCompactSize(out, s.bytes.size());
    writeBytes(out, s.bytes);
}

void writeTxOut(std::vector<std::uint8_t>& out, const TxOut& o) {
    writeU64(out, static_cast<std::uint64_t>(o.value));
    writeScript(out, o.scriptPubKey);
}

void writeJsDescription(std::vector<std::uint8_t>& out, const JsDescription& js) {
    writeU64(out, static_cast<std::uint64_t>(js.vpubOld));
    writeU64(out, static_cast<std::uint64_t>(js.vpubNew));
    writeBytes(out, js.anchor);
    for (const auto& nf : js.nullifiers) writeBytes(out, nf);
    for (const auto& cm : js.commitments) writeBytes(out, cm);
    writeBytes(out, js.ephemeralKey);
    writeBytes(out, js.randomSeed);
    for (const auto& mac : js.macs) writeBytes(out, mac);
    // Written without a length, so the vector must already have the size that the transaction's
    // format calls for, or the fields after it shift.
    writeBytes(out, js.proof);
    for (const auto& c : js.ciphertexts) writeBytes(out, c);
}

// Stops before the signature because the signature hash must not cover it; Transaction::write
// appends it straight after.
void writeSpendWithoutSignature(std::vector<std::uint8_t>& out, const SpendDescription& s) {
    writeBytes(out, s.cv);
    writeBytes(out, s.anchor);
    writeBytes(out, s.nullifier);
    writeBytes(out, s.rk);
    writeBytes(out, s.zkproof);
}

void writeOutputDescription(std::vector<std::uint8_t>& out, const OutputDescription& o) {
    writeBytes(out, o.cv);
    writeBytes(out, o.cmu);
    writeBytes(out, o.ephemeralKey);
    writeBytes(out, o.encCiphertext);
    writeBytes(out, o.outCiphertext);
    writeBytes(out, o.zkproof);
}

void Transaction::write(std::vector<std::uint8_t>& out) const {
    writeU32(out, header());
    // Version 1 and 2 transactions without the overwinter flag have neither this field nor the
    // expiry height below.
    if (overwintered) writeU32(out, versionGroupId);
    writeCompactSize(out, vin.size());
    for (const auto& in : vin) {
        writeOutPoint(out, in.prevout);
        writeScript(out, in.scriptSig);
        writeU32(out, in.sequence);
    }
    writeCompactSize(out, vout.size());
    for (const auto& o : vout) writeTxOut(out, o);
    writeU32(out, lockTime);
    if (overwintered) writeU32(out, expiryHeight);
    if (isSapling()) {
        writeU64(out, static_cast<std::uint64_t>(valueBalance));
        writeCompactSize(out, shieldedSpends.size());
        for (const auto& s : shieldedSpends) {
            writeSpendWithoutSignature(out, s);
            writeBytes(out, s.spendAuthSig.bytes);
        }
        writeCompactSize(out, shieldedOutputs.size());
        for (const auto& o : shieldedOutputs) writeOutputDescription(out, o);
    }
    // Version 1 ends at the lock time; later versions write a joinsplit count even when it is
    // zero.
    if (version >= 2) {
        writeCompactSize(out, joinSplits.size());
        for (const auto& js : joinSplits) writeJsDescription(out, js);
        // The key and signature appear only with at least one joinsplit, and read() applies the
        // same test.
        if (!joinSplits.empty()) {
            writeBytes(out, joinSplitPubKey);
            writeBytes(out, joinSplitSig);
        }
    }
    // The binding signature comes last, after the joinsplits, and is left out when nothing is
    // shielded by Sapling spends or outputs.
    if (isSapling() && (!shieldedSpends.empty() || !shieldedOutputs.empty())) writeBytes(out, bindingSig.bytes);
}

std::vector<std::uint8_t> Transaction::toBytes() const {
    std::vector<std::uint8_t> out;
    write(out);
    return out;
}

// Reads one transaction and leaves the input just after it, so several can be read in a row. The
// format is settled from the header first, since it decides which fields follow.
ReadResult<Transaction> Transaction::read(ByteReader& in) {
    FieldReader r(in);
    Transaction tx;
    const std::uint32_t header = r.u32();
    // Checked before the version is looked at, so that input which ends here is reported as ended
    // and not as an unknown format.
    if (!r.ok()) return r.failure();
    // The top bit is the overwinter flag and the other 31 are the version: 0x80000004 is version 4
    // with the flag set.
    tx.overwintered = (header >> 31) != 0;
    tx.version = header & 0x7fffffffu;
    if (tx.overwintered) {
        tx.versionGroupId = r.u32();
        if (!r.ok()) return r.failure();
        // Version and group id must match as a pair; without a known pair the layout of the rest
        // cannot be told.
        const bool known = (tx.version == 3 && tx.versionGroupId == kOverwinterVersionGroupId) ||
                           (tx.version == kSaplingTxVersion && tx.versionGroupId == kSaplingVersionGroupId);
        if (!known) return invalidData("unknown transaction format");
    } else {
        tx.versionGroupId = 0;
        if (tx.version < 1 || tx.version > 2) return invalidData("unknown transaction format");
    }

    tx.vin = readList<TxIn>(r, [](FieldReader& fr) {
        TxIn txin;
        fr.bytes(txin.prevout.hash);
        txin.prevout.n = fr.u32();
        txin.scriptSig = fr.script();
        txin.sequence = fr.u32();
        return txin;
    });
    tx.vout = readList<TxOut>(r, [](FieldReader& fr) {
        TxOut o;
        o.value = fr.i64();
        o.scriptPubKey = fr.script();
        return o;
    });
    tx.lockTime = r.u32();
    if (tx.overwintered) tx.expiryHeight = r.u32();
    if (tx.isSapling()) {
        tx.valueBalance = r.i64();
        // Both limits themselves are allowed. Testing ok() first keeps a cut-off field from being
        // reported as a bad balance.
        if (r.ok() && (tx.valueBalance > kMaxMoney || tx.valueBalance < -kMaxMoney)) {
            return invalidData("value balance out of range");
        }
        tx.shieldedSpends = readList<SpendDescription>(r, readSpend);
        tx.shieldedOutputs = readList<OutputDescription>(r, readOutput);
    }
    if (tx.version >= 2) {
        // The vector in each joinsplit is sized from this, which lets one type hold both kinds of
        // proof.
        const std::size_t proofSize = tx.isSapling() ? GrothProofBytes().size() : kPhgrProofSize;
        tx.joinSplits = readList<JsDescription>(r, [proofSize](FieldReader& fr) { return readJsDescription(fr, proofSize); });
        if (!tx.joinSplits.empty()) {
            r.bytes(tx.joinSplitPubKey);
            r.bytes(tx.joinSplitSig);
        }
    }
    if (tx.isSapling() && (!tx.shieldedSpends.empty() || !tx.shieldedOutputs.empty())) r.bytes(tx.bindingSig.bytes);
    // This one check covers every field since the last one; a partly filled transaction is dropped
    // here and never returned.
    if (!r.ok()) return r.failure();
    return tx;
}

ReadResult<Transaction> Transaction::fromBytes(std::span<const std::uint8_t> bytes) {
    SpanReader in(bytes);
    auto tx = read(in);
    // For input that must hold exactly one transaction. An error from read() is passed on as it
    // is, and leftover bytes are refused only after a successful parse.
    if (tx && in.remaining() != 0) return invalidData("bytes after the transaction");
    return tx;
}

// Hashes the whole serialisation, signatures included, so the id is final only once the
// transaction is fully signed.
Hash256 Transaction::txid() const { return transparent::doubleSha256(toBytes()); }

std::string txidToText(const Hash256& txid) {
    // Ids are shown with their bytes reversed, so one stored as 01 02 ... ff reads ff...0201. The
    // reversal is done on a copy.
    Hash256 shown = txid;
    std::reverse(shown.begin(), shown.end());
    // Two digits for each byte and one place for the terminating zero that sodium_bin2hex writes,
    // which the conversion to a string relies on.
    char hex[2 * sizeof shown + 1];
    sodium_bin2hex(hex, sizeof hex, shown.data(), shown.size());
    return hex;
}

}  // namespace sapling
