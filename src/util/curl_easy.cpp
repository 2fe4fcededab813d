/*
 * Creates libcurl easy handles and gives them the program's shared transfer settings, including an
 * optional flag that ends a running transfer.
 */
#include "util/curl_easy.h"

#include "util/http_fetch.h"

namespace zentara::util {

namespace {

int abortFlagCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes libcurl end the transfer with an error; the flag is atomic because
    // another thread may set it.
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

CurlEasy makeCurlEasy() { return CurlEasy(curl_easy_init()); }

void applyCurlSetup(CURL* curl, const CurlSetup& setup) {
    curl_easy_setopt(curl, CURLOPT_URL, setup.url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, setup.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, setup.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, setup.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, setup.connectTimeoutSeconds);
    if (setup.useCaBundle) {
        // libcurl copies the path, so the bundle may change while this transfer runs.
        if (const std::string bundle = httpsCaBundle(); !bundle.empty()) {
            // With an empty bundle path this option is not set, and libcurl keeps its default
            // trust store.
            curl_easy_setopt(curl, CURLOPT_CAINFO, bundle.c_str());
        }
    }
    if (setup.abort) {
        // libcurl calls the progress callback only while NOPROGRESS is 0.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortFlagCallback);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(setup.abort));
    }
}

}  // namespace zentara::util
