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

constexpr std::uint32_t kBranchId = 0x76b809bb;

TEST(WalletSendProofs, PaymentWithMemoIsMinedAndScanned) {
    LightServer server;
    auto sender = test::restored(7);
    auto recipient = test::restored(8);
    const auto funded = server.queue_sapling_payment(test::payment_address(sender->all_zaddresses()[0]), 200000);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 5);
    ASSERT_FALSE(test::sync_to_tip(*sender, server));
    ASSERT_FALSE(test::sync_to_tip(*recipient, server));
    ASSERT_EQ(sender->spendable_zbalance(), 200000u);

    const auto to = recipient->all_zaddresses()[0];
    const std::vector<Payment> payments{{to, 60000, std::string("for the bicycle")}};

    // A broadcast that fails marks nothing.
    auto failed =
        sender->build_and_broadcast_tx(kBranchId, sapling_prover, payments, 10000,
                                       [](std::span<const std::uint8_t>) -> grpcconnector::Result<std::string> {
                                           return grpcconnector::ErrorText{"transport error"};
                                       });
    ASSERT_TRUE(std::holds_alternative<std::string>(failed));
    EXPECT_EQ(std::get<std::string>(failed), "transport error");
    EXPECT_TRUE(sender->mempool_txs().read()->empty());
    EXPECT_EQ(sender->spendable_zbalance(), 200000u);

    testing::internal::CaptureStdout();
    auto sent = sender->build_and_broadcast_tx(
        kBranchId, sapling_prover, payments, 10000,
        [&](std::span<const std::uint8_t> raw) { return grpcconnector::send_transaction(server.uri(), false, raw); });
    const auto printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE((std::holds_alternative<std::pair<std::string, Bytes>>(sent))) << std::get<std::string>(sent);
    EXPECT_EQ(printed.rfind("0: Creating transaction sending 60000 mottis to 1 addresses\n", 0), 0u) << printed;
    EXPECT_NE(printed.find(": Adding 1 notes and 0 utxos and fee Amount(10000)\n"), std::string::npos) << printed;
    const auto& [id_text, raw] = std::get<std::pair<std::string, Bytes>>(sent);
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
        EXPECT_EQ(lightclient::sent_tx_json(txid, pending)["amount"], -70000);
    }
    EXPECT_EQ(sender->txs().read()->at(funded).notes[0].unconfirmed_spent, txid);
    EXPECT_EQ(sender->zbalance(), 0u);
    EXPECT_TRUE(sender->select_notes(4, 1).empty()) << "the same note cannot be chosen again";

    ASSERT_TRUE(server.find_transaction(txid)) << "the simulator verified and mined it";
    ASSERT_FALSE(test::sync_to_tip(*sender, server));
    ASSERT_FALSE(test::sync_to_tip(*recipient, server));

    EXPECT_TRUE(sender->mempool_txs().read()->empty()) << "mined and scanned";
    {
        auto txs = sender->txs().read();
        const auto& mined = txs->at(txid);
        EXPECT_EQ(mined.total_shielded_value_spent, 200000u);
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
    const auto raw_funding =
        grpcconnector::get_transaction(server.uri(), std::span<const std::uint8_t, 32>(funding), false);
    ASSERT_FALSE(grpcconnector::is_error(raw_funding));
    const auto funding_tx = sapling::Transaction::fromBytes(std::get<grpcconnector::Bytes>(raw_funding));
    ASSERT_TRUE(funding_tx.ok());
    wallet->scan_full_tx(funding_tx.value(), static_cast<std::int32_t>(server.tip_height()), 0);
    ASSERT_EQ(wallet->tbalance(), 100000u);

    const auto zaddr = wallet->all_zaddresses()[0];
    testing::internal::CaptureStdout();
    auto sent = wallet->build_and_broadcast_tx(
        kBranchId, sapling_prover, {{zaddr, 90000, std::nullopt}}, 10000,
        [&](std::span<const std::uint8_t> raw) { return grpcconnector::send_transaction(server.uri(), false, raw); });
    const auto printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE((std::holds_alternative<std::pair<std::string, Bytes>>(sent))) << std::get<std::string>(sent);
    EXPECT_NE(printed.find(": Adding 0 notes and 1 utxos and fee Amount(10000)\n"), std::string::npos) << printed;
    const auto tx = sapling::Transaction::fromBytes(std::get<std::pair<std::string, Bytes>>(sent).second);
    ASSERT_TRUE(tx.ok());
    EXPECT_EQ(wallet->txs().read()->at(funding).utxos[0].unconfirmed_spent, tx->txid());
    EXPECT_TRUE(wallet->select_utxos().empty());

    ASSERT_TRUE(server.find_transaction(tx->txid()));
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));
    EXPECT_EQ(wallet->tbalance(), 0u) << "the full scan of the shielding marks the output spent";
    EXPECT_EQ(wallet->zbalance(zaddr), 90000u);
    EXPECT_EQ(wallet->txs().read()->at(tx->txid()).total_transparent_value_spent, 100000u);
}

}  // namespace
}  // namespace lightwallet
