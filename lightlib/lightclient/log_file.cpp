/*
 * Writes the library's log records to one file and rolls it into numbered archives by size.
 * install_log opens a RollingLog and gives it to a sink, so what log_info, log_warn and log_error
 * pass to grpcconnector::log comes back through RollingLog::write. There one mutex covers the
 * descriptor and the byte count, across the line and the roll that may follow it. Folders moved
 * aside while the file is opened wait in a process-wide list, under a mutex of its own, until
 * take_log_folders_kept empties it.
 */
#include "lightlib/lightclient/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <utility>

#include "lightlib/lightclient/file_io.h"

namespace lightclient {
namespace {

const char* level_word(grpcconnector::LogLevel level) {
    switch (level) {
        case grpcconnector::LogLevel::Error: return "ERROR";
        case grpcconnector::LogLevel::Warn: return "WARN";
        case grpcconnector::LogLevel::Info: return "INFO";
    }
    // A level without a case above is written as INFO.
    return "INFO";
}

// Set by the first install_log that succeeds and not cleared here, so that log holds for the rest
// of the process.
std::atomic<bool> g_installed{false};

std::mutex& folders_kept_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::filesystem::path>& folders_kept() {
    static std::vector<std::filesystem::path> kept;
    return kept;
}

}  // namespace

std::vector<std::filesystem::path> take_log_folders_kept() {
    std::lock_guard lock(folders_kept_mutex());
    // The exchange leaves an empty list behind under the same lock, so a folder is handed out
    // once.
    return std::exchange(folders_kept(), {});
}

LogConfig log_config(const std::filesystem::path& log_file) {
    LogConfig config;
    config.file = log_file;
    return config;
}

std::string log_timestamp() {
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::system_clock::to_time_t(now);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() %
                       1'000'000'000;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    char zone[8];
    std::strftime(zone, sizeof zone, "%z", &local);  // +hhmm
    char out[64];
    // `zone` holds "+0130": its first three characters, a colon and the rest from index 3 give
    // "+01:30". The nine-digit padding matters, as 5000000 ns must read .005000000.
    std::snprintf(out, sizeof out, "%s.%09lld%.3s:%s", date, static_cast<long long>(nanos), zone, zone + 3);
    return out;
}

std::unique_ptr<RollingLog> RollingLog::open(const LogConfig& config, std::string* error) {
    std::unique_ptr<RollingLog> log(new RollingLog(config));
    if (!log->reopen(error)) return nullptr;
    return log;
}

RollingLog::~RollingLog() {
    if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path RollingLog::archive_path(int index) const {
    std::string name = config_.archive_pattern;
    const auto braces = name.find("{}");
    if (braces != std::string::npos) name.replace(braces, 2, std::to_string(index));
    // Beside the log: the archives hold the same addresses and txids as the log itself.
    return config_.file.parent_path() / name;
}

bool RollingLog::reopen(std::string* error) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    Aside aside;
    auto opened = open_for_append(config_.file, &aside);
    if (auto* failed = std::get_if<std::string>(&opened)) {
        if (error) *error = "Couldn't open log file " + config_.file.string() + ": " + *failed;
        return false;
    }
    fd_ = std::get<int>(opened);
    for (const auto& kept : aside) {
        // Straight to the file, not by log_warn: that would come back through the sink into write,
        // and during a roll this thread already holds mutex_.
        write_line(grpcconnector::LogLevel::Warn,
                   "Kept the folder that stood at " + config_.file.string() + " as " + kept.string());
    }
    if (!aside.empty()) {
        std::lock_guard lock(folders_kept_mutex());
        auto& kept = folders_kept();
        kept.insert(kept.end(), aside.begin(), aside.end());
    }
    struct stat st{};
    // Measured after the lines above, so it counts them, and a log left by an earlier run goes on
    // from its real length.
    size_ = ::fstat(fd_, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return true;
}

// With three archives, 2 is removed, 1 becomes 2, 0 becomes 1 and the log becomes 0. Going from
// the highest index down keeps a rename from replacing an archive that has not moved yet. Runs
// under mutex_.
void RollingLog::roll() {
    // Names only: a rename replaces a link at an archive's name and never opens what it leads to.
    std::error_code ec;
    std::filesystem::remove(archive_path(config_.archives - 1), ec);
    for (int i = config_.archives - 2; i >= 0; --i) {
        const auto archive = archive_path(i);
        struct stat st{};
        if (::lstat(archive.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) || own_file_at(archive)) {
            std::filesystem::rename(archive, archive_path(i + 1), ec);
        } else {
            // A link, a second name of another file or a FIFO is no archive: it loses the name
            // rather than being carried along under the next one.
            ::unlink(archive.c_str());
        }
    }
    ::close(fd_);
    // Keeps reopen from closing the same number again, which another thread's file may have been
    // given by then.
    fd_ = -1;
    std::filesystem::rename(config_.file, archive_path(0), ec);
    reopen(nullptr);
}

void RollingLog::write(grpcconnector::LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return;
    if (!write_line(level, message)) return;
    // Checked after the line is written, so a line is not split between files and the log may pass
    // roll_size by its last line.
    if (size_ > config_.roll_size) roll();
}

bool RollingLog::write_line(grpcconnector::LogLevel level, std::string_view message) {
    std::string line = log_timestamp();
    line += ' ';
    line += level_word(level);
    line += "::";
    line.append(message);
    line += '\n';
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        // One call may take only part of the line; the loop goes on from the first byte not yet
        // written.
        const auto n = ::write(fd_, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    size_ += line.size();
    return true;
}

std::optional<std::string> install_log(const LogConfig& config) {
    if (g_installed.load()) return std::string("a logger is already installed");
    std::string error;
    std::shared_ptr<RollingLog> log = RollingLog::open(config, &error);
    if (!log) return error;
    // The exchange decides between two callers that both passed the check at the top; the loser's
    // log closes as it returns. A failed open returns before this, so a later call may still
    // install.
    if (g_installed.exchange(true)) return std::string("a logger is already installed");
    grpcconnector::set_log_sink([log](grpcconnector::LogLevel level, std::string_view, std::string_view message) {
        log->write(level, message);
    });
    return std::nullopt;
}

void log_info(const std::string& message) {
    grpcconnector::log(grpcconnector::LogLevel::Info, grpcconnector::kLightclientLogTarget, message);
}
void log_warn(const std::string& message) {
    grpcconnector::log(grpcconnector::LogLevel::Warn, grpcconnector::kLightclientLogTarget, message);
}
void log_error(const std::string& message) {
    grpcconnector::log(grpcconnector::LogLevel::Error, grpcconnector::kLightclientLogTarget, message);
}

}  // namespace lightclient
