#pragma once

#include <sys/socket.h>

#include <httplib.h>

namespace zentara::sim {

// httplib's default listener sets SO_REUSEPORT, so a second simulator started on the same
// port would share it and the kernel would hand each one part of the other's requests. Our
// simulators hold their port alone: a port already taken fails the bind, and whoever started
// us picks another.
inline void holdPortAlone(httplib::Server& server) {
    server.set_socket_options([](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

}  // namespace zentara::sim
