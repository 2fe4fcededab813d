#include "util/process.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/idle.h"
#include "platform/process.h"
#include "platform/system_info.h"

namespace zentara::util {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr double kMebibyte = 1048576.0;
constexpr const char* kDaemonProcessName = "zentarad";
constexpr milliseconds kGpuQueryLimit{2000};
constexpr milliseconds kGpuRefreshInterval{1000};

std::atomic<double> g_totalMemoryMB{0.0};

// The graphics load as last read, refreshed off the calling thread. Allocated once and never
// destroyed, so a refresh still running at process exit finds it alive.
class GpuLoadCache {
public:
    static GpuLoadCache& instance() {
        static GpuLoadCache* cache = new GpuLoadCache();
        return *cache;
    }

    int get() {
        std::lock_guard lock(mutex_);
        if (!probed_) {
            probed_ = true;  // installing the tool while the program runs is not noticed
            available_ = platform::findExecutable("nvidia-smi").has_value();
        }
        if (!available_) return -1;
        const auto now = Clock::now();
        if (!refreshing_ && (!lastRefresh_ || now - *lastRefresh_ >= kGpuRefreshInterval)) {
            refreshing_ = true;
            lastRefresh_ = now;
            std::thread([this] {
                const int value = queryGpuUtilization(kGpuQueryLimit);
                std::lock_guard lock(mutex_);
                value_ = value;
                refreshing_ = false;
            }).detach();
        }
        return value_;
    }

private:
    std::mutex mutex_;  // guards every member
    bool probed_ = false;
    bool available_ = false;
    bool refreshing_ = false;
    std::optional<Clock::time_point> lastRefresh_;
    int value_ = -1;
};

}  // namespace

std::string runCommand(const std::string& commandLine, bool mergeStderr, int* exitCode, milliseconds timeout) {
    if (exitCode) *exitCode = -1;
    const std::vector<std::string> argv = platform::splitCommandLine(commandLine);
    if (argv.empty()) return "";
    const platform::CaptureResult result =
        platform::runCapture(argv, mergeStderr, timeout, platform::ChildStream::Inherit);
    if (!result.started) return "";
    if (exitCode && !result.timedOut) *exitCode = result.status.code;
    return result.output;
}

double getTotalMemoryMB() {
    const double cached = g_totalMemoryMB.load(std::memory_order_relaxed);
    if (cached > 0) return cached;
    const auto memory = platform::readMemoryInfo();
    if (!memory) return cached;
    const double total = static_cast<double>(memory->totalBytes) / kMebibyte;
    g_totalMemoryMB.store(total, std::memory_order_relaxed);
    return total;
}

double getUsedMemoryMB() {
    const auto memory = platform::readMemoryInfo();
    if (!memory) return 0;
    return static_cast<double>(memory->totalBytes) / kMebibyte - static_cast<double>(memory->availableBytes) / kMebibyte;
}

double getProcessMemoryMB() {
    const auto bytes = platform::residentBytes();
    return bytes ? static_cast<double>(*bytes) / kMebibyte : 0;
}

double getDaemonMemoryMB() {
    return getProcessesMemoryMB(kDaemonProcessName);
}

double getProcessesMemoryMB(const std::string& processName) {
    double sum = 0;
    for (const pid_t pid : platform::findProcessesByName(processName)) {
        if (const auto bytes = platform::residentBytes(pid)) sum += static_cast<double>(*bytes) / kMebibyte;
    }
    return sum;
}

std::uint32_t getIdleSeconds() {
    return static_cast<std::uint32_t>(platform::idleMilliseconds() / 1000);
}

int parseGpuUtilization(const std::string& output) {
    if (output.empty()) return -1;
    // atoi's reading, without its undefined result for numbers that overflow an int.
    const long value = std::strtol(output.c_str(), nullptr, 10);
    return value >= 0 && value <= 100 ? static_cast<int>(value) : -1;
}

int queryGpuUtilization(milliseconds timeout) {
    const auto tool = platform::findExecutable("nvidia-smi");
    if (!tool) return -1;
    const platform::CaptureResult result =
        platform::runCapture({*tool, "--query-gpu=utilization.gpu", "--format=csv,noheader,nounits"}, false, timeout);
    if (!result.started || result.timedOut) return -1;
    return parseGpuUtilization(result.output);
}

int getGpuUtilization() {
    return GpuLoadCache::instance().get();
}

}  // namespace zentara::util
