/*
 * Runs counted tasks on one set of long-lived threads plus the calling thread. A call queues a
 * shared job, and every participant claims indices from its atomic counter, so no index runs
 * twice. The caller works through its own job before it waits, so a nested call can finish even
 * when no pool thread is free.
 */
#include "sapling/groth16/parallel.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace sapling::groth16 {
namespace {

struct Job {
    const std::function<void(std::size_t)>* task;
    std::size_t count;
    // Runs past count, since each participant stops only on drawing an index that is too large;
    // hence the tests with >=.
    std::atomic<std::size_t> next{0};
    std::size_t finished = 0;  // guarded by the pool's mutex
};

class Pool {
public:
    Pool() {
        // One fewer than the cores because the caller works too; with one core no thread starts
        // and run does everything.
        const unsigned threads = std::max(1u, std::thread::hardware_concurrency()) - 1;
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
    }

    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    void run(std::size_t count, const std::function<void(std::size_t)>& task) {
        // Shared because a worker or the queue may hold the job after run returns; by then no
        // index is left, so task is not followed again.
        auto job = std::make_shared<Job>();
        job->task = &task;
        job->count = count;
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(job);
        }
        wake_.notify_all();
        runPieces(*job);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return job->finished == job->count; });
    }

private:
    // Takes pieces of the job until none is left; the last finisher wakes the job's caller.
    void runPieces(Job& job) {
        for (;;) {
            const std::size_t i = job.next.fetch_add(1);
            if (i >= job.count) return;
            (*job.task)(i);
            std::lock_guard lock(mutex_);
            if (++job.finished == job.count) done_.notify_all();
        }
    }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            std::shared_ptr<Job> job = jobs_.front();
            if (job->next.load() >= job->count) {
                jobs_.pop_front();  // all its pieces are taken; the caller waits for them
                continue;
            }
            // runPieces locks this same mutex after each piece, so holding it here would deadlock.
            lock.unlock();
            runPieces(*job);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::shared_ptr<Job>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

void runOnPool(std::size_t count, const std::function<void(std::size_t)>& task) {
    static Pool pool;
    pool.run(count, task);
}

}  // namespace sapling::groth16
