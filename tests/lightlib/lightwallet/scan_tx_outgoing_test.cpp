// Outgoing payments recovered from full transactions with the wallet's outgoing viewing key.

#include <gtest/gtest.h>

#include "sapling/transaction/script.h"
#include "sapling/transparent/encoding.h"
#include "tools/sim/lightd/sapling_output.h"
#include "wallet_support.h"

namespace lightwallet {
namespace {

// Builds transactions by hand, runs them through scan_full_tx and checks which outputs end up in
// outgoing_metadata as payments. An output can be recovered when it is made with the wallet's own
// ovk, and cannot when it is made with no key. Where a case needs recorded spends, a wallet entry
// for the txid is put in beforehand. The scan then runs twice, so that duplicates would show up in
// the counts.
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
    // The wallet's key opens all three outputs, so what separates the two sent to the wallet
    // itself is the memo: 700 carries an empty one and is dropped as change, 300 carries text and
    // is kept. The expected list therefore holds 5000 and then 300, in output order.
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


// Drops the single leading byte of the decoded address and wraps the rest, the key hash, in a
// pay-to-public-key-hash script. The address must be valid Base58Check text, because the decoded
// result is dereferenced at once.
sapling::Script script_of(const std::string& address) {
    const auto decoded = *sapling::transparent::base58CheckDecode(address);
    sapling::transparent::Hash160 hash{};
    std::copy(decoded.begin() + 1, decoded.end(), hash.begin());
    return sapling::p2pkhScript(hash);
}

// The shapes of a transfer to the wallet itself, as this wallet builds them (its change sealed to
// no outgoing viewing key) and as older versions did (the change recoverable like a payment),
// beside payments to others: what moved to the wallet's own addresses is kept as a payment of
// the transaction exactly when it can be told from the change, and a second scan adds nothing.
TEST(WalletFullTx, ATransferToTheWalletItselfKeepsWhatItMovedOnceItCanBeToldFromTheChange) {
    enum class To { Own, Other };
    struct Output {
        To to;
        std::uint64_t value;
        bool sealed;  // no outgoing viewing key recovers it
    };
    struct Case {
        const char* name;
        std::uint64_t shielded_spent;
        std::uint64_t transparent_spent;
        std::vector<Output> outputs;
        std::uint64_t to_own_transparent;  // a transparent output to the wallet's own address
        std::vector<std::pair<To, std::uint64_t>> kept;
    };
    // In the cases that spend, inputs exceed outputs by 10, the fee: 500 + 300 in, 290 + 500 out.
    // When both outputs open, the older shield can still be read, because 500 equals the notes
    // spent and so is the change. With 290 twice the two look alike and nothing is kept. An older
    // send of 1000 into 300 and 690 gives no such hint. Beside a payment to someone else, the 200
    // sent to an own address is left out although the change is sealed.
    const Case cases[] = {
        {"a shield that took a note along", 500, 300, {{To::Own, 290, false}, {To::Own, 500, true}}, 0,
         {{To::Own, 290}}},
        {"a shield of transparent funds only", 0, 300, {{To::Own, 290, false}}, 0, {{To::Own, 290}}},
        {"a send to an own address", 1000, 0, {{To::Own, 300, false}, {To::Own, 690, true}}, 0, {{To::Own, 300}}},
        {"a send of every note to an own address", 1000, 0, {{To::Own, 990, false}}, 0, {{To::Own, 990}}},
        {"an older shield that took a note along", 500, 300, {{To::Own, 290, false}, {To::Own, 500, false}}, 0,
         {{To::Own, 290}}},
        {"an older shield whose payment equals its notes", 290, 300, {{To::Own, 290, false}, {To::Own, 290, false}}, 0,
         {}},
        {"an older send to an own address", 1000, 0, {{To::Own, 300, false}, {To::Own, 690, false}}, 0, {}},
        {"an older send to an own transparent address", 1000, 0, {{To::Own, 690, false}}, 300, {}},
        {"a payment to someone else", 1000, 0, {{To::Other, 300, false}, {To::Own, 690, true}}, 0, {{To::Other, 300}}},
        {"a payment to someone else and an own address", 1000, 0,
         {{To::Other, 300, false}, {To::Own, 200, false}, {To::Own, 490, true}}, 0, {{To::Other, 300}}},
        {"a payment to the wallet from someone else", 0, 0, {{To::Own, 300, true}}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh wallets keep the cases apart: the funding id below is the same each time, and
        // emplace would leave an earlier entry for it in place.
        auto wallet = test::restored(7);
        auto other = test::restored(8);
        const auto ovk = wallet->zkeys().read()->front().extfvk.fullViewingKey().ovk;
        const auto own = wallet->zkeys().read()->front().extfvk.defaultAddress().second;
        const auto theirs = other->zkeys().read()->front().extfvk.defaultAddress().second;
        const std::string taddr = wallet->all_taddresses()[0];
        sapling::Transaction tx;
        for (const Output& o : c.outputs) {
            const auto to = o.to == To::Own ? own : theirs;
            tx.shieldedOutputs.push_back(*zentara::sim::lightd::make_sapling_output(
                to, o.value, sapling::Memo::empty(), o.sealed ? std::nullopt : std::optional(ovk)));
        }
        if (c.to_own_transparent) {
            tx.vout.push_back(sapling::TxOut{static_cast<std::int64_t>(c.to_own_transparent), script_of(taddr)});
        }
        TxId funding{};
        funding[0] = 0xf0;
        // The input counts as the wallet's own because its outpoint matches this stored Utxo, so
        // the entry has to exist before the scan runs.
        if (c.transparent_spent) {
            auto funded = WalletTx::make(200, 0, funding);
            funded.utxos.push_back(Utxo{taddr, funding, 0, script_of(taddr).bytes, c.transparent_spent, 200,
                                        std::nullopt, std::nullopt});
            wallet->txs_for_test().write()->emplace(funding, std::move(funded));
            tx.vin.push_back(sapling::TxIn{sapling::OutPoint{funding, 0}, sapling::Script{}, 0xffffffff});
        }
        // The id depends on the transaction's contents, so it is taken after the last input and
        // output have been added.
        const TxId txid = tx.txid();
        // The shield of transparent funds only gets no entry here, since it spends no note and its
        // first output is not sealed. The scan has to create that entry itself, which the
        // ASSERT_NE below checks.
        if (c.shielded_spent || c.outputs.front().sealed) {
            auto made = WalletTx::make(300, 0, txid);
            made.total_shielded_value_spent = c.shielded_spent;
            wallet->txs_for_test().write()->emplace(txid, std::move(made));
        }
        wallet->scan_full_tx(tx, 300, 0);
        wallet->scan_full_tx(tx, 300, 0);

        auto txs = wallet->txs().read();
        const auto entry = txs->find(txid);
        ASSERT_NE(entry, txs->end());
        const auto& outgoing = entry->second.outgoing_metadata;
        ASSERT_EQ(outgoing.size(), c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            const std::string address =
                c.kept[i].first == To::Own ? wallet->all_zaddresses()[0] : other->all_zaddresses()[0];
            EXPECT_EQ(outgoing[i].address, address) << i;
            EXPECT_EQ(outgoing[i].value, c.kept[i].second) << i;
        }
    }
}

}  // namespace
}  // namespace lightwallet
