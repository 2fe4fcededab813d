#pragma once

namespace zentara::security {

// The pool miner as idle mining, the auto-lock and the lock screen see it: the App hands one
// over once a miner manager exists (the miner process manager implements it).
class PoolMiner {
public:
    virtual ~PoolMiner() = default;
    virtual bool isRunning() const = 0;
    // The thread count the running miner reports; 0 before its first report.
    virtual int reportedThreads() const = 0;
    virtual void start(int threads) = 0;
    virtual void stop() = 0;
};

}  // namespace zentara::security
