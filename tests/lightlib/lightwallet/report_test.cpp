// The report entries of the client's commands: member order, amounts, filing and sorting.

#include "lightlib/lightwallet/report.h"

#include <gtest/gtest.h>

#include "wallet_support.h"

namespace lightclient {
namespace {

using lightwallet::OutgoingTxMetadata;

// The amount is minus the sum of the payments and the fee. With no fee set on the transaction
// 10000 is taken, giving -(100000 + 10000) = -110000; with 25000 set it is -125000.
TEST(WalletReport, PendingSendShowsItsRealFee) {
    auto tx = WalletTx::make(1000, 1700000000, TxId{1});
    tx.outgoing_metadata.push_back(OutgoingTxMetadata{"zs1dest", 100000, *sapling::Memo::fromText("rent")});
    const std::string payments = R"([{"address":"zs1dest","value":100000,"memo":"rent"}])";
    // Comparing the dumped text, not the parsed values, makes the order of the members part of the
    // check.
    EXPECT_EQ(sent_tx_json(TxId{1}, tx).dump(),
              R"({"block_height":1000,"datetime":1700000000,"txid":")" + std::string(62, '0') +
                  R"(01","amount":-110000,"unconfirmed":true,)" + R"("outgoing_metadata":)" + payments +
                  R"(,"full_tx_read":true})");
    tx.fee = 25000;
    EXPECT_EQ(sent_tx_json(TxId{1}, tx)["amount"], -125000);
}

// A transaction that spends gets one entry for the spend and one for each received note that is
// not change. The change note has no entry of its own but lowers the amount spent: 40000 - 100000
// = -60000, which is also the payment of 50000 plus a fee of 10000.
TEST(WalletReport, MinedTransactionEntriesAndOrder) {
    auto wallet = lightwallet::test::restored(7);
    const auto hrp = wallet->config().hrp_sapling_address();
    const auto extfvk = wallet->zkeys().read()->front().extfvk;
    const auto address = extfvk.defaultAddress().second;
    auto note = [&](std::uint64_t value, bool change) {
        // The randomness is derived from the value to keep the note repeatable; value % 200 + 1
        // lies between 1 and 200, so it fits the byte and is not zero.
        lightwallet::ScannedOutput out;
        out.note = sapling::Note{
            address.diversifier, address.pkD, value,
            sapling::Fs::fromBytesWide(std::array<std::uint8_t, 64>{static_cast<std::uint8_t>(value % 200 + 1)})};
        out.to = address;
        out.is_change = change;
        return lightwallet::SaplingNoteData::from_scanned(extfvk, out);
    };
    auto tx = WalletTx::make(500, 7, TxId{2});
    tx.total_shielded_value_spent = 100000;
    tx.notes = {note(40000, true), note(3000, false)};
    // A memo of zero bytes is an empty text and is reported as "", whereas Memo::empty() below is
    // reported as null.
    tx.notes[1].memo = sapling::Memo{};
    tx.outgoing_metadata.push_back(OutgoingTxMetadata{"zs1other", 50000, sapling::Memo::empty()});
    const auto entries = tx_entries_json(wallet->config(), TxId{2}, tx);
    ASSERT_EQ(entries.size(), 2u);
    const std::string id = std::string(62, '0') + "02";
    EXPECT_EQ(entries[0].dump(),
              R"({"block_height":500,"datetime":7,"txid":")" + id +
                  R"(","amount":-60000,"outgoing_metadata":[{"address":"zs1other","value":50000,"memo":null}],)"
                  R"("full_tx_read":false})");
    tx.full_tx_scanned = true;
    EXPECT_EQ(tx_entries_json(wallet->config(), TxId{2}, tx)[0]["full_tx_read"], true);
    // The received note is at index 1 of tx.notes, yet its position is 0, so position is not the
    // index in that list.
    EXPECT_EQ(entries[1].dump(), R"({"block_height":500,"datetime":7,"position":0,"txid":")" + id +
                                     R"(","amount":3000,"address":")" + wallet->all_zaddresses()[0] +
                                     R"(","memo":""})");

    std::vector<Json> list = {Json{{"block_height", 9}, {"txid", "b"}}, Json{{"block_height", 9}, {"txid", "a"}},
                              Json{{"block_height", 3}, {"txid", "z"}}, Json{{"txid", "y"}}};
    // An entry without a height comes first, then heights ascend, and equal heights are ordered by
    // txid: y has none, z is at 3, and a precedes b at 9.
    std::stable_sort(list.begin(), list.end(), transactions_sort_cmp);
    std::string order;
    for (const auto& e : list) order += e["txid"].get<std::string>();
    EXPECT_EQ(order, "yzab");
}

TEST(WalletReport, NotesAreFiledAndMarkedSpendable) {
    auto wallet = lightwallet::test::restored(7);
    const auto extfvk = wallet->zkeys().read()->front().extfvk;
    const auto address = extfvk.defaultAddress().second;
    auto note = [&](std::uint64_t value) {
        lightwallet::ScannedOutput out;
        out.note = sapling::Note{
            address.diversifier, address.pkD, value,
            sapling::Fs::fromBytesWide(std::array<std::uint8_t, 64>{static_cast<std::uint8_t>(value % 200 + 1)})};
        out.to = address;
        return lightwallet::SaplingNoteData::from_scanned(extfvk, out);
    };
    {
        // The inner scope ends the write access to the blocks before the report reads the wallet.
        // The heights 1000 to 1010 set the tip, and with it the anchor.
        auto blocks = wallet->blocks_for_test().write();
        for (std::int32_t h = 1000; h <= 1010; ++h) blocks->push_back(lightwallet::BlockData{h, {}, {}});
    }
    // The id serves as both the first txid byte and the note's value. The change has to be applied
    // before emplace, because the map receives a copy of the transaction.
    auto add = [&](std::uint8_t id, std::int32_t height, auto change) {
        auto tx = WalletTx::make(height, 0, TxId{id});
        tx.notes.push_back(note(id));
        change(tx.notes[0]);
        wallet->txs_for_test().write()->emplace(tx.txid, tx);
    };
    // With the tip at 1010 the anchor is at 1005: a note at that height is spendable, one at 1006
    // is not yet.
    add(1, 1005, [](auto&) {});
    add(2, 1006, [](auto&) {});
    // Height 1001 is well below the anchor, so it is the pending spend, not the age, that makes
    // this note unspendable.
    add(3, 1001, [](auto& n) { n.unconfirmed_spent = TxId{9}; });
    add(4, 1001, [](auto& n) { n.spent = TxId{9}; });
    // With false the spent list stays empty although the fourth note is spent; with true that note
    // is listed.
    auto report = notes_report(*wallet, false);
    ASSERT_EQ(report.notes.unspent.size(), 2u);
    EXPECT_TRUE(report.notes.unspent[0]["spendable"].get<bool>()) << "at the anchor height";
    EXPECT_FALSE(report.notes.unspent[1]["spendable"].get<bool>()) << "one block above it";
    ASSERT_EQ(report.notes.pending.size(), 1u);
    EXPECT_FALSE(report.notes.pending[0]["spendable"].get<bool>());
    EXPECT_TRUE(report.notes.spent.empty());
    EXPECT_EQ(notes_report(*wallet, true).notes.spent.size(), 1u);
    std::string keys;
    for (const auto& [k, v] : report.notes.unspent[0].items()) keys += k + " ";
    EXPECT_EQ(keys,
              "created_in_block datetime created_in_txid value is_change address spendable spent unconfirmed_spent ");
    // None of the four had full_tx_scanned set, and all their ids are collected, whether the note
    // is spent, pending or neither.
    EXPECT_EQ(collect_txids_needing_full_fetch(*wallet->txs().read()).size(), 4u);
}

// The parser answers in three ways: a SendTarget for a usable entry, a text when a required member
// is missing, and a thrown Fault when address or amount has an unusable value.
TEST(WalletReport, SendEntries) {
    auto parsed = commands::parse_send_entry(Json::parse(R"({"address":"zs1a","amount":5,"memo":"m","fee":20000})"));
    ASSERT_TRUE(std::holds_alternative<commands::SendTarget>(parsed));
    const auto target = std::get<commands::SendTarget>(parsed);
    EXPECT_EQ(target.fee, 20000u);
    EXPECT_EQ(target.memo, "m");
    // A memo that is not a string counts as no memo instead of an error, and a missing fee becomes
    // 10000.
    const auto defaults = std::get<commands::SendTarget>(
        commands::parse_send_entry(Json::parse(R"({"address":"t","amount":1,"memo":3})")));
    EXPECT_EQ(defaults.fee, 10000u);
    EXPECT_FALSE(defaults.memo);
    EXPECT_EQ(std::get<std::string>(commands::parse_send_entry(Json::parse(R"({"address":"zs1a"})"))),
              "Need 'address' and 'amount'\n");
    // A number as address and a negative amount are present but unusable, so they throw where the
    // missing amount above only returned a message.
    EXPECT_THROW(commands::parse_send_entry(Json::parse(R"({"address":1,"amount":1})")), lightwallet::Fault);
    EXPECT_THROW(commands::parse_send_entry(Json::parse(R"({"address":"a","amount":-1})")), lightwallet::Fault);
    const auto payments = commands::collect_send_targets({target});
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].address, "zs1a");
    EXPECT_EQ(payments[0].amount, 5u);
}

}  // namespace
}  // namespace lightclient
