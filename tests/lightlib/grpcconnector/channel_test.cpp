/*
 * Checks a channel between threads: values arrive in order, each side learns when the other is
 * gone, and a bounded channel makes its sender wait.
 */
#include "lightlib/grpcconnector/channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/test_env.h"

namespace grpcconnector {
namespace {

TEST(GrpcChannel, DeliversInOrderAndClosesWhenSendersAreGone) {
    auto [sender, receiver] = make_channel<int>();
    {
        // The channel closes only when this copy and the original are both gone, and values
        // already sent can still be received after that.
        Sender<int> second = sender;
        EXPECT_TRUE(sender.send(1));
        EXPECT_TRUE(second.send(2));
    }
    sender.reset();
    EXPECT_EQ(receiver.receive(), 1);
    EXPECT_EQ(receiver.receive(), 2);
    EXPECT_EQ(receiver.receive(), std::nullopt);
}

TEST(GrpcChannel, SendFailsOnceTheReceiverIsGone) {
    auto [sender, receiver] = make_channel<int>();
    receiver.reset();
    EXPECT_FALSE(sender.send(1));
}

TEST(GrpcChannel, BoundedSenderWaitsForRoom) {
    auto [sender, receiver] = make_channel<int>(2);
    std::atomic<int> sent{0};
    std::thread producer([&, s = sender] {
        for (int i = 0; i < 5; ++i) {
            s.send(i);
            ++sent;
        }
    });
    // Only the producer's copy is left, so the last receive can end with nullopt instead of
    // waiting for this one.
    sender.reset();
    EXPECT_TRUE(zentara::test::waitFor([&] { return sent.load() >= 2; }));
    // Gives a third send time to slip through if the limit of two did not hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sent.load(), 2) << "the third send waits for the receiver";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(receiver.receive(), i);
    producer.join();
    EXPECT_EQ(receiver.receive(), std::nullopt);
}

TEST(GrpcChannel, BoundedSenderIsReleasedWhenTheReceiverGoes) {
    auto [sender, receiver] = make_channel<int>(1);
    // Fills the only place, so the next send has to wait until the receiver is dropped.
    ASSERT_TRUE(sender.send(0));
    std::thread dropper([r = std::move(receiver)]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        r.reset();
    });
    EXPECT_FALSE(sender.send(1));
    dropper.join();
}

}  // namespace
}  // namespace grpcconnector
