// The bench chain: its blocks as they have always come for a seed.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "lightlib/grpcconnector/call.h"
#include "lightlib/grpcconnector/fetch.h"
#include "lightlib/grpcconnector/worker_pool.h"
#include "sapling/note/note_encryption.h"
#include "sapling/transparent/encoding.h"
#include "service.pb.h"
#include "tools/sim/lightd/sapling_output.h"
#include "tools/sim/lightd/server.h"

namespace zentara::sim::lightd {
namespace {

namespace rpc = ::cash::z::wallet::sdk::rpc;

// The bench pool's note values: 10000 + its place in the pool.
constexpr std::uint64_t kPoolValue = 10000;
constexpr std::uint64_t kPoolSize = 1024;

std::map<std::uint64_t, Bytes> stream(const LightServer& server, std::uint64_t from, std::uint64_t to) {
    grpcconnector::WorkerPool pool(2);
    std::mutex mutex;
    std::map<std::uint64_t, Bytes> blocks;
    const auto done = grpcconnector::get_block_range(server.uri(), from, to, false, pool.submitter(),
                                                     [&](Bytes bytes, std::uint64_t height) {
                                                         std::lock_guard lock(mutex);
                                                         blocks[height] = std::move(bytes);
                                                     });
    EXPECT_FALSE(grpcconnector::is_error(done)) << grpcconnector::error_text(done);
    return blocks;
}

const sapling::IncomingViewingKey& own_ivk() {
    static const auto ivk = own_key().expandedSpendingKey().fullViewingKey().ivk();
    return ivk;
}

Hash32 hash_of(const std::string& bytes) {
    Hash32 hash{};
    if (bytes.size() == hash.size()) std::copy(bytes.begin(), bytes.end(), hash.begin());
    return hash;
}

std::optional<sapling::CompactDecryptedNote> open_compact(const sapling::IncomingViewingKey& ivk,
                                                          const rpc::CompactSaplingOutput& output) {
    sapling::CompactCiphertext ciphertext{};
    if (output.ciphertext().size() != ciphertext.size()) return std::nullopt;
    std::copy(output.ciphertext().begin(), output.ciphertext().end(), ciphertext.begin());
    return sapling::tryCompactNoteDecryption(ivk, hash_of(output.epk()), hash_of(output.cmu()), ciphertext);
}

// The pool's outputs are made afresh, with fresh randomness, by every server; where they go is
// what a seed fixes. A pooled output is known by its place in the pool, which its note's value
// tells; nothing for an output that is no pooled note to the simulator's own address.
std::optional<std::uint64_t> pool_place(const rpc::CompactSaplingOutput& output) {
    const auto note = open_compact(own_ivk(), output);
    if (!note || !(note->address == filler_address()) || note->note.value < kPoolValue) return std::nullopt;
    const std::uint64_t place = note->note.value - kPoolValue;
    if (place >= kPoolSize) return std::nullopt;
    return place;
}

// The block with each pooled output replaced by its place in the pool; nothing for an output
// that is not pooled or for bytes the message does not account for.
std::optional<std::string> canonical(const Bytes& raw) {
    rpc::CompactBlock block;
    if (!block.ParseFromArray(raw.data(), static_cast<int>(raw.size()))) return std::nullopt;
    if (block.SerializeAsString() != std::string(raw.begin(), raw.end())) return std::nullopt;
    for (auto& tx : *block.mutable_vtx()) {
        for (auto& output : *tx.mutable_outputs()) {
            const auto place = pool_place(output);
            if (!place) return std::nullopt;
            output.set_cmu("pool " + std::to_string(*place));
            output.clear_epk();
            output.clear_ciphertext();
        }
    }
    return block.SerializeAsString();
}

// A digest of the blocks' canonical forms, in height order.
std::string digest(const std::map<std::uint64_t, Bytes>& blocks) {
    Bytes all;
    for (const auto& [height, raw] : blocks) {
        const auto form = canonical(raw);
        if (!form) return "block " + std::to_string(height) + " is no block of pooled outputs";
        const std::string framed = std::to_string(form->size()) + ":" + *form;
        all.insert(all.end(), framed.begin(), framed.end());
    }
    return sapling::txidToText(sapling::transparent::doubleSha256(all));
}

LightServer bench_server(std::uint64_t seed, std::uint64_t tip, bool empty_blocks = false) {
    ServerOptions options;
    options.tip_height = tip;
    options.bench = BenchChain{};
    options.bench->seed = seed;
    options.bench->empty_blocks = empty_blocks;
    return LightServer(options);
}

// Benchmark figures are compared across versions on the same chain: for a seed, every header,
// transaction id, output count and pick from the pool stays what it was.
TEST(SimBenchChain, BlocksComeAsTheyAlwaysHaveForTheSeed) {
    struct Case {
        std::uint64_t seed;
        bool empty_blocks;
        std::uint64_t tip;
        std::uint64_t from;
        std::uint64_t to;
        std::size_t outputs;
        std::string digest;
    };
    const Case cases[] = {
        {1, false, 100000, 100, 139, 378, "8f7ed6e8c1c24cfb7e8e1a7633b1a8fef939a6f082b5305cb65fbc68133d37ca"},
        {42, false, 100000, 99980, 100000, 203, "e7b29d9837ee7494ea7884e00c7b9b5629c567f358c73769781ec6a569c75ee0"},
        {5, true, 3000, 100, 119, 0, "e3bf421f2a20217591c491e8fa57c082a1c4499aefb17a705d1a0ffddb304e86"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        auto server = bench_server(c.seed, c.tip, c.empty_blocks);
        const auto blocks = stream(server, c.from, c.to);
        ASSERT_EQ(blocks.size(), c.to - c.from + 1);
        std::size_t outputs = 0;
        for (const auto& [height, raw] : blocks) {
            rpc::CompactBlock block;
            ASSERT_TRUE(block.ParseFromArray(raw.data(), static_cast<int>(raw.size())));
            for (const auto& tx : block.vtx()) outputs += static_cast<std::size_t>(tx.outputs_size());
        }
        EXPECT_EQ(outputs, c.outputs);
        EXPECT_EQ(digest(blocks), c.digest);
    }
}

}  // namespace
}  // namespace zentara::sim::lightd
