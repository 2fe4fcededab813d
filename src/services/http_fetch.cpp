// Simple HTTP(S) transfers over libcurl's easy interface, one handle per call.
#include "services/http_fetch.h"

#include <mutex>

#include <curl/curl.h>

#include "util/logger.h"

namespace zentara::util {

namespace {

std::mutex caMutex;
// Holds a path, not certificates. Each transfer takes its own copy at the start, so the lock is
// not held during network work and a change affects later transfers only.
std::string caBundle;  // guarded by caMutex

// Lent to libcurl for one transfer; it and the body it points to must outlive curl_easy_perform.
struct Sink {
    std::string* body;
    int64_t maxBytes;
};

// Called once per chunk received. With a limit of 100 and 90 bytes held, a chunk of 10 is taken,
// while one of 20 is refused whole and the 90 stay in the body.
size_t writeToStringCallback(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    // Accepting nothing makes libcurl end the transfer with a write error.
    if (static_cast<int64_t>(sink->body->size() + bytes) > sink->maxBytes) return 0;
    sink->body->append(data, bytes);
    return bytes;
}

}  // namespace

void setHttpsCaBundle(const std::string& path) {
    std::lock_guard lock(caMutex);
    caBundle = path;
}

std::string httpsCaBundle() {
    std::lock_guard lock(caMutex);
    return caBundle;
}

HttpResult httpGet(const std::string& url, const HttpGetOptions& options) {
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "failed to initialize curl";
        result.noHandle = true;
        return result;
    }
    Sink sink{&result.body, options.maxBytes};
    const std::string ca = httpsCaBundle();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToStringCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // Stops a transfer whose announced size is too large before its body is read; the Sink's limit
    // covers replies that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for timeouts, which would be unsuitable in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    const CURLcode code = curl_easy_perform(curl);
    // Must be read before the cleanup frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    // Tells only that the transfer completed: a 404 page gives ok with status 404, so callers must
    // check the status as well.
    result.ok = code == CURLE_OK;
    result.error = result.ok ? std::string() : curl_easy_strerror(code);
    return result;
}

std::string httpGetString(const std::string& url, const char* logTag) {
    HttpGetOptions options;
    options.userAgent = "VantorMorvel/1.0";
    HttpResult result = httpGet(url, options);
    if (result.ok && result.status >= 200 && result.status <= 299) return std::move(result.body);
    // Reached with ok set when the status is outside 200 to 299; the logged HTTP code then carries
    // the reason.
    const std::string reason = result.ok ? "No error" : result.error;
    Logger::instance().log("%s GET %s failed: %s (HTTP %ld)\n", logTag, url.c_str(), reason.c_str(), result.status);
    return {};
}

}  // namespace zentara::util
