#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <curl/curl.h>

namespace zentara::util {

// The user agent every transfer of the program sends.
inline constexpr const char* kHttpUserAgent = "VantorMorvel/1.0";

struct CurlEasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// One libcurl easy handle, cleaned up when it goes; empty when libcurl could not make one.
using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;

struct CurlSetup {
    std::string url;
    std::string userAgent = kHttpUserAgent;
    long timeoutSeconds = 30;  // 0: no limit on the whole transfer
    long connectTimeoutSeconds = 15;
    bool followRedirects = true;
    // Transfers that carry their own trust roots (the light servers' probe) skip the bundle.
    bool useCaBundle = true;
    // Checked between receipts of data (at least once a second): set, it ends the transfer.
    const std::atomic<bool>* abort = nullptr;
};

CurlEasy makeCurlEasy();

// What every transfer here shares: the URL, redirects, the agent, peer and host verified,
// no signals, the time limits, the trusted store set by setHttpsCaBundle and the abort flag.
// `setup` must outlive the transfer (libcurl keeps its abort flag).
void applyCurlSetup(CURL* curl, const CurlSetup& setup);

}  // namespace zentara::util
