#include "websvc_sim.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <httplib.h>

#include "rpc/node_sim.h"
#include "support/test_authority.h"
#include "support/test_env.h"

extern char** environ;

namespace zentara::test {

WebSvcSim::WebSvcSim() {
    folder_ = makeTempDir("websvc");
    const TestAuthority authority = make_test_authority("Web Services Test CA");
    writeFile(folder_ / "ca.pem", authority.ca_pem);
    writeFile(folder_ / "server.pem", authority.server_cert_pem);
    writeFile(folder_ / "server.key", authority.server_key_pem);

    for (int attempt = 0; attempt < 5; ++attempt) {
        httpPort_ = freeLoopbackPort();
        httpsPort_ = freeLoopbackPort();
        std::vector<std::string> args = {ZENTARA_WEBSVC_PATH, "--http-port=" + std::to_string(httpPort_),
                                         "--https-port=" + std::to_string(httpsPort_),
                                         "--cert=" + (folder_ / "server.pem").string(),
                                         "--key=" + (folder_ / "server.key").string()};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("cannot start websvc");
        }
        httplib::Client client("127.0.0.1", httpPort_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto reply = client.Get("/control/state"); reply && reply->status == 200) return;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;  // a port was taken meanwhile: try others
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    throw std::runtime_error("websvc did not come up");
}

WebSvcSim::~WebSvcSim() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

nlohmann::json WebSvcSim::control(const std::string& path, const nlohmann::json& body) {
    httplib::Client client("127.0.0.1", httpPort_);
    auto reply = path.rfind("/control/requests", 0) == 0 || path == "/control/state"
                     ? client.Get(path.c_str())
                     : client.Post(path.c_str(), body.dump(), "application/json");
    if (!reply || reply->status != 200) throw std::runtime_error("websvc control " + path + " failed");
    return nlohmann::json::parse(reply->body);
}

nlohmann::json WebSvcSim::requests() { return control("/control/requests"); }

nlohmann::json WebSvcSim::requestsTo(const std::string& path) {
    nlohmann::json matching = nlohmann::json::array();
    for (const auto& request : requests()) {
        if (request["path"] == path) matching.push_back(request);
    }
    return matching;
}

}  // namespace zentara::test
