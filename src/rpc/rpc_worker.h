#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zentara::rpc {

// Runs blocking node calls off the UI thread: jobs run one at a time, oldest first, on one
// thread; the callback each returns waits until the UI thread drains it.
class RPCWorker {
public:
    using MainCallback = std::function<void()>;
    using Task = std::function<MainCallback()>;

    RPCWorker() = default;
    ~RPCWorker();
    RPCWorker(const RPCWorker&) = delete;
    RPCWorker& operator=(const RPCWorker&) = delete;

    void start();
    // Lets the thread finish the queued tasks and leave; does not wait.
    void requestStop();
    // Runs every queued task, joins the thread, then discards tasks posted after it left.
    void stop();
    void post(Task task);

    std::size_t pendingTasks() const;
    // No task queued or running; a finished task's callback is queued before this holds.
    bool isIdle() const;
    bool hasPendingCallbacks() const;
    std::size_t pendingCallbacks() const;
    // UI thread only. Returns how many callbacks ran, those that threw included.
    int drainMainThreadCallbacks();
    bool isRunning() const;

private:
    void run();

    std::thread thread_;
    bool running_ = false;                 // written by the UI thread; read by the worker under mutex_
    bool in_task_ = false;                 // the worker runs a task it took from tasks_
    mutable std::mutex mutex_;             // guards tasks_, running_ and in_task_; never held with callback_mutex_
    std::condition_variable cv_;
    std::deque<Task> tasks_;
    mutable std::mutex callback_mutex_;    // guards main_callbacks_
    std::deque<MainCallback> main_callbacks_;
};

}  // namespace zentara::rpc
