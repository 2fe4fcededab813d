#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace zentara {

// Statistics of one phase over a report period, in microseconds.
struct PhaseStats {
    double min = 0;
    double avg = 0;
    double p95 = 0;
    double p99 = 0;
    double max = 0;
};

// Sorts the samples and reads the statistics; p95 and p99 are the samples at the truncated
// indices n x 0.95 and n x 0.99 (at most n - 1). Empty input gives zeros.
PhaseStats computePhaseStats(std::vector<double>& samples);

// The always-on frame-time profiler: phase durations collected per frame and appended to
// "perf.log" (opened as platform::openFileForAppend opens a log) as statistics every
// `flushInterval` frames. beginFrame, record and endFrame run
// on the UI thread only and take no lock; the mutex guards the file.
class PerfLog {
public:
    using Clock = std::chrono::steady_clock;

    static PerfLog& instance();

    PerfLog() = default;
    ~PerfLog();
    PerfLog(const PerfLog&) = delete;
    PerfLog& operator=(const PerfLog&) = delete;

    void open(const std::string& path, int flushInterval);
    void beginFrame();
    void record(const char* name, Clock::time_point start);
    void endFrame();
    void writeReport();

    bool enabled() const { return enabled_; }
    int frameCount() const { return frameCount_; }

private:
    std::mutex mutex_;
    int fd_ = -1;
    bool enabled_ = false;
    int flushInterval_ = 300;
    int frameCount_ = 0;
    Clock::time_point frameStart_{};
    std::unordered_map<std::string, std::vector<double>> samples_;
};

// Records the time from its construction to its destruction under `name`.
class PerfScope {
public:
    explicit PerfScope(const char* name) : name_(name), start_(PerfLog::Clock::now()) {}
    ~PerfScope() { PerfLog::instance().record(name_, start_); }
    PerfScope(const PerfScope&) = delete;
    PerfScope& operator=(const PerfScope&) = delete;

private:
    const char* name_;
    PerfLog::Clock::time_point start_;
};

}  // namespace zentara
