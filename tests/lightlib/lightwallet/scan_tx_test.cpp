// Full transactions: transparent outputs to the wallet, their spends, and payments to others.

#include <gtest/gtest.h>

#include <mutex>

#include "lightlib/grpcconnector/log.h"
#include "lightlib/lightwallet/report.h"
#include "sapling/transaction/script.h"
#include "sapling/transparent/encoding.h"
#include "wallet_support.h"

namespace lightwallet {
namespace {

// Scans hand-built transactions into a wallet and follows their transparent side: outputs
// received, the mark left on an output once a later transaction spends it, and payments to others.
// The second transaction spends output 0 of the first, so the scans have to run in this order. Log
// lines are collected through a shared sink, and their counts tell a first scan from a repeated
// one.
struct Logs {
    std::mutex mutex;
    std::vector<std::string> lines;
    Logs() {
        grpcconnector::set_log_sink([this](grpcconnector::LogLevel, std::string_view, std::string_view m) {
            std::lock_guard lock(mutex);
            lines.emplace_back(m);
        });
    }
    // The sink captured a pointer to this object, so it is replaced before the mutex and the lines
    // it writes to are destroyed.
    ~Logs() { grpcconnector::set_log_sink({}); }
    std::size_t count(const std::string& part) {
        std::lock_guard lock(mutex);
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
};

sapling::Script script_of(const std::string& address) {
    const auto decoded = *sapling::transparent::base58CheckDecode(address);
    sapling::transparent::Hash160 hash{};
    std::copy(decoded.begin() + 1, decoded.end(), hash.begin());
    return sapling::p2pkhScript(hash);
}

// The address has a prefix of one byte, which matches the one byte script_of skips when it turns
// the address back into a script.
std::string other_party() {
    sapling::transparent::Hash160 hash{};
    hash.fill(0x11);
    return sapling::transparent::p2pkhAddress(hash, std::vector<std::uint8_t>{0x3C});
}

// The funding byte matters only when no outpoint is given: it fills the previous hash, which makes
// up an input the wallet does not know and keeps the ids of otherwise equal transactions apart.
sapling::Transaction paying(std::uint8_t funding, std::vector<std::pair<std::string, std::int64_t>> outputs,
                            std::optional<sapling::OutPoint> spends = std::nullopt) {
    sapling::Transaction tx;
    sapling::TxIn in;
    if (spends) {
        in.prevout = *spends;
    } else {
        in.prevout.hash.fill(funding);
    }
    tx.vin.push_back(in);
    for (const auto& [address, value] : outputs) tx.vout.push_back(sapling::TxOut{value, script_of(address)});
    return tx;
}

TEST(WalletFullTx, TransparentOutputsSpendsAndPaymentsToOthers) {
    Logs logs;
    auto wallet = test::restored(7);
    const auto newest = wallet->all_taddresses().back();
    // Two outputs to one address check that each is stored under its own index: 5000 + 6000 =
    // 11000. The first scan logs two additions, the second finds both present.
    const auto pay = paying(1, {{newest, 5000}, {newest, 6000}});
    wallet->scan_full_tx(pay, 200, 1700000000);
    wallet->scan_full_tx(pay, 200, 1700000000);
    EXPECT_EQ(logs.count("Already have "), 2u);
    EXPECT_EQ(logs.count("Added to wallet "), 2u);
    EXPECT_EQ(wallet->tbalance(), 11000u);
    EXPECT_EQ(wallet->tbalance(newest), 11000u);
    EXPECT_EQ(wallet->all_taddresses().size(), 11u) << "a payment to the newest address adds five";
    {
        auto txs = wallet->txs().read();
        const auto& tx = txs->at(pay.txid());
        EXPECT_TRUE(tx.full_tx_scanned);
        EXPECT_TRUE(tx.outgoing_metadata.empty()) << "the wallet spent nothing in it";
        ASSERT_EQ(tx.utxos.size(), 2u);
        EXPECT_EQ(tx.utxos[1].output_index, 1u);
        EXPECT_EQ(tx.utxos[1].height, 200);
        const auto entries = lightclient::tx_entries_json(wallet->config(), pay.txid(), tx);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]["address"], newest + "," + newest);
        EXPECT_EQ(entries[0]["amount"], 11000);
    }

    const auto back = wallet->all_taddresses()[0];
    // The input brings 5000: 3000 goes to the other party, 1000 comes back and 1000 is the fee.
    // The balance becomes 11000 - 5000 + 1000 = 7000, and the 1000 that came back is not listed as
    // outgoing.
    const auto spend = paying(0, {{other_party(), 3000}, {back, 1000}}, sapling::OutPoint{pay.txid(), 0});
    wallet->scan_full_tx(spend, 201, 0);
    EXPECT_EQ(logs.count("Spent utxo from "), 1u);
    EXPECT_EQ(wallet->tbalance(), 7000u);
    {
        auto txs = wallet->txs().read();
        EXPECT_EQ(txs->at(pay.txid()).utxos[0].spent, spend.txid());
        const auto& tx = txs->at(spend.txid());
        EXPECT_EQ(tx.total_transparent_value_spent, 5000u);
        ASSERT_EQ(tx.outgoing_metadata.size(), 1u);
        EXPECT_EQ(tx.outgoing_metadata[0].address, other_party());
        EXPECT_EQ(tx.outgoing_metadata[0].value, 3000u);
        EXPECT_EQ(tx.outgoing_metadata[0].memo, sapling::Memo::empty());
        EXPECT_EQ(tx.utxos.size(), 1u);
    }
    // Spending only someone else's outputs while paying the wallet records no payment.
    const auto gift = paying(2, {{other_party(), 1}, {back, 2}});
    wallet->scan_full_tx(gift, 202, 0);
    EXPECT_TRUE(wallet->txs().read()->at(gift.txid()).outgoing_metadata.empty());
}

}  // namespace
}  // namespace lightwallet
