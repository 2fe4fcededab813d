#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zentara::test {

// One websvc simulator process on free loopback ports: HTTP always, HTTPS with a certificate
// for "localhost" from an authority made for this process. Stopped by SIGTERM when it goes.
class WebSvcSim {
public:
    WebSvcSim();
    ~WebSvcSim();
    WebSvcSim(const WebSvcSim&) = delete;
    WebSvcSim& operator=(const WebSvcSim&) = delete;

    // SIGTERM, then waits up to `deadline` for the process to end; true when it ended by itself
    // within it, false when it had to be killed. Later calls do nothing and answer true.
    bool stop(std::chrono::seconds deadline = std::chrono::seconds(60));

    std::string httpUrl() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }
    std::string httpsUrl() const { return "https://localhost:" + std::to_string(httpsPort_); }
    // The PEM file of the authority that signed the HTTPS certificate.
    std::string caBundle() const { return (folder_ / "ca.pem").string(); }

    nlohmann::json control(const std::string& path, const nlohmann::json& body = nlohmann::json::object());
    nlohmann::json requests();
    // The logged requests of one path.
    nlohmann::json requestsTo(const std::string& path);
    void fault(const nlohmann::json& request) { control("/control/fault", request); }
    void reply(const nlohmann::json& request) { control("/control/reply", request); }
    void reset() { control("/control/reset"); }
    // Serves `bytes` at `path` (release archives, signatures); `options` adds chunked,
    // stall_after, stall_ms or content_type.
    void serveFile(const std::string& path, const std::string& bytes,
                   nlohmann::json options = nlohmann::json::object());
    // The releases of a repository of the release feed, newest first.
    void publishReleases(const std::string& repository, const nlohmann::json& releases) {
        control("/control/releases", {{"repository", repository}, {"releases", releases}});
    }

private:
    std::filesystem::path folder_;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    pid_t pid_ = -1;
};

// One simulator for a whole suite, reset before each test, with its authority trusted by the
// program's HTTPS transfers for the test's duration.
class WebSvcSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite() {
        delete sim_;
        sim_ = nullptr;
    }
    void SetUp() override;
    void TearDown() override;

    static inline WebSvcSim* sim_ = nullptr;
};

}  // namespace zentara::test
