#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "daemon/embedded_daemon.h"
#include "util/async_task_manager.h"

namespace zentara {
class Settings;
}

namespace zentara::daemon {

// The application's handle on its own node process: start with the user's node settings, stop,
// what the node reported, and whether leaving the wallet stops the node.
class DaemonController {
public:
    struct StopPlan {
        int32_t stopDaemon = 0;  // 1: send the node its stop command and wait for it
        const char* reason = "";
        const char* message = "";
    };

    struct StartOptions {
        bool resetCrashCount = false;
        bool rescan = false;
        bool zapWalletTxes = false;
    };

    // Work of the node's lifecycle that may be cancelled and waits between its steps.
    class LifecycleTaskContext {
    public:
        virtual ~LifecycleTaskContext() = default;
        virtual bool isCancelled() const = 0;
        virtual bool isFlagSet() const = 0;
        virtual void sleepFor(int32_t ms) = 0;
    };

    DaemonController();
    ~DaemonController();
    DaemonController(const DaemonController&) = delete;
    DaemonController& operator=(const DaemonController&) = delete;

    bool start(const Settings* settings);
    void applySettings(const Settings* settings);
    void applyStartOptions(const StartOptions& options, const Settings* settings);
    void setStateListener(EmbeddedDaemon::StateListener listener);
    void stop(int32_t timeoutMs);
    bool isRunning() const;
    bool isExternal() const;
    bool takeExternalFlag();
    EmbeddedDaemon::State state() const;
    std::string lastError() const;
    int32_t crashCount() const;
    int32_t takeCrashCount();
    // The block height last reported in the node's output; -1 when none, 0 without a node object.
    int32_t lastReportedHeight() const;
    double memoryUsageMB() const;
    std::vector<std::string> recentOutputLines(int32_t count) const;
    // The captured output after `offset`; `offset` becomes the output's length.
    std::string readNewOutput(uint64_t& offset) const;
    void setRescanOnNextStart(bool value);
    void setZapWalletTxesOnNextStart(bool value);
    void setSalvageWalletOnNextStart(bool value);
    void setReindexOnNextStart(bool value);
    bool rescanOnNextStart() const;
    bool zapWalletTxesOnNextStart() const;
    StopPlan planStop(bool keepDaemonRunning, bool stopExternalDaemon) const;
    // Removes blocks, chainstate, database, notarizations and the node's small state files;
    // wallets and the configuration stay. The number of entries removed.
    static int32_t removeChainData(const std::filesystem::path& dataDir);

    EmbeddedDaemon* daemon() { return daemon_.get(); }

private:
    std::unique_ptr<EmbeddedDaemon> daemon_;
};

// The last "height=<digits>" of a node's output: -1 when there is none or it is 0.
int32_t lastHeightIn(const std::string& output);

// Lifecycle work inside a background task: the task's cancel token and a flag of its creator.
class AsyncLifecycleTaskContext : public DaemonController::LifecycleTaskContext {
public:
    AsyncLifecycleTaskContext(const util::AsyncTaskManager::Token* token, const bool* flag)
        : token_(token), flag_(flag) {}
    bool isCancelled() const override;
    bool isFlagSet() const override { return flag_ && *flag_; }
    void sleepFor(int32_t ms) override;

private:
    const util::AsyncTaskManager::Token* token_;
    const bool* flag_;
};

// Lifecycle work run at once on the caller's thread.
class ImmediateLifecycleTaskContext : public DaemonController::LifecycleTaskContext {
public:
    bool isCancelled() const override { return false; }
    bool isFlagSet() const override { return false; }
    void sleepFor(int32_t) override {}
};

}  // namespace zentara::daemon
