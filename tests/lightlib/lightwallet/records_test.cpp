/*
 * Writes wallet records to bytes, reads them back and compares the two. Where a case needs input
 * the writer would not give, the test overwrites bytes at known offsets or builds the record field
 * by field. This pins down which fields survive a round trip, which are dropped, and which damage
 * is refused with which message.
 */
#include "lightlib/lightwallet/data/records.h"

#include <gtest/gtest.h>

#include "wallet_support.h"

namespace lightwallet {
namespace {

using test::bytes_of;
using test::hex;
using test::parse;

SaplingNoteData sample_note(std::uint64_t value) { return test::note_for(*test::restored(3), 0, value, 1); }

TEST(WalletRecords, BlockDataKeepsAnyEndTagAndSaysSo) {
    BlockData block{1234, {}, {}};
    block.hash[0] = 0xAB;
    auto bytes = bytes_of(block);
    // The height takes 4 bytes and the hash 32. The last 8 hold the end tag, low byte first, so of
    // 47 bytes the one at offset 39 turns the tag into 12.
    EXPECT_EQ(bytes.size(), 4u + 32 + 3 + 8);
    bytes[bytes.size() - 8] = 12;
    // The capture has to start before the parse, which prints the tag while reading.
    testing::internal::CaptureStdout();
    auto back = parse<BlockData>(bytes);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "End tag for blockdata 12\n");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->height, 1234);
    EXPECT_EQ(back->hash, block.hash);
}

TEST(WalletRecords, NoteRoundTripDropsThePendingMarkAndIgnoresTheVersion) {
    auto note = sample_note(70000);
    note.spent = TxId{1};
    // This mark is set only to show that it is lost: the note read back has none, while spent
    // returns intact.
    note.unconfirmed_spent = TxId{2};
    sapling::Memo zeros;
    note.memo = zeros;
    note.is_change = true;
    auto bytes = bytes_of(note);
    // Byte 0 belongs to the version at the head of the record; the note must still parse with a
    // changed one.
    bytes[0] = 7;
    auto back = parse<SaplingNoteData>(bytes);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back->note, note.note);
    EXPECT_EQ(back->nullifier, note.nullifier);
    EXPECT_EQ(back->spent, note.spent);
    EXPECT_FALSE(back->unconfirmed_spent);
    EXPECT_EQ(back->memo, zeros) << "512 zero bytes come back unchanged";
    EXPECT_TRUE(back->is_change);
    ASSERT_EQ(back->witnesses.size(), 1u);
    EXPECT_EQ(back->witnesses[0], note.witnesses[0]);

    // The witnesses of a note read from a file share the tree at its leaf, as those the scan
    // advanced do; a witness of another tree keeps its own.
    auto later = note.witnesses[0];
    // Appending a leaf makes this witness differ from the first, though both started from the same
    // tree.
    ASSERT_TRUE(later.append(sapling::SaplingNode::fromCmu(sapling::Fr::fromU64(5))));
    const auto other = sapling::IncrementalWitness::fromTree(sapling::CommitmentTree());
    note.witnesses = {note.witnesses[0], later, other};
    auto three = parse<SaplingNoteData>(bytes_of(note));
    ASSERT_TRUE(three.ok());
    ASSERT_EQ(three->witnesses, note.witnesses);
    // Comparing addresses checks that the tree object itself is shared; equality of the values was
    // already checked above.
    EXPECT_EQ(&three->witnesses[0].tree(), &three->witnesses[1].tree());
    EXPECT_NE(&three->witnesses[1].tree(), &three->witnesses[2].tree());

    note.witnesses.clear();
    auto no_witness = bytes_of(note);
    auto read = parse<SaplingNoteData>(no_witness);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->witnesses.empty());
}

TEST(WalletRecords, NoteWithNonCanonicalRandomnessIsRefused) {
    auto note = sample_note(1);
    auto bytes = bytes_of(note);
    // The rcm field follows version, account, extfvk, diversifier and value.
    const std::size_t at = 8 + 8 + 169 + 11 + 8;
    // The offset is 8 + 8 + 169 + 11 + 8 = 204, so bytes 204 to 235 change. All ones is larger
    // than the order of the Jubjub scalar field, so it is no canonical scalar.
    std::fill(bytes.begin() + at, bytes.begin() + at + 32, 0xFF);
    auto read = parse<SaplingNoteData>(bytes);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, "Couldn't parse randomness");
}

TEST(WalletRecords, UtxoAddressesMustBeOfThisChain) {
    Utxo utxo{"RXq3Ln2hZ7MVBdQF3DoDLgkhLw5HNTbgr5", TxId{9}, 1, {0x76, 0xa9}, 5000, 420, std::nullopt, TxId{3}};
    auto back = parse<Utxo>(bytes_of(utxo));
    ASSERT_TRUE(back.ok());
    EXPECT_FALSE(back->unconfirmed_spent);
    // The pending mark does not survive the round trip, so it is put back before the whole records
    // are compared.
    back.value().unconfirmed_spent = utxo.unconfirmed_spent;
    EXPECT_EQ(back.value(), utxo);
    for (const std::string address : {"", "t1abc"}) {
        // Only the address changes, so the refusal can be due to nothing else in the record.
        utxo.address = address;
        EXPECT_FALSE(parse<Utxo>(bytes_of(utxo)).ok()) << "'" << address << "'";
    }
}

TEST(WalletRecords, WalletTxVersions) {
    auto tx = WalletTx::make(500, 1700000000, TxId{4});
    tx.incoming_metadata.push_back(IncomingTxMetadata{"zs1x", 10, sapling::Memo::empty(), false});
    tx.outgoing_metadata.push_back(OutgoingTxMetadata{"zs1y", 20, *sapling::Memo::fromText("hi")});
    tx.full_tx_scanned = true;
    auto bytes = bytes_of(tx);
    auto back = parse<WalletTx>(bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->datetime, 1700000000u);
    ASSERT_EQ(back->incoming_metadata.size(), 1u);
    EXPECT_TRUE(back->incoming_metadata[0].incoming_mempool) << "every record read back is marked";
    EXPECT_EQ(back->outgoing_metadata, tx.outgoing_metadata);

    // Version 3: no datetime, no incoming list; version 4: datetime only.
    auto v3 = WalletTx::make(500, 0, TxId{4});
    // Built by hand in the older layout. The final 1 is the full_tx_scanned flag; the datetime,
    // which this version lacks, must read as 0.
    Bytes old;
    write_u64(old, 3);
    write_i32(old, 500);
    write_raw(old, v3.txid);
    old.insert(old.end(), {0, 0});
    write_u64(old, 0);
    write_u64(old, 0);
    old.insert(old.end(), {0, 1});
    auto read3 = parse<WalletTx>(old);
    ASSERT_TRUE(read3.ok()) << read3.error().message;
    EXPECT_EQ(read3->datetime, 0u);
    EXPECT_TRUE(read3->full_tx_scanned);

    // The rest of the record is still the one that parsed above, so the version alone causes the
    // refusal. Notes differ: their version is ignored.
    bytes[0] = 6;
    auto read6 = parse<WalletTx>(bytes);
    ASSERT_FALSE(read6.ok());
    EXPECT_EQ(read6.error().message, "Version mismatch. Please restore with your Seed");
}

// The first byte in memory is printed last: 1 in id[0] gives 62 zeros and then "01", 64 digits for
// 32 bytes.
TEST(WalletRecords, TxidTextIsTheReversedBytes) {
    TxId id{};
    id[0] = 1;
    EXPECT_EQ(txid_text(id), std::string(62, '0') + "01");
}

}  // namespace
}  // namespace lightwallet
