// Sends with real proofs through the light-server simulator, which verifies them as a node does:
// a wallet started from the server's tree state spends what it found after its birthday, and
// the parameter set the program settles on is the one that proves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../grpcconnector/sim_support.h"
#include "../lightwallet/published_pair.h"
#include "client_support.h"
#include "sapling/parameters/catalogue.h"
#include "support/test_env.h"

namespace lightclient {
namespace {

namespace fs = std::filesystem;
namespace params = sapling::parameters;
using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::ServerOptions;

// The client's send to the simulator's own address.
SendResult pay_the_simulator(LightClient& client, const LightServer& server,
                                                         std::uint64_t mottis) {
    ::testing::internal::CaptureStdout();
    auto sent = client.send({{server.own_address(), mottis, std::string("thanks")}}, kDefaultFee);
    ::testing::internal::GetCapturedStdout();
    return sent;
}

std::uint64_t received_by_the_simulator(const LightServer& server) {
    std::uint64_t total = 0;
    for (const auto& note : server.received()) total += note.value;
    return total;
}

TEST(LightClientSendProofs, ARestoreAtItsBirthdaySpendsANoteFoundAfterIt) {
    test::TestDataHome home;
    ServerOptions options;
    options.tip_height = 15999;
    options.filler_every = 1000;
    LightServer server(options);
    auto client = test::restore(test::connect(server), 15000);
    ASSERT_TRUE(client);
    ASSERT_EQ(client->last_scanned_height(), 15000) << "seeded from the server's tree state";

    server.queue_sapling_payment(test::first_zaddr(*client), 300000);
    ASSERT_EQ(server.mine_block(), 16000u);
    server.set_tip_height(20000);
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    {
        auto wallet = client->wallet().read();
        ASSERT_EQ(wallet->spendable_zbalance(), 300000u);
    }

    // The witness grew from the server's tree: its anchor is a root the simulator's chain has had.
    const auto sent = pay_the_simulator(*client, server, 100000);
    ASSERT_EQ(sent.status, SendStatus::Sent) << sent.error;
    EXPECT_EQ(received_by_the_simulator(server), 100000u);
}

// A wallet on a chain of the default length with 200000 mottis to spend.
std::shared_ptr<LightClient> funded_client(LightServer& server) {
    auto client = test::restore(test::connect(server), 0);
    if (!client) return nullptr;
    server.queue_sapling_payment(test::first_zaddr(*client), 200000);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 5);
    if (!std::holds_alternative<Json>(client->sync(false))) return nullptr;
    return client;
}

fs::path params_folder() { return params::publishedFolders().front(); }

TEST(LightClientSendProofs, ThePublishedPairProvesWhenAFolderHoldsIt) {
    const auto& pair = lightwallet::test::published_pair();
    test::TestDataHome home;
    lightwallet::test::write_published_pair(params_folder());
    params::ScopedPublishedSet pinned(pair.set);
    // The simulator verifies with the pair's keys: output proofs from the carried file fail there.
    ServerOptions options;
    options.params_dir = params_folder().string();
    LightServer server(options);
    grpcconnector::test::LogCapture log;
    auto client = funded_client(server);
    ASSERT_TRUE(client);
    EXPECT_EQ(log.count("Sapling parameters: the published Sapling parameters in " + params_folder().string()), 1u);

    const auto sent = pay_the_simulator(*client, server, 50000);
    ASSERT_EQ(sent.status, SendStatus::Sent) << sent.error;
    EXPECT_EQ(received_by_the_simulator(server), 50000u);
    EXPECT_EQ(log.count("Proving with the published Sapling parameters in " + params_folder().string()), 1u);
}

TEST(LightClientSendProofs, WithoutTheWholePairTheCarriedSetProves) {
    const auto& pair = lightwallet::test::published_pair();
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
    };
    const Case cases[] = {
        {"output file missing", [](const fs::path& f) { fs::remove(f / "sapling-output.params"); }},
        {"output digest wrong",
         [](const fs::path& f) {
             std::string bytes = zentara::test::readFile(f / "sapling-output.params");
             bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x40);
             zentara::test::writeFile(f / "sapling-output.params", bytes);
         }},
    };
    for (const auto& c : cases) {
        test::TestDataHome home;
        lightwallet::test::write_published_pair(params_folder());
        c.change(params_folder());
        params::ScopedPublishedSet pinned(pair.set);
        LightServer server;  // the carried keys
        grpcconnector::test::LogCapture log;
        auto client = funded_client(server);
        ASSERT_TRUE(client) << c.name;
        EXPECT_EQ(log.count("Sapling parameters: this build's own Sapling parameters"), 1u) << c.name;

        const auto sent = pay_the_simulator(*client, server, 50000);
        ASSERT_EQ(sent.status, SendStatus::Sent) << c.name << ": " << sent.error;
        EXPECT_EQ(received_by_the_simulator(server), 50000u) << c.name;
    }
}

}  // namespace
}  // namespace lightclient
