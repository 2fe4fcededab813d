/*
 * Runs the block and transaction fetches against an in-process LightServer and checks the request
 * bytes, the order of delivery, the returned errors and the log lines. Block tests hand
 * get_block_range a handler from collect_into, which files each block in a Collected that the test
 * then inspects. Failure tests first script the server with an error, a stall or raw replies. Call
 * limits persist between calls, so tests that change them have to put the defaults back. Some
 * tests also decode the results with the Sapling code to show that a wallet can use them.
 */
#include "lightlib/grpcconnector/fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "lightlib/grpcconnector/connection.h"
#include "sapling/keys/zip32.h"
#include "sapling/note/note_encryption.h"
#include "sapling/transaction/transaction.h"
#include "sapling/tree/commitment_tree.h"
#include "service.pb.h"
#include "sim_requests.h"
#include "sim_support.h"
#include "tools/sim/lightd/sapling_output.h"
#include "tools/sim/lightd/server.h"

namespace grpcconnector {
namespace {

using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::ServerOptions;
using namespace std::chrono_literals;
namespace rpc = ::cash::z::wallet::sdk::rpc;

// The idle limits the tests set: a busy machine under a sanitizer keeps a stream quiet for a
// good part of a second now and then, never for seconds. A stall outlasts every test that
// meets one; it ends with the call.
constexpr auto kIdleLimit = 5s;
constexpr auto kStall = 10min;

// heights[i] and blocks[i] belong to the same block, because the handler appends to both under one
// lock.
struct Collected {
    std::mutex mutex;
    std::vector<std::uint64_t> heights;
    std::vector<Bytes> blocks;
};

// The handler keeps a reference, so the Collected must outlive its last call. The optional delay
// imitates slow scanning and comes before the lock, so a sleeping handler doesn't keep a reader
// out.
BlockHandler collect_into(Collected& collected, std::chrono::milliseconds per_block = 0ms) {
    return [&collected, per_block](Bytes bytes, std::uint64_t height) {
        if (per_block.count()) std::this_thread::sleep_for(per_block);
        std::lock_guard lock(collected.mutex);
        collected.heights.push_back(height);
        collected.blocks.push_back(std::move(bytes));
    };
}

class GrpcBlockFetch : public ::testing::Test {
protected:
    // Runs even when a fatal assertion leaves the test early, so shortened limits can't leak into
    // the next test.
    void TearDown() override { set_call_limits(CallLimits{}); }
    LightServer server{ServerOptions{}};
};

TEST_F(GrpcBlockFetch, RangeRequestsOnTheWire) {
    struct Case {
        std::uint64_t start;
        std::uint64_t end;
        Bytes wire;
    };
    // The first row reads as field 1, two bytes long, holding height 5, then field 2, two bytes
    // long, holding height 10. A zero height is left out of its message, as proto3 omits default
    // values, but the empty message itself is still sent as 0A 00.
    const Case cases[] = {
        {5, 10, {0x0A, 0x02, 0x08, 0x05, 0x12, 0x02, 0x08, 0x0A}},
        {0, 10, {0x0A, 0x00, 0x12, 0x02, 0x08, 0x0A}},
    };
    for (const auto& c : cases) {
        Collected collected;
        auto result = get_block_range(server.uri(), c.start, c.end, false, collect_into(collected));
        ASSERT_FALSE(is_error(result)) << error_text(result);
        EXPECT_TRUE(collected.heights.empty()) << "the chain starts at 100: nothing streamed, handler never called";
        const auto requests = server.requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().method, "GetBlockRange");
        EXPECT_EQ(requests.back().request, c.wire);
    }
}

TEST_F(GrpcBlockFetch, BlocksReachTheHandlerInOrderBeforeTheCallReturns) {
    server.set_tip_height(140);
    server.set_unknown_fields(true);
    Collected collected;
    // The 2 ms spent on each block keeps the handler behind the download, so a call that returned
    // before the queue was drained would show fewer than 31 heights.
    auto result = get_block_range(server.uri(), 110, 140, false, collect_into(collected, 2ms));
    ASSERT_FALSE(is_error(result)) << error_text(result);
    ASSERT_EQ(collected.heights.size(), 31u);
    for (std::size_t i = 0; i < collected.heights.size(); ++i) EXPECT_EQ(collected.heights[i], 110 + i);

    // The handler gets the block encoded again, unknown fields gone.
    rpc::CompactBlock block;
    ASSERT_TRUE(block.ParseFromArray(collected.blocks[0].data(), static_cast<int>(collected.blocks[0].size())));
    EXPECT_EQ(block.height(), 110u);
    const auto hash = server.block_hash(110);
    EXPECT_EQ(block.hash(), std::string(hash.begin(), hash.end()));
    EXPECT_EQ(block.vtx_size(), 1);
    // 52 bytes is the compact form of a Sapling ciphertext: enough to recover the note, without
    // its memo.
    EXPECT_EQ(block.vtx(0).outputs(0).ciphertext().size(), 52u);
    EXPECT_EQ(block.SerializeAsString(), std::string(collected.blocks[0].begin(), collected.blocks[0].end()));
}

TEST_F(GrpcBlockFetch, ReorgedBlocksComeWithNewHashes) {
    Collected before;
    ASSERT_FALSE(is_error(get_block_range(server.uri(), 115, 120, false, collect_into(before))));
    server.reorg_from(118);
    Collected after;
    ASSERT_FALSE(is_error(get_block_range(server.uri(), 115, 120, false, collect_into(after))));
    ASSERT_EQ(after.blocks.size(), 6u);
    // Indices 0 to 2 are heights 115 to 117, below the reorganisation, and must match byte for
    // byte. Indices 3 to 5 are 118 to 120 and must differ.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(before.blocks[i] == after.blocks[i], i < 3) << i;
}

TEST_F(GrpcBlockFetch, MidStreamErrorEndsTheFetchAndQueuedBlocksAreStillHandled) {
    test::LogCapture log;
    // The stream breaks after three blocks with status 13, which is Internal. At 20 ms a block,
    // the handler can still have blocks queued when the error arrives.
    server.set_stream_error("GetBlockRange", 3, 13, "boom");
    Collected collected;
    auto result = get_block_range(server.uri(), 101, 110, false, collect_into(collected, 20ms));
    ASSERT_TRUE(is_error(result));
    EXPECT_EQ(error_text(result), "Error fetching blocks Status { code: Internal, message: \"boom\" }");
    EXPECT_EQ(log.count(error_text(result)), 1u);
    // Waiting for this line comes before reading the heights, since the call may return its error
    // while queued blocks are still being handled.
    ASSERT_TRUE(log.wait_for("Error sending completion signal: SendError { .. }"));
    std::lock_guard lock(collected.mutex);
    EXPECT_EQ(collected.heights, (std::vector<std::uint64_t>{101, 102, 103}));
}

TEST_F(GrpcBlockFetch, RefusedCallLogsTheLostCompletion) {
    test::LogCapture log;
    server.set_unimplemented("GetBlockRange");
    Collected collected;
    auto result = get_block_range(server.uri(), 101, 110, false, collect_into(collected));
    ASSERT_TRUE(is_error(result));
    EXPECT_EQ(error_text(result).rfind("Error fetching blocks Status { code: Unimplemented", 0), 0u)
        << error_text(result);
    EXPECT_TRUE(log.wait_for("Error sending completion signal: SendError { .. }"));
}

TEST_F(GrpcBlockFetch, UndecodableBlockEndsTheStream) {
    test::LogCapture log;
    // a transaction whose fields overrun its declared length
    server.set_raw_replies("GetBlockRange", {{0x10, 0x65}, {0x10, 0x66, 0x3A, 0x02, 0x12, 0x02, 0x00, 0x00}});
    Collected collected;
    auto result = get_block_range(server.uri(), 101, 102, false, collect_into(collected));
    ASSERT_TRUE(is_error(result));
    EXPECT_EQ(error_text(result),
              "Error fetching blocks Status { code: Internal, message: \"failed to decode Protobuf message: "
              "CompactBlock.vtx: delimited length exceeded\" }");
    EXPECT_TRUE(log.wait_for("Error sending completion signal")) << "the consumer has let go of the handler";
}

TEST_F(GrpcBlockFetch, UnreachableServer) {
    const test::ClosedPort closed;
    Collected collected;
    auto result = get_block_range(closed.uri(), 1, 2, false,
                                  collect_into(collected));
    ASSERT_TRUE(is_error(result));
    // With no connection there is no gRPC status to report, so the message carries a
    // TransportError in place of a Status.
    EXPECT_EQ(error_text(result).rfind("Error fetching blocks TransportError", 0), 0u) << error_text(result);
}

TEST_F(GrpcBlockFetch, DownloadWaitsForTheScanWithoutTimingOut) {
    CallLimits limits;
    // With room for a single block, the download soon has to wait for the handler, which is the
    // situation under test.
    limits.block_queue_capacity = 1;
    limits.stream_idle_timeout = kIdleLimit;
    set_call_limits(limits);
    Collected collected;
    // Scanning (8 x 1 s) takes longer than the idle limit: waiting for room is not idleness.
    auto result = get_block_range(server.uri(), 101, 108, false, collect_into(collected, 1s));
    ASSERT_FALSE(is_error(result)) << error_text(result);
    EXPECT_EQ(collected.heights.size(), 8u);
}

TEST_F(GrpcBlockFetch, StalledStreamMeetsTheIdleTimeout) {
    CallLimits limits;
    limits.stream_idle_timeout = kIdleLimit;
    set_call_limits(limits);
    // The server sends two blocks and then goes quiet for ten minutes, so only 101 and 102 can
    // arrive.
    server.set_stall("GetBlockRange", 2, kStall);
    test::LogCapture log;
    Collected collected;
    const auto started = std::chrono::steady_clock::now();
    auto result = get_block_range(server.uri(), 101, 110, false, collect_into(collected));
    const auto took = std::chrono::steady_clock::now() - started;
    // The lower bound leaves one second of slack: with a 5 s limit, an end after 4 s or more
    // passes.
    EXPECT_GE(took, kIdleLimit - 1s) << "ended by the idle limit, not before it";
    // Long before the stall would have ended on its own, however loaded the machine.
    EXPECT_LT(took, 1min);
    ASSERT_TRUE(is_error(result));
    EXPECT_EQ(error_text(result).rfind("Error fetching blocks Status { code: DeadlineExceeded", 0), 0u)
        << error_text(result);
    // The number in this text comes from kIdleLimit; changing that constant means changing the
    // expected words too.
    EXPECT_NE(error_text(result).find("the light server sent nothing for 5 s"), std::string::npos) << error_text(result);
    EXPECT_EQ(collected.heights, (std::vector<std::uint64_t>{101, 102})) << "the blocks before the stall";
    EXPECT_TRUE(log.wait_for("Error sending completion signal"));
}

// A long range comes over several streams side by side, yet every block reaches the handler
// once, in chain order, each following the one before.
TEST(GrpcLongBlockFetch, ComesSideBySideAndReachesTheHandlerInChainOrder) {
    ServerOptions options;
    // Heights 100 to 10099 inclusive make the 10000 blocks counted below.
    options.tip_height = 100 + 9999;
    options.bench = zentara::sim::lightd::BenchChain{};
    LightServer server(options);
    Collected collected;
    ASSERT_FALSE(is_error(get_block_range(server.uri(), 100, 10099, false, collect_into(collected))));
    ASSERT_EQ(collected.heights.size(), 10000u);
    for (std::size_t i = 0; i < collected.heights.size(); ++i) {
        ASSERT_EQ(collected.heights[i], 100 + i);
        if (i == 0) continue;
        const auto block = std::get<CompactBlock>(decode<CompactBlock>(collected.blocks[i]));
        const auto before = std::get<CompactBlock>(decode<CompactBlock>(collected.blocks[i - 1]));
        // Each block must name the hash of the block delivered before it, so a wrong join between
        // two streams shows up even where the heights look right.
        ASSERT_EQ(block.prev_hash, before.hash) << "block " << collected.heights[i];
    }
    const auto ranges = test::block_ranges(server);
    ASSERT_GT(ranges.size(), 1u) << "over more than one stream";
    EXPECT_EQ(ranges.front().first, 100u);
    EXPECT_EQ(ranges.back().second, 10099u);
    // Each range must begin one past the end of the one before it, which rules out both gaps and
    // overlaps between the streams.
    for (std::size_t i = 1; i < ranges.size(); ++i) EXPECT_EQ(ranges[i].first, ranges[i - 1].second + 1);
}

// A stream that fails hands over every block before the failure, in order, and the fetch fails
// with its status; a stalled stream meets the idle timeout, and the streams beside it end with
// it instead of waiting out their own stalls.
TEST(GrpcLongBlockFetch, AFailureEndsTheFetchAfterTheBlocksBeforeIt) {
    ServerOptions options;
    options.tip_height = 100 + 4999;
    options.filler_every = 1000;
    {
        LightServer server(options);
        // Code 14 is Unavailable. The first stream delivers heights 100 to 799 before failing;
        // blocks fetched by streams further up the chain must be withheld, as they would reach the
        // handler after a gap.
        server.set_stream_error("GetBlockRange", 700, 14, "gone away");
        Collected collected;
        const auto result = get_block_range(server.uri(), 100, 5099, false, collect_into(collected));
        ASSERT_TRUE(is_error(result));
        EXPECT_EQ(error_text(result).rfind("Error fetching blocks Status { code: Unavailable", 0), 0u) << error_text(result);
        ASSERT_EQ(collected.heights.size(), 700u) << "the first stream's blocks before its failure";
        for (std::size_t i = 0; i < collected.heights.size(); ++i) EXPECT_EQ(collected.heights[i], 100 + i);
    }
    {
        // A fresh server is used, so the error scripted above doesn't carry over into the stall
        // case.
        LightServer server(options);
        CallLimits limits;
        limits.stream_idle_timeout = kIdleLimit;
        set_call_limits(limits);
        server.set_stall("GetBlockRange", 50, kStall);
        Collected collected;
        const auto started = std::chrono::steady_clock::now();
        const auto result = get_block_range(server.uri(), 100, 5099, false, collect_into(collected));
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_GE(took, kIdleLimit - 1s) << "ended by the idle limit, not before it";
        EXPECT_LT(took, 1min);
        // There is no fixture to restore the limits here, so it happens before the first fatal
        // assertion, which could otherwise return with the short limit still set.
        set_call_limits(CallLimits{});
        ASSERT_TRUE(is_error(result));
        EXPECT_EQ(error_text(result).rfind("Error fetching blocks Status { code: DeadlineExceeded", 0), 0u)
            << error_text(result);
        EXPECT_EQ(collected.heights.size(), 50u);
    }
}

// The outputs the server streams are real Sapling outputs: the test key finds its own
// payment in the compact block and reads the memo from the full transaction.
TEST_F(GrpcBlockFetch, CompactOutputsDecryptForTheirRecipientOnly) {
    const std::string seed = "grpcconnector test wallet seed, thirty-two bytes or more";
    const auto key = sapling::ExtendedSpendingKey::master(
        std::span(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()));
    ASSERT_TRUE(key.has_value());
    const auto fvk = key->toExtendedFullViewingKey();
    // The address paid below and this viewing key come from the same spending key, which is what
    // lets the trial decryption recognise the payment.
    const auto ivk = fvk.fullViewingKey().ivk();
    const auto address = key->defaultAddress().second;
    const auto txid = server.queue_sapling_payment(address, 123456789, *sapling::Memo::fromText("thanks"));
    // The payment is only queued until a block is mined; the returned height is then the one block
    // to fetch.
    const std::uint64_t height = server.mine_block();

    Collected collected;
    ASSERT_FALSE(is_error(get_block_range(server.uri(), height, height, false, collect_into(collected))));
    ASSERT_EQ(collected.blocks.size(), 1u);
    auto decoded = decode<CompactBlock>(collected.blocks[0]);
    ASSERT_TRUE(std::holds_alternative<CompactBlock>(decoded));
    const auto& block = std::get<CompactBlock>(decoded);
    int mine = 0;
    int others = 0;
    for (const auto& tx : block.vtx) {
        for (const auto& output : tx.outputs) {
            sapling::Hash256 epk{};
            sapling::Hash256 cmu{};
            std::array<std::uint8_t, 52> ciphertext{};
            // The size is checked before the copy because the target array holds exactly 52 bytes
            // and a longer ciphertext would write past it.
            ASSERT_EQ(output.ciphertext.size(), 52u);
            std::copy(output.epk.begin(), output.epk.end(), epk.begin());
            std::copy(output.cmu.begin(), output.cmu.end(), cmu.begin());
            std::copy(output.ciphertext.begin(), output.ciphertext.end(), ciphertext.begin());
            // Every output is tried with the same key. An empty result means the output isn't for
            // this wallet, which is the normal outcome for the filler outputs.
            const auto note = sapling::tryCompactNoteDecryption(ivk, epk, cmu, ciphertext);
            if (note) {
                ++mine;
                EXPECT_EQ(note->note.value, 123456789u);
                EXPECT_EQ(Bytes(tx.hash.begin(), tx.hash.end()), Bytes(txid.begin(), txid.end()));
            } else {
                ++others;
            }
        }
    }
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(others, 2) << "the filler outputs belong to the server's own key";
    zentara::sim::lightd::Hash32 filler_id{};
    std::copy(block.vtx[0].hash.begin(), block.vtx[0].hash.end(), filler_id.begin());
    // The block's first transaction is taken as the filler, and its full bytes must parse as a
    // real transaction too.
    const auto filler = server.find_transaction(filler_id);
    ASSERT_TRUE(filler.has_value());
    EXPECT_TRUE(sapling::Transaction::fromBytes(filler->data).ok());

    auto full = get_transaction(server.uri(), std::span<const std::uint8_t, 32>(txid), false);
    ASSERT_FALSE(is_error(full)) << error_text(full);
    // The wallet's own transaction reader takes the server's bytes and finds the same id.
    const auto parsed = sapling::Transaction::fromBytes(std::get<Bytes>(full));
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(parsed->txid(), txid);
    ASSERT_EQ(parsed->shieldedOutputs.size(), 1u);
    const auto& output = parsed->shieldedOutputs[0];
    // The memo is absent from the compact output, so it takes the full ciphertext from the
    // complete transaction to read it back.
    const auto note = sapling::tryNoteDecryption(ivk, output.ephemeralKey, output.cmu, output.encCiphertext);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->memo.text(), "thanks");
}

// A wallet that appends every compact output's commitment in stream order has the server's
// note commitment tree after each block, before and after a reorganisation: the roots it
// anchors its spends at are the ones the server takes.
TEST_F(GrpcBlockFetch, CommitmentsInStreamOrderGiveTheServersTreeRoots) {
    server.queue_sapling_payment(zentara::sim::lightd::filler_address(), 5000);
    server.mine_block();
    // The first round checks the chain as mined, then the reorganisation at 110 replaces its upper
    // part. The second round fetches everything again and rebuilds the tree from empty.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as mined" : "after a reorganisation");
        Collected collected;
        ASSERT_FALSE(is_error(get_block_range(server.uri(), 100, server.tip_height(), false,
                                              collect_into(collected))));
        // The range includes both ends, so from 100 to the tip there are tip - 100 + 1 blocks,
        // that is tip - 99.
        ASSERT_EQ(collected.blocks.size(), server.tip_height() - 99);
        sapling::CommitmentTree tree;
        for (std::size_t i = 0; i < collected.blocks.size(); ++i) {
            const auto block = std::get<CompactBlock>(decode<CompactBlock>(collected.blocks[i]));
            for (const auto& tx : block.vtx) {
                for (const auto& output : tx.outputs) {
                    sapling::SaplingNode node;
                    std::copy(output.cmu.begin(), output.cmu.end(), node.bytes.begin());
                    // A leaf's position affects the root, so commitments must be appended in
                    // block, transaction and output order; sorting or skipping any would change
                    // the result.
                    tree.append(node);
                }
            }
            // Comparing after each block, not just at the tip, makes the first failing height
            // point at the block where the trees part.
            EXPECT_EQ(tree.root().bytes, server.tree_root(block.height)) << "at height " << block.height;
        }
        server.reorg_from(110);
    }
}

class GrpcTransactionFetch : public ::testing::Test {
protected:
    // Each test gets its own server, so mined payments and recorded requests start afresh.
    LightServer server{ServerOptions{}};
};

TEST_F(GrpcTransactionFetch, IdGoesOutUnchangedAndTheDataComesBack) {
    const std::string address = test::main_taddr(0x42);
    const auto txid = server.queue_transparent_payment(address, 150000);
    server.mine_block();
    auto result = get_transaction(server.uri(), std::span<const std::uint8_t, 32>(txid), false);
    ASSERT_FALSE(is_error(result)) << error_text(result);
    EXPECT_EQ(std::get<Bytes>(result), server.find_transaction(txid)->data);
    // 1A marks field 3 as a byte string and 20 is its length, 32 in decimal. The id follows in the
    // order the server returned it, so a client that reversed the bytes would fail.
    Bytes wire = {0x1A, 0x20};
    wire.insert(wire.end(), txid.begin(), txid.end());
    EXPECT_EQ(server.requests().back().request, wire);
}

TEST_F(GrpcTransactionFetch, UnknownIdIsAnError) {
    test::LogCapture log;
    const std::array<std::uint8_t, 32> id{};
    auto result = get_transaction(server.uri(), id, false);
    ASSERT_TRUE(is_error(result));
    // This error embeds the display form of the status, with grpc-status and grpc-message, whereas
    // the block fetch embeds the debug form.
    EXPECT_EQ(error_text(result),
              "Error in get_transaction runtime grpc-status: NotFound, grpc-message: \"transaction not found\"");
    EXPECT_EQ(log.count(error_text(result)), 1u);
}

TEST_F(GrpcTransactionFetch, AddressHistoryInStreamOrder) {
    const std::string address = test::main_taddr(0x07);
    const auto first = server.queue_transparent_payment(address, 1000);
    // A payment to a different address goes into the same block; it must not appear in the
    // history, which is why two entries are expected and not three.
    server.queue_transparent_payment(test::main_taddr(0x08), 1000);
    const std::uint64_t h1 = server.mine_block();
    const auto second = server.queue_transparent_payment(address, 2000);
    const std::uint64_t h2 = server.mine_block();

    std::vector<std::pair<Bytes, std::uint64_t>> seen;
    auto result = get_address_txids(server.uri(), address, 100, h2, false,
                                    [&](Bytes data, std::uint64_t height) { seen.emplace_back(std::move(data), height); });
    ASSERT_FALSE(is_error(result)) << error_text(result);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, server.find_transaction(first)->data);
    EXPECT_EQ(seen[0].second, h1);
    EXPECT_EQ(seen[1].first, server.find_transaction(second)->data);
    EXPECT_EQ(seen[1].second, h2);
    const auto parsed = sapling::Transaction::fromBytes(seen[1].first);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    // The streamed bytes must parse back to the id that was given when the payment was queued.
    EXPECT_EQ(parsed->txid(), second);
    EXPECT_EQ(parsed->vout.size(), 1u);
}

TEST_F(GrpcTransactionFetch, RefusedAddressHistory) {
    test::LogCapture log;
    server.set_unimplemented("GetAddressTxids");
    auto result = get_address_txids(server.uri(), test::main_taddr(1), 100, 120, false, [](Bytes, std::uint64_t) {});
    ASSERT_TRUE(is_error(result));
    EXPECT_EQ(error_text(result).rfind("Error with get_address_txids runtime Status { code: Unimplemented", 0), 0u)
        << error_text(result);
    // The logged wording differs from the returned error, so it is matched separately, and it must
    // appear exactly once.
    EXPECT_EQ(log.count("Error getting address txids: Status { code: Unimplemented"), 1u);
}

}  // namespace
}  // namespace grpcconnector
