// websvc, the web-services simulator: the price service, the exchanges and the other web
// services the program reads, on 127.0.0.1, for the program's integration tests.
//
//   websvc --http-port=N [--https-port=N --cert=PEM --key=PEM] [--port-file=FILE]
//
// Port 0 takes any free port; FILE then receives {"http": N, "https": N (or -1)} once both listen.
// SIGTERM, SIGINT and POST /control/stop end it with exit code 0.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "../tied_to_test.h"
#include "web_server.h"

namespace {

bool option(const std::string& arg, const char* name, std::string& value) {
    const std::string prefix = std::string("--") + name + "=";
    if (arg.rfind(prefix, 0) != 0) return false;
    value = arg.substr(prefix.size());
    return true;
}

// Written whole under another name first: whoever waits for the file never reads half of it.
void writePortFile(const std::string& path, int httpPort, int httpsPort) {
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << nlohmann::json{{"http", httpPort}, {"https", httpsPort}}.dump() << "\n";
    }
    std::filesystem::rename(partial, path);
}

}  // namespace

int main(int argc, char** argv) {
    zentara::sim::endWithParentWhenTied();
    std::string httpPort;
    std::string httpsPort;
    std::string cert;
    std::string key;
    std::string portFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!option(arg, "http-port", httpPort) && !option(arg, "https-port", httpsPort) &&
            !option(arg, "cert", cert) && !option(arg, "key", key) && !option(arg, "port-file", portFile)) {
            std::fprintf(stderr, "websvc: unknown argument %s\n", arg.c_str());
            return 1;
        }
    }
    if (httpPort.empty()) {
        std::fprintf(stderr, "usage: websvc --http-port=N [--https-port=N --cert=PEM --key=PEM] [--port-file=FILE]\n");
        return 1;
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    websvc::WebServer server;
    websvc::addMarketRoutes(server);
    websvc::addPoolRoutes(server);
    websvc::addReleaseRoutes(server);
    websvc::addBootstrapRoutes(server);

    // The signal thread uses the server, so it ends before the server does: once run() has
    // returned, a signal of our own wakes it if no other came.
    std::thread signalThread([&server, signals] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
    int code = 0;
    try {
        const auto bound = [&portFile](int http, int https) {
            if (!portFile.empty()) writePortFile(portFile, http, https);
        };
        const bool ok = server.run(std::stoi(httpPort), httpsPort.empty() ? -1 : std::stoi(httpsPort), cert, key, bound);
        if (!ok) {
            std::fprintf(stderr, "websvc: cannot listen on 127.0.0.1\n");
            code = 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "websvc: %s\n", error.what());
        code = 1;
    }
    pthread_kill(signalThread.native_handle(), SIGTERM);
    signalThread.join();
    return code;
}
