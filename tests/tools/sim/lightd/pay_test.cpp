// The simulator's own payments: real Sapling transactions from its funds that a wallet finds
// with their memos, verified and mined as a sent transaction is, and kept with the chain.

#include <gtest/gtest.h>

#include <algorithm>

#include "sapling/keys/key_encoding.h"
#include "sapling/note/note_encryption.h"
#include "support/test_env.h"
#include "tools/sim/lightd/server.h"

namespace zentara::sim::lightd {
namespace {

struct Wallet {
    sapling::IncomingViewingKey ivk;
    sapling::PaymentAddress address;
    std::string text;
};

Wallet wallet(const std::string& seed) {
    const auto key = *sapling::ExtendedSpendingKey::master(
        std::span(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()));
    const auto address = key.defaultAddress().second;
    return Wallet{key.expandedSpendingKey().fullViewingKey().ivk(), address,
                  sapling::encodePaymentAddress(sapling::kMainnetPrefixes.paymentAddress, address)};
}

// The notes of the mined transaction that the wallet decrypts, as value and memo.
std::vector<std::pair<std::uint64_t, std::string>> found(const LightServer& server, const Hash32& txid,
                                                         const Wallet& w) {
    const auto mined = server.find_transaction(txid);
    EXPECT_TRUE(mined.has_value());
    const auto tx = sapling::Transaction::fromBytes(mined->data);
    EXPECT_TRUE(tx.ok());
    std::vector<std::pair<std::uint64_t, std::string>> notes;
    for (const auto& output : tx->shieldedOutputs) {
        if (auto note = sapling::tryNoteDecryption(w.ivk, output.ephemeralKey, output.cmu, output.encCiphertext)) {
            notes.emplace_back(note->note.value, note->memo.text().value_or("<no text>"));
        }
    }
    return notes;
}

TEST(SimPay, PaysAWalletFromItsFundsAndKeepsTheChain) {
    const auto file = test::makeTempDir("pay") / "chain.dat";
    ServerOptions options;
    options.funds = 100000000000;  // 1000 ZNTA
    options.state_file = file.string();
    const Wallet alice = wallet("the simulator pays alice: a seed of 32 bytes or more");
    std::uint64_t balance = 0;
    {
        LightServer server(options);
        const std::uint64_t tip = server.tip_height();
        const Payment paid = server.pay(alice.text, 1000000000, "hello");
        EXPECT_EQ(paid.height, tip + 1) << "mined at once";
        EXPECT_EQ(server.tip_height(), tip + 1);
        EXPECT_EQ(found(server, paid.txid, alice), (std::vector<std::pair<std::uint64_t, std::string>>{{1000000000, "hello"}}));
        const auto tx = sapling::Transaction::fromBytes(server.find_transaction(paid.txid)->data);
        EXPECT_EQ(tx->shieldedSpends.size(), 1u);
        EXPECT_EQ(tx->shieldedOutputs.size(), 2u) << "the payment and the change";
        EXPECT_EQ(tx->valueBalance, 10000) << "the fee";
        balance = server.own_balance();
        EXPECT_EQ(balance, 100000000000u - 1000000000u - 10000u);
        EXPECT_TRUE(server.received().empty()) << "its own change is not received";

        // More than it holds: refused, nothing mined.
        try {
            server.pay(alice.text, balance, "");
            ADD_FAILURE() << "paid more than it holds";
        } catch (const PayError& error) {
            EXPECT_NE(std::string(error.what()).find("do not cover"), std::string::npos) << error.what();
        }
        EXPECT_EQ(server.tip_height(), tip + 1);
    }

    // After a restart it spends the change its last payment left, at a later height.
    LightServer server(options);
    EXPECT_EQ(server.own_balance(), balance);
    server.mine_block();
    const Payment again = server.pay(alice.text, 150000000, "again, after a restart");
    EXPECT_EQ(found(server, again.txid, alice),
              (std::vector<std::pair<std::uint64_t, std::string>>{{150000000, "again, after a restart"}}));
    EXPECT_EQ(server.own_balance(), balance - 150000000 - 10000);
}

// A chat item: one transaction, two outputs of nothing but a memo each, to one address.
TEST(SimPay, OneTransactionOfSeveralOutputsEachWithItsMemo) {
    ServerOptions options;
    options.funds = 100000000;
    LightServer server(options);
    const Wallet alice = wallet("the simulator pays alice: a seed of 32 bytes or more");
    const Wallet bob = wallet("and bob in the same transaction, with a seed of his own");
    const Payment paid = server.pay({{alice.text, 0, "{\"h\":1}"}, {alice.text, 0, "c0ffee"}, {bob.text, 2500, "bob's"}});
    auto alice_found = found(server, paid.txid, alice);
    std::sort(alice_found.begin(), alice_found.end());  // the builder shuffles the outputs
    EXPECT_EQ(alice_found, (std::vector<std::pair<std::uint64_t, std::string>>{{0, "c0ffee"}, {0, "{\"h\":1}"}}));
    const auto tx = sapling::Transaction::fromBytes(server.find_transaction(paid.txid)->data);
    EXPECT_EQ(tx->shieldedOutputs.size(), 4u) << "three outputs and the change";
    EXPECT_EQ(server.own_balance(), 100000000u - 2500u - 10000u);

    // The same decryption, as a test asks for it: in output order, with the output's index.
    const auto bobs = server.decrypt_outputs(paid.txid, bob.ivk);
    ASSERT_TRUE(bobs.has_value());
    ASSERT_EQ(bobs->size(), 1u);
    EXPECT_EQ(bobs->at(0).value, 2500u);
    EXPECT_EQ(bobs->at(0).memo.text(), "bob's");
    EXPECT_EQ(found(server, paid.txid, bob).size(), 1u);
    const auto alices = server.decrypt_outputs(paid.txid, alice.ivk);
    ASSERT_EQ(alices->size(), 2u);
    EXPECT_LT(alices->at(0).output, alices->at(1).output);
    EXPECT_EQ(server.decrypt_outputs(paid.txid)->size(), 1u) << "the simulator's own key finds its change";
    EXPECT_FALSE(server.decrypt_outputs(Hash32{}).has_value());

    try {
        server.pay({{alice.text, 0, ""}});
        ADD_FAILURE() << "paid nothing without a memo";
    } catch (const PayError& error) {
        EXPECT_STREQ(error.what(), "the amount must be more than 0, or carry a memo");
    }
}

}  // namespace
}  // namespace zentara::sim::lightd
