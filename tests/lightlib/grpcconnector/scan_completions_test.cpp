#include "lightlib/grpcconnector/scan_completions.h"

#include <gtest/gtest.h>

namespace lightclient {
namespace {

using grpcconnector::make_channel;

TEST(GrpcScanCompletions, FirstErrorEndsTheWaitAndLeavesTheRestUnread) {
    auto [sender, receiver] = make_channel<Completion>();
    sender.send(std::nullopt);
    sender.send(std::string("scan failed"));
    sender.send(std::nullopt);
    auto result = wait_for_scan_completions(receiver, 3);
    ASSERT_TRUE(grpcconnector::is_error(result));
    EXPECT_EQ(grpcconnector::error_text(result), "scan failed");
    auto rest = receiver.receive();
    ASSERT_TRUE(rest.has_value());
    EXPECT_FALSE(rest->has_value()) << "the third item is still there";
}

TEST(GrpcScanCompletions, CountsSuccessesUntilTheChannelCloses) {
    struct Case {
        int successes_sent;
        std::uint64_t wanted;
        std::uint64_t expected;
    };
    const Case cases[] = {{1, 3, 1}, {3, 3, 3}, {2, 0, 0}, {4, 2, 2}};
    for (const auto& c : cases) {
        auto [sender, receiver] = make_channel<Completion>();
        for (int i = 0; i < c.successes_sent; ++i) sender.send(std::nullopt);
        sender.reset();
        auto result = wait_for_scan_completions(receiver, c.wanted);
        ASSERT_FALSE(grpcconnector::is_error(result));
        EXPECT_EQ(std::get<std::uint64_t>(result), c.expected);
    }
}

}  // namespace
}  // namespace lightclient
