/*
 * Runs the simulator as a child process, talks to it over its HTTP control paths and ends it by
 * signal. The constructor writes the certificates, spawns the process and reads the chosen ports
 * from a file; control() needs that HTTP port, and the log queries, the scripted replies and the
 * served files go through control(). pid_ carries the life state: above zero there is a child
 * still to be reaped, -1 means none. The suite's hooks share one instance and reset it before each
 * test.
 */
#include "websvc_sim.h"

#include <signal.h>
#include <sys/wait.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include <httplib.h>

#include "rpc/rpc_client.h"
#include "util/http_fetch.h"
#include "support/test_authority.h"
#include "support/test_env.h"

namespace zentara::test {

WebSvcSim::WebSvcSim() {
    folder_ = makeTempDir("websvc");
    const TestAuthority authority = make_test_authority("Web Services Test CA");
    writeFile(folder_ / "ca.pem", authority.ca_pem);
    writeFile(folder_ / "server.pem", authority.server_cert_pem);
    writeFile(folder_ / "server.key", authority.server_key_pem);

    // Any free ports, which the simulator names once it listens on them.
    const std::filesystem::path portFile = folder_ / "ports.json";
    pid_ = spawnTiedToTest({ZENTARA_WEBSVC_PATH, "--http-port=0", "--https-port=0",
                            "--cert=" + (folder_ / "server.pem").string(),
                            "--key=" + (folder_ / "server.key").string(), "--port-file=" + portFile.string()});
    if (pid_ < 0) throw std::runtime_error("cannot start websvc");
    bool ended = false;
    // Either the port file or the child's early death ends the wait. A successful waitpid here has
    // already reaped the child, so `ended` must be remembered: the pid may not be signalled or
    // waited for again.
    waitFor([&] { return std::filesystem::exists(portFile) || (ended = ::waitpid(pid_, nullptr, WNOHANG) == pid_); });
    // With exceptions turned off, text that is not JSON gives a discarded value, which is_object()
    // rejects below like a dead child.
    const auto ports = nlohmann::json::parse(readFile(portFile), nullptr, false);
    if (ended || !ports.is_object()) {
        // A constructor that throws gets no destructor call, so a child still running has to be
        // stopped here.
        if (!ended) stop();
        pid_ = -1;
        throw std::runtime_error("websvc did not come up");
    }
    httpPort_ = ports.value("http", 0);
    httpsPort_ = ports.value("https", 0);
}

WebSvcSim::~WebSvcSim() { stop(); }

bool WebSvcSim::stop(std::chrono::seconds deadline) {
    if (pid_ <= 0) return true;
    ::kill(pid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + deadline;
    bool ended = false;
    // The process is looked at before the clock, so even a deadline of zero notices one that has
    // already ended.
    while (!(ended = ::waitpid(pid_, nullptr, WNOHANG) == pid_) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // The system may give a reaped pid to another process; clearing it keeps the destructor from
    // signalling that one after an explicit stop().
    pid_ = -1;
    return ended;
}

nlohmann::json WebSvcSim::control(const std::string& path, const nlohmann::json& body) {
    httplib::Client client("127.0.0.1", httpPort_);
    // A scripted reply may carry megabytes the simulator parses as JSON: on a loaded machine that
    // takes longer than httplib's five seconds.
    client.set_read_timeout(60, 0);
    client.set_write_timeout(60, 0);
    // These paths are read with GET and `body` is dropped. The log path is matched by its
    // beginning, so a query may follow it.
    auto reply = path.rfind("/control/requests", 0) == 0 || path == "/control/state"
                     ? client.Get(path.c_str())
                     : client.Post(path.c_str(), body.dump(), "application/json");
    if (!reply || reply->status != 200) throw std::runtime_error("websvc control " + path + " failed");
    return nlohmann::json::parse(reply->body);
}

void WebSvcSim::serveFile(const std::string& path, const std::string& bytes, nlohmann::json options) {
    options["path"] = path;
    // Base64 lets arbitrary bytes, zeros included, travel inside a JSON string.
    options["base64"] = base64Of(bytes);
    control("/control/file", options);
}

nlohmann::json WebSvcSim::requests() { return control("/control/requests"); }

nlohmann::json WebSvcSim::requestsTo(const std::string& path) {
    nlohmann::json matching = nlohmann::json::array();
    for (const auto& request : requests()) {
        if (request["path"] == path) matching.push_back(request);
    }
    return matching;
}

void WebSvcSuite::SetUpTestSuite() {
    rpc::initHttpGlobal();  // before any worker thread makes a transfer, as main does
    sim_ = new WebSvcSim();
}

void WebSvcSuite::SetUp() {
    sim_->reset();
    util::setHttpsCaBundle(sim_->caBundle());
}

void WebSvcSuite::TearDown() { util::setHttpsCaBundle(""); }

}  // namespace zentara::test
