// The simulator's kept chain: the file format, a chain that survives a restart, and damaged
// or unreadable files that are kept, never overwritten.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "support/test_env.h"
#include "tools/sim/lightd/sapling_output.h"
#include "tools/sim/lightd/server.h"
#include "tools/sim/lightd/state_file.h"

namespace zentara::sim::lightd {
namespace {

namespace fs = std::filesystem;

// Builds the chain that both the format test and the damage test use: two linked blocks, the
// second naming the first's hash as its parent, and one waiting transaction. The transaction bytes
// are arbitrary, so the file format can carry them but no transaction parser can read them. The
// damaged-file test depends on that, so don't replace them with real transactions.
ChainState small_state() {
    ChainState state;
    state.activation_height = 100;
    state.consensus_branch_id = "76b809bb";
    state.next_generation = 3;
    state.next_payment = 7;
    state.blocks.push_back(StoredBlock{100, Hash32{1}, Hash32{}, Hash32{2}, 1600007500, 0, {Bytes{1, 2, 3}}, {}});
    state.blocks.push_back(StoredBlock{101, Hash32{3}, Hash32{1}, Hash32{4}, 1600007575, 2, {Bytes{4}}, {Bytes{5, 6}}});
    state.mempool.push_back(Bytes{7, 8, 9});
    return state;
}

TEST(SimStateFile, RoundTripsAndRefusesDamage) {
    const Bytes bytes = encode_chain_state(small_state());
    std::string why;
    const auto back = decode_chain_state(bytes, why);
    ASSERT_TRUE(back.has_value()) << why;
    // Encoding the decoded state again compares every field the format writes without needing an
    // equality operator on the state. It cannot notice a field the encoder leaves out, so a few
    // values are also checked one by one below.
    EXPECT_EQ(encode_chain_state(*back), bytes);
    EXPECT_EQ(back->blocks.at(1).user.at(0), (Bytes{5, 6}));
    EXPECT_EQ(back->mempool.at(0), (Bytes{7, 8, 9}));
    EXPECT_EQ(back->next_generation, 3u);

    // Each damage function takes its own copy of the encoded bytes, so one case cannot spoil the
    // next.
    struct Case {
        const char* what;
        std::function<Bytes(Bytes)> damage;
        const char* reason;
    };
    // The reasons show the order of the checks. Content that does not start as a state file is
    // refused as foreign, while a file with its start intact gets as far as the checksum. Byte 30
    // lies past that start, so flipping its lowest bit is a checksum failure and not a foreign
    // file.
    const Case cases[] = {
        {"empty", [](Bytes) { return Bytes{}; }, "no light-server simulator state file"},
        {"another file", [](Bytes b) { b[0] = '{'; return b; }, "no light-server simulator state file"},
        {"cut short", [](Bytes b) { b.resize(b.size() - 40); return b; }, "checksum does not match"},
        {"one byte altered", [](Bytes b) { b[30] ^= 1; return b; }, "checksum does not match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        EXPECT_FALSE(decode_chain_state(c.damage(bytes), reason).has_value());
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

// Sets the state file and leaves the other options at their defaults, which give a new chain a tip
// of 120.
ServerOptions kept(const fs::path& file) {
    ServerOptions options;
    options.state_file = file.string();
    return options;
}

// Runs three servers on one file. The first lives in its own scope, so it is gone before the
// second one opens the file.
TEST(SimStateFile, ChainSurvivesRestart) {
    const fs::path file = test::makeTempDir("state") / "chain.dat";
    const auto payee = own_key().defaultAddress().second;
    Hash32 paid{};
    Hash32 pending{};
    std::uint64_t tip = 0;
    Hash32 tip_hash{};
    Hash32 tip_root{};
    {
        LightServer server(kept(file));
        EXPECT_TRUE(server.state_notice().empty());
        // Queued payments go into the next block. From the default tip of 120 this one is mined at
        // 121, and the second, later block moves the tip to 122, which is why it is looked for at
        // tip - 1 after the restart.
        paid = server.queue_sapling_payment(payee, 250000, *sapling::Memo::fromText("kept"));
        server.mine_block();
        server.mine_block();
        // Added after the last block, so it has to reach the next server through the saved mempool
        // and not through a block.
        pending = server.add_mempool_sapling_payment(payee, 1000);
        tip = server.tip_height();
        tip_hash = server.block_hash(tip);
        tip_root = server.tree_root(tip);
    }
    // The mask leaves the permission bits alone: the owner may read and write, everyone else
    // nothing.
    EXPECT_EQ(test::fileMode(file) & 0777, 0600u);

    ServerOptions again = kept(file);
    again.tip_height = 500;  // a kept chain wins over the options
    LightServer server(again);
    EXPECT_TRUE(server.state_notice().empty()) << server.state_notice();
    EXPECT_EQ(server.tip_height(), tip);
    EXPECT_EQ(server.block_hash(tip), tip_hash);
    EXPECT_EQ(server.tree_root(tip), tip_root);
    ASSERT_TRUE(server.find_transaction(paid).has_value());
    EXPECT_EQ(server.find_transaction(paid)->height, tip - 1);
    ASSERT_TRUE(server.find_transaction(pending).has_value());
    EXPECT_EQ(server.find_transaction(pending)->height, 0u) << "still in the mempool";
    // Two payments went to this payee, but the one still waiting in the mempool is not listed as
    // received.
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].memo, "kept");

    // The chain goes on from there, and a block made now is kept too.
    EXPECT_EQ(server.mine_block(), tip + 1);
    // The second server is still alive here, so the third can see block 123 only if mine_block
    // itself wrote the file. Saving in the destructor alone would fail this. The payment left
    // pending at 122 is in that block.
    LightServer third(kept(file));
    EXPECT_EQ(third.tip_height(), tip + 1);
    EXPECT_EQ(third.find_transaction(pending)->height, tip + 1);
}

TEST(SimStateFile, DamagedFileIsKeptAsideAndANewChainBegins) {
    const fs::path dir = test::makeTempDir("damaged");
    const fs::path file = dir / "chain.dat";
    // A whole file whose transaction does not read is as damaged as a torn one.
    ChainState unreadable = small_state();
    // The encoder gives this file a correct checksum, so it passes that check and is refused only
    // when the transactions of its blocks are parsed.
    const Bytes unreadable_bytes = encode_chain_state(unreadable);
    const std::string garbage = "ZLIGHTDSIM and then nothing that makes sense, long enough to carry a checksum";

    struct Case {
        const char* what;
        std::string content;
        const char* aside;
        const char* reason;
    };
    // The order matters. Both rounds use the same path, and the first leaves its bad file at
    // chain.dat.damaged, so the second must pick the next free name, chain.dat.damaged-2, instead
    // of replacing the earlier one.
    const Case cases[] = {
        {"torn", garbage, "chain.dat.damaged", "checksum does not match"},
        {"unreadable transaction", std::string(unreadable_bytes.begin(), unreadable_bytes.end()),
         "chain.dat.damaged-2", "a transaction of block 100 does not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(file, c.content);
        LightServer server(kept(file));
        const std::string notice = server.state_notice();
        EXPECT_NE(notice.find(c.reason), std::string::npos) << notice;
        EXPECT_NE(notice.find((dir / c.aside).string()), std::string::npos) << notice;
        EXPECT_EQ(test::readFile(dir / c.aside), c.content) << "kept as it was";
        EXPECT_EQ(server.tip_height(), 120u) << "a new chain";
        EXPECT_TRUE(load_chain_state(file.string()).state.has_value()) << "the new chain is kept in its place";
    }
}

// Unlike damaged content, a file that cannot be read at all is not moved aside and no new chain is
// begun: the constructor throws, and the path still holds what it held before.
TEST(SimStateFile, UnreadableFileStopsTheStartAndStaysAsItIs) {
    const fs::path dir = test::makeTempDir("unreadable");
    const fs::path file = dir / "chain.dat";
    fs::create_directory(file);  // a folder cannot be read as a file
    EXPECT_THROW(LightServer server(kept(file)), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(file));
}

// Whole seconds since the Unix epoch, cut down and not rounded up, so a value taken earlier is no
// greater than one taken later while the clock runs forward.
std::uint32_t unix_now() {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// Wallets date their history by the block times: a chain dated years back shows every
// payment as "2286 days ago".
TEST(SimStateFile, BlockTimesFollowTheClockAndNeverGoBack) {
    const fs::path file = test::makeTempDir("times") / "chain.dat";
    // Taken before the server is made, so that the tip's time can be held between this and a
    // second reading afterwards.
    const std::uint32_t start = unix_now();
    {
        LightServer server(kept(file));
        EXPECT_GE(server.block_time(120), start);
        EXPECT_LE(server.block_time(120), unix_now());
        EXPECT_EQ(server.block_time(100), server.block_time(120) - 20 * 75) << "a block every 75 seconds before";
        // A height above the tip has no block and answers 0 instead of failing.
        EXPECT_EQ(server.block_time(121), 0u);
    }

    // A chain kept by an older simulator, dated in 2020: it keeps its times and goes on from now.
    LoadedState loaded = load_chain_state(file.string());
    ASSERT_TRUE(loaded.state.has_value());
    // Puts height 120 at 1600000000 + 120 * 75 = 1600009000 and height 110 at 1600008250, the
    // values expected below. Saving through save_chain_state renews the checksum, so the server
    // takes the file without a notice.
    for (auto& block : loaded.state->blocks) block.time = 1600000000 + static_cast<std::uint32_t>(block.height) * 75;
    std::string error;
    ASSERT_TRUE(save_chain_state(file.string(), *loaded.state, error)) << error;
    LightServer server(kept(file));
    EXPECT_TRUE(server.state_notice().empty()) << server.state_notice();
    EXPECT_EQ(server.block_time(120), 1600009000u);
    // The new block is dated by the clock, not 75 seconds after its parent, which would still be
    // in 2020.
    EXPECT_GE(server.block_time(server.mine_block()), start);
    server.set_tip_height(125);
    // Crosses the jump from the old times to the new at 120 and 121. Equal times are allowed,
    // since several blocks can be made within one second.
    for (std::uint64_t h = 101; h <= 125; ++h) EXPECT_LE(server.block_time(h - 1), server.block_time(h)) << h;
    const std::uint32_t mined = server.block_time(123);
    // Remakes the blocks from 110 up. Heights on both sides of the jump are checked, one dated by
    // the old rule and one by the clock.
    server.reorg_from(110);
    EXPECT_EQ(server.block_time(123), mined) << "a reorg keeps the times";
    EXPECT_EQ(server.block_time(110), 1600008250u);
}

// No state file is set here, so this chain lives in memory only. Starting at 118 with a limit of
// 120, two blocks fill it. After that mine_block returns 120 again, a higher requested tip is held
// at 120, and a direct payment throws because no further block can carry it.
TEST(SimStateFile, ChainStopsAtItsLastHeight) {
    ServerOptions options;
    options.tip_height = 118;
    options.max_height = 120;
    LightServer server(options);
    server.mine_block();
    server.mine_block();
    EXPECT_EQ(server.mine_block(), 120u);
    server.set_tip_height(130);
    EXPECT_EQ(server.tip_height(), 120u);
    const Hash32 waiting = server.add_mempool_sapling_payment(own_key().defaultAddress().second, 5000);
    server.mine_block();
    EXPECT_EQ(server.find_transaction(waiting)->height, 0u) << "it waits in the mempool";
    EXPECT_THROW(server.pay(server.own_address(), 1000, ""), PayError);
}

}  // namespace
}  // namespace zentara::sim::lightd
