#pragma once

// The mempool monitor: one subscription to the server's stream of unconfirmed
// transactions at a time, forwarded to the client's transaction channel, re-subscribing
// after a pause until the client shuts down or the server turns out not to offer it.

#include <atomic>
#include <chrono>
#include <string>

#include "lightlib/grpcconnector/channel.h"
#include "lightlib/grpcconnector/messages.h"
#include "lightlib/grpcconnector/result.h"

namespace grpcconnector {

// One subscription: success when the stream ended (or broke off after it began).
Result<Done> monitor_mempool(const std::string& uri, Sender<RawTransaction> sender);

}  // namespace grpcconnector

namespace lightclient {

// The pause between subscriptions: `steps` sleeps of `step`, the shutdown flag looked at
// before each.
struct MonitorPause {
    int steps = 10;
    std::chrono::milliseconds step{1000};
};

// Runs until the shutdown flag is seen or the server does not implement the stream.
void mempool_monitor_loop(const std::string& uri, const std::atomic<bool>& shutdown,
                          grpcconnector::Sender<grpcconnector::RawTransaction> sender, MonitorPause pause = {});

}  // namespace lightclient
