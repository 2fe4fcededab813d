#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zentara::test {

// One zentarad simulator process with its own data folder and ZENTARA.conf (user "u", password
// "p" unless told otherwise), on a port from test::fixedLoopbackPort() written there, another
// one when a simulator of another test had it first. Stopped by SIGTERM when the
// object goes.
class NodeSim {
public:
    struct Options {
        std::string user = "u";
        std::string password = "p";
        std::vector<std::string> extraArgs;
        std::string extraConf;
        std::filesystem::path datadir;  // empty: a fresh folder of its own
    };

    NodeSim();
    explicit NodeSim(Options options);
    ~NodeSim();
    NodeSim(const NodeSim&) = delete;
    NodeSim& operator=(const NodeSim&) = delete;

    std::string port() const { return std::to_string(port_); }
    const std::filesystem::path& datadir() const { return datadir_; }
    // The simulator's program.
    static std::string binary();

    // The control channel.
    nlohmann::json control(const std::string& path, const nlohmann::json& body = nlohmann::json::object());
    nlohmann::json state();
    nlohmann::json calls();
    void fault(const nlohmann::json& faultRequest) { control("/control/fault", faultRequest); }
    void reset() { control("/control/reset"); }

    // Sends SIGTERM and waits; returns the exit status (as waitpid gives it), -1 on failure.
    int terminate();
    // Waits up to `seconds` for the process to end by itself; true when it did.
    bool waitExit(double seconds, int* status = nullptr);
    // Starts the simulator again on the same folder and port (after it ended).
    void restart();

private:
    void start(const Options& options);

    Options options_;
    std::filesystem::path datadir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// Starts a simulator (argv in `args`) and waits up to ten seconds for its control channel on
// `port` to answer with its own pid; its pid, or -1 when it ended first (say, another process took the port) or never
// answered (then it is killed).
pid_t spawnLoopbackServer(std::vector<std::string> args, int port);

}  // namespace zentara::test
