// Balances, note selection and the refusals of a send, on wallets with made-up blocks and notes.

#include <gtest/gtest.h>

#include "wallet_support.h"

namespace lightwallet {
namespace {

// Checks what a wallet counts, what it would choose to spend and what it refuses, without a server
// or a prover. Each test writes its blocks and transactions straight into the wallet, so heights,
// witness counts and spend marks can be set one by one. The result depends on how these fit
// together: a note's height is measured against the last block, and its witnesses must reach back
// to the anchor. Transaction ids also matter, because selection goes through the transactions in
// id order.
constexpr std::uint64_t kCoin = 100000000;

using test::note_for;

// The number becomes the first byte of the id, so a smaller one comes earlier in the wallet's
// order. Each must be used once per wallet, as emplace does not replace an existing entry.
void add_tx(LightWallet& wallet, std::uint8_t id, std::int32_t height, std::vector<SaplingNoteData> notes) {
    auto tx = WalletTx::make(height, 0, TxId{id});
    tx.notes = std::move(notes);
    wallet.txs_for_test().write()->emplace(tx.txid, std::move(tx));
}

// Replaces the whole block list with the heights from first to last, both included. Only the
// heights carry meaning; the other fields stay empty.
void set_blocks(LightWallet& wallet, std::int32_t first, std::int32_t last) {
    auto blocks = wallet.blocks_for_test().write();
    blocks->clear();
    for (auto h = first; h <= last; ++h) blocks->push_back(BlockData{h, {}, {}});
}

// What a send that must be refused before it is built is given: a prover it never asks for, and
// a broadcaster that counts what reached it.
struct RefusedSendCalls {
    // The count is shared, so copies of the broadcaster all add to the same number. It is declared
    // before the broadcaster because members are initialised in that order and the lambda captures
    // it.
    std::shared_ptr<int> broadcasts = std::make_shared<int>(0);
    ProverSource none = []() -> std::shared_ptr<const sapling::TxProver> {
        ADD_FAILURE() << "a refused send never asks for the prover";
        return nullptr;
    };
    Broadcaster broadcaster = [count = broadcasts](std::span<const std::uint8_t>) {
        ++*count;
        return grpcconnector::SendReply{grpcconnector::SendFate::NotTaken, "transport error"};
    };
};

TEST(WalletBalances, VerifiedSpendableAndFilters) {
    auto wallet = test::restored(7);
    EXPECT_EQ(wallet->verified_zbalance(), 0u);
    // The last argument of note_for is the number of witnesses. With 1010 as the last block, the
    // note at 1006 is verified but not yet spendable, the one at 1005 is both, and the one at 1011
    // lies above the known blocks and is neither.
    add_tx(*wallet, 1, 1006, {note_for(*wallet, 0, 1000, 5)});
    add_tx(*wallet, 2, 1005, {note_for(*wallet, 0, 200, 6)});
    add_tx(*wallet, 3, 1011, {note_for(*wallet, 0, 30, 1)});
    EXPECT_EQ(wallet->zbalance(), 1230u) << "no blocks: every unspent note still counts";
    EXPECT_EQ(wallet->spendable_zbalance(), 0u);
    set_blocks(*wallet, 1000, 1010);
    EXPECT_EQ(wallet->verified_zbalance(), 1200u);
    EXPECT_EQ(wallet->spendable_zbalance(), 200u);
    // With just three blocks known the anchor cannot lie the full distance back, so the note at
    // 1006 becomes spendable too: 1000 + 200.
    set_blocks(*wallet, 1008, 1010);
    EXPECT_EQ(wallet->verified_zbalance(), 1200u) << "the first block bounds the anchor";
    EXPECT_EQ(wallet->spendable_zbalance(), 1200u);

    const auto address = wallet->all_zaddresses()[0];
    EXPECT_EQ(wallet->zbalance(address), 1230u);
    // Addresses are compared as exact text. Another letter case or a trailing space gives 0 and no
    // error.
    std::string upper = address;
    for (auto& c : upper) c = static_cast<char>(std::toupper(c));
    EXPECT_EQ(wallet->zbalance(upper), 0u);
    EXPECT_EQ(wallet->zbalance(address + " "), 0u);

    // Marking the note of 1000 as pending takes it out at once: 200 + 30 = 230 in total, and 200
    // verified.
    wallet->txs_for_test().write()->at(TxId{1}).notes[0].unconfirmed_spent = TxId{9};
    EXPECT_EQ(wallet->zbalance(), 230u) << "a pending spend counts nowhere";
    EXPECT_EQ(wallet->verified_zbalance(), 200u);

    // The last field marks a pending spend. Such a coin is still listed by unspent_utxos, but it
    // does not count in the balance and cannot be chosen again.
    auto utxo = Utxo{wallet->all_taddresses()[0], TxId{2}, 0, {}, 777, 1005, std::nullopt, TxId{9}};
    wallet->txs_for_test().write()->at(TxId{2}).utxos.push_back(utxo);
    EXPECT_EQ(wallet->tbalance(), 0u) << "a transparent output a pending send spends has left with it";
    EXPECT_EQ(wallet->unspent_utxos().size(), 1u);
    EXPECT_TRUE(wallet->select_utxos().empty());
}

TEST(WalletBalances, ViewingKeyNotesAreNotSpendable) {
    auto donor = test::restored(9);
    auto wallet = test::restored(7);
    wallet->import_viewing_key(donor->export_zkeys()[0].viewing_key, 0);
    set_blocks(*wallet, 1000, 1010);
    // The imported key comes second, hence index 1. The note is old enough and has ten witnesses,
    // so the missing spending key is the one thing that keeps it from being spent.
    add_tx(*wallet, 1, 1001, {note_for(*wallet, 1, 500, 10)});
    EXPECT_EQ(wallet->zbalance(), 500u);
    EXPECT_EQ(wallet->verified_zbalance(), 500u);
    EXPECT_EQ(wallet->spendable_zbalance(), 0u);
    EXPECT_TRUE(wallet->select_notes(4, 1).empty());
}

TEST(WalletSelection, ShortestPrefixReachingTheTarget) {
    auto wallet = test::restored(7);
    set_blocks(*wallet, 1000, 1100);
    EXPECT_EQ(wallet->target_height_and_anchor_offset(), std::make_pair(1100u, std::uint64_t{4}));
    // The last block is 1100 and the offset 4, which puts the anchor at 1095. The notes at 1001
    // lie below it, the one at 1099 above it.
    EXPECT_EQ(wallet->spend_anchor_height(), 1095u);
    add_tx(*wallet, 1, 1001, {note_for(*wallet, 0, 5 * kCoin, 5)});
    add_tx(*wallet, 2, 1001, {note_for(*wallet, 0, 3 * kCoin, 5)});
    add_tx(*wallet, 3, 1001, {note_for(*wallet, 0, 4 * kCoin, 5)});
    add_tx(*wallet, 4, 1099, {note_for(*wallet, 0, 9 * kCoin, 4)});

    // Gives the chosen values in whole coins, in the order in which they were chosen.
    auto values = [&](std::uint64_t target) {
        std::vector<std::uint64_t> out;
        for (const auto& n : wallet->select_notes(4, target)) out.push_back(n.note.value / kCoin);
        return out;
    };
    // 5 falls short of 7 and 5 + 3 = 8 reaches it, so the note of 4 is not taken. A target of
    // exactly 8 stops at the same place. For 100 all usable notes come back although they sum to
    // 12, so the caller has to compare the sum with what it needs.
    EXPECT_EQ(values(7 * kCoin), (std::vector<std::uint64_t>{5, 3}));
    EXPECT_EQ(values(8 * kCoin), (std::vector<std::uint64_t>{5, 3}));
    EXPECT_EQ(values(100 * kCoin), (std::vector<std::uint64_t>{5, 3, 4})) << "the note above the anchor never";
    EXPECT_TRUE(values(0).empty());
    EXPECT_EQ(wallet->select_notes(0, 100 * kCoin).size(), 4u) << "offset 0 uses the newest witness";

    // Received chat memos leave notes of nothing: spending them would only add proofs.
    add_tx(*wallet, 0, 1001, {note_for(*wallet, 0, 0, 5), note_for(*wallet, 0, 0, 6)});
    EXPECT_EQ(values(7 * kCoin), (std::vector<std::uint64_t>{5, 3}));
    EXPECT_EQ(wallet->select_notes(0, 100 * kCoin).size(), 4u);

    const auto chosen = wallet->select_notes(4, kCoin);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].txid, TxId{1});

    // A confirmed and a pending spend both rule a note out. That leaves the note of 4, which is
    // returned although the target is 7.
    wallet->txs_for_test().write()->at(TxId{1}).notes[0].spent = TxId{8};
    wallet->txs_for_test().write()->at(TxId{2}).notes[0].unconfirmed_spent = TxId{8};
    EXPECT_EQ(values(7 * kCoin), (std::vector<std::uint64_t>{4}));
    ASSERT_FALSE(wallet->encrypt("x"));
    EXPECT_TRUE(wallet->select_notes(4, kCoin).empty()) << "a locked wallet holds no spending key";
    EXPECT_TRUE(wallet->transparent_key_map().empty());
}

TEST(WalletSend, RefusalsChangeNothing) {
    auto wallet = test::restored(7);
    const auto own = wallet->all_zaddresses()[0];
    const RefusedSendCalls calls;
    // Runs one send and returns its refusal together with what it printed. A send that
    // unexpectedly succeeds fails the test here.
    auto send = [&](std::vector<Payment> payments, std::uint64_t fee = 10000) {
        testing::internal::CaptureStdout();
        auto result =
            wallet->build_and_broadcast_tx(0x76b809bb, calls.none, std::move(payments), fee, calls.broadcaster);
        const auto printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(std::holds_alternative<std::string>(result));
        return std::make_pair(std::get<std::string>(result), printed);
    };

    EXPECT_EQ(send({}).first, "Need at least one destination address");
    // The wallet has no blocks yet, and still this message names the address: recipients are
    // checked before the chain state. The valid address after it gets as far as the first progress
    // line.
    EXPECT_EQ(send({{"abc", 1, std::nullopt}}).first, "Invalid recipient address: 'abc'");
    auto [no_blocks, printed] = send({{own, 1, std::nullopt}});
    EXPECT_EQ(no_blocks, "Cannot send funds before scanning any blocks");
    EXPECT_EQ(printed, "0: Creating transaction sending 1 mottis to 1 addresses\n");

    set_blocks(*wallet, 1000, 1100);
    add_tx(*wallet, 1, 1001, {note_for(*wallet, 0, 50000, 5)});
    // The fee is part of the need: 60000 + 10000 = 70000 against the 50000 held.
    EXPECT_EQ(send({{own, 60000, std::nullopt}}).first,
              "Insufficient verified funds (have 50000, need Amount(70000)). NOTE: funds need 4 confirmations before "
              "they can be spent.");
    // The wallet holds far less than this, yet the refusal is not about funds, so the amount is
    // checked against its limit first. The same goes for the fee on the next line.
    EXPECT_EQ(send({{own, 2100000000000001, std::nullopt}}).first, "Invalid amount value");
    EXPECT_EQ(send({{own, 1, std::nullopt}}, 2100000000000001).first, "Invalid fee amount");
    // A memo holds 512 bytes, so 513 is the shortest that fails. The amount of 1 plus the fee fits
    // into 50000, which lets the send get past the funds check to the memo.
    EXPECT_EQ(send({{own, 1, std::string(513, 'm')}}).first,
              "Error creating output. Memo \"" + std::string(513, 'm') + "\" is too long");
    // The message quotes the memo with the quotation mark and the line break escaped. The
    // recipient is a transparent address here, and the length is still what gets reported.
    EXPECT_EQ(send({{wallet->all_taddresses()[0], 1, std::string("a\"b\n") + std::string(600, 'x')}}).first,
              "Error creating output. Memo \"a\\\"b\\n" + std::string(600, 'x') + "\" is too long");
    EXPECT_EQ(*calls.broadcasts, 0);
    EXPECT_FALSE(wallet->txs().read()->at(TxId{1}).notes[0].unconfirmed_spent);

    ASSERT_FALSE(wallet->encrypt("x"));
    auto [locked, locked_printed] = send({{own, 1, std::nullopt}});
    EXPECT_EQ(locked, "Cannot spend while wallet is locked");
    EXPECT_EQ(locked_printed, "") << "refused before any progress line";
    EXPECT_TRUE(wallet->mempool_txs().read()->empty());
}

// A send that names its source draws on that address alone: its notes, or its coins, never the
// rest of the wallet, however much the rest holds.
TEST(WalletSelection, ASourceDrawsOnlyOnItsOwnNotesAndCoins) {
    auto wallet = test::restored(7, 1);
    ASSERT_GE(wallet->all_zaddresses().size(), 2u);
    ASSERT_GE(wallet->all_taddresses().size(), 2u);
    const auto a = wallet->all_zaddresses()[0];
    const auto b = wallet->all_zaddresses()[1];
    const auto t = wallet->all_taddresses()[0];
    set_blocks(*wallet, 1000, 1100);
    // In the wallet's order b's notes come first: a choice across the wallet would take them.
    add_tx(*wallet, 1, 1001, {note_for(*wallet, 1, 9 * kCoin, 5)});
    // One transaction with notes for both addresses shows that the choice is made note by note and
    // not by whole transactions.
    add_tx(*wallet, 2, 1001, {note_for(*wallet, 0, 2 * kCoin, 5), note_for(*wallet, 1, 4 * kCoin, 5)});
    add_tx(*wallet, 3, 1001, {note_for(*wallet, 0, 3 * kCoin, 5)});
    wallet->txs_for_test().write()->at(TxId{3}).utxos.push_back(
        Utxo{t, TxId{3}, 0, {}, 7 * kCoin, 1001, std::nullopt, std::nullopt});
    wallet->txs_for_test().write()->at(TxId{3}).utxos.push_back(
        Utxo{wallet->all_taddresses()[1], TxId{3}, 1, {}, 8 * kCoin, 1001, std::nullopt, std::nullopt});

    struct Case {
        std::optional<std::string> from;
        std::uint64_t target;
        std::vector<std::uint64_t> coins;  // the values chosen, in ZNTA
    };
    // For a, 2 falls short of 4 and 2 + 3 = 5 reaches it, with b's notes in between passed over. A
    // target of 100 still stays within a's notes. For b, 9 + 4 = 13 covers 10. A transparent or
    // unknown source gives an empty choice, not an error.
    const Case cases[] = {
        {std::nullopt, kCoin, {9}},
        {a, kCoin, {2}},
        {a, 4 * kCoin, {2, 3}},
        {a, 100 * kCoin, {2, 3}},
        {b, 10 * kCoin, {9, 4}},
        {t, kCoin, {}},
        {"zs1notinthiswallet", kCoin, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint64_t> coins;
        for (const auto& n : wallet->select_notes(4, c.target, c.from)) coins.push_back(n.note.value / kCoin);
        EXPECT_EQ(coins, c.coins) << c.from.value_or("the whole wallet") << " for " << c.target;
    }
    // The coin of 8 on the other transparent address appears only when no source is named, and a
    // shielded source has no coins at all.
    const auto own_coins = wallet->select_utxos(t);
    ASSERT_EQ(own_coins.size(), 1u);
    EXPECT_EQ(own_coins[0].value, 7 * kCoin);
    EXPECT_EQ(wallet->select_utxos().size(), 2u);
    EXPECT_TRUE(wallet->select_utxos(a).empty());
}

// A source that cannot pay is refused in its own words before anything is built, while the
// wallet as a whole could pay, and so is a source that is not the wallet's to spend.
TEST(WalletSend, ASourceThatCannotPayIsRefusedThoughTheWalletCould) {
    auto wallet = test::restored(7, 1);
    auto donor = test::restored(9);
    wallet->import_viewing_key(donor->export_zkeys()[0].viewing_key, 0);
    const auto a = wallet->all_zaddresses()[0];
    const auto b = wallet->all_zaddresses()[1];
    const auto watched = donor->all_zaddresses()[0];
    const auto t = wallet->all_taddresses()[0];
    const auto stranger = test::restored(10);
    set_blocks(*wallet, 1000, 1100);
    // The source a holds 50000 against a need of 70000, while b's note alone would cover it many
    // times over. The coin below goes to the second transparent address, so t itself holds
    // nothing.
    add_tx(*wallet, 1, 1001, {note_for(*wallet, 0, 50000, 5), note_for(*wallet, 1, 9 * kCoin, 5)});
    wallet->txs_for_test().write()->at(TxId{1}).utxos.push_back(
        Utxo{wallet->all_taddresses()[1], TxId{1}, 0, {}, 3 * kCoin, 1001, std::nullopt, std::nullopt});

    const RefusedSendCalls calls;
    const std::string note =
        "). NOTE: funds need 4 confirmations before they can be spent.";
    struct Case {
        std::string from;
        std::string refusal;
    };
    // Each kind of source has its own refusal: one with too little, one that is only watched, one
    // that is well formed but belongs to another wallet, and one that is no address. The first two
    // messages state what the named address has, not the wallet.
    const Case cases[] = {
        {a, "Insufficient verified funds at " + a + " (have 50000, need Amount(70000)" + note},
        {t, "Insufficient verified funds at " + t + " (have 0, need Amount(70000)" + note},
        {watched, "Can't send from '" + watched + "': the wallet holds no spending key for it"},
        {stranger->all_zaddresses()[0],
         "Can't send from '" + stranger->all_zaddresses()[0] + "': it is not an address of this wallet"},
        {stranger->all_taddresses()[0],
         "Can't send from '" + stranger->all_taddresses()[0] + "': it is not an address of this wallet"},
        {"zs1", "Invalid source address: 'zs1'"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        auto result = wallet->build_and_broadcast_tx(0x76b809bb, calls.none, {{b, 60000, std::nullopt}}, 10000,
                                                     calls.broadcaster, c.from);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.from;
        EXPECT_EQ(std::get<std::string>(result), c.refusal);
    }
    EXPECT_EQ(*calls.broadcasts, 0);
    EXPECT_GT(wallet->verified_zbalance(), 60000u) << "the wallet as a whole could have paid";
    for (const auto& n : wallet->txs().read()->at(TxId{1}).notes) EXPECT_FALSE(n.unconfirmed_spent);
    EXPECT_TRUE(wallet->mempool_txs().read()->empty());
}

TEST(WalletBlocks, InvalidationClearsMarksNamingRemovedTransactions) {
    auto wallet = test::restored(7);
    set_blocks(*wallet, 100, 105);
    add_tx(*wallet, 1, 100, {note_for(*wallet, 0, 10, 6), note_for(*wallet, 0, 20, 6)});
    add_tx(*wallet, 2, 104, {note_for(*wallet, 0, 30, 2)});
    {
        // The write handle lives in its own block so that it is released before invalidate_block
        // changes the same transactions.
        auto txs = wallet->txs_for_test().write();
        txs->at(TxId{1}).notes[0].unconfirmed_spent = TxId{2};
        txs->at(TxId{1}).notes[1].spent = TxId{2};
    }
    // Blocks 103, 104 and 105 go, so three are reported and 102 is the last. The transaction at
    // 104 goes with them, and both notes it had marked are free again. The remaining notes lose
    // one witness for each removed block: 6 - 3 = 3.
    EXPECT_EQ(wallet->invalidate_block(103), 3u);
    EXPECT_EQ(wallet->last_block_height(), 102);
    auto txs = wallet->txs().read();
    EXPECT_FALSE(txs->count(TxId{2}));
    const auto& notes = txs->at(TxId{1}).notes;
    EXPECT_FALSE(notes[0].unconfirmed_spent);
    EXPECT_FALSE(notes[1].spent);
    EXPECT_EQ(notes[0].witnesses.size(), 3u);
}

TEST(WalletSend, ReplenishTopsUpOnlyTheNewestAddresses) {
    // The wallet starts with five shielded addresses, so addresses[0] is the fifth newest. One new
    // address pushes it out of the newest five, and asking again adds nothing. The newest address
    // then adds five: 6 + 5 = 11.
    auto wallet = test::restored(7, 4);
    const auto addresses = wallet->all_zaddresses();
    wallet->replenish_zaddrs(addresses[0]);
    EXPECT_EQ(wallet->all_zaddresses().size(), 6u) << "the fifth newest: one more";
    wallet->replenish_zaddrs(addresses[0]);
    EXPECT_EQ(wallet->all_zaddresses().size(), 6u) << "now older than the newest five: none";
    wallet->replenish_zaddrs(wallet->all_zaddresses().back());
    EXPECT_EQ(wallet->all_zaddresses().size(), 11u);
    wallet->replenish_taddrs(wallet->all_taddresses().back());
    EXPECT_EQ(wallet->all_taddresses().size(), 11u);
    ASSERT_FALSE(wallet->encrypt("x"));
    wallet->replenish_zaddrs(wallet->all_zaddresses().back());
    EXPECT_EQ(wallet->all_zaddresses().size(), 11u) << "an encrypted wallet adds nothing";
}

}  // namespace
}  // namespace lightwallet
