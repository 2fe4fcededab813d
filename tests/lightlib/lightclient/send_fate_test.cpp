// A send's fate through the light-server simulator, with real proofs: a send the server may hold
// is followed under its own id until it is mined or expires, its note stays reserved, a repeat
// of the same payment sends the same transaction again, a restart keeps all of that, and an
// expired send says coins back only when its note is unspent.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "../grpcconnector/sim_support.h"
#include "client_support.h"
#include "lightlib/lightwallet/report.h"
#include "support/test_env.h"

namespace lightclient {
namespace {

namespace fs = std::filesystem;
using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::SendFault;
using zentara::sim::lightd::ServerOptions;

constexpr std::uint64_t kFunds = 200000;

// A wallet on a chain of the default length with one note of kFunds mottis to spend.
std::shared_ptr<LightClient> funded_client(LightServer& server) {
    auto client = test::restore(test::connect(server), 0);
    if (!client) return nullptr;
    server.queue_sapling_payment(test::first_zaddr(*client), kFunds);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 5);
    if (!std::holds_alternative<Json>(client->sync(false))) return nullptr;
    return client;
}

SendResult pay(LightClient& client, const LightServer& server, std::uint64_t mottis,
               const std::optional<std::string>& from = std::nullopt) {
    ::testing::internal::CaptureStdout();
    auto sent = client.send({{server.own_address(), mottis, std::string("the same memo")}}, kDefaultFee, from);
    ::testing::internal::GetCapturedStdout();
    return sent;
}

bool synced(LightClient& client) { return std::holds_alternative<Json>(client.sync(false)); }

// The `list` entry of `txid`; nothing when the list has none.
std::optional<Json> entry_of(const LightClient& client, const std::string& txid) {
    auto wallet = client.wallet().read();
    for (const auto& entry : transaction_list(*wallet)) {
        if (entry.value("txid", "") == txid && entry.contains("outgoing_metadata")) return entry;
    }
    return std::nullopt;
}

struct Balance {
    std::uint64_t total = 0;
    std::uint64_t unconfirmed = 0;
    std::uint64_t spendable = 0;
};

Balance balance_of(const LightClient& client) {
    auto wallet = client.wallet().read();
    return {wallet->zbalance(), wallet->unconfirmed_zbalance(), wallet->spendable_zbalance()};
}

std::shared_ptr<LightClient> reopened(std::shared_ptr<LightClient>& client) {
    const auto config = client->config();
    client->shutdown();
    client.reset();
    auto opened = LightClient::read_from_disk(config);
    if (auto* error = std::get_if<std::string>(&opened)) {
        ADD_FAILURE() << *error;
        return nullptr;
    }
    return std::get<std::shared_ptr<LightClient>>(opened);
}

// The server ends the call with a refusal status after it took the transaction: the wallet says
// its fate is not known, reserves its note, counts its change as pending, and a second Confirm
// of the same payment sends the same transaction again: one payment reaches the server.
TEST(LightClientSendFate, ARefusalStatusAfterTheRequestWentLeavesTheFateOpenAndNothingIsPaidTwice) {
    for (const int code : {9, 3}) {
        SCOPED_TRACE(code);
        test::TestDataHome home;
        LightServer server;
        auto client = funded_client(server);
        ASSERT_TRUE(client);

        server.set_stream_error("SendTransaction", 0, code, "refused after all");
        const auto first = pay(*client, server, 100000);
        ASSERT_EQ(first.status, SendStatus::Unknown) << first.error;
        ASSERT_FALSE(first.txid.empty());
        ASSERT_EQ(server.received().size(), 1u) << "the server took it before it ended the call";
        const auto pending = entry_of(*client, first.txid);
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->value("status", ""), "unknown");
        const auto while_open = balance_of(*client);
        EXPECT_EQ(while_open.total, kFunds - 100000 - kDefaultFee) << "gone, with its change pending";
        EXPECT_EQ(while_open.unconfirmed, kFunds - 100000 - kDefaultFee);
        EXPECT_EQ(while_open.spendable, 0u);

        const auto again = pay(*client, server, 100000);
        EXPECT_EQ(again.status, SendStatus::Unknown) << again.error;
        EXPECT_EQ(again.txid, first.txid) << "the same transaction, sent again";
        // Asked of another address, the repeat would spend the first one's note: refused.
        const std::string funded = client->wallet().read()->all_zaddresses().front();
        const auto made = client->new_address("zs");
        ASSERT_TRUE(std::holds_alternative<Json>(made)) << test::text_of(made);
        const auto elsewhere = pay(*client, server, 100000, std::get<Json>(made).at(0).get<std::string>());
        EXPECT_EQ(elsewhere.status, SendStatus::Failed);
        EXPECT_EQ(elsewhere.error.rfind("The same payment is still pending from another address (" + funded + ")", 0), 0u)
            << elsewhere.error;
        EXPECT_EQ(pay(*client, server, 100000, funded).txid, first.txid) << "from its own address it is the repeat";
        const auto other = pay(*client, server, 50000);
        EXPECT_EQ(other.status, SendStatus::Failed);
        EXPECT_NE(other.error.find("Insufficient verified funds"), std::string::npos) << other.error;

        server.clear_faults();
        ASSERT_TRUE(synced(*client));
        const auto mined = entry_of(*client, first.txid);
        ASSERT_TRUE(mined);
        EXPECT_FALSE(mined->contains("status")) << mined->dump();
        EXPECT_FALSE(mined->value("unconfirmed", false)) << mined->dump();
        EXPECT_EQ(balance_of(*client).total, kFunds - 100000 - kDefaultFee);
        EXPECT_EQ(balance_of(*client).unconfirmed, 0u);
        ASSERT_EQ(server.received().size(), 1u);
        EXPECT_EQ(server.received()[0].value, 100000u);
    }
}

// A restart while the send's fate is not known: the row comes back, its note stays reserved, the
// same payment is the same transaction, and the send is followed until it is mined.
TEST(LightClientSendFate, ARestartKeepsASendWhoseFateIsNotKnownFollowedAndItsNoteReserved) {
    test::TestDataHome home;
    ServerOptions options;
    options.auto_mine = false;
    LightServer server(options);
    auto client = funded_client(server);
    ASSERT_TRUE(client);
    server.set_stream_error("SendTransaction", 0, 14, "connection reset");
    const auto first = pay(*client, server, 100000);
    ASSERT_EQ(first.status, SendStatus::Unknown) << first.error;

    client = reopened(client);
    ASSERT_TRUE(client);
    const auto row = entry_of(*client, first.txid);
    ASSERT_TRUE(row) << "the send is still in the history";
    EXPECT_EQ(row->value("status", ""), "unknown");
    EXPECT_EQ(row->value("amount", 0), -static_cast<std::int64_t>(100000 + kDefaultFee));
    EXPECT_EQ(balance_of(*client).total, kFunds - 100000 - kDefaultFee);
    ASSERT_TRUE(synced(*client));
    const auto other = pay(*client, server, 50000);
    EXPECT_EQ(other.status, SendStatus::Failed);
    EXPECT_NE(other.error.find("Insufficient verified funds"), std::string::npos) << "its note is not offered again: "
                                                                                  << other.error;
    server.clear_faults();
    const auto again = pay(*client, server, 100000);
    EXPECT_EQ(again.txid, first.txid);
    EXPECT_NE(again.status, SendStatus::Failed) << again.error;

    ASSERT_TRUE(synced(*client));
    server.mine_block();
    ASSERT_TRUE(synced(*client));
    const auto mined = entry_of(*client, first.txid);
    ASSERT_TRUE(mined);
    EXPECT_FALSE(mined->contains("status")) << mined->dump();
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].value, 100000u);

    // Mined: the next run follows nothing.
    ASSERT_FALSE(client->save());
    client = reopened(client);
    ASSERT_TRUE(client);
    EXPECT_TRUE(client->wallet().read()->mempool_txs().read()->empty());
}

// A damaged pending-sends file is kept aside and told among the open's file events; the wallet
// opens all the same.
TEST(LightClientSendFate, ADamagedPendingSendsFileIsKeptAside) {
    test::TestDataHome home;
    LightServer server;
    auto client = test::restore(test::connect(server), 0);
    ASSERT_TRUE(client);
    ASSERT_FALSE(client->save());
    const auto sends = wallet_companion(client->config(), "sends");
    ASSERT_TRUE(fs::exists(sends));
    zentara::test::writeFile(sends, "{\"version\":1,\"sends\":[{\"raw\":\"zz\"}]}");
    client = reopened(client);
    ASSERT_TRUE(client);
    const auto& kept = client->file_events().kept;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename().string().rfind("hollinzentaralite-wallet.sends.damaged-", 0), 0u) << kept[0];
    EXPECT_EQ(zentara::test::readFile(kept[0]), "{\"version\":1,\"sends\":[{\"raw\":\"zz\"}]}");
}

// An expired send is told as coins back only when its note is unspent; when a mined transaction
// spent it (another send of the same note, as a copy of the wallet that forgot the first one
// makes), the send is replaced by that transaction and nothing comes back.
TEST(LightClientSendFate, AnExpiredSendIsReplacedWhenAMinedTransactionSpentItsNote) {
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced);
        test::TestDataHome home;
        LightServer server;
        auto client = funded_client(server);
        ASSERT_TRUE(client);
        server.set_send_fault(SendFault::OtherId);
        const auto first = pay(*client, server, 100000);
        ASSERT_EQ(first.status, SendStatus::Unknown) << first.error;
        server.clear_faults();

        std::string second;
        if (replaced) {
            {
                auto wallet = client->wallet().read();
                auto txs = wallet.mut().txs_for_test().write();
                for (auto& [id, tx] : *txs) {
                    for (auto& note : tx.notes) note.unconfirmed_spent.reset();
                }
            }
            const auto sent = pay(*client, server, 70000);
            ASSERT_EQ(sent.status, SendStatus::Sent) << sent.error;
            second = sent.txid;
        }
        server.set_tip_height(server.tip_height() + 25);
        ASSERT_TRUE(synced(*client));

        const auto expired = entry_of(*client, first.txid);
        ASSERT_TRUE(expired);
        EXPECT_EQ(expired->value("status", ""), "expired");
        if (replaced) {
            EXPECT_EQ(expired->value("replaced_by", ""), second);
            EXPECT_EQ(balance_of(*client).total, kFunds - 70000 - kDefaultFee) << "nothing came back";
        } else {
            EXPECT_FALSE(expired->contains("replaced_by"));
            EXPECT_EQ(balance_of(*client).total, kFunds) << "its coins came back";
            EXPECT_EQ(balance_of(*client).spendable, kFunds);
        }
        EXPECT_EQ(balance_of(*client).unconfirmed, 0u) << "an expired send's change never comes";
    }
}

}  // namespace
}  // namespace lightclient
