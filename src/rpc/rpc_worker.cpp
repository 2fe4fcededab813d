#include "rpc/rpc_worker.h"

#include <exception>

#include "platform/stack_wipe.h"
#include "util/logger.h"

namespace zentara::rpc {

RPCWorker::~RPCWorker() {
    stop();
}

void RPCWorker::start() {
    {
        std::lock_guard lock(mutex_);
        if (running_) return;
    }
    // A thread left by requestStop alone would make the assignment below terminate the process.
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    thread_ = std::thread([this] { run(); });
}

void RPCWorker::requestStop() {
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        running_ = false;
    }
    cv_.notify_one();
}

void RPCWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!running_ && !thread_.joinable()) return;
        running_ = false;
    }
    cv_.notify_one();
    if (thread_.joinable()) thread_.join();
    std::deque<Task> discarded;
    {
        std::lock_guard lock(mutex_);
        discarded.swap(tasks_);
    }
}

void RPCWorker::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    cv_.notify_one();
}

std::size_t RPCWorker::pendingTasks() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

bool RPCWorker::isIdle() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty() && !in_task_;
}

bool RPCWorker::hasPendingCallbacks() const {
    std::lock_guard lock(callback_mutex_);
    return !main_callbacks_.empty();
}

std::size_t RPCWorker::pendingCallbacks() const {
    std::lock_guard lock(callback_mutex_);
    return main_callbacks_.size();
}

bool RPCWorker::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void RPCWorker::run() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return !running_ || !tasks_.empty(); });
            // The stop flag counts only once the queue is empty: queued work always runs.
            if (tasks_.empty()) {
                if (!running_) return;
                continue;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
            in_task_ = true;
        }
        if (!task) {
            std::lock_guard lock(mutex_);
            in_task_ = false;
            continue;
        }
        try {
            MainCallback callback = task();
            if (callback) {
                std::lock_guard lock(callback_mutex_);
                main_callbacks_.push_back(std::move(callback));
            }
        } catch (const std::exception& error) {
            DEBUG_LOG("[RPCWorker] Task threw: %s\n", error.what());
        } catch (...) {
            // Anything else would end the process from this thread; the job is lost, not the worker.
            DEBUG_LOG("[RPCWorker] Task threw: %s\n", "unknown exception");
        }
        // Replies carry keys (an export) and requests passphrases (an unlock): what the task's
        // frames held does not stay below this loop for the tasks after it to run over.
        platform::wipeStackBelowCaller();
        std::lock_guard lock(mutex_);
        in_task_ = false;
    }
}

int RPCWorker::drainMainThreadCallbacks() {
    std::deque<MainCallback> batch;
    {
        std::lock_guard lock(callback_mutex_);
        batch.swap(main_callbacks_);
    }
    int invoked = 0;
    for (auto& callback : batch) {
        if (!callback) continue;
        ++invoked;
        try {
            callback();
        } catch (const std::exception& error) {
            DEBUG_LOG("[RPCWorker] Main-thread callback threw: %s\n", error.what());
        } catch (...) {
            DEBUG_LOG("[RPCWorker] Main-thread callback threw unknown exception\n");
        }
    }
    return invoked;
}

}  // namespace zentara::rpc
