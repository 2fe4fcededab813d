#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/node_requests.h"
#include "ui/pages/console_executor.h"

namespace zentara::ui {

struct PendingConsoleResult {
    std::string text;
    bool isError = false;
};

// What the node back end reads of the application each frame. An empty function stands for
// an absent object (no node process, no miner, no light-wallet log), whose steps are skipped.
struct FullNodeConsoleSources {
    // The console's node: its client and worker, either of which may be absent.
    std::function<services::NodeRequests()> node;
    std::function<bool()> walletConnected;
    // Node process: state (0 stopped, 1 starting, 2 running, 3 stopping, 4 error), last error.
    std::function<std::int32_t()> daemonState;
    std::function<std::string()> daemonLastError;
    // Captured output past `position` (under the owner's mutex); `position` becomes its length.
    std::function<std::string(std::uint64_t& position)> daemonOutput;
    std::function<bool()> minerRunning;
    std::function<std::string(std::uint64_t& position)> minerOutput;
    // The light-wallet log: (running total, lines held), read in one critical section.
    std::function<std::pair<std::int64_t, std::vector<std::string>>(std::int64_t lastCount)> logLines;
};

// The console back end of a full node: lines go to the node as raw JSON-RPC calls through the
// node service on the console RPC worker; node, miner and connection events become console lines.
class FullNodeConsoleExecutor : public ConsoleCommandExecutor {
public:
    explicit FullNodeConsoleExecutor(FullNodeConsoleSources sources);
    ~FullNodeConsoleExecutor() override;

    bool isReady() override;
    bool isBusy() const override;
    void submit(const std::string& line) override;
    bool pollOutput(std::string& text, bool& isError) override;
    void update(const ConsoleSink& sink) override;
    bool isFullNode() const override { return true; }
    const std::vector<ConsoleCommandCategory>* commandReference() override;
    ConsoleChannelCaps channelCapabilities() const override { return {true, true, true, true}; }
    void printHelp(const ConsoleSink& sink) override;
    std::vector<ConsoleStatusLine> statusLines() const override { return {}; }
    ConsoleStatusLabel statusLabel() override;

private:
    services::NodeRequests node() const;
    void queueResult(std::string text, bool isError);

    FullNodeConsoleSources sources_;
    // Shared with the worker's completion callbacks, which may outlive a frame.
    struct Shared {
        std::atomic<std::int32_t> pendingCount{0};
        std::deque<PendingConsoleResult> pendingResults;  // guarded by resultsMutex
        std::mutex resultsMutex;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::uint64_t daemonOutputPos_ = 0;
    std::uint64_t minerOutputPos_ = 0;
    std::int32_t lastDaemonState_ = 0;
    bool lastConnected_ = false;
    std::int64_t lastLogCount_ = -1;
};

}  // namespace zentara::ui
