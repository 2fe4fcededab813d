// Simple HTTP(S) transfers over libcurl's easy interface, one handle per call.
#include "util/http_fetch.h"

#include <cstdio>
#include <mutex>

#include <curl/curl.h>

#include "util/file_ops.h"
#include "util/logger.h"

namespace zentara::util {

namespace {

constexpr const char* kUserAgent = "VantorMorvel/1.0";

std::mutex caMutex;
std::string caBundle;  // guarded by caMutex

struct StringSink {
    std::string* body;
    int64_t maxBytes;
};

// libcurl only refuses an announced length past its cap; a chunked answer is stopped here.
size_t writeToStringCallback(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<StringSink*>(user);
    const size_t bytes = size * count;
    // Accepting nothing makes libcurl end the transfer with a write error.
    if (static_cast<int64_t>(sink->body->size() + bytes) > sink->maxBytes) return 0;
    sink->body->append(data, bytes);
    return bytes;
}

struct FileSink {
    std::FILE* file;
    int64_t written;
    int64_t maxBytes;
};

size_t writeToFileCallback(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<FileSink*>(user);
    const size_t bytes = size * count;
    if (sink->written + static_cast<int64_t>(bytes) > sink->maxBytes) return 0;
    const size_t wrote = std::fwrite(data, 1, bytes, sink->file);
    sink->written += static_cast<int64_t>(wrote);
    return wrote;
}

int abortFlagCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

int progressCallback(void* user, curl_off_t total, curl_off_t downloaded, curl_off_t, curl_off_t) {
    const auto* progress = static_cast<const DownloadProgress*>(user);
    return (*progress)(static_cast<double>(downloaded), static_cast<double>(total)) ? 0 : 1;
}

// The options every transfer here shares: redirects, agent, verification, the trusted store.
void setCommonOptions(CURL* curl, const std::string& url, const std::string& userAgent, const std::string& ca) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
}

bool isSuccess(CURLcode code, long status) { return code == CURLE_OK && status >= 200 && status <= 299; }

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
    StringSink sink{&result.body, options.maxBytes};
    const std::string ca = httpsCaBundle();
    curl_slist* headers = nullptr;
    for (const auto& header : options.headers) headers = curl_slist_append(headers, header.c_str());
    setCommonOptions(curl, url, options.userAgent, ca);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToStringCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    if (options.acceptAnyEncoding) curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (options.abort) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortFlagCallback);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(options.abort));
    }
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    result.ok = code == CURLE_OK;
    result.error = result.ok ? std::string() : curl_easy_strerror(code);
    return result;
}

std::string httpGetString(const std::string& url, const char* logTag, const std::atomic<bool>* abort) {
    HttpGetOptions options;
    options.userAgent = kUserAgent;
    options.abort = abort;
    HttpResult result = httpGet(url, options);
    if (result.ok && result.status >= 200 && result.status <= 299) return std::move(result.body);
    const std::string reason = result.ok ? "No error" : result.error;
    Logger::instance().log("%s GET %s failed: %s (HTTP %ld)\n", logTag, url.c_str(), reason.c_str(), result.status);
    return {};
}

bool httpDownloadToFile(const std::string& url, const std::string& path, const char* logTag, int64_t maxBytes,
                        const DownloadProgress& progress) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(file);
        deleteFile(path);
        return false;
    }
    FileSink sink{file, 0, maxBytes};
    setCommonOptions(curl, url, kUserAgent, httpsCaBundle());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFileCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1024L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<DownloadProgress*>(&progress));
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // A failed close loses buffered bytes: the file is not whole.
    const bool closed = std::fclose(file) == 0;
    if (isSuccess(code, status) && closed) return true;
    const char* reason = code != CURLE_OK ? curl_easy_strerror(code)
                         : closed        ? "No error"
                                         : "Failed writing received data to disk/application";
    Logger::instance().log("%s download %s failed: %s (HTTP %ld)\n", logTag, url.c_str(), reason, status);
    deleteFile(path);
    return false;
}

}  // namespace zentara::util
