// SendTransaction with real transactions: the toolkit's builder spends a note that the
// simulated chain paid to a test key, with real Groth16 proofs over the carried parameters,
// and the simulator verifies what the client sends as a node would.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "lightlib/grpcconnector/fetch.h"
#include "lightlib/grpcconnector/messages.h"
#include "lightlib/grpcconnector/unary.h"
#include "sapling/keys/zip32.h"
#include "sapling/note/note_encryption.h"
#include "sapling/support/carried_prover.h"
#include "sapling/transaction/builder.h"
#include "sapling/tree/commitment_tree.h"
#include "sim_support.h"
#include "tools/sim/lightd/server.h"

namespace grpcconnector {
namespace {

using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::ServerOptions;

constexpr std::uint32_t kBranchId = 0x76b809bb;  // the simulator's consensus branch

struct TestKey {
    sapling::ExtendedSpendingKey extsk;
    sapling::PaymentAddress address;
    sapling::IncomingViewingKey ivk;
    sapling::OutgoingViewingKey ovk;
};

TestKey test_key(const std::string& seed) {
    auto extsk = *sapling::ExtendedSpendingKey::master(
        std::span(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()));
    const auto fvk = extsk.expandedSpendingKey().fullViewingKey();
    return TestKey{extsk, extsk.defaultAddress().second, fvk.ivk(), fvk.ovk};
}

template <std::size_t N>
std::array<std::uint8_t, N> to_array(const Bytes& bytes) {
    std::array<std::uint8_t, N> out{};
    std::copy_n(bytes.begin(), std::min(N, bytes.size()), out.begin());
    return out;
}

// What a wallet's scan keeps: the chain's commitment tree and, once its own note turns up, the
// note with a witness kept up to date.
struct Scan {
    explicit Scan(const TestKey& k) : key(k) {}

    const TestKey& key;
    sapling::CommitmentTree tree;
    std::optional<sapling::CompactDecryptedNote> found;
    std::optional<sapling::IncrementalWitness> witness;

    // Fetches the blocks through the client, in order, as the wallet's sync does.
    void blocks(const LightServer& server, std::uint64_t from, std::uint64_t to) {
        std::mutex mutex;
        std::vector<CompactBlock> fetched;
        const auto result = get_block_range(server.uri(), from, to, false,
                                            [&](Bytes bytes, std::uint64_t) {
                                                auto block = decode<CompactBlock>(bytes);
                                                ASSERT_TRUE(std::holds_alternative<CompactBlock>(block));
                                                std::lock_guard lock(mutex);
                                                fetched.push_back(std::get<CompactBlock>(block));
                                            });
        ASSERT_FALSE(is_error(result)) << error_text(result);
        ASSERT_EQ(fetched.size(), to - from + 1);
        for (const auto& block : fetched) {
            for (const auto& tx : block.vtx) {
                for (const auto& output : tx.outputs) append(output);
            }
        }
    }

    void append(const CompactSaplingOutput& output) {
        const auto cmu = to_array<32>(output.cmu);
        const sapling::SaplingNode node{cmu};
        tree.append(node);
        if (witness) witness->append(node);
        const auto ciphertext = to_array<sapling::kCompactPlaintextSize>(output.ciphertext);
        if (auto note = sapling::tryCompactNoteDecryption(key.ivk, to_array<32>(output.epk), cmu, ciphertext)) {
            found = *note;
            witness = sapling::IncrementalWitness::fromTree(tree);
        }
    }
};

Bytes bytes_of(const sapling::Transaction& tx) { return tx.toBytes(); }

std::string refused(const std::string& reason) {
    return "Error: SendResponse { error_code: -26, error_message: \"" + reason + "\" }";
}

// One spend of a note the chain paid to the sender, a payment with a memo, change: accepted,
// mined into the next block, found there by its recipient; every tampered copy is refused, and
// so is a second spend of the same note.
TEST(GrpcSendVerified, BuiltTransactionIsMinedAndTamperedCopiesAreRefused) {
    LightServer server{ServerOptions{}};
    const TestKey sender = test_key("grpcconnector send test: the sender's seed, 32 bytes or more");
    const TestKey recipient = test_key("grpcconnector send test: the recipient's seed, 32 bytes+");

    server.queue_sapling_payment(sender.address, 200000, *sapling::Memo::fromText("funds"));
    const std::uint64_t paid_at = server.mine_block();
    Scan scan(sender);
    scan.blocks(server, 100, paid_at);
    ASSERT_TRUE(scan.found.has_value()) << "the sender finds the simulator's payment";
    EXPECT_EQ(scan.found->note.value, 200000u);
    EXPECT_EQ(scan.tree.root().bytes, server.tree_root(paid_at)) << "the wallet's tree is the simulator's";
    // A later block does not make the note's anchor stale: any root the chain has had is taken.
    server.mine_block();

    sapling::Builder builder(static_cast<std::uint32_t>(server.tip_height() + 1));
    ASSERT_FALSE(builder.addSaplingSpend(sender.extsk, scan.found->address.diversifier, scan.found->note, *scan.witness));
    ASSERT_FALSE(builder.addSaplingOutput(sender.ovk, recipient.address, *sapling::Amount::fromI64(150000),
                                          sapling::Memo::fromText("for the bicycle")));
    auto built = builder.build(kBranchId, sapling::testing::carriedProver());
    ASSERT_TRUE(built.ok()) << built.error().longForm();
    const sapling::Transaction& tx = built.value();
    ASSERT_EQ(tx.shieldedSpends.size(), 1u);
    ASSERT_EQ(tx.shieldedOutputs.size(), 2u);

    struct Case {
        std::string what;
        std::function<void(sapling::Transaction&)> tamper;
        std::string reason;
    };
    const Case cases[] = {
        {"a flipped spend proof bit", [](auto& t) { t.shieldedSpends[0].zkproof[40] ^= 0x04; },
         "16: bad-txns-sapling-spend-description-invalid"},
        // The spend's signature covers the outputs too, and the spend is checked first.
        {"a flipped output proof bit", [](auto& t) { t.shieldedOutputs[1].zkproof[100] ^= 0x01; },
         "16: bad-txns-sapling-spend-description-invalid"},
        {"an anchor the chain never had", [](auto& t) { t.shieldedSpends[0].anchor[0] ^= 0x01; },
         "18: bad-txns-shielded-requirements-not-met"},
        {"another block's anchor", [&](auto& t) { t.shieldedSpends[0].anchor = server.tree_root(paid_at - 1); },
         "16: bad-txns-sapling-spend-description-invalid"},
        {"a broken binding signature", [](auto& t) { t.bindingSig.bytes[3] ^= 0x80; },
         "16: bad-txns-sapling-binding-signature-invalid"},
        {"a raised value balance", [](auto& t) { t.valueBalance += 1; },
         "16: bad-txns-sapling-spend-description-invalid"},
    };
    const std::uint64_t tip_before = server.tip_height();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sapling::Transaction tampered = tx;
        c.tamper(tampered);
        EXPECT_EQ(send_transaction(server.uri(), false, bytes_of(tampered)),
                  (SendReply{SendFate::NotTaken, refused(c.reason)}));
        EXPECT_EQ(server.tip_height(), tip_before) << "nothing is mined";
    }

    EXPECT_EQ(send_transaction(server.uri(), false, bytes_of(tx)),
              (SendReply{SendFate::Accepted, sapling::txidToText(tx.txid())}));
    const std::uint64_t mined_at = tip_before + 1;
    EXPECT_EQ(server.tip_height(), mined_at);
    const auto mined = server.find_transaction(tx.txid());
    ASSERT_TRUE(mined.has_value());
    EXPECT_EQ(mined->height, mined_at);
    EXPECT_EQ(mined->data, bytes_of(tx)) << "the block carries the bytes as sent";

    // The recipient's scan of the new block finds the payment; the full transaction has the memo.
    Scan received(recipient);
    received.blocks(server, 100, mined_at);
    ASSERT_TRUE(received.found.has_value());
    EXPECT_EQ(received.found->note.value, 150000u);
    EXPECT_EQ(received.tree.root().bytes, server.tree_root(mined_at)) << "the sent outputs are in the tree";
    const auto txid = tx.txid();
    const auto full = get_transaction(server.uri(), std::span<const std::uint8_t, 32>(txid), false);
    ASSERT_FALSE(is_error(full)) << error_text(full);
    const auto parsed = sapling::Transaction::fromBytes(std::get<Bytes>(full));
    ASSERT_TRUE(parsed.ok());
    int memos = 0;
    for (const auto& output : parsed->shieldedOutputs) {
        if (auto note = sapling::tryNoteDecryption(recipient.ivk, output.ephemeralKey, output.cmu, output.encCiphertext)) {
            EXPECT_EQ(note->memo.text(), "for the bicycle");
            ++memos;
        }
    }
    EXPECT_EQ(memos, 1);

    EXPECT_EQ(send_transaction(server.uri(), false, bytes_of(tx)),
              (SendReply{SendFate::NotTaken,
                         "Error: SendResponse { error_code: -27, error_message: \"transaction already in block chain\" }"}));

    // A second, equally valid spend of the same note: its nullifier is spent now.
    sapling::Builder second(static_cast<std::uint32_t>(server.tip_height() + 1));
    ASSERT_FALSE(second.addSaplingSpend(sender.extsk, scan.found->address.diversifier, scan.found->note, *scan.witness));
    ASSERT_FALSE(second.addSaplingOutput(sender.ovk, recipient.address, *sapling::Amount::fromI64(1000), std::nullopt));
    auto double_spend = second.build(kBranchId, sapling::testing::carriedProver());
    ASSERT_TRUE(double_spend.ok()) << double_spend.error().longForm();
    EXPECT_EQ(send_transaction(server.uri(), false, bytes_of(double_spend.value())),
              (SendReply{SendFate::NotTaken, refused("18: bad-txns-shielded-requirements-not-met")}));
    EXPECT_EQ(server.tip_height(), mined_at);
}

}  // namespace
}  // namespace grpcconnector
