/*
 * Converts the wallet's records to and from their bytes in the wallet file, and builds a note
 * record from a freshly scanned output. The layouts carry no field names, so each read must take
 * the fields in the order and width in which the matching write puts them. WalletTx nests the
 * note, coin and payment records as lists, and its version number decides which fields are
 * expected. State marked as memory only is not written, and comes back with a fixed starting
 * value.
 */
#include "lightlib/lightwallet/data/records.h"

#include <algorithm>

#include "lightlib/grpcconnector/log.h"

namespace lightwallet {
namespace {

void write_tree(Bytes& out, const sapling::CommitmentTree& tree) { tree.write(out); }
void write_txid(Bytes& out, const TxId& txid) { write_raw(out, txid); }
void write_memo(Bytes& out, const sapling::Memo& memo) { write_raw(out, memo.bytes); }

// Wraps the fixed-size read as a callable, the form in which read_optional takes the reader for
// its content.
std::function<ReadResult<TxId>(ByteReader&)> txid_reader() {
    return [](ByteReader& in) { return read_array<32>(in); };
}

// The address, value and memo both payment records carry.
struct PaymentFields {
    std::string address;
    std::uint64_t value = 0;
    sapling::Memo memo;
};

ReadResult<sapling::Memo> read_memo_field(ByteReader& in) {
    sapling::Memo memo;
    // read_exact returns an error or nothing, so a set value here means the stream ended too
    // early.
    if (auto e = read_exact(in, memo.bytes)) return *e;
    return memo;
}

// Serves outgoing and incoming payments alike, so a change to this order or to write_payment
// alters both layouts.
ReadResult<PaymentFields> read_payment(ByteReader& in) {
    LIGHTWALLET_READ(address, read_text(in));
    LIGHTWALLET_READ(value, read_u64(in));
    LIGHTWALLET_READ(memo, read_memo_field(in));
    return PaymentFields{std::move(address), value, memo};
}

void write_payment(Bytes& out, const std::string& address, std::uint64_t value, const sapling::Memo& memo) {
    write_text(out, address);
    write_u64(out, value);
    write_memo(out, memo);
}

// The leaves of the witness's tree less one: the note's position in the commitment tree.
std::uint64_t witness_position(const sapling::IncrementalWitness& witness) { return witness.position(); }

}  // namespace

// Works on a copy, as the stored bytes must keep their internal order. A txid whose first byte is
// 0xab is shown with "ab" as its last two digits.
std::string txid_text(const TxId& txid) {
    TxId reversed = txid;
    std::reverse(reversed.begin(), reversed.end());
    return to_hex(reversed);
}

ReadResult<sapling::CommitmentTree> read_tree(ByteReader& in) { return sapling::CommitmentTree::read(in); }
ReadResult<sapling::IncrementalWitness> read_witness(ByteReader& in) { return sapling::IncrementalWitness::read(in); }

ReadResult<sapling::ExtendedFullViewingKey> read_extfvk(ByteReader& in) {
    LIGHTWALLET_READ(bytes, read_array<sapling::ExtendedFullViewingKey::kEncodedSize>(in));
    std::string error;
    auto key = sapling::ExtendedFullViewingKey::fromBytes(bytes, &error);
    // The library's own reason is passed on when it gives one; the fixed text covers a failure
    // without a reason.
    if (!key) return invalid_data(error.empty() ? "invalid extended full viewing key" : error);
    return *key;
}

ReadResult<sapling::ExtendedSpendingKey> read_extsk(ByteReader& in) {
    LIGHTWALLET_READ(bytes, read_array<sapling::ExtendedSpendingKey::kEncodedSize>(in));
    std::string error;
    auto key = sapling::ExtendedSpendingKey::fromBytes(bytes, &error);
    std::fill(bytes.begin(), bytes.end(), 0);
    if (!key) return invalid_data(error.empty() ? "invalid extended spending key" : error);
    return *key;
}

ReadResult<sapling::Memo> read_memo(ByteReader& in) { return read_memo_field(in); }

ReadResult<BlockData> BlockData::read(ByteReader& in) {
    LIGHTWALLET_READ(height, read_i32(in));
    LIGHTWALLET_READ(hash, read_array<32>(in));
    LIGHTWALLET_READ(tree, read_tree(in));
    LIGHTWALLET_READ(end_tag, read_u64(in));
    // A different tag is printed and the block is still returned, since the fields before it have
    // been read by then.
    if (end_tag != 11) grpcconnector::print_out("End tag for blockdata " + std::to_string(end_tag) + "\n");
    return BlockData{height, hash, std::move(tree)};
}

void BlockData::write(Bytes& out) const {
    write_i32(out, height);
    write_raw(out, hash);
    write_tree(out, tree);
    write_u64(out, 11);
}

// Makes the record of a newly found note with a single witness. A Sapling nullifier depends on the
// note's position in the commitment tree as well as on the key, which is why the witness is needed
// before it can be derived. The memo and both spend marks start out empty.
SaplingNoteData SaplingNoteData::from_scanned(const sapling::ExtendedFullViewingKey& extfvk,
                                              const ScannedOutput& output) {
    const auto position = witness_position(output.witness);
    const auto nf = output.note.nullifier(extfvk.fullViewingKey().nk, position);
    return SaplingNoteData{
        .account = output.account,
        .extfvk = extfvk,
        .diversifier = output.to.diversifier,
        .note = output.note,
        .witnesses = {output.witness},
        .nullifier = nf.value_or(Hash32{}),
        .spent = std::nullopt,
        .unconfirmed_spent = std::nullopt,
        .memo = std::nullopt,
        .is_change = output.is_change,
    };
}

ReadResult<SaplingNoteData> SaplingNoteData::read(ByteReader& in) {
    LIGHTWALLET_READ(version, read_u64(in));
    LIGHTWALLET_READ(account, read_u64(in));
    LIGHTWALLET_READ(extfvk, read_extfvk(in));
    LIGHTWALLET_READ(diversifier, read_array<11>(in));
    LIGHTWALLET_READ(value, read_u64(in));
    LIGHTWALLET_READ(rcm_bytes, read_array<32>(in));
    // Not every 32 bytes encode a scalar of this field, so the conversion can fail and the record
    // is then refused.
    auto rcm = sapling::Fs::fromBytes(rcm_bytes);
    if (!rcm) return invalid_data("Couldn't parse randomness");
    const sapling::Diversifier d{diversifier};
    // The file holds the diversifier, value and randomness but not the note's pkD. That is derived
    // again from the incoming viewing key, so the key has to be read before the note can be
    // rebuilt. Some diversifiers have no valid address, and these are refused.
    auto address = extfvk.fullViewingKey().ivk().address(d);
    if (!address) return invalid_data("Couldn't create the note for the address");
    sapling::Note note{d, address->pkD, value, *rcm};

    LIGHTWALLET_READ(witnesses, read_list<sapling::IncrementalWitness>(in, read_witness));
    // The file holds the note's tree once per witness; memory needs it once.
    for (std::size_t i = 1; i < witnesses.size(); ++i) witnesses[i].shareTree(witnesses[i - 1]);
    LIGHTWALLET_READ(nullifier, read_array<32>(in));
    LIGHTWALLET_READ(spent, read_optional<TxId>(in, txid_reader()));
    LIGHTWALLET_READ(memo, read_optional<sapling::Memo>(in, read_memo));
    LIGHTWALLET_READ(is_change, read_bool(in));
    // The mark of a pending spend is not in the file, so a loaded note counts as free of one until
    // the mark is set again.
    return SaplingNoteData{
        .account = account,
        .extfvk = std::move(extfvk),
        .diversifier = d,
        .note = note,
        .witnesses = std::move(witnesses),
        .nullifier = nullifier,
        .spent = spent,
        .unconfirmed_spent = std::nullopt,
        .memo = memo,
        .is_change = is_change,
    };
}

// Mirrors read field by field. A new field needs a higher file_version and a branch on it in read,
// or older files would be misread from that point on.
void SaplingNoteData::write(Bytes& out) const {
    write_u64(out, file_version());
    write_u64(out, account);
    write_raw(out, extfvk.toBytes());
    write_raw(out, diversifier.bytes);
    write_u64(out, note.value);
    write_raw(out, note.rcm.toBytes());
    write_list(out, witnesses, [](Bytes& o, const sapling::IncrementalWitness& w) { w.write(o); });
    write_raw(out, nullifier);
    write_optional(out, spent, write_txid);
    write_optional(out, memo, write_memo);
    write_bool(out, is_change);
}

ReadResult<Utxo> Utxo::read(ByteReader& in) {
    LIGHTWALLET_READ(version, read_u64(in));
    // The version must be exactly 1, unlike in WalletTx::read, which also takes older ones.
    if (version != 1) return invalid_data("Unknown transparent output version " + std::to_string(version));
    LIGHTWALLET_READ(address, read_text_u32(in));
    // An address that is empty or starts with another letter is refused, which fails the read of
    // the list that holds it.
    if (address.empty() || address[0] != 'R') {
        return invalid_data("Transparent output address '" + address + "' is not an address of this chain");
    }
    LIGHTWALLET_READ(txid, read_array<32>(in));
    LIGHTWALLET_READ(output_index, read_u64(in));
    LIGHTWALLET_READ(value, read_u64(in));
    LIGHTWALLET_READ(height, read_i32(in));
    LIGHTWALLET_READ(script, read_byte_vector(in));
    LIGHTWALLET_READ(spent, read_optional<TxId>(in, txid_reader()));
    // The values go by position in the struct, where the script stands before value and height,
    // while the file has it after them. Reordering the struct's members would mean reordering this
    // line.
    return Utxo{address, txid, output_index, std::move(script), value, height, spent, std::nullopt};
}

void Utxo::write(Bytes& out) const {
    write_u64(out, 1);
    // This text has a 32-bit length, whereas the addresses of the payment records have a 64-bit
    // one; the two forms cannot be swapped.
    write_text_u32(out, address);
    write_raw(out, txid);
    write_u64(out, output_index);
    write_u64(out, value);
    write_i32(out, height);
    write_byte_vector(out, script);
    write_optional(out, spent, write_txid);
}

ReadResult<OutgoingTxMetadata> OutgoingTxMetadata::read(ByteReader& in) {
    LIGHTWALLET_READ(payment, read_payment(in));
    return OutgoingTxMetadata{std::move(payment.address), payment.value, payment.memo};
}

void OutgoingTxMetadata::write(Bytes& out) const { write_payment(out, address, value, memo); }

ReadResult<IncomingTxMetadata> IncomingTxMetadata::read(ByteReader& in) {
    LIGHTWALLET_READ(payment, read_payment(in));
    return IncomingTxMetadata{std::move(payment.address), payment.value, payment.memo, true};
}

void IncomingTxMetadata::write(Bytes& out) const { write_payment(out, address, value, memo); }

// Sets only what is known from the block. The rest keeps its defaults, so the record starts with
// empty lists and as not fully scanned.
WalletTx WalletTx::make(std::int32_t block, std::uint64_t datetime, const TxId& txid) {
    WalletTx tx;
    tx.block = block;
    tx.datetime = datetime;
    tx.txid = txid;
    return tx;
}

ReadResult<WalletTx> WalletTx::read(ByteReader& in) {
    LIGHTWALLET_READ(version, read_u64(in));
    // A newer version than this code writes is refused, because its layout is unknown here. Older
    // ones are read with the branches below: version 3 has neither time nor incoming list, so the
    // time stays 0 and the list empty, and version 4 lacks just the incoming list.
    if (version > file_version()) return invalid_data("Version mismatch. Please restore with your Seed");
    WalletTx tx;
    LIGHTWALLET_READ(block, read_i32(in));
    tx.block = block;
    if (version >= 4) {
        LIGHTWALLET_READ(datetime, read_u64(in));
        tx.datetime = datetime;
    }
    LIGHTWALLET_READ(txid, read_array<32>(in));
    tx.txid = txid;
    LIGHTWALLET_READ(notes, read_list<SaplingNoteData>(in, SaplingNoteData::read));
    tx.notes = std::move(notes);
    LIGHTWALLET_READ(utxos, read_list<Utxo>(in, Utxo::read));
    tx.utxos = std::move(utxos);
    LIGHTWALLET_READ(shielded, read_u64(in));
    tx.total_shielded_value_spent = shielded;
    LIGHTWALLET_READ(transparent, read_u64(in));
    tx.total_transparent_value_spent = transparent;
    LIGHTWALLET_READ(outgoing, read_list<OutgoingTxMetadata>(in, OutgoingTxMetadata::read));
    tx.outgoing_metadata = std::move(outgoing);
    if (version >= 5) {
        LIGHTWALLET_READ(incoming, read_list<IncomingTxMetadata>(in, IncomingTxMetadata::read));
        tx.incoming_metadata = std::move(incoming);
    }
    LIGHTWALLET_READ(scanned, read_bool(in));
    tx.full_tx_scanned = scanned;
    return tx;
}

// The current version is written whatever version the record was read from, so saving brings an
// old record to the new layout. The fee, the raw bytes and the other pending-send fields are left
// out.
void WalletTx::write(Bytes& out) const {
    write_u64(out, file_version());
    write_i32(out, block);
    write_u64(out, datetime);
    write_raw(out, txid);
    write_list(out, notes, [](Bytes& o, const SaplingNoteData& n) { n.write(o); });
    write_list(out, utxos, [](Bytes& o, const Utxo& u) { u.write(o); });
    write_u64(out, total_shielded_value_spent);
    write_u64(out, total_transparent_value_spent);
    write_list(out, outgoing_metadata, [](Bytes& o, const OutgoingTxMetadata& m) { m.write(o); });
    write_list(out, incoming_metadata, [](Bytes& o, const IncomingTxMetadata& m) { m.write(o); });
    write_bool(out, full_tx_scanned);
}

}  // namespace lightwallet
