// Simple HTTP(S) transfers over libcurl's easy interface, one handle per call.
#include "util/http_fetch.h"

#include <cstdio>
#include <mutex>

#include <curl/curl.h>
#include <unistd.h>

#include "platform/files.h"
#include "util/curl_easy.h"
#include "util/file_ops.h"
#include "util/logger.h"

namespace zentara::util {

namespace {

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

int progressCallback(void* user, curl_off_t total, curl_off_t downloaded, curl_off_t, curl_off_t) {
    const auto* progress = static_cast<const DownloadProgress*>(user);
    return (*progress)(static_cast<double>(downloaded), static_cast<double>(total)) ? 0 : 1;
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
    const CurlEasy handle = makeCurlEasy();
    CURL* curl = handle.get();
    if (!curl) {
        result.error = "failed to initialize curl";
        result.noHandle = true;
        return result;
    }
    StringSink sink{&result.body, options.maxBytes};
    curl_slist* headers = nullptr;
    for (const auto& header : options.headers) headers = curl_slist_append(headers, header.c_str());
    const CurlSetup setup{url, options.userAgent, options.timeoutSeconds, options.connectTimeoutSeconds, true, true,
                          options.abort};
    applyCurlSetup(curl, setup);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToStringCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    if (options.acceptAnyEncoding) curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_slist_free_all(headers);
    result.ok = code == CURLE_OK;
    result.error = result.ok ? std::string() : curl_easy_strerror(code);
    return result;
}

std::string httpGetString(const std::string& url, const char* logTag, const std::atomic<bool>* abort,
                          long timeoutSeconds) {
    HttpGetOptions options;
    options.userAgent = kHttpUserAgent;
    options.abort = abort;
    options.timeoutSeconds = timeoutSeconds;
    HttpResult result = httpGet(url, options);
    if (result.ok && result.status >= 200 && result.status <= 299) return std::move(result.body);
    const std::string reason = result.ok ? "No error" : result.error;
    Logger::instance().log("%s GET %s failed: %s (HTTP %ld)\n", logTag, url.c_str(), reason.c_str(), result.status);
    return {};
}

bool httpDownloadToFile(const std::string& url, const std::string& path, const char* logTag, int64_t maxBytes,
                        const DownloadProgress& progress) {
    // A link, a second name of another file or a FIFO at the name is never opened: it loses the
    // name to a new private file.
    std::error_code ec;
    const int fd = platform::createFreshFile(path, platform::kPrivateFileMode, ec);
    if (fd < 0) return false;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        deleteFile(path);
        return false;
    }
    const CurlEasy handle = makeCurlEasy();
    CURL* curl = handle.get();
    if (!curl) {
        std::fclose(file);
        deleteFile(path);
        return false;
    }
    FileSink sink{file, 0, maxBytes};
    // No limit on the whole transfer: only the connect and a stall below 1 KiB/s for a minute.
    applyCurlSetup(curl, CurlSetup{url, kHttpUserAgent, 0L, 30L});
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFileCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1024L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<DownloadProgress*>(&progress));
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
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
