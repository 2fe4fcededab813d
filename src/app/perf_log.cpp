/*
 * Gathers durations under phase names and appends them to a log as text statistics. A frame starts
 * with beginFrame, takes samples through record, and ends with endFrame, which adds the whole
 * frame as FRAME_TOTAL and calls writeReport once enough frames have passed. The three share
 * samples_, which a written report empties for the next period. Until open has succeeded they do
 * nothing.
 */
#include "app/perf_log.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <string_view>
#include <system_error>

#include "platform/files.h"
#include "util/logger.h"

namespace zentara {

namespace {

double microsecondsSince(PerfLog::Clock::time_point start) {
    // Counted in whole nanoseconds and then divided, so fractions of a microsecond survive: 1500
    // ns gives 1.5.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(PerfLog::Clock::now() - start).count() / 1000.0;
}

std::string localTimeText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

}  // namespace

PhaseStats computePhaseStats(std::vector<double>& samples) {
    PhaseStats stats;
    if (samples.empty()) return stats;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    stats.min = samples.front();
    stats.max = samples.back();
    stats.avg = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(n);
    // With 50 samples, 47.5 truncates to index 47 and the p99 line's 49.5 to index 49, the largest
    // sample.
    stats.p95 = samples[std::min(n - 1, static_cast<std::size_t>(static_cast<double>(n) * 0.95))];
    stats.p99 = samples[std::min(n - 1, static_cast<std::size_t>(static_cast<double>(n) * 0.99))];
    return stats;
}

PerfLog& PerfLog::instance() {
    static PerfLog log;
    return log;
}

PerfLog::~PerfLog() {
    if (enabled_ && frameCount_ > 0) writeReport();
    if (fd_ >= 0) ::close(fd_);
}

void PerfLog::open(const std::string& path, int flushInterval) {
    std::lock_guard lock(mutex_);
    flushInterval_ = flushInterval;
    if (fd_ >= 0) ::close(fd_);
    std::error_code ec;
    std::string kept;
    fd_ = platform::openFileForAppend(path, ec, &kept);
    if (fd_ >= 0) {
        DEBUG_LOG("[PerfLog] Logging to %s (flush every %d frames)\n", path.c_str(), flushInterval);
        if (!kept.empty()) DEBUG_LOG("[PerfLog] Kept the folder that stood at %s as %s\n", path.c_str(), kept.c_str());
        platform::writeAll(fd_, "\n========== PerfLog started ==========\n");
        enabled_ = true;
    } else {
        DEBUG_LOG("[PerfLog] Failed to open %s: %s\n", path.c_str(), ec.message().c_str());
    }
}

void PerfLog::beginFrame() {
    if (enabled_) frameStart_ = Clock::now();
}

void PerfLog::record(const char* name, Clock::time_point start) {
    if (enabled_) samples_[name].push_back(microsecondsSince(start));
}

void PerfLog::endFrame() {
    if (!enabled_) return;
    samples_["FRAME_TOTAL"].push_back(microsecondsSince(frameStart_));
    // The count is reset after the call because writeReport prints it in the heading.
    if (++frameCount_ >= flushInterval_) {
        writeReport();
        frameCount_ = 0;
    }
}

void PerfLog::writeReport() {
    // open takes this same non-recursive mutex, so neither function may call the other while
    // holding it.
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return;
    std::string report = "\n--- " + localTimeText() + " (" + std::to_string(frameCount_) + " frames) ---\n";
    std::vector<std::string> names;
    names.reserve(samples_.size());
    for (const auto& entry : samples_) names.push_back(entry.first);
    // The map has no fixed order; sorting keeps the phases in the same sequence from report to
    // report.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::vector<double>& values = samples_[name];
        // A name stays in the map after its first sample, so a phase that did not run in this
        // period shows up here empty.
        if (values.empty()) continue;
        const PhaseStats stats = computePhaseStats(values);
        char line[256];
        std::snprintf(line, sizeof line, "  %-28s  min=%7.0f  avg=%7.0f  p95=%7.0f  p99=%7.0f  max=%7.0f us\n",
                      name.c_str(), stats.min, stats.avg, stats.p95, stats.p99, stats.max);
        report += line;
    }
    const auto total = samples_.find("FRAME_TOTAL");
    if (total != samples_.end() && !total->second.empty()) {
        const std::vector<double>& values = total->second;
        const double avg = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
        // An average of 16000 us gives 62.5 FPS and 16.00 ms; an average of zero gives 0 instead
        // of a division by zero.
        const double fps = avg > 0 ? 1000000.0 / avg : 0.0;
        char line[128];
        std::snprintf(line, sizeof line, "  FPS: %.1f (avg frame %.1f us = %.2f ms)\n", fps, avg, avg / 1000.0);
        report += line;
    }
    platform::writeAll(fd_, report);
    // Empties the vectors but keeps their names and capacity, so the next period seldom has to
    // allocate.
    for (auto& entry : samples_) entry.second.clear();
}

}  // namespace zentara
