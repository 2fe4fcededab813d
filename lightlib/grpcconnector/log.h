#pragma once

// The light library's log records (level, target, message) go to one process-wide sink,
// which the light client points at its log file; until then they go to standard error.

#include <functional>
#include <string>
#include <string_view>

namespace grpcconnector {

enum class LogLevel { Error, Warn, Info };

inline constexpr const char* kLogTarget = "hollinzentaralitelib::grpcconnector";
inline constexpr const char* kLightclientLogTarget = "hollinzentaralitelib::lightclient";

using LogSink = std::function<void(LogLevel level, std::string_view target, std::string_view message)>;

// Replaces the sink; an empty function restores standard error.
void set_log_sink(LogSink sink);

void log(LogLevel level, std::string_view target, const std::string& message);

// The library's lines on standard output (progress, notices) and standard error, written and
// flushed at once. Best effort: a line that cannot be written is dropped and the stream is made
// usable again, since the program's stdout log on a full disk must not stop a command.
void print_out(std::string_view text);
void print_err(std::string_view text);

}  // namespace grpcconnector
