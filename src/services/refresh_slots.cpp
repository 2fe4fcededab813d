// Job slots: at most one request of a kind in flight, back-pressure on the worker's queue, and
// generation tokens that drop results of requests made before a reconnect.
#include "services/network_refresh_service.h"

namespace zentara::services {

int NetworkRefreshService::jobIndex(Job job) {
    const int value = static_cast<int>(job);
    return value >= 0 && value < kJobCount ? value : 0;
}

NetworkRefreshService::EnqueueResult NetworkRefreshService::beginJob(Job job, uint64_t queueDepth,
                                                                     uint64_t maxQueueDepth) {
    const int slot = jobIndex(job);
    lastQueueDepth_[slot] = queueDepth;
    if (maxQueueDepth != 0 && queueDepth >= maxQueueDepth) {
        skippedBackpressure_[slot].fetch_add(1);
        return {job, generation_[slot].load(), false};
    }
    bool expected = false;
    if (inFlight_[slot].compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
        const uint64_t generation = generation_[slot].fetch_add(1) + 1;
        submitted_[slot].fetch_add(1);
        return {job, generation, true};
    }
    skippedInFlight_[slot].fetch_add(1);
    return {job, generation_[slot].load(), false};
}

bool NetworkRefreshService::tryBeginJob(Job job) {
    return beginJob(job, 0, 0).accepted;
}

bool NetworkRefreshService::beginJobFlag(Job job, uint64_t queueDepth, uint64_t maxQueueDepth) {
    return beginJob(job, queueDepth, maxQueueDepth).accepted;
}

bool NetworkRefreshService::completeJob(const EnqueueResult& ticket) {
    if (!ticket.accepted) return false;
    const int slot = jobIndex(ticket.job);
    // A reconnect moved the generation on: the result is stale, and the flag may already belong
    // to a newer request of the same kind, so it is left alone.
    if (generation_[slot].load() != ticket.generation) {
        staleDropped_[slot].fetch_add(1);
        return false;
    }
    inFlight_[slot].store(false, std::memory_order_release);
    completed_[slot].fetch_add(1);
    return true;
}

void NetworkRefreshService::completeJobNoResult(const EnqueueResult& ticket) {
    if (!ticket.accepted) return;
    const int slot = jobIndex(ticket.job);
    if (generation_[slot].load() != ticket.generation) {
        staleDropped_[slot].fetch_add(1);
        return;
    }
    inFlight_[slot].store(false, std::memory_order_release);
}

bool NetworkRefreshService::isInFlight(Job job) const {
    return inFlight_[jobIndex(job)].load(std::memory_order_acquire);
}

void NetworkRefreshService::clearInFlight(Job job) {
    inFlight_[jobIndex(job)].store(false, std::memory_order_release);
}

std::atomic<bool>& NetworkRefreshService::inFlightFlag(Job job) {
    return inFlight_[jobIndex(job)];
}

void NetworkRefreshService::invalidateAll() {
    for (auto& flag : inFlight_) flag.store(false, std::memory_order_release);
    for (auto& generation : generation_) generation.fetch_add(1);
}

NetworkRefreshService::JobStats NetworkRefreshService::jobStats(Job job) const {
    const int slot = jobIndex(job);
    return {submitted_[slot].load(),       completed_[slot].load(),    skippedInFlight_[slot].load(),
            skippedBackpressure_[slot].load(), staleDropped_[slot].load(), lastQueueDepth_[slot]};
}

}  // namespace zentara::services
