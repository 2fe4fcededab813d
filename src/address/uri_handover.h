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

namespace zentara::address {

// A payment link opened while the wallet runs starts a second copy of the program; that copy
// hands the link to the running one over a Unix stream socket beside the single-instance lock
// and ends. The running copy only takes lines from its own user that are payment links.
//
// The exchange: the second start sends the link and a line feed; the running copy answers one
// byte, '1' (it will take the link) or '0' (refused); after a '1' the second start confirms with
// a '1' of its own, and only that confirmation queues the link. A second start that gave up
// waiting never confirms, so a link it reported as not passed on never turns up later.

// The longest line a second start may hand over, without its line feed.
inline constexpr std::size_t kHandoverMaxBytes = 4096;
// How long a second start waits for the running copy's answer once connected.
inline constexpr std::chrono::milliseconds kHandoverAnswerWait{3000};

// "<name>.sock" in `dir` (the application folder when empty), or in $XDG_RUNTIME_DIR when that
// path does not fit a socket address; empty when neither fits.
std::string handoverSocketPath(const std::string& name, const std::string& dir = {});

// A line the listener accepts: a payment link of at most kHandoverMaxBytes bytes without
// control bytes.
bool isAcceptableHandover(std::string_view line);

enum class HandoverOutcome {
    Delivered,          // the running copy took the link
    TooLong,            // longer than kHandoverMaxBytes: not sent
    ControlCharacters,  // raw control bytes in the link: not sent
    NotAPaymentLink,    // not sent
    NotListening,       // no running copy took the connection within the patience
    NoAnswer,           // connected, but no answer within kHandoverAnswerWait: the link was not taken
    Refused,            // the running copy answered that it does not take the link
};

// The second start's side: connects (retrying until `patience` has passed, while the first copy
// may still be starting), sends `uri` and a line feed, waits at most `answerWait` for the
// answer, and confirms a '1'. Delivered only when the running copy will queue the link.
HandoverOutcome forwardPaymentUri(const std::string& socketPath, const std::string& uri,
                                  std::chrono::milliseconds patience = std::chrono::seconds(2),
                                  std::chrono::milliseconds answerWait = kHandoverAnswerWait);

// What a second start started with `uri` does while `appName` runs already: a link that
// parses is handed over. `message` says, for the user, why the link did not reach the running
// copy (its own parse error, its size, its control bytes, a refusal, no answer in time, nobody
// listening); empty when it did.
struct HandoverReport {
    bool delivered = false;
    std::string message;
};
HandoverReport handOverPaymentLink(const std::string& socketPath, const std::string& uri, const std::string& appName,
                                   std::chrono::milliseconds patience = std::chrono::seconds(2),
                                   std::chrono::milliseconds answerWait = kHandoverAnswerWait);

// The running copy's side: a thread that serves hand-overs side by side (a connection that
// stalls delays no other), checks them and queues the confirmed links. `wake` runs on that
// thread after a link was queued (the frame loop uses it to draw a frame at once).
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

    // Most connections served at once; further ones wait in the socket's backlog.
    static constexpr std::size_t kMaxConnections = 16;
    // A connection must send its whole line within this time of being accepted,
    static constexpr std::chrono::milliseconds kLineTimeout{3000};
    // and confirm a '1' within this time of getting it.
    static constexpr std::chrono::milliseconds kConfirmTimeout{10000};

private:
    struct Connection;

    void run();
    // False when the connection is done with (confirmed, refused or gone); its deadline is the caller's.
    bool serve(Connection& connection);
    void queue(std::string link);

    std::string path_;
    int listenFd_ = -1;
    int stopFd_ = -1;  // an eventfd that ends the thread's wait
    std::function<void()> wake_;
    std::thread thread_;
    std::mutex mutex_;  // guards queue_
    std::deque<std::string> queue_;
};

}  // namespace zentara::address
