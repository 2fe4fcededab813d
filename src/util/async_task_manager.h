#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zentara::util {

// Runs named background jobs, one thread each. A name is a key: a new task waits for the
// earlier task of its name to end, so one job never runs twice at once. Cancellation is
// cooperative: the manager raises a flag that the body reads through its Token.
class AsyncTaskManager {
public:
    class Token {
    public:
        Token() = default;
        explicit Token(std::shared_ptr<std::atomic<bool>> cancelled) : cancelled(std::move(cancelled)) {}
        bool isCancelled() const { return cancelled && cancelled->load(std::memory_order_acquire); }

        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    using TaskFunction = std::function<void(const Token&)>;

    AsyncTaskManager() = default;
    ~AsyncTaskManager();  // cancels every task and waits for all of them

    AsyncTaskManager(const AsyncTaskManager&) = delete;
    AsyncTaskManager& operator=(const AsyncTaskManager&) = delete;

    // Starts `fn` on a thread of its own after waiting for any earlier task named `name`.
    // An empty function is ignored. Raises std::system_error when no thread can be made.
    void submit(std::string name, TaskFunction fn);

    // A task of exactly this name has started and not yet finished.
    bool isRunning(const std::string& name);

    void cancelAll();

    // Removes the tasks of this name (or all) and waits for them; does not cancel them.
    void join(const std::string& name);
    void joinAll();

    // Removes and joins the tasks that have finished; cheap enough to call every frame.
    void reapFinished();

private:
    struct Task {
        std::string name;
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::shared_ptr<std::atomic<bool>> done;
        std::thread thread;
    };

    template <typename Select>
    void removeAndJoin(Select select);

    std::mutex mutex_;         // guards tasks_ only; never held while joining or running a body
    std::vector<Task> tasks_;  // in order of submission
};

}  // namespace zentara::util
