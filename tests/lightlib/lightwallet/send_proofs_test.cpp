// A send with real proofs through the light-server simulator, which verifies it and mines it;
// the sender's and the recipient's scans then see the payment, its memo and the change.

#include <gtest/gtest.h>

#include "lightlib/grpcconnector/unary.h"
#include "lightlib/lightwallet/prover/sapling_params.h"
#include "lightlib/lightwallet/report.h"
#include "sapling/note/note_encryption.h"
#include "sim_wallet.h"
#include "wallet_support.h"

namespace lightwallet {
namespace {

using zentara::sim::lightd::LightServer;

// Runs whole sends against a simulated light server: fund a wallet, mine, sync, build with the
// real prover, broadcast, then sync or scan again and compare balances. The order matters, because
// a note has to be synced and buried under enough blocks before it can be chosen, and a coin has
// to be scanned in from its full transaction. The state under test moves from unspent, through
// unconfirmed_spent and a mempool entry, to spent once the mined transaction is scanned. The fee
// is 10000 throughout, so a payment of 60000 costs its source 70000.
constexpr std::uint32_t kBranchId = 0x76b809bb;

TEST(WalletSendProofs, PaymentWithMemoIsMinedAndScanned) {
    LightServer server;
    auto sender = test::restored(7);
    auto recipient = test::restored(8);
    const auto funded = server.queue_sapling_payment(test::payment_address(sender->all_zaddresses()[0]), 200000);
    server.mine_block();
    // The extra blocks bury the payment deeply enough for the required confirmations; the
    // spendable balance checked below would otherwise not include it yet.
    server.set_tip_height(server.tip_height() + 5);
    ASSERT_FALSE(test::sync_to_tip(*sender, server));
    ASSERT_FALSE(test::sync_to_tip(*recipient, server));
    ASSERT_EQ(sender->spendable_zbalance(), 200000u);

    const auto to = recipient->all_zaddresses()[0];
    const std::vector<Payment> payments{{to, 60000, std::string("for the bicycle")}};

    // A broadcast that fails marks nothing.
    auto failed =
        sender->build_and_broadcast_tx(kBranchId, sapling_prover, payments, 10000,
                                       [](std::span<const std::uint8_t>) {
                                           // This reply stands for a server that did not take the
                                           // transaction, and its text comes back as the error.
                                           // The note must stay unmarked, since the real send
                                           // below needs the same 200000.
                                           return grpcconnector::SendReply{grpcconnector::SendFate::NotTaken,
                                                                           "transport error"};
                                       });
    ASSERT_TRUE(std::holds_alternative<std::string>(failed));
    EXPECT_EQ(std::get<std::string>(failed), "transport error");
    EXPECT_TRUE(sender->mempool_txs().read()->empty());
    EXPECT_EQ(sender->spendable_zbalance(), 200000u);

    // Building prints progress to standard output, so it is captured here and read back before the
    // checks. The capture must end before another one starts, because gtest allows one at a time.
    testing::internal::CaptureStdout();
    auto sent = sender->build_and_broadcast_tx(
        kBranchId, sapling_prover, payments, 10000,
        [&](std::span<const std::uint8_t> raw) { return grpcconnector::send_transaction(server.uri(), false, raw); });
    const auto printed = testing::internal::GetCapturedStdout();
    // The streamed std::get runs only when the assertion fails, which is when the variant holds
    // the string. Evaluated on success it would throw.
    ASSERT_TRUE((std::holds_alternative<BroadcastTx>(sent))) << std::get<std::string>(sent);
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix. The next check starts at the colon and leaves the number in front of it open.
    EXPECT_EQ(printed.rfind("0: Creating transaction sending 60000 mottis to 1 addresses\n", 0), 0u) << printed;
    EXPECT_NE(printed.find(": Adding 1 notes and 0 utxos and fee Amount(10000)\n"), std::string::npos) << printed;
    const auto& [id_text, raw, unknown] = std::get<BroadcastTx>(sent);
    EXPECT_EQ(unknown, "") << "the server took it";
    // The raw bytes are parsed again, so the id, the expiry height and the outputs are checked on
    // what was really broadcast and not on the wallet's own record of it.
    const auto tx = sapling::Transaction::fromBytes(raw);
    ASSERT_TRUE(tx.ok());
    const TxId txid = tx->txid();
    EXPECT_EQ(id_text, txid_text(txid));
    EXPECT_NE(printed.find("Transaction ID: " + id_text + "\n"), std::string::npos);
    EXPECT_EQ(tx->expiryHeight, static_cast<std::uint32_t>(sender->last_block_height() + 20));
    {
        // The payment is recoverable with the sender's outgoing viewing key, the change with no key.
        const auto fvk = sender->zkeys().read()->front().extfvk.fullViewingKey();
        std::vector<std::uint64_t> recovered;
        std::vector<std::uint64_t> change;
        // Each output is tried with both keys, so the test does not depend on the order of the
        // outputs. The payment opens with the ovk and not with the sender's incoming key, the
        // change the other way round. One value in each list, 60000 and 200000 - 60000 - 10000 =
        // 130000, shows that neither output opens both ways.
        for (const auto& output : tx->shieldedOutputs) {
            const auto sent = sapling::tryOutputRecovery(fvk.ovk, output.cv, output.cmu, output.ephemeralKey,
                                                         output.encCiphertext, output.outCiphertext);
            if (sent) recovered.push_back(sent->note.value);
            const auto own =
                sapling::tryNoteDecryption(fvk.ivk(), output.ephemeralKey, output.cmu, output.encCiphertext);
            if (own) change.push_back(own->note.value);
        }
        EXPECT_EQ(recovered, std::vector<std::uint64_t>{60000});
        EXPECT_EQ(change, std::vector<std::uint64_t>{130000});
    }
    {
        auto mempool = sender->mempool_txs().read();
        ASSERT_EQ(mempool->size(), 1u);
        const auto& pending = mempool->at(txid);
        ASSERT_EQ(pending.outgoing_metadata.size(), 1u);
        EXPECT_EQ(LightWallet::memo_text(pending.outgoing_metadata[0].memo), "for the bicycle");
        // The pending entry already counts the fee: 60000 + 10000 leaves the wallet, shown as a
        // negative amount. The mined entry must show the same -70000 further down.
        EXPECT_EQ(lightclient::sent_tx_json(txid, pending)["amount"], -70000);
    }
    // Until the send is mined, the note carries the mark unconfirmed_spent; after the sync below,
    // the same id is expected in spent.
    EXPECT_EQ(sender->txs().read()->at(funded).notes[0].unconfirmed_spent, txid);
    EXPECT_EQ(sender->zbalance(), 130000u) << "the note gone with the send, its change pending";
    EXPECT_EQ(sender->unconfirmed_zbalance(), 130000u);
    // A target of 1 is enough to pick any usable note, so an empty result also shows that the
    // pending change of 130000 cannot be spent yet, although it counts in the balance.
    EXPECT_TRUE(sender->select_notes(4, 1).empty()) << "the same note cannot be chosen again";

    ASSERT_TRUE(server.find_transaction(txid)) << "the simulator verified and mined it";
    ASSERT_FALSE(test::sync_to_tip(*sender, server));
    ASSERT_FALSE(test::sync_to_tip(*recipient, server));

    // The entry must leave the mempool list once the mined transaction is in the wallet; the
    // balance of 130000 further down would be too high if the change were counted in both places.
    EXPECT_TRUE(sender->mempool_txs().read()->empty()) << "mined and scanned";
    {
        auto txs = sender->txs().read();
        const auto& mined = txs->at(txid);
        EXPECT_EQ(mined.total_shielded_value_spent, 200000u);
        // The sender owns just the change output, so one note is expected here, while the payment
        // appears in outgoing_metadata and not as a note.
        ASSERT_EQ(mined.notes.size(), 1u);
        EXPECT_TRUE(mined.notes[0].is_change);
        EXPECT_EQ(mined.notes[0].note.value, 130000u);
        ASSERT_EQ(mined.outgoing_metadata.size(), 1u);
        EXPECT_EQ(mined.outgoing_metadata[0].address, to);
        EXPECT_EQ(mined.outgoing_metadata[0].value, 60000u);
        EXPECT_EQ(LightWallet::memo_text(mined.outgoing_metadata[0].memo), "for the bicycle");
        EXPECT_EQ(txs->at(funded).notes[0].spent, txid);
        const auto entries = lightclient::tx_entries_json(sender->config(), txid, mined);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]["amount"], -70000);
    }
    EXPECT_EQ(sender->zbalance(), 130000u);
    {
        auto txs = recipient->txs().read();
        const auto& received = txs->at(txid);
        ASSERT_EQ(received.notes.size(), 1u);
        EXPECT_EQ(received.notes[0].note.value, 60000u);
        EXPECT_EQ(LightWallet::memo_text(received.notes[0].memo), "for the bicycle");
    }
}

// Shielding: transparent funds only, no note; the change address is the first shielded key's.
TEST(WalletSendProofs, TransparentFundsAreShielded) {
    LightServer server;
    auto wallet = test::restored(7);
    const auto taddr = wallet->all_taddresses()[0];
    const auto funding = server.queue_transparent_payment(taddr, 100000);
    server.mine_block();
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));
    // The coin enters the wallet through its full transaction, fetched from the server and scanned
    // here. The server's tip serves as the height because the funding block is the last one mined.
    const auto raw_funding =
        grpcconnector::get_transaction(server.uri(), std::span<const std::uint8_t, 32>(funding), false);
    ASSERT_FALSE(grpcconnector::is_error(raw_funding));
    const auto funding_tx = sapling::Transaction::fromBytes(std::get<grpcconnector::Bytes>(raw_funding));
    ASSERT_TRUE(funding_tx.ok());
    wallet->scan_full_tx(funding_tx.value(), static_cast<std::int32_t>(server.tip_height()), 0);
    ASSERT_EQ(wallet->tbalance(), 100000u);

    const auto zaddr = wallet->all_zaddresses()[0];
    testing::internal::CaptureStdout();
    // 90000 plus the fee of 10000 uses up the coin of 100000 exactly, so there is no change and
    // the shielded balance must end at 90000.
    auto sent = wallet->build_and_broadcast_tx(
        kBranchId, sapling_prover, {{zaddr, 90000, std::nullopt}}, 10000,
        [&](std::span<const std::uint8_t> raw) { return grpcconnector::send_transaction(server.uri(), false, raw); });
    const auto printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE((std::holds_alternative<BroadcastTx>(sent))) << std::get<std::string>(sent);
    EXPECT_NE(printed.find(": Adding 0 notes and 1 utxos and fee Amount(10000)\n"), std::string::npos) << printed;
    const auto tx = sapling::Transaction::fromBytes(std::get<BroadcastTx>(sent).raw);
    ASSERT_TRUE(tx.ok());
    // The coin is marked as soon as the broadcast succeeds, before any block holds the
    // transaction, so that a second send cannot choose it.
    EXPECT_EQ(wallet->txs().read()->at(funding).utxos[0].unconfirmed_spent, tx->txid());
    EXPECT_TRUE(wallet->select_utxos().empty());

    ASSERT_TRUE(server.find_transaction(tx->txid()));
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));
    EXPECT_EQ(wallet->tbalance(), 0u) << "the full scan of the shielding marks the output spent";
    EXPECT_EQ(wallet->zbalance(zaddr), 90000u);
    EXPECT_EQ(wallet->txs().read()->at(tx->txid()).total_transparent_value_spent, 100000u);
}

// Sends from a named address at the fixed fee and throws the progress output away. The caller must
// have no capture of standard output open, since this starts its own. The result is returned
// unchecked, so it serves both sends that succeed and sends that are refused.
std::variant<BroadcastTx, std::string> send_through(LightWallet& wallet, const LightServer& server,
                                                    std::vector<Payment> payments, const std::string& from) {
    testing::internal::CaptureStdout();
    auto sent = wallet.build_and_broadcast_tx(
        kBranchId, sapling_prover, std::move(payments), 10000,
        [&](std::span<const std::uint8_t> raw) { return grpcconnector::send_transaction(server.uri(), false, raw); },
        from);
    testing::internal::GetCapturedStdout();
    return sent;
}

// Two addresses of one wallet, each with a note that covers the payment. The send names the
// address whose note comes second in the wallet's order (the one a choice across the wallet would
// pass over): it spends that note alone, its change comes back to that address, and the other
// address keeps its note. A second send from it of more than it holds is refused, though the
// wallet holds enough.
TEST(WalletSendProofs, ASendFromOneAddressSpendsOnlyItsNotesAndItsChangeComesBack) {
    LightServer server;
    auto sender = test::restored(7, 1);
    auto recipient = test::restored(8);
    ASSERT_GE(sender->all_zaddresses().size(), 2u);
    const std::string first = sender->all_zaddresses()[0];
    const std::string second = sender->all_zaddresses()[1];
    const TxId paid_first = server.queue_sapling_payment(test::payment_address(first), 300000);
    const TxId paid_second = server.queue_sapling_payment(test::payment_address(second), 500000);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 5);
    ASSERT_FALSE(test::sync_to_tip(*sender, server));
    // The wallet goes through its transactions in id order, and these ids are not known in
    // advance, so the roles are settled at run time: the larger id marks the note that comes
    // second. The source then holds either 300000 or 500000, and the expected values below are
    // worked out from that.
    const bool first_later = paid_first > paid_second;
    const std::string from = first_later ? first : second;
    const std::string other = first_later ? second : first;
    const TxId from_funding = first_later ? paid_first : paid_second;
    const TxId other_funding = first_later ? paid_second : paid_first;
    const std::uint64_t from_value = first_later ? 300000 : 500000;
    const std::uint64_t other_value = first_later ? 500000 : 300000;
    // The nullifiers are noted before the send. One identifies the note the transaction must
    // spend, the other shows afterwards that the second address still holds the very same note.
    const Hash32 other_nullifier = sender->txs().read()->at(other_funding).notes.at(0).nullifier;
    const Hash32 from_nullifier = sender->txs().read()->at(from_funding).notes.at(0).nullifier;

    auto sent = send_through(*sender, server, {{recipient->all_zaddresses()[0], 60000, std::nullopt}}, from);
    ASSERT_TRUE((std::holds_alternative<BroadcastTx>(sent))) << std::get<std::string>(sent);
    const auto tx = sapling::Transaction::fromBytes(std::get<BroadcastTx>(sent).raw);
    ASSERT_TRUE(tx.ok());
    ASSERT_EQ(tx->shieldedSpends.size(), 1u);
    EXPECT_EQ(tx->shieldedSpends[0].nullifier, from_nullifier) << "the named address's note";
    EXPECT_TRUE(tx->vin.empty()) << "no coin of the wallet goes along";
    EXPECT_FALSE(sender->txs().read()->at(other_funding).notes[0].unconfirmed_spent);

    ASSERT_TRUE(server.find_transaction(tx->txid()));
    // The change has to be deep enough to spend as well, since the refusal below expects it to
    // count in full as what the address has.
    server.set_tip_height(server.tip_height() + 5);
    ASSERT_FALSE(test::sync_to_tip(*sender, server));
    EXPECT_EQ(sender->zbalance(from), from_value - 70000) << "the change came back to the source";
    EXPECT_EQ(sender->zbalance(other), other_value);
    EXPECT_EQ(sender->txs().read()->at(other_funding).notes[0].nullifier, other_nullifier);
    EXPECT_FALSE(sender->txs().read()->at(other_funding).notes[0].spent);
    {
        auto txs = sender->txs().read();
        const auto& mined = txs->at(tx->txid());
        ASSERT_EQ(mined.notes.size(), 1u);
        EXPECT_TRUE(mined.notes[0].is_change);
        EXPECT_EQ(LightWallet::received_note_address("zs", mined.notes[0]), from);
    }

    // Asking for everything that is left makes the payment alone affordable and the fee not: with
    // 230000 left the need is 240000, with 430000 it is 440000. The two addresses together hold
    // 730000 either way.
    const std::uint64_t left = from_value - 70000;
    auto refused = send_through(*sender, server, {{recipient->all_zaddresses()[0], left, std::nullopt}}, from);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_EQ(std::get<std::string>(refused), "Insufficient verified funds at " + from + " (have " +
                                                  std::to_string(left) + ", need Amount(" +
                                                  std::to_string(left + 10000) +
                                                  ")). NOTE: funds need 4 confirmations before they can be spent.");
    EXPECT_GE(sender->spendable_zbalance(), left + 10000) << "the wallet as a whole holds enough";
    EXPECT_TRUE(sender->mempool_txs().read()->empty());
}

// A transparent source: its coins alone go in, and what they hold beyond the payment and the
// fee comes back to it as a coin; the wallet's other transparent address and its notes are not
// touched, and the wallet's list counts the send as what left it.
TEST(WalletSendProofs, ASendFromATransparentAddressSpendsItsCoinsAndKeepsItsChangeThere) {
    LightServer server;
    auto wallet = test::restored(7, 1);
    auto recipient = test::restored(8);
    ASSERT_GE(wallet->all_taddresses().size(), 2u);
    const std::string from = wallet->all_taddresses()[0];
    const std::string other = wallet->all_taddresses()[1];
    // Elements of a braced list are evaluated from left to right, so funding[0] and funding[1] are
    // the source's coins and funding[2] belongs to the other address.
    const std::vector<TxId> funding = {server.queue_transparent_payment(from, 100000),
                                       server.queue_transparent_payment(from, 50000),
                                       server.queue_transparent_payment(other, 70000)};
    // A note of 400000 could pay for the whole send by itself. It is there to show that a
    // transparent source leaves notes alone.
    server.queue_sapling_payment(test::payment_address(wallet->all_zaddresses()[0]), 400000);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 5);
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));
    // An ASSERT inside the lambda returns from the lambda only, so its callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. The height is that of the transaction's
    // own block, because the tip has moved on since.
    const auto scan_whole = [&](const TxId& txid) {
        const auto raw = grpcconnector::get_transaction(server.uri(), std::span<const std::uint8_t, 32>(txid), false);
        ASSERT_FALSE(grpcconnector::is_error(raw));
        const auto tx = sapling::Transaction::fromBytes(std::get<grpcconnector::Bytes>(raw));
        ASSERT_TRUE(tx.ok());
        wallet->scan_full_tx(tx.value(), static_cast<std::int32_t>(server.find_transaction(txid)->height), 0);
    };
    for (const auto& txid : funding) ASSERT_NO_FATAL_FAILURE(scan_whole(txid));
    ASSERT_EQ(wallet->tbalance(from), 150000u);
    ASSERT_EQ(wallet->tbalance(other), 70000u);
    const std::uint64_t notes_before = wallet->zbalance();

    auto sent = send_through(*wallet, server, {{recipient->all_zaddresses()[0], 60000, std::nullopt}}, from);
    ASSERT_TRUE((std::holds_alternative<BroadcastTx>(sent))) << std::get<std::string>(sent);
    const auto tx = sapling::Transaction::fromBytes(std::get<BroadcastTx>(sent).raw);
    ASSERT_TRUE(tx.ok());
    EXPECT_TRUE(tx->shieldedSpends.empty()) << "no note of the wallet goes along";
    std::vector<TxId> spent;
    for (const auto& in : tx->vin) spent.push_back(in.prevout.hash);
    // The order of the inputs is not part of what is tested, so both lists are sorted before they
    // are compared.
    std::sort(spent.begin(), spent.end());
    std::vector<TxId> own = {funding[0], funding[1]};
    std::sort(own.begin(), own.end());
    EXPECT_EQ(spent, own) << "the source's two coins, not the other address's";
    // Both coins go in, although the one of 100000 would cover the 70000 needed. The change is
    // therefore 150000 - 70000 = 80000, and as the only transparent output it must lead back to
    // the source.
    ASSERT_EQ(tx->vout.size(), 1u);
    EXPECT_EQ(tx->vout[0].value, 80000);
    EXPECT_EQ(wallet->taddr_of_hash(sapling::TransparentAddress::fromScript(tx->vout[0].scriptPubKey)), from);

    ASSERT_TRUE(server.find_transaction(tx->txid())) << "the simulator verified and mined it";
    // Scanning the mined transaction marks both coins spent and brings the change in as a new
    // coin, which takes the source from 150000 to 80000.
    ASSERT_NO_FATAL_FAILURE(scan_whole(tx->txid()));
    EXPECT_EQ(wallet->tbalance(from), 80000u);
    EXPECT_EQ(wallet->tbalance(other), 70000u);
    EXPECT_EQ(wallet->zbalance(), notes_before);
    {
        auto txs = wallet->txs().read();
        const auto entries = lightclient::tx_entries_json(wallet->config(), tx->txid(), txs->at(tx->txid()));
        ASSERT_EQ(entries.size(), 1u) << "the change is no receipt";
        // The wallet's own change is set against what it spent: 80000 - 150000 = -70000, the
        // payment and the fee.
        EXPECT_EQ(entries[0]["amount"], -70000);
    }
}

}  // namespace
}  // namespace lightwallet
