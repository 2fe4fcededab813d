#include "lightlib/grpcconnector/log.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace grpcconnector {
namespace {

std::mutex g_sink_mutex;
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

void log(LogLevel level, std::string_view target, const std::string& message) {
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
