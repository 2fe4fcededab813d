#include "util/async_task_manager.h"

#include <exception>

#include "platform/stack_wipe.h"
#include "platform/vector_registers.h"
#include "util/logger.h"

namespace zentara::util {

AsyncTaskManager::~AsyncTaskManager() {
    cancelAll();
    joinAll();
}

void AsyncTaskManager::submit(std::string name, TaskFunction fn) {
    if (!fn) return;
    reapFinished();
    join(name);

    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([taskName = name, token = Token(cancelled), done, fn = std::move(fn)] {
        // The thread starts with the submitter's vector registers, which may still hold what a
        // secret field or a copied key moved through them; its first lazily bound call would
        // save them onto this stack.
        platform::clearVectorRegisters();
        try {
            fn(token);
        } catch (const std::exception& e) {
            DEBUG_LOG("[AsyncTask:%s] failed: %s\n", taskName.c_str(), e.what());
        } catch (...) {
            DEBUG_LOG("[AsyncTask:%s] failed with unknown exception\n", taskName.c_str());
        }
        // Tasks handle passphrases and keys (a seed wallet made, a wallet decrypted): what their
        // frames held does not outlast them in the stack the next thread gets.
        platform::wipeStackBelowCaller();
        done->store(true, std::memory_order_release);
    });

    try {
        std::lock_guard lock(mutex_);
        tasks_.reserve(tasks_.size() + 1);  // the only step that can fail; the push cannot
        tasks_.push_back(Task{std::move(name), std::move(cancelled), std::move(done), std::move(thread)});
    } catch (...) {
        // The record could not be stored: the thread must still be joined before it is dropped.
        if (thread.joinable()) thread.join();
        throw;
    }
}

bool AsyncTaskManager::isRunning(const std::string& name) {
    std::lock_guard lock(mutex_);
    for (const Task& task : tasks_) {
        if (task.name == name && !task.done->load(std::memory_order_acquire)) return true;
    }
    return false;
}

void AsyncTaskManager::cancelAll() {
    std::lock_guard lock(mutex_);
    for (Task& task : tasks_) task.cancelled->store(true, std::memory_order_release);
}

template <typename Select>
void AsyncTaskManager::removeAndJoin(Select select) {
    std::vector<Task> removed;
    {
        std::lock_guard lock(mutex_);
        std::vector<Task> kept;
        // Both lists are sized first, so no record (and no running thread) is lost halfway.
        removed.reserve(tasks_.size());
        kept.reserve(tasks_.size());
        for (Task& task : tasks_) {
            if (select(task)) {
                removed.push_back(std::move(task));
            } else {
                kept.push_back(std::move(task));
            }
        }
        tasks_ = std::move(kept);
    }
    for (Task& task : removed) {
        if (task.thread.joinable()) task.thread.join();
    }
}

void AsyncTaskManager::join(const std::string& name) {
    removeAndJoin([&](const Task& task) { return task.name == name; });
}

void AsyncTaskManager::joinAll() {
    removeAndJoin([](const Task&) { return true; });
}

void AsyncTaskManager::reapFinished() {
    removeAndJoin([](const Task& task) { return task.done->load(std::memory_order_acquire); });
}

}  // namespace zentara::util
