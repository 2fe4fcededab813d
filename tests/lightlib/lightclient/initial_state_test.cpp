// Where a new or restored wallet starts: the carried main-chain checkpoints hold no trees, so the
// light server's tree state at the birthday seeds the wallet once it has been checked, and a
// state that fails a check leaves the wallet to scan from the Sapling activation height. The
// simulator serves a chain of 20,000 blocks, empty but for a filler transaction every 1,000.
#include <gtest/gtest.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "../grpcconnector/sim_support.h"
#include "client_support.h"
#include "../grpcconnector/sim_requests.h"
#include "service.pb.h"
#include "tools/sim/lightd/control.h"

namespace lightclient {
namespace {

using grpcconnector::test::block_ranges;

using zentara::sim::lightd::ControlChannel;
using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::ServerOptions;
namespace rpc = ::cash::z::wallet::sdk::rpc;

ServerOptions long_chain(std::uint64_t tip = 20000) {
    ServerOptions options;
    options.tip_height = tip;
    options.filler_every = 1000;
    return options;
}

std::uint64_t blocks_asked(const LightServer& server) {
    std::uint64_t count = 0;
    for (const auto& [start, end] : block_ranges(server)) count += end - start + 1;
    return count;
}

std::vector<std::uint64_t> tree_state_heights(const LightServer& server) {
    std::vector<std::uint64_t> heights;
    for (const auto& record : server.requests()) {
        if (record.method != "GetTreeState") continue;
        rpc::BlockID id;
        id.ParseFromArray(record.request.data(), static_cast<int>(record.request.size()));
        heights.push_back(id.height());
    }
    return heights;
}

std::string seeded_tree(const LightClient& client) {
    auto wallet = client.wallet().read();
    const auto blocks = wallet->blocks().read();
    if (blocks->empty()) return "";
    return lightwallet::to_hex(blocks->front().tree.toBytes());
}

std::string hex_of(const std::vector<std::uint8_t>& bytes) { return lightwallet::to_hex(bytes); }

TEST(LightClientInitialState, ANewWalletScansOnlyTheBlocksAfterItsBirthday) {
    test::TestDataHome home;
    LightServer server(long_chain());
    const auto config = test::connect(server);
    auto created = LightClient::create_new(config, server.tip_height());
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(created)) << std::get<std::string>(created);
    auto client = std::get<std::shared_ptr<LightClient>>(created);

    // The tip less the anchor offset, seeded with the server's tree after that block.
    EXPECT_EQ(tree_state_heights(server), std::vector<std::uint64_t>{19996});
    EXPECT_EQ(client->last_scanned_height(), 19996);
    EXPECT_EQ(seeded_tree(*client), hex_of(server.tree_bytes(19996)));
    EXPECT_EQ(std::get<Json>(client->seed_json())["birthday"], 19996);

    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    EXPECT_EQ(block_ranges(server), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{19997, 20000}}));
    EXPECT_EQ(blocks_asked(server), 4u);
    EXPECT_EQ(client->last_scanned_height(), 20000);
}

TEST(LightClientInitialState, ARestoreStartsAtItsBirthdayAndAClearGoesBackThere) {
    test::TestDataHome home;
    LightServer server(long_chain());
    const auto config = test::connect(server);
    auto client = test::restore(config, 15000);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->last_scanned_height(), 15000);
    EXPECT_EQ(seeded_tree(*client), hex_of(server.tree_bytes(15000)));
    EXPECT_FALSE(server.tree_bytes(15000).empty());

    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    EXPECT_EQ(blocks_asked(server), 5000u);
    // A rescan asks the server again and starts from the same place.
    client->clear_state();
    EXPECT_EQ(tree_state_heights(server), (std::vector<std::uint64_t>{15000, 15000}));
    EXPECT_EQ(client->last_scanned_height(), 15000);
}

TEST(LightClientInitialState, BirthdaysAtOrBelowActivationAskNothing) {
    test::TestDataHome home;
    LightServer server;
    const auto config = test::connect(server);
    auto client = test::restore(config, 100);
    ASSERT_TRUE(client);
    EXPECT_TRUE(tree_state_heights(server).empty());
    EXPECT_EQ(client->last_scanned_height(), 99);
}

// Each failed check leaves the wallet without a starting block, so that it scans from the
// activation height, and says why in the log.
TEST(LightClientInitialState, ATreeStateThatFailsACheckFallsBackToActivation) {
    LightServer server(long_chain());
    ControlChannel control(server, 0);
    httplib::Client channel("127.0.0.1", control.port());
    auto script = [&](const char* answer) {
        const auto body = nlohmann::json{{"fault", "tree_state"}, {"answer", answer}}.dump();
        const auto reply = channel.Post("/control/fault", body, "application/json");
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << reply->body;
    };
    const std::string served_15000 = sapling::txidToText(server.block_hash(15000));
    struct Case {
        const char* fault;
        std::uint64_t birthday;
        std::string why;
    };
    const Case cases[] = {
        {"wrong-hash", 15000, " is not the hash of the block the server serves there, " + served_15000},
        {"unparsable-tree", 15000, "its tree does not read"},
        {"wrong-height", 15000, "the server answered for height 15001"},
        // The tree after 15000 (filler outputs) under the height and hash of 14999.
        {"next-tree", 14999,
         "its tree's root " + lightwallet::txid_text(server.tree_root(15000)) + " is not the final Sapling root " +
             lightwallet::txid_text(server.tree_root(14999)) + " of the block the server serves there"},
        // The simulator's chain is not the main chain the carried rows come from.
        {"none", 10000,
         "its block hash " + sapling::txidToText(server.block_hash(10000)) +
             " is not the carried checkpoint's 0000f32ac2bd4581ef4b651f72b27d92dfca04d4dc721c505214f113e209b10e"},
    };
    for (const auto& c : cases) {
        test::TestDataHome home;
        grpcconnector::test::LogCapture log;
        script(c.fault);
        auto client = test::restore(test::connect(server), c.birthday);
        ASSERT_TRUE(client) << c.fault;
        EXPECT_EQ(client->last_scanned_height(), 99) << c.fault;
        const auto line = "The light server's tree state at height " + std::to_string(c.birthday) + " is not used (";
        EXPECT_EQ(log.count(line), 1u) << c.fault;
        EXPECT_EQ(log.count(c.why), 1u) << c.fault;
        EXPECT_EQ(log.count("): the wallet scans from the Sapling activation height 100"), 1u) << c.fault;
    }

    // A server without the call is no different.
    script("none");
    server.set_unimplemented("GetTreeState");
    test::TestDataHome home;
    grpcconnector::test::LogCapture log;
    auto client = test::restore(test::connect(server), 15000);
    ASSERT_TRUE(client);
    EXPECT_EQ(log.count("(the server gave no tree state: grpc-status: Unimplemented"), 1u);
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    EXPECT_EQ(block_ranges(server).front().first, 100u);
    EXPECT_EQ(client->last_scanned_height(), 20000);
}

// A server that serves blocks without headers leaves nothing to check a tree state's root
// against: the tree is checked against the server's own tree state 100 blocks lower with the
// commitments of the blocks between. The tree after the block above, under the height and hash
// asked, cannot agree with both (here 14899's tree, with no commitment up to 14999, is not the
// tree after 15000 that comes for 14999); the wallet scans from the activation height and the
// user is told why, whether the range's blocks carry their headers or not.
TEST(LightClientInitialState, AHeaderlessTreeStateThatDisagreesWithTheBlocksBelowIsNotTaken) {
    for (const bool rangeHeaderless : {false, true}) {
        SCOPED_TRACE(rangeHeaderless ? "no headers at all" : "no header from GetBlock");
        LightServer server(long_chain());
        server.set_tree_state_fault(zentara::sim::lightd::TreeStateFault::NextBlocksTree);
        server.serve_without_headers("GetBlock");
        if (rangeHeaderless) server.serve_without_headers("GetBlockRange");
        test::TestDataHome home;
        grpcconnector::test::LogCapture log;
        auto client = test::restore(test::connect(server), 14999);
        ASSERT_TRUE(client);
        EXPECT_EQ(client->last_scanned_height(), 99) << "the tree state was believed";
        EXPECT_EQ(tree_state_heights(server), (std::vector<std::uint64_t>{14999, 14899}));
        EXPECT_EQ(block_ranges(server), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{14900, 14999}}));
        EXPECT_EQ(log.count("The light server's tree state at height 14999 is not used ("), 1u);
        EXPECT_EQ(log.count("): the wallet scans from the Sapling activation height 100"), 1u);
        const Json events = client->file_events_json();
        ASSERT_TRUE(events.contains("start_tree")) << events.dump();
        EXPECT_EQ(events["start_tree"]["height"], 14999);
        EXPECT_EQ(events["start_tree"]["scans_from"], 100);
        EXPECT_EQ(log.count(events["start_tree"]["why"].get<std::string>()), 1u) << "the log says the same";
        EXPECT_EQ(events.size(), 1u) << "nothing happened to the files";
    }
}

// Near the activation height the tree below is the empty one, which the wallet needs nobody's
// word for: the blocks from the activation height alone must lead to the tree answered.
TEST(LightClientInitialState, NearTheActivationHeightTheTreeIsCheckedAgainstTheBlocksFromThere) {
    LightServer server;
    server.set_tree_state_fault(zentara::sim::lightd::TreeStateFault::NextBlocksTree);
    server.serve_without_headers("GetBlock");
    server.serve_without_headers("GetBlockRange");
    {
        test::TestDataHome home;
        auto client = test::restore(test::connect(server), 115);
        ASSERT_TRUE(client);
        EXPECT_EQ(client->last_scanned_height(), 99);
        EXPECT_EQ(tree_state_heights(server), std::vector<std::uint64_t>{115}) << "no tree state below";
        EXPECT_EQ(block_ranges(server), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{100, 115}}));
        EXPECT_TRUE(client->file_events_json().contains("start_tree"));
    }
    server.set_tree_state_fault(zentara::sim::lightd::TreeStateFault::None);
    test::TestDataHome home;
    auto client = test::restore(test::connect(server), 115);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->last_scanned_height(), 115);
    EXPECT_EQ(seeded_tree(*client), hex_of(server.tree_bytes(115)));
    EXPECT_TRUE(client->file_events_json().is_null());
}

// A server that answers right but sends no headers (as many do) still starts the wallet at its
// birthday: the check costs one more tree state and the hundred blocks below, once.
TEST(LightClientInitialState, AHeaderlessServerThatAnswersRightStartsTheWalletAtItsBirthday) {
    LightServer server(long_chain());
    server.serve_without_headers("GetBlock");
    server.serve_without_headers("GetBlockRange");
    test::TestDataHome home;
    grpcconnector::test::LogCapture log;
    auto client = test::restore(test::connect(server), 15000);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->last_scanned_height(), 15000);
    EXPECT_EQ(seeded_tree(*client), hex_of(server.tree_bytes(15000)));
    EXPECT_EQ(tree_state_heights(server), (std::vector<std::uint64_t>{15000, 14900}));
    EXPECT_TRUE(client->file_events_json().is_null());
    EXPECT_EQ(log.count("Starting from the light server's tree state at height 15000"), 1u);

    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    const auto ranges = block_ranges(server);
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.front(), (std::pair<std::uint64_t, std::uint64_t>{14901, 15000})) << "the check's";
    EXPECT_EQ(ranges[1].first, 15001u) << "the scan from the birthday on";
    EXPECT_EQ(blocks_asked(server), 100u + 5000u);
    EXPECT_EQ(client->last_scanned_height(), 20000);
    auto wallet = client->wallet().read();
    EXPECT_EQ(wallet->blocks().read()->back().tree.root().bytes, server.tree_root(20000));
}

}  // namespace
}  // namespace lightclient
