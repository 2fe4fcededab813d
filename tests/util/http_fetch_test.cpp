#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "services/websvc_sim.h"
#include "support/closed_port.h"
#include "support/log_capture.h"
#include "support/planted_names.h"
#include "support/test_env.h"
#include "util/http_fetch.h"

namespace zentara::util {
namespace {

using HttpFetch = test::WebSvcSuite;
namespace fs = std::filesystem;

TEST_F(HttpFetch, TextGetOverHttpsWithTheTrustedAuthority) {
    const std::string url = sim_->httpsUrl() + "/api/v3/coins/zentara-2/tickers";
    const std::string body = httpGetString(url, "[test]");
    EXPECT_NE(body.find("\"tickers\""), std::string::npos);
    const auto requests = sim_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["headers"]["User-Agent"], "VantorMorvel/1.0");
    EXPECT_TRUE(requests[0]["tls"].get<bool>());
}

TEST_F(HttpFetch, AnUntrustedCertificateFailsWithStatusZero) {
    setHttpsCaBundle("");
    test::LogCapture log;
    EXPECT_EQ(httpGetString(sim_->httpsUrl() + "/api/v3/klines", "[test]"), "");
    EXPECT_TRUE(log.has("[test] GET " + sim_->httpsUrl() + "/api/v3/klines failed: "));
    const auto messages = log.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("(HTTP 0)"), std::string::npos);
}

TEST_F(HttpFetch, StatusesOutsideTwoHundredsAndRedirects) {
    test::LogCapture log;
    sim_->reply({{"path", "/missing"}, {"status", 404}, {"body", "{}"}});
    EXPECT_EQ(httpGetString(sim_->httpUrl() + "/missing", "[xmrig-updater]"), "");
    EXPECT_TRUE(log.has("[xmrig-updater] GET " + sim_->httpUrl() + "/missing failed: No error (HTTP 404)"));

    for (int status : {301, 302}) {
        const std::string path = "/moved" + std::to_string(status);
        sim_->reply({{"path", path}, {"status", status}, {"location", "/api/v3/coins/zentara-2/tickers"}});
        EXPECT_NE(httpGetString(sim_->httpUrl() + path, "[test]").find("tickers"), std::string::npos) << status;
    }
    sim_->reply({{"path", "/to-error"}, {"status", 302}, {"location", "/missing"}});
    EXPECT_EQ(httpGetString(sim_->httpUrl() + "/to-error", "[test]"), "");

    const test::ClosedPort nobody;
    const std::string closed = nobody.uri() + "/x";
    EXPECT_EQ(httpGetString(closed, "[exch-chart]"), "");
    EXPECT_TRUE(log.has("[exch-chart] GET " + closed + " failed: "));
    EXPECT_NE(log.messages().back().find("(HTTP 0)"), std::string::npos);
}

TEST_F(HttpFetch, SixteenMebibytesAreTheLimitAnnouncedOrChunked) {
    const std::string exact(16 * 1024 * 1024, 'a');
    sim_->reply({{"path", "/exact"}, {"body", exact}, {"content_type", "text/plain"}});
    EXPECT_EQ(httpGetString(sim_->httpUrl() + "/exact", "[test]").size(), exact.size());
    sim_->reply({{"path", "/over"}, {"body", exact + "b"}, {"content_type", "text/plain"}});
    EXPECT_EQ(httpGetString(sim_->httpUrl() + "/over", "[test]"), "");
    // Without an announced length only the collecting side can stop it.
    sim_->serveFile("/over-chunked", exact + "b", {{"chunked", true}});
    test::LogCapture log;
    EXPECT_EQ(httpGetString(sim_->httpUrl() + "/over-chunked", "[test]"), "");
    EXPECT_TRUE(log.has("[test] GET " + sim_->httpUrl() + "/over-chunked failed: Failed writing received data"));
}

TEST_F(HttpFetch, ADroppedConnectionIsATransportFailure) {
    sim_->fault({{"path", "/api/v3/klines"}, {"drop", true}, {"times", 1}});
    HttpGetOptions options;
    options.userAgent = "probe";
    const HttpResult result = httpGet(sim_->httpUrl() + "/api/v3/klines", options);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
}

TEST_F(HttpFetch, AnAbortFlagEndsAStalledGetAtOnce) {
    // The answer would come long after the test; the simulator lets go of it when it stops.
    sim_->fault({{"path", "/slow"}, {"delay_ms", 600000}, {"status", 200}, {"body", "late"}});
    std::atomic<bool> abort{false};
    std::thread setter([&abort] {
        EXPECT_TRUE(test::waitFor([] { return sim_->requestsTo("/slow").size() == 1; })) << "the GET is under way";
        abort = true;
    });
    const auto started = std::chrono::steady_clock::now();
    test::LogCapture log;
    EXPECT_EQ(httpGetString(sim_->httpUrl() + "/slow", "[xmrig-updater]", &abort), "");
    setter.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::minutes(1));
    EXPECT_TRUE(log.has("[xmrig-updater] GET " + sim_->httpUrl() + "/slow failed: Operation was aborted"));
}

class HttpDownload : public test::WebSvcSuite {
protected:
    void SetUp() override {
        WebSvcSuite::SetUp();
        folder_ = test::makeTempDir("download");
        target_ = (folder_ / "file.bin").string();
    }
    static bool download(const std::string& url, const std::string& path, int64_t cap,
                         const DownloadProgress& progress = [](double, double) { return true; }) {
        return httpDownloadToFile(url, path, "[daemon-updater]", cap, progress);
    }
    fs::path folder_;
    std::string target_;
};

TEST_F(HttpDownload, TheWholeBodyArrivesWithAndWithoutALengthAndThroughRedirects) {
    std::string body(300000, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
    sim_->serveFile("/plain.zip", body);
    sim_->serveFile("/chunked.zip", body, {{"chunked", true}});
    sim_->reply({{"path", "/moved.zip"}, {"status", 301}, {"location", "/plain.zip"}});
    for (const char* path : {"/plain.zip", "/chunked.zip", "/moved.zip"}) {
        double lastDownloaded = 0;
        double lastTotal = -1;
        EXPECT_TRUE(download(sim_->httpsUrl() + path, target_, 1 << 20, [&](double downloaded, double total) {
            lastDownloaded = downloaded;
            lastTotal = total;
            return true;
        })) << path;
        EXPECT_EQ(test::readFile(target_), body) << path;
        EXPECT_EQ(lastDownloaded, static_cast<double>(body.size())) << path;
        EXPECT_EQ(lastTotal, std::string(path) == "/chunked.zip" ? 0.0 : static_cast<double>(body.size())) << path;
    }
    const auto requests = sim_->requestsTo("/plain.zip");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0]["headers"]["User-Agent"], "VantorMorvel/1.0");
}

TEST_F(HttpDownload, ABodyPastTheCapIsRefusedAndLeavesNoFile) {
    test::LogCapture log;
    sim_->serveFile("/announced.zip", std::string(4096, 'x'));
    sim_->serveFile("/chunked.zip", std::string(4096, 'x'), {{"chunked", true}});
    EXPECT_FALSE(download(sim_->httpUrl() + "/announced.zip", target_, 1024));
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_TRUE(log.has("[daemon-updater] download " + sim_->httpUrl() +
                        "/announced.zip failed: Maximum file size exceeded"));
    EXPECT_FALSE(download(sim_->httpUrl() + "/chunked.zip", target_, 1024));
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_TRUE(log.has("[daemon-updater] download " + sim_->httpUrl() + "/chunked.zip failed: "));
    // The cap itself is allowed.
    EXPECT_TRUE(download(sim_->httpUrl() + "/chunked.zip", target_, 4096));
}

TEST_F(HttpDownload, FailuresDeleteThePartialFileAndSayWhy) {
    test::LogCapture log;
    sim_->serveFile("/file.zip", std::string(100000, 'y'));
    EXPECT_FALSE(download(sim_->httpUrl() + "/file.zip", target_, 1 << 20, [](double, double) { return false; }));
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_TRUE(log.has("[daemon-updater] download " + sim_->httpUrl() +
                        "/file.zip failed: Operation was aborted by an application callback (HTTP "));

    for (int status : {404, 500}) {
        const std::string path = "/status" + std::to_string(status);
        sim_->reply({{"path", path}, {"status", status}, {"body", "nope"}});
        EXPECT_FALSE(download(sim_->httpUrl() + path, target_, 1 << 20));
        EXPECT_FALSE(fs::exists(target_));
        EXPECT_TRUE(log.has("[daemon-updater] download " + sim_->httpUrl() + path + " failed: No error (HTTP " +
                            std::to_string(status) + ")"));
    }

    log.clear();
    EXPECT_FALSE(download(sim_->httpUrl() + "/file.zip", (folder_ / "missing" / "file.zip").string(), 1 << 20));
    EXPECT_TRUE(log.messages().empty());
}

// What stands at the download's name is never written through: a link's target, a file's other
// name and a FIFO's reader get nothing, the name goes to the downloaded file, and a folder with
// content there stays and refuses the download.
TEST_F(HttpDownload, NothingPlantedAtTheNameReceivesTheBody) {
    sim_->serveFile("/file.zip", std::string(5000, 'z'));
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, target_, folder_ / "outside");
        const bool folder = kind.kind == test::Planted::FolderWithFile;
        EXPECT_EQ(download(sim_->httpUrl() + "/file.zip", target_, 1 << 20), !folder);
        EXPECT_TRUE(planted.leftAlone());
        if (!folder) {
            EXPECT_TRUE(planted.replacedWith(std::string(5000, 'z')));
        }
        fs::remove_all(target_);
    }
}

TEST_F(HttpDownload, CancellingAStalledTransferEndsIt) {
    // Held for longer than the test runs; the simulator lets go of it when the client goes.
    sim_->serveFile("/stall.zip", std::string(200000, 'z'), {{"stall_after", 50000}, {"stall_ms", 600000}});
    std::atomic<bool> cancel{false};
    std::thread canceller([&cancel] {
        EXPECT_TRUE(test::waitFor([] { return sim_->requestsTo("/stall.zip").size() == 1; }))
            << "the transfer is under way";
        cancel = true;
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(download(sim_->httpUrl() + "/stall.zip", target_, 1 << 20,
                          [&cancel](double, double) { return !cancel.load(); }));
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::minutes(1));
    EXPECT_FALSE(fs::exists(target_));
}

}  // namespace
}  // namespace zentara::util
