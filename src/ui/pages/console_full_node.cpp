#include "ui/pages/console_full_node.h"

#include <memory>
#include <utility>

#include "i18n/i18n.h"
#include "ui/pages/console_log_mirror.h"
#include "ui/pages/console_parser.h"
#include "ui/pages/console_reference.h"
#include "ui/theme/color_palette.h"

namespace zentara::ui {

FullNodeConsoleExecutor::FullNodeConsoleExecutor(FullNodeConsoleSources sources) : sources_(std::move(sources)) {}

FullNodeConsoleExecutor::~FullNodeConsoleExecutor() = default;

services::NodeRequests FullNodeConsoleExecutor::node() const {
    return sources_.node ? sources_.node() : services::NodeRequests{};
}

bool FullNodeConsoleExecutor::isReady() { return node().connected(); }

bool FullNodeConsoleExecutor::isBusy() const { return shared_->pendingCount.load() > 0; }

void FullNodeConsoleExecutor::queueResult(std::string text, bool isError) {
    std::lock_guard lock(shared_->resultsMutex);
    shared_->pendingResults.push_back({std::move(text), isError});
}

void FullNodeConsoleExecutor::submit(const std::string& line) {
    const services::NodeRequests node = this->node();
    if (!node.connected()) {
        queueResult(tr("console_not_connected"), true);
        return;
    }
    ParsedConsoleCommand parsed = ParseConsoleCommand(line);
    if (!parsed.ok) {
        if (!parsed.error.empty()) queueResult(parsed.error, true);
        return;
    }
    if (!node.hasWorker()) {
        services::RawNodeReply reply = node.callRawNow(parsed.method, parsed.params);
        queueResult(std::move(reply.text), reply.isError);
        return;
    }
    shared_->pendingCount.fetch_add(1);
    node.callRaw(std::move(parsed.method), std::move(parsed.params),
                 [shared = shared_](const services::RawNodeReply& reply) {
                     shared->pendingCount.fetch_sub(1);
                     std::lock_guard lock(shared->resultsMutex);
                     shared->pendingResults.push_back({reply.text, reply.isError});
                 });
}

bool FullNodeConsoleExecutor::pollOutput(std::string& text, bool& isError) {
    std::lock_guard lock(shared_->resultsMutex);
    if (shared_->pendingResults.empty()) return false;
    text = std::move(shared_->pendingResults.front().text);
    isError = shared_->pendingResults.front().isError;
    shared_->pendingResults.pop_front();
    return true;
}

void FullNodeConsoleExecutor::update(const ConsoleSink& sink) {
    if (sources_.daemonState) {
        const std::int32_t state = sources_.daemonState();
        const std::int32_t last = lastDaemonState_;
        if (state == 1 && last == 0) {
            sink("", ConsoleChannel::Output);
            sink(tr("console_starting_node"), ConsoleChannel::Info);
            sink(tr("console_capturing_output"), ConsoleChannel::Info);
            sink("", ConsoleChannel::Output);
        } else if (state == 2 && last != 2) {
            sink(tr("console_daemon_started"), ConsoleChannel::Info);
        } else if (state == 0 && last == 2) {
            sink("", ConsoleChannel::Output);
            sink(tr("console_daemon_stopped"), ConsoleChannel::Info);
        } else if (state == 4 && last != 4) {
            const std::string error = sources_.daemonLastError ? sources_.daemonLastError() : std::string();
            sink(std::string(tr("console_daemon_error")) + error + " ===", ConsoleChannel::Error);
        }
        lastDaemonState_ = state;
    }
    if (const services::NodeRequests node = this->node(); node.hasClient()) {
        const bool connected = node.connected();
        if (connected && !lastConnected_) sink(tr("console_connected"), ConsoleChannel::Info);
        if (!connected && lastConnected_) sink(tr("console_disconnected"), ConsoleChannel::Error);
        lastConnected_ = connected;
    }
    if (sources_.daemonOutput) ForwardOutputLines(sources_.daemonOutput(daemonOutputPos_), ClassifyDaemonLine, sink);
    if (sources_.minerOutput && sources_.minerRunning && sources_.minerRunning())
        ForwardOutputLines(sources_.minerOutput(minerOutputPos_), ClassifyMinerLine, sink);
    else
        minerOutputPos_ = 0;
    if (sources_.logLines) {
        auto [total, held] = sources_.logLines(lastLogCount_);
        ForwardLogLines(total, held, lastLogCount_, sink);
    }
}

const std::vector<ConsoleCommandCategory>* FullNodeConsoleExecutor::commandReference() {
    return FullNodeConsoleReference();
}

void FullNodeConsoleExecutor::printHelp(const ConsoleSink& sink) {
    sink(tr("console_available_commands"), ConsoleChannel::Info);
    for (const char* key : {"console_help_clear", "console_help_help"}) sink(tr(key), ConsoleChannel::Output);
    sink("", ConsoleChannel::Output);
    sink(tr("console_common_rpc"), ConsoleChannel::Info);
    for (const char* key : {"console_help_getinfo", "console_help_getbalance", "console_help_gettotalbalance",
                            "console_help_getblockcount", "console_help_getpeerinfo", "console_help_setgenerate",
                            "console_help_getmininginfo", "console_help_stop"})
        sink(tr(key), ConsoleChannel::Output);
    sink("", ConsoleChannel::Output);
    sink(tr("console_click_commands"), ConsoleChannel::Info);
    sink(tr("console_tab_completion"), ConsoleChannel::Info);
}

ConsoleStatusLabel FullNodeConsoleExecutor::statusLabel() {
    ConsoleStatusLabel label{"", 0xffc8c8c8u, false};
    const ColorPalette& palette = GetColorPalette();
    if (!sources_.daemonState) {
        if (sources_.walletConnected && sources_.walletConnected())
            label = {tr("console_status_running"), palette.success, false};
        return label;
    }
    switch (sources_.daemonState()) {
    case 0: return {tr("console_status_stopped"), 0xff969696u, false};
    case 1: return {tr("console_status_starting"), palette.warning, true};
    case 2: return {tr("console_status_running"), palette.success, false};
    case 3: return {tr("console_status_stopping"), palette.warning, true};
    case 4: return {tr("console_status_error"), palette.error, false};
    default: return label;
    }
}

}  // namespace zentara::ui
