#include "daemon/xmrig_manager.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include "daemon/embedded_resources.h"
#include "platform/system_info.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::daemon {

using std::chrono::milliseconds;

namespace {

constexpr std::size_t kOutputCap = 1048576;
constexpr int kCycleMs = 100;
constexpr int kWarmupCycles = 30;
constexpr int kStatsEvery = 20;
constexpr int kPoolStatsEvery = 300;
constexpr auto kVersionProbeLimit = std::chrono::seconds(10);

}  // namespace

std::mutex XmrigManager::version_mutex_;
std::string XmrigManager::detected_version_text_;
std::atomic<bool> XmrigManager::version_detection_started_{false};

XmrigManager::XmrigManager() = default;

XmrigManager::~XmrigManager() {
    stop_requested_ = true;
    wake_.notify_all();
    if (isRunning()) stop(3000);
    if (monitor_thread_.joinable()) monitor_thread_.join();
}

std::string XmrigManager::getLastError() const {
    std::lock_guard lock(error_mutex_);
    return last_error_;
}

void XmrigManager::setLastError(const std::string& text) {
    std::lock_guard lock(error_mutex_);
    last_error_ = text;
}

XmrigManager::StartOutcome XmrigManager::lastStartOutcome() const {
    std::lock_guard lock(error_mutex_);
    return last_start_;
}

void XmrigManager::failStart(StartFailure failure, const std::string& text, int code, std::string folder) {
    std::lock_guard lock(error_mutex_);
    last_error_ = text;
    last_start_ = {failure, std::move(folder), code, text};
}

XmrigManager::PoolConfig XmrigManager::lastConfig() const {
    std::lock_guard lock(error_mutex_);
    return last_config_;
}

XmrigManager::Stats XmrigManager::getStats() const {
    std::lock_guard lock(stats_mutex_);
    return stats_;
}

std::string XmrigManager::poolHostOf(const std::string& url) {
    std::string host = url;
    if (const auto scheme = host.find("://"); scheme != std::string::npos) host = host.substr(scheme + 3);
    if (const auto colon = host.find(':'); colon != std::string::npos) host = host.substr(0, colon);
    return host;
}

bool XmrigManager::start(const PoolConfig& config) {
    const State current = static_cast<State>(state_.load());
    if (current == State::Starting || current == State::Running) {
        failStart(StartFailure::AlreadyRunning, "Already running");
        DEBUG_LOG("[WARN] XmrigManager: %s\n", "Already running");
        return false;
    }
    setState(State::Starting);
    stop_requested_ = false;
    {
        std::lock_guard lock(error_mutex_);
        last_error_.clear();
        last_start_ = {};
        last_config_ = config;
    }
    {
        std::lock_guard lock(output_mutex_);
        output_.clear();
    }
    {
        std::lock_guard lock(stats_mutex_);
        stats_ = Stats{};
    }
    pool_host_ = poolHostOf(config.url);

    const std::string executable = findXmrigBinary();
    if (executable.empty()) {
        failStart(StartFailure::NoBinary, "xmrig binary not found");
        setState(State::Error);
        DEBUG_LOG("[ERROR] XmrigManager: xmrig binary not found\n");
        return false;
    }
    DEBUG_LOG("[INFO] XmrigManager: found binary at %s\n", executable.c_str());

    const std::string path = configPath();
    if (!writeConfig(config, path)) {
        setState(State::Error);
        DEBUG_LOG("[ERROR] XmrigManager: failed to generate config\n");
        return false;
    }
    DEBUG_LOG("[INFO] XmrigManager: config written to %s (API port %d, threads %d)\n", path.c_str(), api_port_,
              threads_.load());

    if (!launchProcess(executable, path, threads_.load())) {
        setState(State::Error);
        return false;
    }
    if (monitor_thread_.joinable()) monitor_thread_.join();
    setState(State::Running);
    monitor_thread_ = std::thread(&XmrigManager::monitorLoop, this);
    DEBUG_LOG("[INFO] XmrigManager: started\n");
    return true;
}

std::string XmrigManager::findXmrigBinary() {
    const std::string carried = daemon::getXmrigPath();
    if (!carried.empty()) return carried;
    if (const auto onPath = platform::findExecutable(daemon::kMinerName)) return *onPath;
    return "";
}

bool XmrigManager::launchProcess(const std::string& executable, const std::string& configFile, int32_t threads) {
    platform::SpawnOptions options;
    options.argv = {executable, "--config=" + configFile, "--threads=" + std::to_string(threads)};
    options.stdoutMode = platform::ChildStream::Pipe;
    options.stderrMode = platform::ChildStream::ToStdout;
    options.newProcessGroup = true;
    const std::string line = "\"" + executable + "\" --config=\"" + configFile + "\" --threads=" + std::to_string(threads);
    std::error_code error;
    auto process = platform::Process::spawn(options, error);
    if (!process) {
        const std::string text =
            "CreateProcess failed for xmrig (error " + std::to_string(error.value()) + "): " + error.message();
        const bool refused = error.value() == EACCES || error.value() == EPERM;
        failStart(refused ? StartFailure::Refused : StartFailure::NotLaunched, text, error.value(),
                  refused ? std::filesystem::path(executable).parent_path().string() : std::string());
        DEBUG_LOG("[ERROR] XmrigManager: %s\nCommand: %s\n", text.c_str(), line.c_str());
        return false;
    }
    // Mining must never compete with the desktop: the lowest priority for the whole group.
    ::setpriority(PRIO_PGRP, process->pid(), 19);
    {
        std::lock_guard lock(output_mutex_);
        output_pipe_ = std::move(process->stdoutPipe());
    }
    std::lock_guard lock(process_mutex_);
    pid_ = process->pid();
    process_ = std::move(process);
    return true;
}

void XmrigManager::appendOutput(const std::string& chunk) {
    output_.append(chunk);
    if (output_.size() <= kOutputCap) return;
    const std::size_t excess = output_.size() - kOutputCap;
    const std::size_t newline = output_.find('\n', excess);
    output_.erase(0, newline == std::string::npos ? excess : newline + 1);
}

void XmrigManager::drainOutput() {
    std::lock_guard lock(output_mutex_);
    if (!output_pipe_) return;
    std::string chunk;
    const bool open = platform::readAvailable(output_pipe_.get(), chunk);
    if (!chunk.empty()) appendOutput(chunk);
    if (!open) output_pipe_.reset();
}

std::vector<std::string> XmrigManager::recentOutputLines(int32_t maxLines) {
    std::vector<std::string> lines;
    std::lock_guard lock(output_mutex_);
    if (output_.empty() || maxLines < 1) return lines;
    std::size_t end = output_.size();
    for (;;) {
        const std::size_t e = end == 0 ? std::string::npos : output_.rfind('\n', end - 1);
        if (e == std::string::npos) {
            if (end > 0) lines.push_back(output_.substr(0, end));
            break;
        }
        if (e + 1 < end) lines.push_back(output_.substr(e + 1, end - e - 1));
        if (static_cast<int32_t>(lines.size()) >= maxLines || e == 0) break;
        end = e;
    }
    if (static_cast<int32_t>(lines.size()) > maxLines) lines.resize(static_cast<std::size_t>(maxLines));
    std::reverse(lines.begin(), lines.end());
    return lines;
}

std::string XmrigManager::outputSince(std::size_t& offset) {
    std::lock_guard lock(output_mutex_);
    std::string text;
    if (offset < output_.size()) text = output_.substr(offset);
    offset = output_.size();
    return text;
}

bool XmrigManager::isRunning() {
    const pid_t pid = pid_.load();
    return pid > 0 && platform::processAlive(pid);
}

double XmrigManager::memoryUsageMB() {
    const pid_t pid = pid_.load();
    if (pid <= 0) return 0.0;
    const auto bytes = platform::residentBytes(pid);
    return bytes ? static_cast<double>(*bytes) / 1048576.0 : 0.0;
}

bool XmrigManager::processEnded() {
    std::lock_guard lock(process_mutex_);
    return process_ && !process_->running();
}

void XmrigManager::sleepCycle() {
    std::unique_lock lock(wake_mutex_);
    wake_.wait_for(lock, milliseconds(kCycleMs), [this] { return stop_requested_.load(); });
}

void XmrigManager::monitorLoop() {
    for (int i = 0; i < kWarmupCycles && !stop_requested_; ++i) {
        drainOutput();
        sleepCycle();
    }
    for (int cycle = 1; !stop_requested_; ++cycle) {
        drainOutput();
        if (processEnded()) {
            int code = -1;
            {
                std::lock_guard lock(process_mutex_);
                if (auto status = process_->wait(milliseconds(0))) code = status->code;
            }
            DEBUG_LOG("[ERROR] XmrigManager: process exited (code %d)\n", code);
            setState(State::Error);
            setLastError("xmrig process exited unexpectedly");
            break;
        }
        if (cycle % kStatsEvery == 0) pollStats();
        if (cycle % kPoolStatsEvery == 0) pollPoolStats();
        sleepCycle();
    }
    drainOutput();
}

void XmrigManager::stop(int32_t waitMs) {
    const State current = static_cast<State>(state_.load());
    if (current == State::Stopped || current == State::Stopping) return;
    setState(State::Stopping);
    stop_requested_ = true;
    {
        std::lock_guard lock(wake_mutex_);
    }
    wake_.notify_all();
    {
        // The terminate waits without the lock the UI thread's queries take.
        std::lock_guard lock(process_mutex_);
        if (process_ && process_->running()) process_->signal(SIGTERM);
    }
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(std::max(waitMs, 0));
    for (;;) {
        {
            std::lock_guard lock(process_mutex_);
            if (!process_ || process_->wait(milliseconds(0))) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                process_->terminate(milliseconds(0));
                break;
            }
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    if (monitor_thread_.joinable()) monitor_thread_.join();
    drainOutput();
    {
        std::lock_guard lock(output_mutex_);
        output_pipe_.reset();
    }
    {
        std::lock_guard lock(process_mutex_);
        process_.reset();
        pid_ = 0;
    }
    setState(State::Stopped);
    DEBUG_LOG("[INFO] XmrigManager: stopped\n");
}

std::string XmrigManager::parseVersion(const std::string& output) {
    const std::size_t n = output.size();
    std::size_t i = 0;
    while (i < n) {
        if (!std::isdigit(static_cast<unsigned char>(output[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool dot = false;
        while (end < n && (std::isdigit(static_cast<unsigned char>(output[end])) || output[end] == '.')) {
            dot = dot || output[end] == '.';
            ++end;
        }
        if (dot && end - i >= 3) {
            if (end + 1 < n && output[end] == '-' && std::isalnum(static_cast<unsigned char>(output[end + 1]))) {
                ++end;
                while (end < n && std::isalnum(static_cast<unsigned char>(output[end]))) ++end;
            }
            return output.substr(i, end - i);
        }
        i = end;
    }
    return "";
}

std::string XmrigManager::probeVersion(const std::string& executable, milliseconds timeout) {
    if (executable.empty() || executable.find_first_of("\"'`$;&|<>^%\n\r") != std::string::npos) return "";
    const platform::CaptureResult run = platform::runCapture({executable, "--version"}, true, timeout);
    if (!run.started) return "";
    if (run.timedOut) DEBUG_LOG("[WARN] XmrigManager: %s --version did not answer in time\n", executable.c_str());
    return parseVersion(run.output);
}

void XmrigManager::startVersionDetection() {
    if (version_detection_started_.exchange(true)) return;
    std::thread([] {
        const std::string version = probeVersion(findXmrigBinary(), kVersionProbeLimit);
        std::lock_guard lock(version_mutex_);
        detected_version_text_ = version;
    }).detach();
}

std::string XmrigManager::detectedVersion() {
    std::lock_guard lock(version_mutex_);
    return detected_version_text_;
}

}  // namespace zentara::daemon
