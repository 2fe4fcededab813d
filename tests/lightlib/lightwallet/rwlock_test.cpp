/*
 * Exercises the locking around the wallet's collections, first on a bare Guarded value and then
 * through a wallet. A write abandoned by an exception must make later plain access throw, a writer
 * must get its turn among overlapping readers, and parallel key additions must each take their own
 * number.
 */
#include "lightlib/lightwallet/rwlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "wallet_support.h"

namespace lightwallet {
namespace {

using namespace std::chrono_literals;

TEST(WalletLocks, AWriterThatThrowsLeavesTheCollectionDamaged) {
    Guarded<std::vector<int>> value;
    EXPECT_THROW(
        {
            auto w = value.write();
            w->push_back(1);
            throw std::runtime_error("failed half way");
        },
        std::runtime_error);
    EXPECT_TRUE(value.damaged());
    EXPECT_THROW((void)value.read(), Fault);
    EXPECT_THROW((void)value.write(), Fault);
    // The push_back made before the throw is not rolled back, so Proceed sees the half-finished
    // state: one element.
    EXPECT_EQ(value.read(IfDamaged::Proceed)->size(), 1u);

    auto wallet = test::restored(7);
    wallet->blocks_for_test().mark_damaged();
    EXPECT_THROW((void)wallet->last_block_height(), Fault);
    EXPECT_TRUE(wallet->set_initial_block(10, std::string(64, '0'), "000000")) << "the checkpoint proceeds";
    wallet->clear_blocks();
    EXPECT_TRUE(wallet->blocks().read(IfDamaged::Proceed)->empty());
}

// Readers that keep overlapping must not keep a writer out.
TEST(WalletLocks, WritersAreNotStarvedByReaders) {
    Guarded<int> value;
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                // The guard lives through the sleep, so the four readers' holds overlap.
                auto r = value.read();
                std::this_thread::sleep_for(2ms);
            }
        });
    }
    // Gives the readers time to start, so the write below has to contend with them.
    std::this_thread::sleep_for(20ms);
    const auto start = std::chrono::steady_clock::now();
    *value.write() = 1;
    const auto waited = std::chrono::steady_clock::now() - start;
    // Must precede the joins, since the readers loop until it is set.
    stop = true;
    for (auto& t : readers) t.join();
    // A starved writer waits for as long as readers keep coming; a busy machine delays one for
    // no more than a few of their turns.
    EXPECT_LT(waited, 30s);
}

TEST(WalletLocks, ParallelTopUpsNeverPickOneNumberTwice) {
    auto wallet = test::restored(7);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&] { wallet->add_zaddr(); });
    for (auto& t : threads) t.join();
    std::set<std::uint32_t> numbers;
    for (const auto& k : *wallet->zkeys().read()) numbers.insert(*k.hdkey_num);
    // One key from the restore plus four added; two threads picking the same number would leave
    // the set smaller.
    EXPECT_EQ(numbers.size(), 5u);
}

}  // namespace
}  // namespace lightwallet
