#include <gtest/gtest.h>

#include <stdexcept>

#include "rpc/rpc_worker.h"
#include "services/network_refresh_service.h"

namespace zentara::services {
namespace {

using Service = NetworkRefreshService;

TEST(RefreshSlots, GenerationsInFlightRefusalsAndInvalidation) {
    Service service;
    const auto first = service.beginJob(Service::Transactions, 0, 3);
    EXPECT_TRUE(first.accepted);
    EXPECT_EQ(first.generation, 1u);
    EXPECT_TRUE(service.isInFlight(Service::Transactions));

    const auto second = service.beginJob(Service::Transactions, 0, 3);
    EXPECT_FALSE(second.accepted);
    EXPECT_EQ(second.generation, 1u);
    EXPECT_EQ(service.jobStats(Service::Transactions).skippedInFlight, 1u);
    EXPECT_FALSE(service.completeJob(second));  // a refused ticket counts nothing

    service.invalidateAll();
    EXPECT_FALSE(service.isInFlight(Service::Transactions));
    EXPECT_FALSE(service.completeJob(first));
    EXPECT_EQ(service.jobStats(Service::Transactions).staleDropped, 1u);

    const auto third = service.beginJob(Service::Transactions, 0, 3);
    EXPECT_TRUE(third.accepted);
    EXPECT_EQ(third.generation, 3u);
    EXPECT_TRUE(service.completeJob(third));
    const auto stats = service.jobStats(Service::Transactions);
    EXPECT_EQ(stats.submitted, 2u);
    EXPECT_EQ(stats.completed, 1u);
    EXPECT_EQ(stats.staleDropped, 1u);
}

TEST(RefreshSlots, BackPressureComesBeforeTheInFlightTest) {
    Service service;
    ASSERT_TRUE(service.beginJob(Service::CoreData, 0, 3).accepted);
    const auto refused = service.beginJob(Service::CoreData, 3, 3);  // depth equal to the maximum
    EXPECT_FALSE(refused.accepted);
    const auto stats = service.jobStats(Service::CoreData);
    EXPECT_EQ(stats.skippedBackpressure, 1u);
    EXPECT_EQ(stats.skippedInFlight, 0u);
    EXPECT_EQ(stats.lastQueueDepth, 3u);
    EXPECT_TRUE(service.isInFlight(Service::CoreData));

    // A maximum of 0 never refuses for depth (the price job).
    EXPECT_TRUE(service.beginJob(Service::Price, 1000, 0).accepted);
}

TEST(RefreshSlots, ValuesOutsideTheTableUseSlotZeroAndKeepTheirValue) {
    Service service;
    const auto ticket = service.beginJob(static_cast<Service::Job>(8), 0, 0);
    EXPECT_TRUE(ticket.accepted);
    EXPECT_EQ(static_cast<int>(ticket.job), 8);
    EXPECT_TRUE(service.isInFlight(Service::CoreData));
    EXPECT_FALSE(service.beginJob(static_cast<Service::Job>(-1), 0, 0).accepted);
    EXPECT_EQ(service.jobStats(Service::CoreData).skippedInFlight, 1u);
    EXPECT_EQ(Service::jobIndex(static_cast<Service::Job>(-1)), 0);
    EXPECT_TRUE(service.completeJob(ticket));
    EXPECT_FALSE(service.isInFlight(Service::CoreData));
}

TEST(RefreshSlots, EnqueueRunsTheCallbackOnlyWhenCurrentAndAThrowingJobFreesItsSlot) {
    Service service;
    rpc::RPCWorker worker;
    worker.start();

    int applied = 0;
    service.enqueue(Service::Mining, worker, [&]() -> std::function<void()> { return [&] { ++applied; }; }, 2);
    service.enqueue(Service::Peers, worker, []() -> std::function<void()> { throw std::runtime_error("node gone"); }, 2);
    worker.stop();
    worker.drainMainThreadCallbacks();
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(service.isInFlight(Service::Mining));
    EXPECT_FALSE(service.isInFlight(Service::Peers));
    EXPECT_EQ(service.jobStats(Service::Peers).completed, 1u);

    // A result that comes back after a reconnect is dropped.
    rpc::RPCWorker second;
    second.start();
    service.enqueue(Service::Mining, second, [&]() -> std::function<void()> { return [&] { ++applied; }; }, 2);
    second.stop();
    service.invalidateAll();
    second.drainMainThreadCallbacks();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(service.jobStats(Service::Mining).staleDropped, 1u);
}

}  // namespace
}  // namespace zentara::services
