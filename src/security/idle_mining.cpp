/*
 * Decides from the user's idle time whether pool mining should start, stop or restart with another
 * thread count. It only returns the actions; the caller must carry them out, because the flags
 * kept between calls change as soon as an action is issued. Missing settings, a disabled mode and
 * a benchmark are dealt with first, then a running miner, then a stopped one.
 */
#include "security/idle_mining.h"

#include <algorithm>
#include <cstdio>

namespace zentara::security {

namespace {

std::string format(const char* pattern, int a, int b) {
    char line[128];
    std::snprintf(line, sizeof line, pattern, a, b);
    return line;
}

}  // namespace

IdleThreadCounts idleThreadCounts(unsigned hardwareThreads) {
    IdleThreadCounts counts;
    counts.maximum = hardwareThreads > 0 ? static_cast<int>(hardwareThreads) : 1;
    // Half the threads, rounded down: 9 gives 4. Unknown (0) and up to 3 threads give 1.
    counts.automatic = hardwareThreads <= 3 ? 1 : counts.maximum / 2;
    return counts;
}

IdleMiningActions IdleMining::stopOnReturn(const IdleMiningInput& input) {
    IdleMiningActions actions;
    if (!active_) return actions;
    active_ = false;
    // If the miner has already ended by itself, ownership is dropped without a stop request.
    actions.stopPool = input.minerRunning;
    actions.log = "[App] Idle mining stopped \xE2\x80\x94 user returned\n";
    return actions;
}

IdleMiningActions IdleMining::step(const IdleMiningInput& input) {
    IdleMiningActions actions;
    if (!input.hasSettings) {
        if (active_) {
            active_ = false;
            actions.stopSolo = input.soloMining;
        }
        threads_scaled_ = false;
        return actions;
    }
    if (!input.mineWhenIdle) {
        if (active_) {
            active_ = false;
            actions.stopPool = input.minerRunning;
        }
        threads_scaled_ = false;
        return actions;
    }
    // Both flags survive a benchmark, so the decisions afterwards continue from the state before
    // it.
    if (input.benchmarkRunning) return actions;

    const IdleThreadCounts counts = idleThreadCounts(input.hardwareThreads);
    // The utilization is asked for last, and only if it matters. An unmeasurable -1 passes as
    // quiet, as does 9; 10 does not.
    const bool gpuQuiet = !input.gpuAware || !input.gpuUtilization || input.gpuUtilization() <= 9;
    const bool idle = gpuQuiet && input.idleSeconds >= input.idleDelaySeconds;

    if (input.minerRunning) {
        if (!input.threadScaling) return idle ? actions : stopOnReturn(input);
        // The flag stays unchanged here, so a due switch is made by a later call.
        if (input.toggleInProgress) return actions;
        // Unset counts fall back and large ones are capped: with 8 hardware threads, 0 and 0 give
        // 4 active and 8 idle, and 16 becomes 8.
        const int activeCount = std::min(input.threadsActive > 0 ? input.threadsActive : counts.automatic, counts.maximum);
        const int idleCount = std::min(input.threadsIdle > 0 ? input.threadsIdle : counts.maximum, counts.maximum);
        if (idle && !threads_scaled_) {
            threads_scaled_ = true;
            actions.stopPool = true;
            actions.startThreads = idleCount;
            actions.log = format("[App] Idle thread scaling: %d -> %d threads (idle)\n", activeCount, idleCount);
        } else if (!idle && threads_scaled_) {
            threads_scaled_ = false;
            actions.stopPool = true;
            actions.startThreads = activeCount;
            actions.log = format("[App] Idle thread scaling: %d -> %d threads (active)\n", idleCount, activeCount);
        } else if (!idle && input.reportedThreads > 0 && input.reportedThreads != activeCount) {
            actions.stopPool = true;
            actions.startThreads = activeCount;
            actions.log =
                format("[App] Idle thread scaling: initial %d -> %d threads (active)\n", input.reportedThreads, activeCount);
        }
        return actions;
    }

    // Scaling mode adjusts a running miner but does not start a stopped one.
    if (input.threadScaling) return actions;
    if (!idle) return stopOnReturn(input);
    if (active_ || input.toggleInProgress) return actions;
    active_ = true;
    actions.startThreads = input.poolThreads > 0 ? input.poolThreads : counts.automatic;
    char line[128];
    std::snprintf(line, sizeof line, "[App] Idle mining started after %d seconds idle\n", input.idleSeconds);
    actions.log = line;
    return actions;
}

}  // namespace zentara::security
