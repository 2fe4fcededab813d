#pragma once

#include <functional>
#include <string>

namespace zentara::rpc {

// Receives (source label, method) for every request reported while tracing is on. Called on
// the reporting thread, possibly from several threads at once.
using RpcTraceCallback = std::function<void(const std::string& source, const std::string& method)>;

// The calling thread's source label: which screen or job its node calls belong to. Callers
// keep the returned previous label and put it back with restoreThreadRpcSource on every path
// (RpcSourceScope does both).
std::string setThreadRpcSource(std::string label);
void restoreThreadRpcSource(std::string saved);
std::string currentThreadRpcSource();

// Reports one request to the observer. With tracing off this is one atomic read.
void traceRpcCall(const std::string& method);

// Replaces the process-wide observer; an empty callback removes it.
void setRpcTraceCallback(RpcTraceCallback callback);
void setRpcTraceEnabled(bool enabled);
bool isRpcTraceEnabled();

// Sets a label for the scope's lifetime and restores the previous one, also on exceptions.
class RpcSourceScope {
public:
    explicit RpcSourceScope(std::string label) : saved_(setThreadRpcSource(std::move(label))) {}
    ~RpcSourceScope() { restoreThreadRpcSource(std::move(saved_)); }
    RpcSourceScope(const RpcSourceScope&) = delete;
    RpcSourceScope& operator=(const RpcSourceScope&) = delete;

private:
    std::string saved_;
};

}  // namespace zentara::rpc
