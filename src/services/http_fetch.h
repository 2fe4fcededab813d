#pragma once

#include <cstdint>
#include <string>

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
};

// One GET over libcurl, redirects followed, peer and host verified. Never throws.
HttpResult httpGet(const std::string& url, const HttpGetOptions& options);

// A short text answer (a JSON document): the body on a 2xx status, else an empty string and
// one log line "<tag> GET <url> failed: <reason> (HTTP <status>)".
std::string httpGetString(const std::string& url, const char* logTag);

// A PEM bundle of certificate authorities that replaces the system store for every HTTPS
// transfer made here (tests trust their own authority this way); empty restores the system
// store. Verification itself is never switched off.
void setHttpsCaBundle(const std::string& path);
std::string httpsCaBundle();

}  // namespace zentara::util
