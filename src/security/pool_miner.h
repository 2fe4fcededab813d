#pragma once

namespace zentara::security {

// The pool miner's state as idle mining sees it: the App hands one over once a miner manager
// exists (the miner process manager implements it). Starting and stopping go through the
// App's pool-mining operations.
class PoolMiner {
public:
    virtual ~PoolMiner() = default;
    virtual bool isRunning() const = 0;
    // The thread count the running miner reports; 0 before its first report.
    virtual int reportedThreads() const = 0;
};

}  // namespace zentara::security
