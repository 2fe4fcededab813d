#include "lightlib/lightwallet/data/records.h"

#include <algorithm>
#include <iostream>

namespace lightwallet {
namespace {

void write_tree(Bytes& out, const sapling::CommitmentTree& tree) { tree.write(out); }
void write_txid(Bytes& out, const TxId& txid) { write_raw(out, txid); }
void write_memo(Bytes& out, const sapling::Memo& memo) { write_raw(out, memo.bytes); }

std::function<ReadResult<TxId>(ByteReader&)> txid_reader() { return [](ByteReader& in) { return read_array<32>(in); }; }

// The leaves of the witness's tree less one: the note's position in the commitment tree.
std::uint64_t witness_position(const sapling::IncrementalWitness& witness) { return witness.position(); }

}  // namespace

std::string txid_text(const TxId& txid) {
    TxId reversed = txid;
    std::reverse(reversed.begin(), reversed.end());
    return to_hex(reversed);
}

ReadResult<sapling::CommitmentTree> read_tree(ByteReader& in) { return sapling::CommitmentTree::read(in); }
ReadResult<sapling::IncrementalWitness> read_witness(ByteReader& in) { return sapling::IncrementalWitness::read(in); }

ReadResult<sapling::ExtendedFullViewingKey> read_extfvk(ByteReader& in) {
    auto bytes = read_array<sapling::ExtendedFullViewingKey::kEncodedSize>(in);
    if (!bytes) return bytes.error();
    std::string error;
    auto key = sapling::ExtendedFullViewingKey::fromBytes(bytes.value(), &error);
    if (!key) return invalid_data(error.empty() ? "invalid extended full viewing key" : error);
    return *key;
}

ReadResult<sapling::ExtendedSpendingKey> read_extsk(ByteReader& in) {
    auto bytes = read_array<sapling::ExtendedSpendingKey::kEncodedSize>(in);
    if (!bytes) return bytes.error();
    std::string error;
    auto key = sapling::ExtendedSpendingKey::fromBytes(bytes.value(), &error);
    std::fill(bytes.value().begin(), bytes.value().end(), 0);
    if (!key) return invalid_data(error.empty() ? "invalid extended spending key" : error);
    return *key;
}

ReadResult<sapling::Memo> read_memo(ByteReader& in) {
    sapling::Memo memo;
    if (auto e = read_exact(in, memo.bytes)) return *e;
    return memo;
}

ReadResult<BlockData> BlockData::read(ByteReader& in) {
    auto height = read_i32(in);
    if (!height) return height.error();
    auto hash = read_array<32>(in);
    if (!hash) return hash.error();
    auto tree = read_tree(in);
    if (!tree) return tree.error();
    auto end_tag = read_u64(in);
    if (!end_tag) return end_tag.error();
    if (end_tag.value() != 11) std::cout << "End tag for blockdata " << end_tag.value() << std::endl;
    return BlockData{height.value(), hash.value(), std::move(tree.value())};
}

void BlockData::write(Bytes& out) const {
    write_i32(out, height);
    write_raw(out, hash);
    write_tree(out, tree);
    write_u64(out, 11);
}

SaplingNoteData SaplingNoteData::from_scanned(const sapling::ExtendedFullViewingKey& extfvk, const ScannedOutput& output) {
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
    auto version = read_u64(in);
    if (!version) return version.error();
    auto account = read_u64(in);
    if (!account) return account.error();
    auto extfvk = read_extfvk(in);
    if (!extfvk) return extfvk.error();
    auto diversifier = read_array<11>(in);
    if (!diversifier) return diversifier.error();
    auto value = read_u64(in);
    if (!value) return value.error();
    auto rcm_bytes = read_array<32>(in);
    if (!rcm_bytes) return rcm_bytes.error();
    auto rcm = sapling::Fs::fromBytes(rcm_bytes.value());
    if (!rcm) return invalid_data("Couldn't parse randomness");
    const sapling::Diversifier d{diversifier.value()};
    auto address = extfvk.value().fullViewingKey().ivk().address(d);
    if (!address) return invalid_data("Couldn't create the note for the address");
    sapling::Note note{d, address->pkD, value.value(), *rcm};

    auto witnesses = read_list<sapling::IncrementalWitness>(in, read_witness);
    if (!witnesses) return witnesses.error();
    auto nullifier = read_array<32>(in);
    if (!nullifier) return nullifier.error();
    auto spent = read_optional<TxId>(in, txid_reader());
    if (!spent) return spent.error();
    auto memo = read_optional<sapling::Memo>(in, read_memo);
    if (!memo) return memo.error();
    auto is_change = read_bool(in);
    if (!is_change) return is_change.error();
    return SaplingNoteData{
        .account = account.value(),
        .extfvk = std::move(extfvk.value()),
        .diversifier = d,
        .note = note,
        .witnesses = std::move(witnesses.value()),
        .nullifier = nullifier.value(),
        .spent = spent.value(),
        .unconfirmed_spent = std::nullopt,
        .memo = memo.value(),
        .is_change = is_change.value(),
    };
}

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
    auto version = read_u64(in);
    if (!version) return version.error();
    if (version.value() != 1) return invalid_data("Unknown transparent output version " + std::to_string(version.value()));
    auto address = read_text_u32(in);
    if (!address) return address.error();
    if (address.value().empty() || address.value()[0] != 'R') {
        return invalid_data("Transparent output address '" + address.value() + "' is not an address of this chain");
    }
    auto txid = read_array<32>(in);
    if (!txid) return txid.error();
    auto output_index = read_u64(in);
    if (!output_index) return output_index.error();
    auto value = read_u64(in);
    if (!value) return value.error();
    auto height = read_i32(in);
    if (!height) return height.error();
    auto script = read_byte_vector(in);
    if (!script) return script.error();
    auto spent = read_optional<TxId>(in, txid_reader());
    if (!spent) return spent.error();
    return Utxo{address.value(), txid.value(), output_index.value(), std::move(script.value()),
                value.value(),   height.value(), spent.value(),       std::nullopt};
}

void Utxo::write(Bytes& out) const {
    write_u64(out, 1);
    write_text_u32(out, address);
    write_raw(out, txid);
    write_u64(out, output_index);
    write_u64(out, value);
    write_i32(out, height);
    write_byte_vector(out, script);
    write_optional(out, spent, write_txid);
}

ReadResult<OutgoingTxMetadata> OutgoingTxMetadata::read(ByteReader& in) {
    auto address = read_text(in);
    if (!address) return address.error();
    auto value = read_u64(in);
    if (!value) return value.error();
    auto memo = read_memo(in);
    if (!memo) return memo.error();
    return OutgoingTxMetadata{address.value(), value.value(), memo.value()};
}

void OutgoingTxMetadata::write(Bytes& out) const {
    write_text(out, address);
    write_u64(out, value);
    write_memo(out, memo);
}

ReadResult<IncomingTxMetadata> IncomingTxMetadata::read(ByteReader& in) {
    auto address = read_text(in);
    if (!address) return address.error();
    auto value = read_u64(in);
    if (!value) return value.error();
    auto memo = read_memo(in);
    if (!memo) return memo.error();
    return IncomingTxMetadata{address.value(), value.value(), memo.value(), true};
}

void IncomingTxMetadata::write(Bytes& out) const {
    write_text(out, address);
    write_u64(out, value);
    write_memo(out, memo);
}

WalletTx WalletTx::make(std::int32_t block, std::uint64_t datetime, const TxId& txid) {
    WalletTx tx;
    tx.block = block;
    tx.datetime = datetime;
    tx.txid = txid;
    return tx;
}

ReadResult<WalletTx> WalletTx::read(ByteReader& in) {
    auto version = read_u64(in);
    if (!version) return version.error();
    if (version.value() > file_version()) return invalid_data("Version mismatch. Please restore with your Seed");
    WalletTx tx;
    auto block = read_i32(in);
    if (!block) return block.error();
    tx.block = block.value();
    if (version.value() >= 4) {
        auto datetime = read_u64(in);
        if (!datetime) return datetime.error();
        tx.datetime = datetime.value();
    }
    auto txid = read_array<32>(in);
    if (!txid) return txid.error();
    tx.txid = txid.value();
    auto notes = read_list<SaplingNoteData>(in, SaplingNoteData::read);
    if (!notes) return notes.error();
    tx.notes = std::move(notes.value());
    auto utxos = read_list<Utxo>(in, Utxo::read);
    if (!utxos) return utxos.error();
    tx.utxos = std::move(utxos.value());
    auto shielded = read_u64(in);
    if (!shielded) return shielded.error();
    tx.total_shielded_value_spent = shielded.value();
    auto transparent = read_u64(in);
    if (!transparent) return transparent.error();
    tx.total_transparent_value_spent = transparent.value();
    auto outgoing = read_list<OutgoingTxMetadata>(in, OutgoingTxMetadata::read);
    if (!outgoing) return outgoing.error();
    tx.outgoing_metadata = std::move(outgoing.value());
    if (version.value() >= 5) {
        auto incoming = read_list<IncomingTxMetadata>(in, IncomingTxMetadata::read);
        if (!incoming) return incoming.error();
        tx.incoming_metadata = std::move(incoming.value());
    }
    auto scanned = read_bool(in);
    if (!scanned) return scanned.error();
    tx.full_tx_scanned = scanned.value();
    return tx;
}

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
