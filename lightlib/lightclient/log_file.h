#pragma once

// The light library's debug log: one file per process, lines at Info and above, rolled at
// 5 MiB into three archives kept beside it. What stands at its name is never written through
// (open_for_append).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lightlib/grpcconnector/log.h"

namespace lightclient {

struct LogConfig {
    std::filesystem::path file;
    std::uint64_t roll_size = 5'242'880;
    int archives = 3;
    std::string archive_pattern = "quillor-light-wallet-log{}";
};

LogConfig log_config(const std::filesystem::path& log_file);

class RollingLog {
public:
    // Nothing when the file cannot be opened.
    static std::unique_ptr<RollingLog> open(const LogConfig& config, std::string* error);
    ~RollingLog();

    void write(grpcconnector::LogLevel level, std::string_view message);
    std::filesystem::path archive_path(int index) const;

private:
    explicit RollingLog(LogConfig config) : config_(std::move(config)) {}
    bool reopen(std::string* error);
    void roll();
    // One line at the end of the open file; false when it could not be written. Under mutex_
    // (or before the log is shared).
    bool write_line(grpcconnector::LogLevel level, std::string_view message);

    LogConfig config_;
    std::mutex mutex_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// "2026-12-17T22:53:21.123456789+00:00": local time with fractional seconds and offset.
std::string log_timestamp();

// Points the library's log records at `config`'s file. Only the first call in a process
// installs anything; later calls answer an error text.
std::optional<std::string> install_log(const LogConfig& config);

// The folders found at the log's name and moved aside (log_warn says where) since the last call:
// the program tells the user of them with what the wallet's files went through.
std::vector<std::filesystem::path> take_log_folders_kept();

// The light client's own records.
void log_info(const std::string& message);
void log_warn(const std::string& message);
void log_error(const std::string& message);

}  // namespace lightclient
