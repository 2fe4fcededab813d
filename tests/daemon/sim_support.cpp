#include "daemon/sim_support.h"

#include <curl/curl.h>

#include <algorithm>

#include "support/fixed_port.h"
#include "support/test_env.h"

namespace zentara::test {

namespace fs = std::filesystem;

namespace {

std::size_t collect(char* data, std::size_t size, std::size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

// The pid the node simulator on `port` gives in its state; -1 when nothing answers as one.
long long nodePidOn(int port) {
    CURL* curl = curl_easy_init();
    if (!curl) return -1;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/control/state";
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) return -1;
    const auto state = nlohmann::json::parse(body, nullptr, false);
    return state.is_object() ? state.value("pid", -1LL) : -1;
}

}  // namespace

fs::path makeNodeDataDir(const std::string& hint, int port) {
    const fs::path dir = makeTempDir(hint) / "ZENTARA";
    writeNodeConf(dir, port);
    return dir;
}

void writeNodeConf(const fs::path& dataDir, int port) {
    writeFile(dataDir / "ZENTARA.conf",
              "rpcuser=simuser\nrpcpassword=simpass\nrpcport=" + std::to_string(port) + "\nserver=1\n");
}

NodeStart waitForNodeOn(int port, const fs::path& dataDir) {
    // Another test's node may answer on the port: ours is the one started on our folder.
    const std::string ownFolder = "-datadir=" + dataDir.string();
    const std::string lost = "Unable to bind to 127.0.0.1:" + std::to_string(port);
    NodeStart outcome = NodeStart::NoAnswer;
    waitFor([&] {
        if (const long long pid = nodePidOn(port); pid > 0) {
            std::string commandLine = readFile("/proc/" + std::to_string(pid) + "/cmdline");
            std::replace(commandLine.begin(), commandLine.end(), '\0', '\n');
            if ((commandLine + "\n").find("\n" + ownFolder + "\n") != std::string::npos) {
                outcome = NodeStart::Serving;
                return true;
            }
        }
        if (readFile(dataDir / "debug.log").find(lost) != std::string::npos) {
            outcome = NodeStart::PortTaken;
            return true;
        }
        return false;
    });
    return outcome;
}

ForeignNode startForeignNode(const std::string& hint, const std::vector<std::string>& extraArgs) {
    ForeignNode node;
    startOnFixedPort([&](std::uint16_t port) {
        node.port = port;
        node.dataDir = makeNodeDataDir(hint, port);
        std::vector<std::string> argv = {ZENTARAD_SIM, "-datadir=" + node.dataDir.string()};
        argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
        node.process = platform::Process::spawn({argv, platform::ChildStream::Null, platform::ChildStream::Null}, node.error);
        if (!node.process) return true;
        node.outcome = waitForNodeOn(port, node.dataDir);
        return node.outcome != NodeStart::PortTaken;
    });
    return node;
}

bool postNodeControl(int port, const std::string& what, const nlohmann::json& body) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/control/" + what;
    const std::string text = body.dump();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, text.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK && status == 200;
}

SimWorkingFolder::SimWorkingFolder() : previous_(fs::current_path()), folder_(makeTempDir("workdir")) {
    fs::create_symlink(ZENTARAD_SIM, folder_ / "zentarad");
    fs::create_symlink(XMRIG_SIM, folder_ / "xmrig");
    fs::current_path(folder_);
}

SimWorkingFolder::~SimWorkingFolder() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

}  // namespace zentara::test
