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
