#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace zentara::util {

// The process-wide debug log: "YYYY-MM-DD HH:MM:SS.mmm | message" lines in zentara-debug.log,
// echoed to standard output and handed (bare) to an optional callback.
class Logger {
public:
    static Logger& instance();

    // (Re)opens the log at `path`, moving a log over 10 MiB aside to `path.1` first. What
    // stands at either name is never written through (platform::openFileForAppend).
    bool init(const std::string& path);

    // printf-style; the message is cut at 4,095 bytes.
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void write(const std::string& message);

    // The callback runs in logging order. A message it logs itself is written and echoed
    // but not handed back to it, so a logging callback cannot recurse or deadlock.
    void setCallback(std::function<void(const std::string&)> callback);
    // Installs the callback only when none is set: a token for clearCallback, else 0.
    std::uint64_t setCallbackIfUnset(std::function<void(const std::string&)> callback);
    // Removes the callback only while it is still the one the token installed.
    void clearCallback(std::uint64_t token);

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

private:
    Logger() = default;
    ~Logger();

    int fd_ = -1;
    std::mutex mutex_;                // guards fd_; taken before callback_mutex_
    std::mutex callback_mutex_;       // guards callback_
    std::function<void(const std::string&)> callback_;
    std::uint64_t callback_token_ = 0;  // guarded by callback_mutex_; raised by every install
};

}  // namespace zentara::util

// Shorthand used across the program side.
#define DEBUG_LOG(...) ::zentara::util::Logger::instance().log(__VA_ARGS__)
