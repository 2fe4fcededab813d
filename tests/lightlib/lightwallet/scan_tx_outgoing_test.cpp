// Outgoing payments recovered from full transactions with the wallet's outgoing viewing key.

#include <gtest/gtest.h>

#include "tools/sim/lightd/sapling_output.h"
#include "wallet_support.h"

namespace lightwallet {
namespace {

sapling::Transaction with_outputs(const std::vector<sapling::OutputDescription>& outputs) {
    sapling::Transaction tx;
    tx.shieldedOutputs = outputs;
    return tx;
}

TEST(WalletFullTx, PaymentsRecoveredWithTheOutgoingViewingKey) {
    auto wallet = test::restored(7);
    auto other = test::restored(8);
    const auto ovk = wallet->zkeys().read()->front().extfvk.fullViewingKey().ovk;
    const auto own = test::note_for(*wallet, 0, 1, 1).extfvk.defaultAddress().second;
    const auto theirs = other->zkeys().read()->front().extfvk.defaultAddress().second;
    using zentara::sim::lightd::make_sapling_output;
    const auto tx = with_outputs({
        *make_sapling_output(theirs, 5000, *sapling::Memo::fromText("thanks"), ovk),
        *make_sapling_output(own, 700, sapling::Memo::empty(), ovk),
        *make_sapling_output(own, 300, *sapling::Memo::fromText("note to self"), ovk),
    });
    const TxId txid = tx.txid();
    wallet->txs_for_test().write()->emplace(txid, WalletTx::make(300, 0, txid));
    wallet->scan_full_tx(tx, 300, 0);
    wallet->scan_full_tx(tx, 300, 0);

    auto txs = wallet->txs().read();
    const auto& outgoing = txs->at(txid).outgoing_metadata;
    ASSERT_EQ(outgoing.size(), 2u) << "change without a memo is no payment; a second scan adds nothing";
    EXPECT_EQ(outgoing[0].address, other->all_zaddresses()[0]);
    EXPECT_EQ(outgoing[0].value, 5000u);
    EXPECT_EQ(LightWallet::memo_text(outgoing[0].memo), "thanks");
    EXPECT_EQ(outgoing[1].address, wallet->all_zaddresses()[0]);
    EXPECT_EQ(LightWallet::memo_text(outgoing[1].memo), "note to self");
    EXPECT_TRUE(txs->at(txid).full_tx_scanned);
}

}  // namespace
}  // namespace lightwallet
