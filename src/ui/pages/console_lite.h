#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/pages/console_executor.h"
#include "ui/pages/console_full_node.h"

namespace zentara::wallet {
class LiteWalletController;
}

namespace zentara::ui {

struct LiteSyncFigures {
    bool syncing = false;
    double progress = 0.0;
    std::int32_t blocks = 0;
    std::int32_t headers = 0;
};

// What the light back end reads of the application when asked.
struct LiteConsoleSources {
    std::function<wallet::LiteWalletController*()> controller;  // null: no back end
    std::function<std::string()> lastError;                     // the last light-wallet error
    std::function<LiteSyncFigures()> sync;
};

// "Syncing 42.5%  (block 1200 / 2000)" while syncing, else "Synced  (block N)".
std::string LiteSyncLine(const LiteSyncFigures& figures);

// The library takes a send's recipients as one JSON array; its help also documents
// `send <address> <amount in mottis> "memo"`. That form becomes the array here: `line` is the
// line to run, or `error` (translated) says why the form cannot be sent. Any other line comes
// back unchanged.
struct LiteConsoleLineRewrite {
    std::string line;
    std::string error;
};
LiteConsoleLineRewrite RewriteLiteConsoleLine(const std::string& line);

// The console back end of light mode: lines run as light-library commands on the controller's
// console thread; the light-wallet log is mirrored into the console.
class LiteConsoleExecutor : public ConsoleCommandExecutor {
public:
    explicit LiteConsoleExecutor(LiteConsoleSources sources);

    bool isReady() override;
    bool isBusy() const override;
    void submit(const std::string& line) override;
    bool pollOutput(std::string& text, bool& isError) override;
    void update(const ConsoleSink& sink) override;
    bool isFullNode() const override { return false; }
    const std::vector<ConsoleCommandCategory>* commandReference() override;
    ConsoleChannelCaps channelCapabilities() const override { return {false, true, false, true}; }
    void printHelp(const ConsoleSink& sink) override;
    std::vector<ConsoleStatusLine> statusLines() const override;
    ConsoleStatusLabel statusLabel() override;
    bool lastOutputSecret() const override { return last_output_secret_; }

private:
    wallet::LiteWalletController* controller() const;

    LiteConsoleSources sources_;
    std::int64_t lastLogCount_ = -1;
    // Refusals of the controller, handed out before its results.
    std::deque<PendingConsoleResult> refusals_;
    bool last_output_secret_ = false;
};

}  // namespace zentara::ui
