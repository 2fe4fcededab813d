#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zentara::util {

// A payment link opened while the wallet runs starts a second copy of the program; that copy
// hands the link to the running one over a Unix stream socket beside the single-instance lock
// and ends. The running copy only takes lines from its own user that are payment links.

// The longest line a second start may hand over, without its line feed.
inline constexpr std::size_t kHandoverMaxBytes = 4096;

// "<name>.sock" in `dir` (the application folder when empty), or in $XDG_RUNTIME_DIR when that
// path does not fit a socket address; empty when neither fits.
std::string handoverSocketPath(const std::string& name, const std::string& dir = {});

// A line the listener accepts: a payment link of at most kHandoverMaxBytes bytes without
// control bytes.
bool isAcceptableHandover(std::string_view line);

// The second start's side: connects (retrying until `patience` has passed, while the first copy
// may still be starting), sends `uri` and a line feed, and waits for the one-byte answer. True
// only when the running copy took the link.
bool forwardPaymentUri(const std::string& socketPath, const std::string& uri,
                       std::chrono::milliseconds patience = std::chrono::seconds(2));

// The running copy's side: a thread that accepts hand-overs, checks them and queues the
// accepted links. `wake` runs on that thread after a link was queued (the frame loop uses it
// to draw a frame at once).
class PaymentUriListener {
public:
    PaymentUriListener() = default;
    ~PaymentUriListener();
    PaymentUriListener(const PaymentUriListener&) = delete;
    PaymentUriListener& operator=(const PaymentUriListener&) = delete;

    // Binds the socket (a file left by a killed copy is removed first: the caller holds the
    // single-instance lock, so nothing else can be listening) and starts the thread.
    bool start(const std::string& socketPath, std::function<void()> wake, std::string* error = nullptr);
    // Ends the thread, closes and removes the socket; before the single-instance lock is released.
    void stop();
    bool running() const { return listenFd_ >= 0; }
    const std::string& path() const { return path_; }

    // The links handed over since the last call, oldest first.
    std::vector<std::string> take();

private:
    void run();
    void serve(int connection);

    std::string path_;
    int listenFd_ = -1;
    int stopFd_ = -1;  // an eventfd that ends the thread's wait
    std::function<void()> wake_;
    std::thread thread_;
    std::mutex mutex_;  // guards queue_
    std::deque<std::string> queue_;
};

}  // namespace zentara::util
