/*
 * Passes log records to a replaceable sink, or to standard error while none is set, and writes
 * console text under a separate lock, so that printing never holds up a change of sink.
 */
#include "lightlib/grpcconnector/log.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>

namespace grpcconnector {
namespace {

std::mutex g_sink_mutex;
std::mutex g_console_mutex;

void print_to(std::ostream& stream, std::FILE* file, std::string_view text) {
    std::lock_guard lock(g_console_mutex);
    stream << text;
    stream.flush();
    if (stream) return;
    // The error state sticks in the C++ stream and in the C file alike, so both are cleared to
    // give the next line a fresh try.
    stream.clear();
    std::clearerr(file);
}
std::shared_ptr<const LogSink> g_sink;

const char* level_name(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "ERROR";
        case LogLevel::Warn: return "WARN";
        case LogLevel::Info: return "INFO";
    }
    return "INFO";
}

}  // namespace

void set_log_sink(LogSink sink) {
    std::lock_guard lock(g_sink_mutex);
    g_sink = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
}

void print_out(std::string_view text) { print_to(std::cout, stdout, text); }

void print_err(std::string_view text) { print_to(std::cerr, stderr, text); }

void log(LogLevel level, std::string_view target, const std::string& message) {
    // This copy of the pointer keeps the sink alive through the call below even if another thread
    // replaces it meanwhile.
    std::shared_ptr<const LogSink> sink;
    {
        std::lock_guard lock(g_sink_mutex);
        sink = g_sink;
    }
    // The sink runs outside the lock so that it may log or replace itself.
    if (sink) {
        (*sink)(level, target, message);
        return;
    }
    std::fprintf(stderr, "%s %.*s: %s\n", level_name(level), static_cast<int>(target.size()), target.data(),
                 message.c_str());
}

}  // namespace grpcconnector
