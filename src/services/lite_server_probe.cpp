/*
 * Measures which light servers can be connected to, on one background thread per run. start()
 * hands that thread its own copies of the URLs and extra authorities; it works through them in
 * order and stores each outcome under the mutex, so results() can be read while the run goes on.
 * Outcomes of earlier runs stay until the same URL is probed again. libcurl calls back during the
 * TLS setup to have the authorities added.
 */
#include "services/lite_server_probe.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "embedded/services_lightd_roots.h"
#include "platform/vector_registers.h"
#include "util/curl_easy.h"
#include "util/logger.h"

namespace zentara::services {

namespace {

// Adds the carried (and any extra) authorities to the handshake's store, beside the system's.
CURLcode addTrustRoots(CURL*, void* sslContext, void* userData) {
    const auto* pem = static_cast<const std::string*>(userData);
    if (pem->empty()) return CURLE_OK;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    BIO* bio = BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size()));
    if (!bio) return CURLE_OUT_OF_MEMORY;
    // Each read takes the next certificate from the text and gives null when there are no more.
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store, cert);
        // The store holds its own reference, so the one from the read must be released here.
        X509_free(cert);
    }
    // Left on this thread's queue, it could be taken for a failure of the handshake that follows.
    ERR_clear_error();  // the end of the text reads as an error
    BIO_free(bio);
    return CURLE_OK;
}

// The fraction is cut: 0.0425 s gives 42, and anything under a millisecond gives 0.
std::int32_t toMilliseconds(double seconds) {
    return seconds > 0 ? static_cast<std::int32_t>(seconds * 1000.0) : 0;
}

}  // namespace

std::string carriedLightServerRootsPem() {
    std::string pem;
    for (const auto& name : carriedLightServerRootsNames()) {
        if (const auto file = carriedLightServerRoots(name)) {
            pem.append(reinterpret_cast<const char*>(file->data()), file->size());
        }
    }
    return pem;
}

std::string urlHostPort(const std::string& url) {
    std::string rest = url;
    if (const auto scheme = rest.find("://"); scheme != std::string::npos) rest = rest.substr(scheme + 3);
    // Cut before looking for '@', so that one in the path isn't mistaken for the end of a user
    // name: "host:443/a@b" gives "host:443".
    if (const auto cut = rest.find_first_of("/?#"); cut != std::string::npos) rest.resize(cut);
    if (const auto at = rest.find('@'); at != std::string::npos) rest = rest.substr(at + 1);
    return rest;
}

LiteServerProbe::~LiteServerProbe() {
    // The thread uses this object's members, so it must have ended before they go. The flag is
    // read only between URLs, so the join waits for the probe in hand.
    stopRequested_.store(true);
    if (thread_.joinable()) thread_.join();
}

void LiteServerProbe::setExtraTrustRoots(std::string pem) {
    std::lock_guard lock(mutex_);
    extraRoots_ = std::move(pem);
}

void LiteServerProbe::start(std::vector<std::string> urls) {
    stopRequested_.store(true);
    if (thread_.joinable()) thread_.join();
    // Cleared only after the join; any earlier and the old run could miss the request and carry
    // on.
    stopRequested_.store(false);
    // Set before the thread exists, so a caller sees the run at once and a quick run's final false
    // isn't overwritten.
    running_.store(true);
    std::string extra;
    {
        std::lock_guard lock(mutex_);
        extra = extraRoots_;
    }
    // Started from the UI thread, whose registers may still hold what a secret field moved
    // through them: the new thread would take them along and save them onto its stack.
    platform::clearVectorRegisters();
    thread_ = std::thread(&LiteServerProbe::probeAll, this, std::move(urls), std::move(extra));
}

std::map<std::string, LiteServerProbeResult> LiteServerProbe::results() const {
    std::lock_guard lock(mutex_);
    return results_;
}

void LiteServerProbe::probeAll(std::vector<std::string> urls, std::string extraRoots) {
    std::string roots = carriedLightServerRootsPem();
    // The newline makes the first added BEGIN line start on a line of its own.
    if (!extraRoots.empty()) roots += "\n" + extraRoots;
    for (const auto& url : urls) {
        if (stopRequested_.load()) break;
        LiteServerProbeResult outcome = probeOne(url, roots);
        // Locked only once the network work is done, so readers never wait for a connection.
        std::lock_guard lock(mutex_);
        results_[url] = std::move(outcome);
    }
    running_.store(false);
}

LiteServerProbeResult LiteServerProbe::probeOne(const std::string& url, const std::string& roots) const {
    LiteServerProbeResult outcome;
    // Set before anything can fail: a server that was tried without success is probed but not
    // reachable.
    outcome.probed = true;
    const util::CurlEasy handle = util::makeCurlEasy();
    CURL* curl = handle.get();
    if (!curl) return outcome;
    // Only the connection and its handshake, checked against the light servers' own roots.
    util::applyCurlSetup(curl, util::CurlSetup{url, util::kHttpUserAgent, 8L, 5L, false, false});
    // Ends the transfer after connecting, so no HTTP request is sent.
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, addTrustRoots);
    // Passed by pointer; the text belongs to probeAll and outlives the transfer.
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &roots);
    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        util::Logger::instance().log("[lite-probe] %s: %s\n", url.c_str(), curl_easy_strerror(code));
    } else {
        outcome.reachable = true;
        double handshake = 0;
        double connect = 0;
        // This time stays 0 without TLS, and the plain connect time is used then. Both count from
        // the start of the transfer, name lookup included.
        if (curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME, &handshake) == CURLE_OK && handshake > 0) {
            outcome.latencyMs = toMilliseconds(handshake);
        } else if (curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME, &connect) == CURLE_OK) {
            outcome.latencyMs = toMilliseconds(connect);
        }
        char* ip = nullptr;
        // The address text belongs to the handle, so it is copied before the handle is released on
        // return.
        if (curl_easy_getinfo(curl, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip) outcome.primaryIp = ip;
    }
    return outcome;
}

}  // namespace zentara::services
