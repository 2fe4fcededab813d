// Any line sent by a second start to the running wallet's hand-over socket (the bytes up to the
// first line feed, or all of them without one): the listener answers '1' exactly when the line is
// an acceptable payment link, and once that answer is confirmed it has queued exactly that line;
// otherwise it queues nothing.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "address/uri_handover.h"

namespace {

using zentara::fuzz::require;
using zentara::address::PaymentUriListener;

struct RunningListener {
    std::string path;
    PaymentUriListener listener;
    RunningListener() {
        char folder[] = "/tmp/fuzz-handover-XXXXXX";
        require(::mkdtemp(folder) != nullptr);
        path = std::string(folder) + "/h.sock";
        require(listener.start(path, {}, nullptr));
    }
};

RunningListener& running() {
    static RunningListener* instance = new RunningListener();
    return *instance;
}

// The fuzzer's own timer interrupts blocking calls now and then: they are made again.
template <class Call>
ssize_t retried(Call call) {
    ssize_t n = 0;
    do {
        n = call();
    } while (n < 0 && errno == EINTR);
    return n;
}

// Sends `bytes` as a second start does: the line, then, after an answer of '1', the
// confirmation. Returns the answer (0 when none came) once the listener has closed the
// connection, so whatever it queued is queued by then.
char handOver(const std::string& path, std::string_view bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    require(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    require(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    // The listener stops reading past its limit: what it leaves unread may refuse the write.
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = retried([&] { return ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL); });
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    if (bytes.find('\n') == std::string_view::npos) ::shutdown(fd, SHUT_WR);
    char answer = 0;
    if (retried([&] { return ::recv(fd, &answer, 1, 0); }) != 1) answer = 0;
    if (answer == '1') {
        const char confirmation = '1';
        require(retried([&] { return ::send(fd, &confirmation, 1, MSG_NOSIGNAL); }) == 1);
    }
    char rest = 0;
    while (retried([&] { return ::recv(fd, &rest, 1, 0); }) > 0) {
    }
    ::close(fd);
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t end = bytes.find('\n');
    // A second start sends one line: bytes past it would be read as its confirmation.
    if (end != std::string_view::npos) bytes = bytes.substr(0, end + 1);
    RunningListener& r = running();
    const char answer = handOver(r.path, bytes);
    const bool acceptable = end != std::string_view::npos && zentara::address::isAcceptableHandover(bytes.substr(0, end));
    require(answer == (acceptable ? '1' : '0'));
    const std::vector<std::string> taken = r.listener.take();
    if (acceptable) {
        require(taken.size() == 1 && taken.front() == bytes.substr(0, end));
    } else {
        require(taken.empty());
    }
    return 0;
}
