/*
 * Appends stamped or raw text to a log file; one mutex keeps the writers' text from interleaving,
 * and a flush after each write lets another process read it at once.
 */
#include "debug_log.h"

#include <ctime>

namespace zentarad {

DebugLog::DebugLog(const std::string& path) : out_(path, std::ios::app) {}

void DebugLog::line(const std::string& message) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::lock_guard lock(mutex_);
    out_ << stamp << ' ' << message << '\n';
    out_.flush();
}

void DebugLog::raw(const std::string& text) {
    std::lock_guard lock(mutex_);
    out_ << text;
    out_.flush();
}

}  // namespace zentarad
