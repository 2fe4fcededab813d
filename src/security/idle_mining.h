#pragma once

#include <functional>
#include <string>

namespace zentara::security {

// What idle mining reads in one frame.
struct IdleMiningInput {
    bool hasSettings = false;
    bool mineWhenIdle = false;
    bool threadScaling = false;
    bool benchmarkRunning = false;
    bool soloMining = false;
    bool minerRunning = false;
    bool toggleInProgress = false;
    bool gpuAware = true;
    int idleSeconds = 0;
    int idleDelaySeconds = 120;
    int threadsActive = 0;
    int threadsIdle = 0;
    int poolThreads = 0;
    int reportedThreads = 0;       // what the running miner reports; 0 before its first report
    unsigned hardwareThreads = 0;  // 0 when the system does not say
    std::function<int()> gpuUtilization;  // 0-100, -1 when unmeasurable; asked only when needed
};

// What the App does after one step.
struct IdleMiningActions {
    bool stopSolo = false;
    bool stopPool = false;
    int startThreads = 0;  // above 0: start pool mining with that many threads
    std::string log;       // one log line, empty for none
};

struct IdleThreadCounts {
    int maximum = 1;
    int automatic = 1;
};
IdleThreadCounts idleThreadCounts(unsigned hardwareThreads);

// Start-and-stop mode starts the pool miner after the idle delay and stops only a miner it
// started itself; thread-scaling mode restarts a running miner with more threads while idle.
class IdleMining {
public:
    IdleMiningActions step(const IdleMiningInput& input);
    bool active() const { return active_; }
    bool threadsScaled() const { return threads_scaled_; }

private:
    IdleMiningActions stopOnReturn(const IdleMiningInput& input);

    bool active_ = false;          // start-and-stop mode started the miner and owns it
    bool threads_scaled_ = false;  // scaling mode switched the miner to the idle count
};

}  // namespace zentara::security
