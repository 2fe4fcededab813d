#include "util/uri_handover.h"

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
#include "util/payment_uri.h"

namespace zentara::util {

namespace {

constexpr char kAccepted = '1';
constexpr char kRefused = '0';
// How long one connection may take to send its line.
constexpr int kLineTimeoutMs = 1000;

bool fitsSocketAddress(const std::string& path) { return !path.empty() && path.size() < sizeof(sockaddr_un{}.sun_path); }

sockaddr_un socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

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
    return rc > 0;
}

}  // namespace

std::string handoverSocketPath(const std::string& name, const std::string& dir) {
    const std::string beside = (dir.empty() ? getConfigDir() : dir) + "/" + name + ".sock";
    if (fitsSocketAddress(beside)) return beside;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        const std::string fallback = std::string(runtime) + "/" + name + ".sock";
        if (fitsSocketAddress(fallback)) return fallback;
    }
    return {};
}

bool isAcceptableHandover(std::string_view line) {
    if (line.empty() || line.size() > kHandoverMaxBytes) return false;
    const bool control = std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    return !control && isPaymentUri(std::string(line));
}

bool forwardPaymentUri(const std::string& socketPath, const std::string& uri, std::chrono::milliseconds patience) {
    if (!fitsSocketAddress(socketPath) || !isAcceptableHandover(uri)) return false;
    const sockaddr_un address = socketAddress(socketPath);
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const std::string line = uri + "\n";
            char answer = 0;
            bool ok = writeAll(fd, line.data(), line.size());
            if (ok) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
                ok = waitReadable(fd, static_cast<int>(std::max<long long>(left.count(), kLineTimeoutMs))) &&
                     ::recv(fd, &answer, 1, 0) == 1 && answer == kAccepted;
            }
            ::close(fd);
            return ok;
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

PaymentUriListener::~PaymentUriListener() { stop(); }

bool PaymentUriListener::start(const std::string& socketPath, std::function<void()> wake, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        if (listenFd_ >= 0) ::close(listenFd_);
        if (stopFd_ >= 0) ::close(stopFd_);
        listenFd_ = stopFd_ = -1;
        return false;
    };
    if (running()) return true;
    if (!fitsSocketAddress(socketPath)) {
        errno = ENAMETOOLONG;
        return fail("Socket path");
    }
    path_ = socketPath;
    wake_ = std::move(wake);
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return fail("socket");
    ::unlink(path_.c_str());
    const sockaddr_un address = socketAddress(path_);
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return fail("bind");
    // The folder is private already; the socket is too, whatever the umask.
    ::chmod(path_.c_str(), S_IRUSR | S_IWUSR);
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
    std::vector<std::string> links(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    return links;
}

void PaymentUriListener::run() {
    for (;;) {
        pollfd entries[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        const int rc = ::poll(entries, 2, -1);
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0 || (entries[1].revents & POLLIN)) return;
        if (!(entries[0].revents & POLLIN)) continue;
        const int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        serve(connection);
        ::close(connection);
    }
}

void PaymentUriListener::serve(int connection) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) {
        DEBUG_LOG("[handover] Refused a connection from another user\n");
        writeAll(connection, &kRefused, 1);
        return;
    }
    std::string line;
    char buffer[1024];
    bool complete = false;
    while (!complete && line.size() <= kHandoverMaxBytes) {
        if (!waitReadable(connection, kLineTimeoutMs)) break;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
        if (const size_t end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            complete = true;
        }
    }
    if (!complete || !isAcceptableHandover(line)) {
        DEBUG_LOG("[handover] Refused a hand-over that is not a payment link\n");
        writeAll(connection, &kRefused, 1);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(line));
    }
    if (wake_) wake_();
    writeAll(connection, &kAccepted, 1);
}

}  // namespace zentara::util
