#include "daemon/sim_support.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "support/test_env.h"

namespace zentara::test {

namespace fs = std::filesystem;

int unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

fs::path makeNodeDataDir(const std::string& hint, int port) {
    const fs::path dir = makeTempDir(hint) / "ZENTARA";
    writeFile(dir / "ZENTARA.conf",
              "rpcuser=simuser\nrpcpassword=simpass\nrpcport=" + std::to_string(port) + "\nserver=1\n");
    return dir;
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
