/*
 * Checks the RPC trace hook: while tracing is on, traceRpcCall hands the calling thread's label
 * and the method name to one process-wide observer. The fixture's observer stores each pair under
 * a mutex, and the tests read a copy back through reports(). The switch and the observer are
 * shared by all threads while the label belongs to one thread, so TearDown resets all three.
 */
#include "rpc/rpc_trace.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace zentara::rpc {
namespace {

class RpcTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setRpcTraceCallback([this](const std::string& source, const std::string& method) {
            std::lock_guard lock(mutex_);
            reports_.emplace_back(source, method);
        });
        setRpcTraceEnabled(true);
    }
    // The observer captures this fixture, so it must be gone before the fixture is destroyed. The
    // label is cleared because later tests on this thread would inherit it, and
    // SetReturnsThePreviousLabelAndScopesNest expects to start from an empty one.
    void TearDown() override {
        setRpcTraceEnabled(false);
        setRpcTraceCallback(nullptr);
        setThreadRpcSource("");
    }
    std::vector<std::pair<std::string, std::string>> reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }

    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> reports_;
};

TEST_F(RpcTraceTest, OffFlagNeverCallsTheObserver) {
    setRpcTraceEnabled(false);
    traceRpcCall("getinfo");
    EXPECT_TRUE(reports().empty());
    EXPECT_FALSE(isRpcTraceEnabled());
}

TEST_F(RpcTraceTest, OnWithoutObserverDoesNothing) {
    setRpcTraceCallback(nullptr);
    traceRpcCall("getinfo");
    EXPECT_TRUE(reports().empty());
}

TEST_F(RpcTraceTest, ThreadWithoutLabelReportsEmptyLabel) {
    std::thread([] { traceRpcCall("getblockcount"); }).join();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0], std::make_pair(std::string(), std::string("getblockcount")));
}

TEST_F(RpcTraceTest, LabelIsRestoredAfterAThrowingCall) {
    setThreadRpcSource("Core refresh");
    try {
        // Unwinding destroys the scope before the handler runs, so the later getinfo is reported
        // under "Core refresh" again.
        RpcSourceScope scope("Peers / Ban");
        traceRpcCall("setban");
        throw std::runtime_error("node failed");
    } catch (const std::runtime_error&) {
    }
    traceRpcCall("getinfo");
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[0].first, "Peers / Ban");
    EXPECT_EQ(reports()[1].first, "Core refresh");
}

TEST_F(RpcTraceTest, SetReturnsThePreviousLabelAndScopesNest) {
    EXPECT_EQ(setThreadRpcSource("Outer"), "");
    const std::string saved = setThreadRpcSource("Inner");
    EXPECT_EQ(saved, "Outer");
    EXPECT_EQ(currentThreadRpcSource(), "Inner");
    restoreThreadRpcSource(saved);
    EXPECT_EQ(currentThreadRpcSource(), "Outer");
}

TEST_F(RpcTraceTest, LabelsStayOnTheirThread) {
    setThreadRpcSource("Send tab / Submit transaction");
    std::thread([] { traceRpcCall("z_sendmany"); }).join();
    traceRpcCall("z_getoperationstatus");
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[0].first, "");
    EXPECT_EQ(reports()[1].first, "Send tab / Submit transaction");
}

TEST_F(RpcTraceTest, ReplacingTheObserverRedirectsReports) {
    int second = 0;
    // Setting an observer replaces the earlier one: one call raises second to 1 and adds nothing
    // to the fixture's list.
    setRpcTraceCallback([&second](const std::string&, const std::string&) { ++second; });
    traceRpcCall("getinfo");
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace zentara::rpc
