/*
 * Runs a simulated node as a child process for tests. start picks a port, writes the conf and
 * launches the binary, and spawnLoopbackServer polls it over HTTP until it answers under its own
 * pid. Tests then steer and inspect it through the control requests. pid_ holds the running child
 * and is -1 once it has been reaped, which waitExit, terminate and restart rely on.
 */
#include "node_sim.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include <httplib.h>

#include "support/fixed_port.h"
#include "support/test_env.h"

namespace zentara::test {

// Returns the pid once the server is ready, or -1 if it ended early or did not answer in time. In
// both failures the child is already reaped, so the caller must not signal or wait for it again.
pid_t spawnLoopbackServer(std::vector<std::string> args, int port) {
    const pid_t pid = spawnTiedToTest(args);
    if (pid < 0) throw std::runtime_error("cannot start " + args.front());
    httplib::Client client("127.0.0.1", port);
    const auto deadline = std::chrono::steady_clock::now() + kMustComeWithin;
    while (std::chrono::steady_clock::now() < deadline) {
        // The port was free when chosen, but another test may have chosen it too: then one of the
        // two simulators fails to bind and ends, and only the pid tells them apart.
        if (auto reply = client.Get("/control/state"); reply && reply->status == 200) {
            // Parsed without exceptions: a malformed body gives a value that is not an object, and
            // polling goes on.
            const auto state = nlohmann::json::parse(reply->body, nullptr, false);
            if (state.is_object() && state.value("pid", -1LL) == static_cast<long long>(pid)) return pid;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

NodeSim::NodeSim() : NodeSim(Options{}) {}

std::string NodeSim::binary() { return ZENTARA_ZENTARAD_PATH; }

NodeSim::NodeSim(Options options) {
    start(options);
}

NodeSim::~NodeSim() {
    terminate();
}

// Keeps the port, data folder and conf file, so clients can reconnect with the settings they have.
// For that reason a port taken meanwhile is an error here and not a cause to try another. It also
// works after the child has ended and waitExit has reaped it.
void NodeSim::restart() {
    if (pid_ > 0) terminate();
    std::vector<std::string> args = {ZENTARA_ZENTARAD_PATH, "-datadir=" + datadir_.string()};
    args.insert(args.end(), options_.extraArgs.begin(), options_.extraArgs.end());
    pid_ = spawnLoopbackServer(args, port_);
    if (pid_ <= 0) throw std::runtime_error("zentarad did not come up again");
}

void NodeSim::start(const Options& options) {
    options_ = options;
    datadir_ = options.datadir.empty() ? makeTempDir("zentarad") : options.datadir;
    std::filesystem::create_directories(datadir_);
    // The node learns its port from the conf, so each attempt writes the file again with the new
    // one.
    for (int attempt = 0; attempt < 10; ++attempt) {
        port_ = fixedLoopbackPort();
        std::string conf = "rpcport=" + std::to_string(port_) + "\n";
        if (!options.user.empty()) conf += "rpcuser=" + options.user + "\n";
        if (!options.password.empty()) conf += "rpcpassword=" + options.password + "\n";
        conf += options.extraConf;
        writeFile(datadir_ / "ZENTARA.conf", conf);

        std::vector<std::string> args = {ZENTARA_ZENTARAD_PATH, "-datadir=" + datadir_.string()};
        args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
        pid_ = spawnLoopbackServer(args, port_);
        if (pid_ > 0) return;
        pid_ = -1;  // lost the port to someone else: try another
    }
    throw std::runtime_error("zentarad did not come up");
}

nlohmann::json NodeSim::control(const std::string& path, const nlohmann::json& body) {
    httplib::Client client("127.0.0.1", port_);
    auto reply = client.Post(path.c_str(), body.dump(), "application/json");
    if (!reply || reply->status != 200) throw std::runtime_error("control request failed: " + path);
    return nlohmann::json::parse(reply->body);
}

nlohmann::json NodeSim::state() {
    httplib::Client client("127.0.0.1", port_);
    auto reply = client.Get("/control/state");
    if (!reply || reply->status != 200) throw std::runtime_error("state request failed");
    return nlohmann::json::parse(reply->body);
}

nlohmann::json NodeSim::calls() {
    httplib::Client client("127.0.0.1", port_);
    auto reply = client.Get("/control/calls");
    if (!reply || reply->status != 200) throw std::runtime_error("calls request failed");
    return nlohmann::json::parse(reply->body);
}

// True means no child is left, including when none was running; status is then not written. With
// zero seconds the loop does not look even once.
bool NodeSim::waitExit(double seconds, int* status) {
    if (pid_ < 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
            // Forgotten as soon as it is reaped, because the system may give the number to another
            // process that terminate would then signal.
            pid_ = -1;
            if (status) *status = raw;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Returns the raw wait status, or -1 without a child. After ten seconds SIGKILL follows, which
// cannot be caught, so the final wait may block.
int NodeSim::terminate() {
    if (pid_ < 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = -1;
    if (!waitExit(10, &status)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    return status;
}

}  // namespace zentara::test
