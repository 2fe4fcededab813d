/*
 * Passes a payment link from a second start to the running copy over a Unix stream socket, and
 * holds both ends of that exchange. The sending end checks the link, connects with retries, writes
 * one line, reads a one-byte answer, confirms it, and turns the outcome into a sentence for the
 * user. The receiving end is one thread that polls a stop descriptor, the listening socket and its
 * open connections together. Confirmed links go into a queue shared with the caller of take()
 * under mutex_. stop() joins the thread before it closes the descriptors the thread polls.
 */
#include "address/uri_handover.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "util/logger.h"
#include "util/paths.h"
#include "address/payment_uri.h"
#include "platform/files.h"

namespace zentara::address {

namespace {

// kAccepted and kConfirmed are the same byte: the direction it travels tells them apart, the first
// going to the second start and the other coming back.
constexpr char kAccepted = '1';
constexpr char kRefused = '0';
constexpr char kConfirmed = '1';

using Clock = std::chrono::steady_clock;

// A deadline that has passed gives 0, so poll returns at once; a negative value would make poll
// wait without limit. Longer waits are cut to a minute.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
// count as below 0x20. A line feed is a control byte too, so an accepted link cannot hold the byte
// that ends the line.
bool hasControlBytes(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// The strict comparison leaves room for the closing NUL: with the 108 bytes of sun_path on Linux,
// the longest path that fits has 107.
bool fitsSocketAddress(const std::string& path) { return !path.empty() && path.size() < sizeof(sockaddr_un{}.sun_path); }

// Call it only with a path that passed fitsSocketAddress: the copy takes size() + 1 bytes, NUL
// included, and checks no bound.
sockaddr_un socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// send may take just part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a peer that has gone into a plain false instead of a SIGPIPE that would end the program.
// On the listener's non-blocking sockets a full send buffer also gives false.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Waits for `fd` to become readable; false on timeout or error.
bool waitReadable(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&entry, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    // A hang-up or a socket error counts as readable too; the recv that follows tells it from an
    // answer.
    return rc > 0;
}

}  // namespace

std::string handoverSocketPath(const std::string& name, const std::string& dir) {
    const std::string beside = (dir.empty() ? util::getConfigDir() : dir) + "/" + name + ".sock";
    if (fitsSocketAddress(beside)) return beside;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        const std::string fallback = std::string(runtime) + "/" + name + ".sock";
        if (fitsSocketAddress(fallback)) return fallback;
    }
    // An empty path fails fitsSocketAddress later on, so forwardPaymentUri reports NotListening
    // and start() fails with ENAMETOOLONG.
    return {};
}

// Both ends apply this same check. It looks at the scheme but does not parse the link, so whoever
// uses the result of take() still has to parse it.
bool isAcceptableHandover(std::string_view line) {
    return !line.empty() && line.size() <= kHandoverMaxBytes && !hasControlBytes(line) &&
           isPaymentUri(std::string(line));
}

HandoverOutcome forwardPaymentUri(const std::string& socketPath, const std::string& uri,
                                  std::chrono::milliseconds patience, std::chrono::milliseconds answerWait) {
    // Size and control bytes are tested on their own first because isAcceptableHandover folds all
    // reasons into one false. An empty link passes both and ends as NotAPaymentLink.
    if (uri.size() > kHandoverMaxBytes) return HandoverOutcome::TooLong;
    if (hasControlBytes(uri)) return HandoverOutcome::ControlCharacters;
    if (!isAcceptableHandover(uri)) return HandoverOutcome::NotAPaymentLink;
    if (!fitsSocketAddress(socketPath)) return HandoverOutcome::NotListening;
    const sockaddr_un address = socketAddress(socketPath);
    // The time is compared after a failed attempt, so even a patience of zero makes one attempt.
    const auto until = Clock::now() + patience;
    for (;;) {
        // Each attempt gets a new socket, as the state of one whose connect failed is not
        // specified by POSIX.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return HandoverOutcome::NotListening;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // From here the wait is bounded: a running copy that is stuck, or a stranger holding
            // its socket, costs this start answerWait at most, and what it reports stays true.
            const auto answerBy = Clock::now() + answerWait;
            const std::string line = uri + "\n";
            char answer = 0;
            // This stays the outcome when the line cannot be written, the time runs out, the peer
            // hangs up without a byte, or the confirmation cannot be sent.
            HandoverOutcome outcome = HandoverOutcome::NoAnswer;
            if (writeAll(fd, line.data(), line.size()) && waitReadable(fd, millisecondsUntil(answerBy)) &&
                ::recv(fd, &answer, 1, 0) == 1) {
                // Any byte other than '1' counts as a refusal, not just '0'.
                if (answer != kAccepted) {
                    outcome = HandoverOutcome::Refused;
                } else if (writeAll(fd, &kConfirmed, 1)) {
                    outcome = HandoverOutcome::Delivered;
                }
            }
            ::close(fd);
            return outcome;
        }
        ::close(fd);
        if (Clock::now() >= until) return HandoverOutcome::NotListening;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

HandoverReport handOverPaymentLink(const std::string& socketPath, const std::string& uri, const std::string& appName,
                                   std::chrono::milliseconds patience, std::chrono::milliseconds answerWait) {
    // Parsing comes before any socket work, so a bad link gets its precise reason even when nobody
    // is listening.
    const PaymentRequest request = parsePaymentUri(uri);
    if (!request.valid) return {false, "This payment link was not opened: " + request.error + "."};
    const std::string running = "the running " + appName;
    switch (forwardPaymentUri(socketPath, uri, patience, answerWait)) {
    case HandoverOutcome::Delivered:
        return {true, {}};
    case HandoverOutcome::TooLong:
        return {false, "This payment link is longer than " + std::to_string(kHandoverMaxBytes) +
                           " bytes, so it was not passed to " + running + "."};
    case HandoverOutcome::ControlCharacters:
        return {false, "This payment link holds control characters, so it was not passed to " + running + "."};
    case HandoverOutcome::NotAPaymentLink:
        return {false, "This is not a payment link, so it was not passed to " + running + "."};
    case HandoverOutcome::NoAnswer:
        return {false, "The running " + appName + " did not answer within " +
                           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(answerWait).count()) +
                           " seconds, so this payment link was not passed on.\nOpen the link again, or enter the "
                           "payment on the Send page."};
    case HandoverOutcome::Refused:
        return {false, "The running " + appName + " refused this payment link."};
    case HandoverOutcome::NotListening:
        break;
    }
    return {false, "Another instance of " + appName +
                       " is already running, but it does not take payment links.\nPlease close it first, then open "
                       "the link again."};
}

PaymentUriListener::~PaymentUriListener() { stop(); }

// While the listener runs, another call returns true and changes neither the path nor the wake
// function.
bool PaymentUriListener::start(const std::string& socketPath, std::function<void()> wake, std::string* error) {
    auto fail = [&](const char* what) {
        // errno is read before the close calls below, which may overwrite it.
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        if (listenFd_ >= 0) ::close(listenFd_);
        if (stopFd_ >= 0) ::close(stopFd_);
        listenFd_ = stopFd_ = -1;
        return false;
    };
    if (running()) return true;
    if (!fitsSocketAddress(socketPath)) {
        // No system call has failed at this point, so errno is set by hand to give the message its
        // text.
        errno = ENAMETOOLONG;
        return fail("Socket path");
    }
    // path_ and wake_ are set before the thread exists, which lets the thread read wake_ without a
    // lock.
    path_ = socketPath;
    wake_ = std::move(wake);
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return fail("socket");
    ::unlink(path_.c_str());
    const sockaddr_un address = socketAddress(path_);
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return fail("bind");
    // The folder is private already; the socket is too, whatever the umask (never what a rename
    // put at its name meanwhile).
    platform::makeOwnPrivate(path_, S_IRUSR | S_IWUSR);
    // Nobody can connect before listen, so the file's mode is set before the first connection.
    if (::listen(listenFd_, 8) != 0) {
        ::unlink(path_.c_str());
        return fail("listen");
    }
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (stopFd_ < 0) {
        ::unlink(path_.c_str());
        return fail("eventfd");
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

// Does nothing when not running, so the destructor may follow an explicit stop. It must not be
// called from the wake function: that runs on the listener thread, which cannot join itself. Links
// already queued stay available to take().
void PaymentUriListener::stop() {
    if (!running()) return;
    const uint64_t one = 1;
    if (::write(stopFd_, &one, sizeof one) < 0) DEBUG_LOG("[handover] Could not signal the listener\n");
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
    ::close(stopFd_);
    listenFd_ = stopFd_ = -1;
    ::unlink(path_.c_str());
}

std::vector<std::string> PaymentUriListener::take() {
    std::lock_guard lock(mutex_);
    // The strings are moved out under the lock, so each link is handed out once.
    std::vector<std::string> links(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    return links;
}

// The descriptor is a plain number that is not closed on destruction: run() has to close it once
// for each connection it drops.
struct PaymentUriListener::Connection {
    int fd = -1;
    Clock::time_point deadline;
    std::string line;
    bool answered = false;  // a '1' went out; waiting for the confirmation
};

void PaymentUriListener::run() {
    std::vector<Connection> connections;
    const auto closeConnection = [](Connection& c) { ::close(c.fd); };
    for (;;) {
        // Entry 0 is the stop descriptor, entry 1 the listening socket while there is room, and
        // the connections follow in their own order, so connection i sits at first + i.
        std::vector<pollfd> entries{{stopFd_, POLLIN, 0}};
        // At the limit the listening socket is left out; otherwise a waiting connection would make
        // poll return again and again without being accepted.
        if (connections.size() < kMaxConnections) entries.push_back({listenFd_, POLLIN, 0});
        const std::size_t first = entries.size();
        // With no connections the wait has no limit. Otherwise the nearest deadline sets it: 3000
        // ms and 1200 ms left give 1200.
        int timeout = -1;
        for (const Connection& c : connections) {
            entries.push_back({c.fd, POLLIN, 0});
            const int left = millisecondsUntil(c.deadline);
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        const int rc = ::poll(entries.data(), entries.size(), timeout);
        if (rc < 0 && errno != EINTR) break;
        if (rc > 0 && (entries[0].revents & POLLIN)) break;

        std::vector<Connection> open;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            // Any event counts, hang-ups and errors included, so that serve() reads the end of the
            // stream and drops the connection.
            const bool ready = rc > 0 && entries[first + i].revents != 0;
            bool keep = !ready || serve(c);
            // Late is late whether the connection fell silent or still trickles bytes in.
            if (keep && Clock::now() >= c.deadline) {
                DEBUG_LOG(c.answered ? "[handover] A second start did not confirm its link in time; dropped it\n"
                                     : "[handover] A hand-over sent no complete line in time\n");
                if (!c.answered) writeAll(c.fd, &kRefused, 1);
                keep = false;
            }
            if (keep) {
                open.push_back(std::move(c));
            } else {
                closeConnection(c);
            }
        }
        connections = std::move(open);

        // `first > 1` tells that entry 1 is the listening socket and not a connection. Accepting
        // after the loop above keeps its indexes in step with the polled entries.
        if (rc > 0 && first > 1 && (entries[1].revents & POLLIN)) {
            // Non-blocking, so a read or write on one connection cannot hold up the others.
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                ucred peer{};
                socklen_t length = sizeof peer;
                if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) {
                    DEBUG_LOG("[handover] Refused a connection from another user\n");
                    writeAll(fd, &kRefused, 1);
                    ::close(fd);
                } else {
                    connections.push_back(Connection{fd, Clock::now() + kLineTimeout, {}, false});
                }
            }
        }
    }
    // No answer is sent here: a second start still waiting sees the hang-up and reports NoAnswer.
    for (Connection& c : connections) closeConnection(c);
}

// Reads once per call, at most 1024 bytes; poll reports the socket again while more is waiting, so
// a longer line builds up over several rounds.
bool PaymentUriListener::serve(Connection& c) {
    char buffer[1024];
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (c.answered) {
        // The confirmation, or the second start gone: only a confirmation queues the link.
        if (n >= 1 && buffer[0] == kConfirmed) {
            queue(std::move(c.line));
        } else {
            DEBUG_LOG("[handover] A second start left before confirming its link; dropped it\n");
        }
        return false;
    }
    if (n <= 0) {
        DEBUG_LOG("[handover] Refused a hand-over that is not a payment link\n");
        writeAll(c.fd, &kRefused, 1);
        return false;
    }
    c.line.append(buffer, static_cast<size_t>(n));
    const size_t end = c.line.find('\n');
    if (end == std::string::npos) {
        // Exactly 4096 bytes without a line feed are still kept, since the line feed may come
        // next; 4097 are refused.
        if (c.line.size() <= kHandoverMaxBytes) return true;
        DEBUG_LOG("[handover] Refused a hand-over that is not a payment link\n");
        writeAll(c.fd, &kRefused, 1);
        return false;
    }
    // Whatever follows the line feed (a confirmation sent too early) is not one.
    c.line.resize(end);
    if (!isAcceptableHandover(c.line)) {
        DEBUG_LOG("[handover] Refused a hand-over that is not a payment link\n");
        writeAll(c.fd, &kRefused, 1);
        return false;
    }
    if (!writeAll(c.fd, &kAccepted, 1)) {
        DEBUG_LOG("[handover] A second start left before confirming its link; dropped it\n");
        return false;
    }
    // From here `line` holds the checked link until the confirmation, and the deadline starts
    // afresh.
    c.answered = true;
    c.deadline = Clock::now() + kConfirmTimeout;
    return true;
}

void PaymentUriListener::queue(std::string link) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(link));
    }
    // Called after the lock is released, so the wake function may itself call take(). An empty
    // function is allowed.
    if (wake_) wake_();
}

}  // namespace zentara::address
