// Any bytes sent by a second start to the running wallet's hand-over socket: the listener
// answers, takes exactly the first line when that line is an acceptable payment link, and
// takes nothing otherwise.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// Sends `bytes`, ends the sending side and returns the one-byte answer (0 when none came).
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
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char answer = 0;
    if (::recv(fd, &answer, 1, 0) != 1) answer = 0;
    ::close(fd);
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RunningListener& r = running();
    const char answer = handOver(r.path, bytes);
    const std::size_t end = bytes.find('\n');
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
