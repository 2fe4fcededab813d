// The light-server simulator as a program: serves until interrupted.
//   lightd-sim [--port N] [--tip H] [--activation H] [--params DIR] [--tls-cert FILE --tls-key FILE]
//              [--bench SEED]  (a bench chain of blocks made on demand)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tools/sim/lightd/server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

std::string read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    zentara::sim::lightd::ServerOptions options;
    const char* cert = nullptr;
    const char* key = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--port")) {
            options.port = static_cast<std::uint16_t>(std::atoi(argv[i + 1]));
        } else if (!std::strcmp(argv[i], "--tip")) {
            options.tip_height = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--activation")) {
            options.sapling_activation_height = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--params")) {
            options.params_dir = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--bench")) {
            options.bench = zentara::sim::lightd::BenchChain{};
            options.bench->seed = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--tls-cert")) {
            cert = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--tls-key")) {
            key = argv[i + 1];
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (cert && key) options.tls = zentara::sim::lightd::TlsIdentity{read_all(cert), read_all(key)};
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    zentara::sim::lightd::LightServer server(options);
    std::printf("%s\n", server.uri().c_str());
    std::fflush(stdout);
    while (!g_stop) ::usleep(100000);
    return 0;
}
