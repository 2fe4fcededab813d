#include "rpc/rpc_trace.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace zentara::rpc {

namespace {

thread_local std::string t_source;

std::atomic<bool> g_traceEnabled{false};

// Function-local statics: built on first use, so a report made during static initialisation
// of another file still finds them.
std::mutex& callbackMutex() {
    static std::mutex mutex;
    return mutex;
}

RpcTraceCallback& callbackSlot() {
    static RpcTraceCallback callback;
    return callback;
}

}  // namespace

std::string setThreadRpcSource(std::string label) {
    std::string previous = std::move(t_source);
    t_source = std::move(label);
    return previous;
}

void restoreThreadRpcSource(std::string saved) {
    t_source = std::move(saved);
}

std::string currentThreadRpcSource() {
    return t_source;
}

void traceRpcCall(const std::string& method) {
    if (!g_traceEnabled.load(std::memory_order_relaxed)) return;
    RpcTraceCallback callback;
    {
        std::lock_guard lock(callbackMutex());
        callback = callbackSlot();
    }
    if (!callback) return;
    callback(t_source, method);
}

void setRpcTraceCallback(RpcTraceCallback callback) {
    std::lock_guard lock(callbackMutex());
    // Declared after the lock, so the old observer is destroyed before the lock is released.
    RpcTraceCallback old = std::exchange(callbackSlot(), std::move(callback));
}

void setRpcTraceEnabled(bool enabled) {
    g_traceEnabled.store(enabled, std::memory_order_relaxed);
}

bool isRpcTraceEnabled() {
    return g_traceEnabled.load(std::memory_order_relaxed);
}

}  // namespace zentara::rpc
