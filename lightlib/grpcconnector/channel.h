#pragma once

// First-in first-out hand-over between threads: any number of senders, one receiver.
// A receive waits for the next item and reports the channel closed once every sender
// is gone and nothing is queued; a send fails once the receiver is gone. Unbounded
// channels never make a sender wait; a bounded one makes it wait for room.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace grpcconnector {

template <class T>
class ChannelState {
public:
    explicit ChannelState(std::size_t capacity) : capacity_(capacity) {}

    bool send(T item) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return !receiver_alive_ || capacity_ == 0 || queue_.size() < capacity_; });
        if (!receiver_alive_) return false;
        queue_.push_back(std::move(item));
        ready_.notify_one();
        return true;
    }

    std::optional<T> receive() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty() || senders_ == 0; });
        if (queue_.empty()) return std::nullopt;
        T item = std::move(queue_.front());
        queue_.pop_front();
        room_.notify_one();
        return item;
    }

    void add_sender() {
        std::lock_guard lock(mutex_);
        ++senders_;
    }

    void drop_sender() {
        std::lock_guard lock(mutex_);
        if (--senders_ == 0) ready_.notify_all();
    }

    void drop_receiver() {
        std::lock_guard lock(mutex_);
        receiver_alive_ = false;
        queue_.clear();
        room_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<T> queue_;
    std::size_t capacity_;
    std::size_t senders_ = 1;
    bool receiver_alive_ = true;
};

template <class T>
class Sender {
public:
    explicit Sender(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}
    Sender(const Sender& other) : state_(other.state_) {
        if (state_) state_->add_sender();
    }
    Sender(Sender&& other) noexcept = default;
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { reset(); }

    // False when the receiver is gone; the item is then dropped.
    bool send(T item) const { return state_ && state_->send(std::move(item)); }

    void reset() {
        if (state_) state_->drop_sender();
        state_.reset();
    }

private:
    std::shared_ptr<ChannelState<T>> state_;
};

template <class T>
class Receiver {
public:
    explicit Receiver(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    Receiver(Receiver&& other) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        reset();
        state_ = std::move(other.state_);
        return *this;
    }
    ~Receiver() { reset(); }

    // The next item, or nothing once the channel is closed.
    std::optional<T> receive() { return state_ ? state_->receive() : std::nullopt; }

    void reset() {
        if (state_) state_->drop_receiver();
        state_.reset();
    }

private:
    std::shared_ptr<ChannelState<T>> state_;
};

// capacity 0: no size limit.
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity = 0) {
    auto state = std::make_shared<ChannelState<T>>(capacity);
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace grpcconnector
