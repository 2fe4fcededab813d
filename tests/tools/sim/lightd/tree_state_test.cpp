// GetTreeState as the simulator serves it, the wrong answers a test scripts over the control
// channel, and a long chain of empty blocks.
#include "tools/sim/lightd/tree_state.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "lightlib/grpcconnector/unary.h"
#include "sapling/transaction/block_header.h"
#include "sapling/transaction/transaction.h"
#include "service.pb.h"
#include "tools/sim/lightd/control.h"
#include "tools/sim/lightd/sapling_output.h"
#include "util/hex.h"

namespace zentara::sim::lightd {
namespace {

namespace rpc = ::cash::z::wallet::sdk::rpc;

// Feeds one block through each fault and parses the reply as a client would. Each fault may change
// one field only, so the others are compared with their true values in every case.
TEST(SimTreeState, RepliesAndTheirScriptedFaults) {
    sapling::CommitmentTree tree;
    for (std::uint8_t i = 1; i <= 3; ++i) {
        sapling::SaplingNode leaf{};
        leaf.bytes[0] = i;
        tree.append(leaf);
    }
    sapling::CommitmentTree next = tree;
    // One leaf more than the block's own tree, so the two serialize differently and the next-tree
    // fault can be told from a right answer.
    next.append(sapling::SaplingNode{});
    Hash32 hash{};
    // Bytes 0 to 31 in order, so that a missing reversal in the text form shows at once.
    for (std::size_t i = 0; i < hash.size(); ++i) hash[i] = static_cast<std::uint8_t>(i);
    // Holds pointers to both trees, which must therefore outlive it.
    const TreeStateBlock block{5000, hash, 1650000000, &tree, &next};
    const std::string tree_hex = util::toHex(tree.toBytes());
    const std::string hash_hex = sapling::txidToText(hash);
    ASSERT_EQ(hash_hex.substr(0, 4), "1f1e") << "display order: the last byte first";

    struct Case {
        TreeStateFault fault;
        std::uint64_t height;
        std::string hash;
        std::string tree;
    };
    std::string wrong_hash = hash_hex;
    wrong_hash[1] = 'e';  // 0x1f ^ 0x01
    // The unparsable tree loses its last two hex digits, which is one whole byte: it is still
    // valid hex, but the tree inside ends too early. The wrong hash differs in a single digit, its
    // first byte going from 1f to 1e.
    const Case cases[] = {
        {TreeStateFault::None, 5000, hash_hex, tree_hex},
        {TreeStateFault::WrongHash, 5000, wrong_hash, tree_hex},
        {TreeStateFault::UnparsableTree, 5000, hash_hex, tree_hex.substr(0, tree_hex.size() - 2)},
        {TreeStateFault::WrongHeight, 5001, hash_hex, tree_hex},
        {TreeStateFault::NextBlocksTree, 5000, hash_hex, util::toHex(next.toBytes())},
    };
    for (const auto& c : cases) {
        rpc::TreeState state;
        ASSERT_TRUE(state.ParseFromString(tree_state_reply(block, c.fault)));
        const auto name = tree_state_fault_name(c.fault);
        EXPECT_EQ(state.network(), "main") << name;
        EXPECT_EQ(state.height(), c.height) << name;
        EXPECT_EQ(state.hash(), c.hash) << name;
        EXPECT_EQ(state.time(), 1650000000u) << name;
        EXPECT_EQ(state.saplingtree(), c.tree) << name;
        // The name must lead back to the same fault, since the control channel receives faults by
        // name.
        EXPECT_EQ(tree_state_fault_named(name), c.fault);
    }
    // Names are written with hyphens and matched exactly. An empty name is refused and does not
    // stand for none.
    EXPECT_FALSE(tree_state_fault_named("wrong_hash"));
    EXPECT_FALSE(tree_state_fault_named(""));
}

TEST(SimTreeState, TheControlChannelSetsAndRefusesTheFault) {
    LightServer server;
    // Port 0 lets the system choose a free port, which the client then reads from control.port(),
    // so tests running side by side do not collide.
    ControlChannel control(server, 0);
    httplib::Client client("127.0.0.1", control.port());
    // Returns the status and the parsed body. With no reply it records a failure and returns
    // status 0, which matches no expected status, instead of reading through an empty result.
    auto post = [&](const nlohmann::json& body) {
        auto reply = client.Post("/control/fault", body.dump(), "application/json");
        EXPECT_TRUE(reply);
        if (!reply) return std::make_pair(0, nlohmann::json());
        return std::make_pair(reply->status, nlohmann::json::parse(reply->body));
    };
    // Asks for height 110 over the real gRPC path and returns the height in the answer, or 0 on an
    // error. With the wrong-height fault set this is 111.
    auto asked = [&] {
        auto state = grpcconnector::get_tree_state(server.uri(), false, 110);
        return grpcconnector::is_error(state) ? 0 : std::get<grpcconnector::TreeState>(state).height;
    };
    EXPECT_EQ(post({{"fault", "tree_state"}, {"answer", "wrong-height"}}).first, 200);
    EXPECT_EQ(asked(), 111u);
    // An unknown name, an empty one and one in the wrong case. All come after a fault was set, so
    // the check below can show that a refusal neither clears nor replaces it.
    for (const char* answer : {"broken", "", "Wrong-Height"}) {
        const auto [status, reply] = post({{"fault", "tree_state"}, {"answer", answer}});
        EXPECT_EQ(status, 400) << answer;
        EXPECT_EQ(reply["error"], "\"answer\" must be wrong-hash, unparsable-tree, wrong-height, next-tree or none")
            << answer;
    }
    EXPECT_EQ(asked(), 111u) << "a refused request changes nothing";
    EXPECT_EQ(post({{"fault", "clear"}}).first, 200);
    EXPECT_EQ(asked(), 110u);
    // The fault is set again first, so that "none" has something to undo; "clear" already removed
    // the earlier one.
    EXPECT_EQ(post({{"fault", "tree_state"}, {"answer", "wrong-height"}}).first, 200);
    EXPECT_EQ(post({{"fault", "tree_state"}, {"answer", "none"}}).first, 200);
    EXPECT_EQ(asked(), 110u);
}

// Filler transactions every 1,000 blocks only: the tree grows there and nowhere else, and the
// roots between are those of the block below.
TEST(SimTreeState, ALongChainOfEmptyBlocks) {
    ServerOptions options;
    options.tip_height = 20000;
    options.filler_every = 1000;
    LightServer server(options);
    ASSERT_EQ(server.tip_height(), 20000u);
    // Counts the leaves by reading back the serialized tree, so the stored bytes are tested along
    // with the count.
    auto leaves = [&](std::uint64_t height) {
        const Bytes bytes = server.tree_bytes(height);
        sapling::SpanReader reader(bytes);
        return sapling::CommitmentTree::read(reader)->size();
    };
    // Each filler block adds two leaves. Below 1000 there are none, at 15999 fifteen filler blocks
    // have given 30, and at 20000 twenty have given 40, the block at the asked height included.
    EXPECT_EQ(leaves(999), 0u);
    EXPECT_EQ(leaves(1000), 2u);
    EXPECT_EQ(leaves(15999), 30u);
    EXPECT_EQ(leaves(20000), 40u);
    EXPECT_EQ(server.tree_root(15500), server.tree_root(15000));
    EXPECT_NE(server.tree_root(16000), server.tree_root(15999));
}

// Every block of the simulator's own chain comes with its header, as a node's blocks do: the
// block's hash is the header's, and its final Sapling root is the root of the tree after the
// block. A reorg changes both; a forged block comes without, so that its forged hashes stand.
TEST(SimTreeState, EveryBlockCarriesTheHeaderItsHashAndTreeRootComeFrom) {
    LightServer server;
    server.queue_sapling_payment(own_key().defaultAddress().second, 5000);
    server.mine_block();
    // Fetches the block over gRPC and parses its header. A failed call and an unreadable header
    // both give nullopt, which the caller's assertion then reports with the height.
    auto header_of = [&](std::uint64_t height) -> std::optional<sapling::BlockHeader> {
        auto block = grpcconnector::get_block(server.uri(), false, height);
        if (grpcconnector::is_error(block)) return std::nullopt;
        auto header = sapling::BlockHeader::fromBytes(std::get<grpcconnector::CompactBlock>(block).header);
        if (!header) return std::nullopt;
        return header.value();
    };
    // Compares each served header with what the server itself says of that height. A failed ASSERT
    // leaves only this lambda, so the test goes on to the steps after it.
    auto check_chain = [&](const char* when) {
        SCOPED_TRACE(when);
        for (std::uint64_t h = 100; h <= server.tip_height(); ++h) {
            const auto header = header_of(h);
            ASSERT_TRUE(header) << h;
            EXPECT_EQ(header->hash(), server.block_hash(h)) << h;
            EXPECT_EQ(header->finalSaplingRoot, server.tree_root(h)) << h;
            // The chain starts at 100, so that block has no parent here to compare with.
            if (h > 100) {
                EXPECT_EQ(header->prevHash, server.block_hash(h - 1)) << h;
            }
        }
    };
    check_chain("as made");
    const Hash32 before = server.block_hash(118);
    // Blocks 118 and up are remade. The second pass also checks the seam, where the new 118 must
    // still name the unchanged 117 as its parent.
    server.reorg_from(118);
    EXPECT_NE(server.block_hash(118), before);
    check_chain("after a reorg");

    // Must come after the last check_chain, which requires a header on every block and would fail
    // at 119.
    server.forge_block(119);
    auto forged = grpcconnector::get_block(server.uri(), false, 119);
    ASSERT_FALSE(grpcconnector::is_error(forged));
    EXPECT_TRUE(std::get<grpcconnector::CompactBlock>(forged).header.empty());
}

}  // namespace
}  // namespace zentara::sim::lightd
