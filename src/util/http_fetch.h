#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zentara::util {

// One HTTP GET as the transfer left it.
struct HttpResult {
    bool ok = false;     // the transfer finished without a transport error
    long status = 0;     // 0 when no answer came
    std::string body;
    std::string error;   // the transport's text when `ok` is false
    bool noHandle = false;  // the transfer could not even be set up
};

struct HttpGetOptions {
    std::string userAgent;
    long timeoutSeconds = 30;
    long connectTimeoutSeconds = 15;
    int64_t maxBytes = 16 * 1024 * 1024;  // a longer answer fails the transfer
    bool acceptAnyEncoding = false;        // ask for every encoding libcurl can decode
    std::vector<std::string> headers;      // extra request headers, "Name: value"
    // Checked between receipts of data (at least once a second): set, it ends the transfer.
    const std::atomic<bool>* abort = nullptr;
};

// One GET over libcurl, redirects followed, peer and host verified. Never throws.
HttpResult httpGet(const std::string& url, const HttpGetOptions& options);

// A short text answer (a JSON document): the body on a 2xx status, else an empty string and
// one log line "<tag> GET <url> failed: <reason> (HTTP <status>)". A set `abort` flag ends
// the transfer early (it fails like any other), as `timeoutSeconds` does.
std::string httpGetString(const std::string& url, const char* logTag, const std::atomic<bool>* abort = nullptr,
                          long timeoutSeconds = HttpGetOptions{}.timeoutSeconds);

using DownloadProgress = std::function<bool(double downloaded, double total)>;

// Streams a file to `path`: true when the whole body arrived with a 2xx status. A body past
// `maxBytes` (announced or not), a cancel from `progress` (which must not be empty; false
// stops) and every other failure delete the partial file and log
// "<tag> download <url> failed: <reason> (HTTP <status>)"; a path that cannot be opened
// returns false without a log line.
bool httpDownloadToFile(const std::string& url, const std::string& path, const char* logTag, int64_t maxBytes,
                        const DownloadProgress& progress);

// A PEM bundle of certificate authorities that replaces the system store for every HTTPS
// transfer made here (tests trust their own authority this way); empty restores the system
// store. Verification itself is never switched off.
void setHttpsCaBundle(const std::string& path);
std::string httpsCaBundle();

}  // namespace zentara::util
