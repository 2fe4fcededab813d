// The capture step of the frame loop. The frame is read at once; compressing it into a PNG is
// the slow part, and it runs on two writer threads, so the sweep goes on drawing meanwhile.
#include "sweep/sweep_capture.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "sweep/sweep_host.h"
#include "sweep/sweep_runner.h"
#include "ui/render/frame_capture.h"
#include "util/logger.h"

namespace zentara::sweep {

namespace {

class PngWriter {
public:
    static PngWriter& instance() {
        static PngWriter writer;
        return writer;
    }

    ~PngWriter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    // Waits while too many frames are queued, so a slow disk bounds the memory held.
    void add(std::string path, int width, int height, std::vector<unsigned char> rgba) {
        std::unique_lock lock(mutex_);
        if (threads_.empty()) {
            for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { work(); });
        }
        room_.wait(lock, [this] { return jobs_.size() < kMaxQueued; });
        jobs_.push_back({std::move(path), width, height, std::move(rgba)});
        ++unfinished_;
        ready_.notify_one();
    }

    std::vector<std::string> finish() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return unfinished_ == 0; });
        return std::exchange(failed_, {});
    }

private:
    static constexpr int kThreads = 2;
    static constexpr std::size_t kMaxQueued = 6;

    struct Job {
        std::string path;
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgba;
    };

    // The threads sleep while nothing is queued; queued files are written before they end.
    void work() {
        for (;;) {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
            if (jobs_.empty()) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            room_.notify_one();
            lock.unlock();
            const bool ok = ui::WriteRgbaPng(job.path, job.width, job.height, job.rgba);
            lock.lock();
            if (!ok) failed_.push_back(job.path);
            if (--unfinished_ == 0) done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    std::size_t unfinished_ = 0;
    std::vector<std::string> failed_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace

void CaptureSweepFrameIfPending(SweepHost& host, int width, int height) {
    SweepRunner& runner = host.sweepRunner();
    if (!runner.capturePending()) return;
    const std::string path = runner.capturePath();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::vector<unsigned char> rgba = ec ? std::vector<unsigned char>{} : ui::ReadFrameRgba(width, height);
    const bool queued = !rgba.empty();
    if (queued) PngWriter::instance().add(path, width, height, std::move(rgba));
    host.captureSweepFrame(queued);
}

std::vector<std::string> FinishSweepCaptures() { return PngWriter::instance().finish(); }

}  // namespace zentara::sweep
