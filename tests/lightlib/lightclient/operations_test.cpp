#include <gtest/gtest.h>

#include <thread>

#include "client_support.h"
#include "support/test_env.h"

namespace lightclient {
namespace {

using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::ServerOptions;

std::string error_of(const std::variant<std::string, std::string>& result) {
    return result.index() == 1 ? std::get<1>(result) : "";
}

// Shielding builds and proves a real transaction, which the simulator verifies.
TEST(LightClientShield, SpendsOnlyWhatIsNotAlreadyBeingShielded) {
    test::TestDataHome home;
    ServerOptions options;
    options.auto_mine = false;
    LightServer server(options);
    auto client = test::restore(test::connect(server));
    ASSERT_TRUE(client);
    client->set_retry_pause(RetryPause{std::chrono::milliseconds(1)});
    const auto taddr = test::first_taddr(*client);

    server.queue_transparent_payment(taddr, 10000);
    server.mine_block();
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    EXPECT_EQ(error_of(client->shield(std::nullopt)),
              "Not enough transparent balance to shield. Have 10000 mottis, need more than 10000 mottis to cover tx fee");

    server.queue_transparent_payment(taddr, 1);
    server.mine_block();
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    auto shielded = client->shield(std::nullopt);
    ASSERT_EQ(shielded.index(), 0u) << std::get<1>(shielded);
    const auto pending = Json::parse(client->transactions_json().dump());
    bool found = false;
    for (const auto& entry : pending) {
        if (entry.value("unconfirmed", false) && entry["txid"] == std::get<0>(shielded)) {
            found = true;
            EXPECT_EQ(entry["outgoing_metadata"][0]["value"], 1);
        }
    }
    EXPECT_TRUE(found);

    // Before it is mined, the outputs it spends are no longer there to shield.
    EXPECT_EQ(error_of(client->shield(std::nullopt)),
              "Not enough transparent balance to shield. Have 0 mottis, need more than 10000 mottis to cover tx fee");
    EXPECT_EQ(server.request_count("SendTransaction"), 1u);
}

// The list's sent entry of the transaction `txid`.
Json sent_entry(const LightClient& client, const std::string& txid) {
    for (const auto& entry : client.transactions_json()) {
        if (entry["txid"] == txid && entry.contains("outgoing_metadata")) return entry;
    }
    return Json();
}

// Moves to the wallet's own address, as a user makes them: a shield that takes a note along
// (its value comes back as change) and a send to the wallet's own address. The list names what
// each moved, where to, and leaves only the fee as the coins the wallet lost: once read, after
// the wallet is saved and opened again, and after a restore from its words.
TEST(LightClientShield, AMoveToAnOwnAddressKeepsWhatItMovedAfterAReopenAndARestore) {
    test::TestDataHome home;
    LightServer server;
    const auto config = test::connect(server);
    auto client = test::restore(config);
    ASSERT_TRUE(client);
    client->set_retry_pause(RetryPause{std::chrono::milliseconds(1)});
    const std::string zaddr = client->wallet().read()->all_zaddresses()[0];
    server.queue_sapling_payment(test::first_zaddr(*client), 500000);
    server.queue_transparent_payment(test::first_taddr(*client), 300000);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 5);
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));

    ::testing::internal::CaptureStdout();
    const auto shielded = client->shield(std::nullopt);
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(shielded.index(), 0u) << std::get<1>(shielded);
    server.set_tip_height(server.tip_height() + 5);
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    ::testing::internal::CaptureStdout();
    const auto sent = client->send({{zaddr, 100000, std::nullopt}}, kDefaultFee);
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(sent.index(), 0u) << std::get<1>(sent);
    server.set_tip_height(server.tip_height() + 1);
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));

    const auto moved = [&](const LightClient& c, const std::string& txid, std::uint64_t value) {
        SCOPED_TRACE(txid);
        const Json entry = sent_entry(c, txid);
        ASSERT_TRUE(entry.is_object()) << c.transactions_json().dump(2);
        EXPECT_EQ(entry["amount"], -10000) << "only the fee left the wallet";
        EXPECT_EQ(entry["full_tx_read"], true);
        ASSERT_EQ(entry["outgoing_metadata"].size(), 1u) << entry.dump(2);
        EXPECT_EQ(entry["outgoing_metadata"][0]["address"], zaddr);
        EXPECT_EQ(entry["outgoing_metadata"][0]["value"], value);
    };
    const std::string shield_id = std::get<0>(shielded);
    const std::string send_id = std::get<0>(sent);
    moved(*client, shield_id, 290000);
    moved(*client, send_id, 100000);
    EXPECT_EQ(client->wallet().read()->zbalance(), 780000u);

    ASSERT_FALSE(client->save());
    client->shutdown();
    client.reset();
    auto reopened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(reopened)) << std::get<std::string>(reopened);
    moved(*std::get<std::shared_ptr<LightClient>>(reopened), shield_id, 290000);
    moved(*std::get<std::shared_ptr<LightClient>>(reopened), send_id, 100000);
    std::get<std::shared_ptr<LightClient>>(reopened)->shutdown();
    reopened = {};

    auto restored = test::restore(config, 0, 1, true);
    ASSERT_TRUE(restored);
    restored->set_retry_pause(RetryPause{std::chrono::milliseconds(1)});
    ASSERT_TRUE(std::holds_alternative<Json>(restored->sync(false)));
    moved(*restored, shield_id, 290000);
    moved(*restored, send_id, 100000);
    EXPECT_EQ(restored->wallet().read()->zbalance(), 780000u);
}

TEST(LightClientSend, RefusesALockedWalletAndAnEmptyList) {
    test::TestDataHome home;
    LightServer server;
    auto client = test::restore(test::connect(server));
    ASSERT_TRUE(client);
    EXPECT_EQ(error_of(client->send({}, 10000)), "Need at least one destination address");
    {
        auto wallet = client->wallet().write();
        ASSERT_FALSE(wallet->encrypt("pw"));
    }
    EXPECT_EQ(error_of(client->send({}, 10000)), "Wallet is locked");
    EXPECT_EQ(test::text_of(client->import_key("zxviews1nothing", 0)), "Wallet is locked");
    EXPECT_EQ(server.request_count("SendTransaction"), 0u);
}

}  // namespace
}  // namespace lightclient

namespace lightclient {
namespace {

using zentara::test::waitFor;

TEST(LightClientMempool, PaymentsHeardInTheMempoolAreUnconfirmedUntilShutdown) {
    test::TestDataHome home;
    LightServer server;
    auto client = test::restore(test::connect(server));
    ASSERT_TRUE(client);
    client->set_monitor_pause(MonitorPause{5, std::chrono::milliseconds(10)});
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    client->start_mempool_monitor();
    ASSERT_TRUE(waitFor([&] { return server.request_count("GetMempoolStream") >= 1; }));
    server.add_mempool_sapling_payment(test::first_zaddr(*client), 33000);
    EXPECT_TRUE(waitFor([&] { return client->wallet().read()->unconfirmed_zbalance() == 33000; }));

    client->shutdown();
    server.end_mempool_streams();
    const auto after = server.request_count("GetMempoolStream");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(server.request_count("GetMempoolStream"), after);
}

}  // namespace
}  // namespace lightclient
