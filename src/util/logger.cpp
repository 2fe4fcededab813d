#include "util/logger.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace zentara::util {

namespace {

constexpr std::uintmax_t kRotateAbove = 10u * 1024u * 1024u;
constexpr std::size_t kMessageBuffer = 4096;

thread_local bool t_inCallback = false;

std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    char line[48];
    std::snprintf(line, sizeof line, "%s.%03d", date, static_cast<int>(ms % 1000));
    return line;
}

}  // namespace

Logger& Logger::instance() {
    static Logger logger;
    return logger;
}

Logger::~Logger() {
    if (fd_ >= 0) ::close(fd_);
}

bool Logger::init(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) ::close(fd_);

    // Created private: the log names addresses and transaction ids.
    std::error_code ec;
    std::string kept;
    fd_ = platform::openFileForAppend(path, ec, &kept);
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && static_cast<std::uintmax_t>(st.st_size) > kRotateAbove &&
        ::rename(path.c_str(), (path + ".1").c_str()) == 0) {
        // The rename replaces whatever stood at ".1" without opening it. When the old generation
        // cannot be replaced the current log is kept and appended to: losing a log is worse than
        // a log that grows past the limit.
        ::close(fd_);
        fd_ = platform::openFileForAppend(path, ec, &kept);
    }
    if (fd_ < 0) return false;
    platform::writeAll(fd_, "=== Logger initialized ===\n");
    if (!kept.empty()) {
        platform::writeAll(fd_, timestamp() + " | Kept the folder that stood at " + path + " as " + kept + "\n");
    }
    return true;
}

void Logger::log(const char* format, ...) {
    char buffer[kMessageBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    write(std::string(buffer));
}

void Logger::write(const std::string& message) {
    std::unique_lock lock(mutex_);
    // Messages carry their own line end; the entry gets exactly one.
    std::string_view body(message);
    if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
    const std::string line = timestamp() + " | " + std::string(body);
    if (fd_ >= 0) platform::writeAll(fd_, line + '\n');
    std::printf("%s\n", line.c_str());

    if (t_inCallback) return;
    // Hand over to the callback lock before releasing the file lock, so the callback sees
    // messages in file order while a callback that logs can still take mutex_.
    std::unique_lock callbackLock(callback_mutex_);
    lock.unlock();
    if (callback_) {
        t_inCallback = true;
        try {
            callback_(message);
        } catch (...) {
        }
        t_inCallback = false;
    }
}

void Logger::setCallback(std::function<void(const std::string&)> callback) {
    std::lock_guard lock(mutex_);
    std::lock_guard callbackLock(callback_mutex_);
    callback_ = std::move(callback);
    ++callback_token_;
}

std::uint64_t Logger::setCallbackIfUnset(std::function<void(const std::string&)> callback) {
    std::lock_guard lock(mutex_);
    std::lock_guard callbackLock(callback_mutex_);
    if (callback_) return 0;
    callback_ = std::move(callback);
    return ++callback_token_;
}

void Logger::clearCallback(std::uint64_t token) {
    std::lock_guard lock(mutex_);
    std::lock_guard callbackLock(callback_mutex_);
    if (token == 0 || token != callback_token_) return;
    callback_ = nullptr;
    ++callback_token_;
}

}  // namespace zentara::util
