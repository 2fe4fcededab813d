#include "rpc/rpc_client.h"

#include <curl/curl.h>
#include <sodium.h>

#include <cctype>
#include <type_traits>

#include "rpc/connection_config.h"
#include "rpc/rpc_trace.h"
#include "util/curl_easy.h"
#include "util/logger.h"

namespace zentara::rpc {

namespace {

constexpr std::size_t kMaxReplyBytes = 268435456;  // 256 MiB
constexpr long kDefaultTimeoutSeconds = 30;
constexpr std::int32_t kWarmupCode = -28;

std::size_t writeResponse(char* data, std::size_t size, std::size_t count, void* target) {
    auto* reply = static_cast<std::string*>(target);
    const std::size_t bytes = size * count;
    if (bytes > kMaxReplyBytes - reply->size()) return 0;
    reply->append(data, bytes);
    return bytes;
}

// The host goes into the URL as it stands; these characters would change what the URL names
// (a path, credentials, a fragment or a query) or break it.
bool isAcceptableHost(const std::string& host) {
    for (unsigned char c : host) {
        if (c == '/' || c == '@' || c == '#' || c == '?' || std::isspace(c)) return false;
    }
    return true;
}

std::int32_t errorCodeOf(const json& error) {
    if (!error.is_object()) return 0;
    const auto it = error.find("code");
    if (it == error.end()) return 0;
    if (it->is_number_unsigned()) return static_cast<std::int32_t>(it->get<std::uint64_t>());
    if (it->is_number_integer()) return static_cast<std::int32_t>(it->get<std::int64_t>());
    return 0;
}

bool looksLikeWarmup(const std::string& text) {
    for (const char* word : {"Loading", "Verifying", "Activating", "Rewinding", "Rescanning", "Pruning"}) {
        if (text.find(word) != std::string::npos) return true;
    }
    return false;
}

template <typename Json>
void wipeStrings(Json& document) {
    if (document.is_string()) {
        auto& text = document.template get_ref<std::string&>();
        if (!text.empty()) sodium_memzero(text.data(), text.size());
    } else if (document.is_object() || document.is_array()) {
        for (auto& item : document) wipeStrings(item);
    }
}

}  // namespace

void wipeJsonStrings(json& document) {
    wipeStrings(document);
}

void wipeJsonStrings(nlohmann::ordered_json& document) {
    wipeStrings(document);
}

void wipeString(std::string& text) {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

void initHttpGlobal() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

struct RPCClient::Impl {
    util::CurlEasy handle;
    CURL* curl = nullptr;  // handle's, while connected
    curl_slist* headers = nullptr;
    std::string url;

    void release() {
        if (headers) curl_slist_free_all(headers);
        headers = nullptr;
        handle.reset();
        curl = nullptr;
    }
};

RPCClient::RPCClient() : call_timeout_seconds_(kDefaultTimeoutSeconds), impl_(std::make_unique<Impl>()) {
    initHttpGlobal();
}

RPCClient::~RPCClient() {
    wipeString(auth_);
    impl_->release();
}

static_assert(std::is_same_v<curl_off_t, std::int64_t>, "the progress hook is declared with libcurl's offset type");

int RPCClient::abortProgressCallback(void* client, std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
    const auto* self = static_cast<const RPCClient*>(client);
    return self && self->abort_.load() ? 1 : 0;
}

std::string RPCClient::warmupStatus() const {
    std::lock_guard lock(mutex_);
    return warmup_status_;
}

std::string RPCClient::lastConnectError() const {
    std::lock_guard lock(mutex_);
    return last_connect_error_;
}

json RPCClient::lastInfo() const {
    std::lock_guard lock(mutex_);
    return last_info_;
}

bool RPCClient::connectNoTls(const std::string& host, const std::string& port, const std::string& user,
                             const std::string& password) {
    return connect(host, port, user, password, false);
}

bool RPCClient::connect(const std::string& host, const std::string& port, const std::string& user,
                        const std::string& password, bool useTls) {
    std::lock_guard lock(mutex_);
    host_ = host;
    port_ = port;
    last_info_ = nullptr;

    if (!isAcceptableHost(host)) {
        // Nothing may go out to a URL the host text could bend, not even with the old handle.
        impl_->release();
        wipeString(auth_);
        connected_ = false;
        warming_up_ = false;
        warmup_status_.clear();
        last_connect_error_ = "Invalid node host: " + host;
        DEBUG_LOG("Connection failed: %s\n", last_connect_error_.c_str());
        return false;
    }

    std::string credentials = user + ":" + password;
    wipeString(auth_);
    auth_.assign(sodium_base64_ENCODED_LEN(credentials.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(auth_.data(), auth_.size(), reinterpret_cast<const unsigned char*>(credentials.data()),
                      credentials.size(), sodium_base64_VARIANT_ORIGINAL);
    auth_.resize(auth_.size() - 1);  // the terminating NUL
    wipeString(credentials);

    impl_->url = std::string(useTls ? "https://" : "http://") + host + ":" + port + "/";

    impl_->release();
    impl_->handle = util::makeCurlEasy();
    impl_->curl = impl_->handle.get();
    if (!impl_->curl) {
        DEBUG_LOG("Failed to initialize curl\n");
        return false;
    }

    std::string authLine = "Authorization: Basic " + auth_;
    impl_->headers = curl_slist_append(nullptr, "Content-Type: text/plain");
    impl_->headers = curl_slist_append(impl_->headers, authLine.c_str());
    wipeString(authLine);

    CURL* curl = impl_->curl;
    const bool local = isLocalhost(host);
    // A node's answer never redirects; the abort below is the client's own flag.
    util::applyCurlSetup(curl, util::CurlSetup{impl_->url, util::kHttpUserAgent, call_timeout_seconds_,
                                               local ? 2L : 10L, false});
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, impl_->headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeResponse);
    abort_ = false;
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &RPCClient::abortProgressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    try {
        const json info = callWithTimeout("getinfo", json::array(), local ? 8 : 30);
        if (info.is_object() && info.contains("version")) {
            const int version = info["version"].get<int>();
            connected_ = true;
            warming_up_ = false;
            warmup_status_.clear();
            last_connect_error_.clear();
            last_info_ = info;
            DEBUG_LOG("Connected to zentarad v%d\n", version);
            return true;
        }
    } catch (const std::exception& error) {
        const std::string text = error.what();
        last_connect_error_ = text;
        const auto* rpcError = dynamic_cast<const RpcError*>(&error);
        if ((rpcError && rpcError->code() == kWarmupCode) || looksLikeWarmup(text)) {
            connected_ = true;
            warming_up_ = true;
            warmup_status_ = text;
            DEBUG_LOG("Daemon warming up: %s\n", text.c_str());
            return true;
        }
        DEBUG_LOG("Connection failed: %s\n", text.c_str());
    }
    connected_ = false;
    warming_up_ = false;
    warmup_status_.clear();
    last_info_ = nullptr;
    return false;
}

void RPCClient::disconnect() {
    std::lock_guard lock(mutex_);
    connected_ = false;
    warming_up_ = false;
    warmup_status_.clear();
    last_info_ = nullptr;
    impl_->release();
    wipeString(auth_);
}

void RPCClient::requireHandle() const {
    if (!impl_->curl) throw std::runtime_error("Not connected");
}

std::string RPCClient::buildRequestBody(const std::string& method, const json& params) const {
    // Members in this order; the sorted object type happens to give it, the writer keeps it
    // explicit.
    json body = json::object();
    body["id"] = "VantorMorvel";
    body["jsonrpc"] = "1.0";
    body["method"] = method;
    body["params"] = params;
    return body.dump();
}

std::pair<std::string, long> RPCClient::performRequest(const std::string& method, const json& params) {
    traceRpcCall(method);
    std::string body = buildRequestBody(method, params);
    std::string reply;
    CURL* curl = impl_->curl;
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    const CURLcode result = curl_easy_perform(curl);
    // The body may carry a passphrase or a key.
    wipeString(body);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
    if (result != CURLE_OK) {
        wipeString(reply);
        throw std::runtime_error(std::string("RPC request failed: ") + curl_easy_strerror(result));
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return {std::move(reply), status};
}

json parseReply(long status, const std::string& body, bool wipe) {
    if (status == 200) {
        json document = json::parse(body);
        struct Wipe {
            json& document;
            bool on;
            ~Wipe() {
                if (on) wipeJsonStrings(document);
            }
        } wipeOnExit{document, wipe};

        if (document.is_object()) {
            const auto error = document.find("error");
            if (error != document.end() && !error->is_null()) {
                std::string message;
                if (error->is_object()) {
                    const auto text = error->find("message");
                    if (text != error->end() && text->is_string()) message = text->get<std::string>();
                }
                if (message.empty()) message = error->dump();
                throw RpcError("RPC error: " + message, errorCodeOf(*error));
            }
            const auto result = document.find("result");
            return result == document.end() ? json() : *result;
        }
        if (document.is_null()) return json();
        return document["result"];  // the JSON library's type error for arrays, texts, numbers
    }

    std::int32_t code = 0;
    try {
        const json document = json::parse(body);
        if (document.is_object()) {
            const auto error = document.find("error");
            if (error != document.end() && error->is_object()) {
                code = errorCodeOf(*error);
                const auto text = error->find("message");
                if (text != error->end() && text->is_string()) throw RpcError(text->get<std::string>(), code);
                throw RpcError("RPC error: " + error->dump(), code);
            }
        }
    } catch (const json::exception&) {
    }
    throw RpcError("RPC error: HTTP " + std::to_string(status), code);
}

json RPCClient::call(const std::string& method, const json& params) {
    std::lock_guard lock(mutex_);
    requireHandle();
    const auto [reply, status] = performRequest(method, params);
    return parseReply(status, reply, false);
}

json RPCClient::callWithTimeout(const std::string& method, const json& params, std::uint32_t seconds) {
    std::lock_guard lock(mutex_);
    requireHandle();
    curl_easy_setopt(impl_->curl, CURLOPT_TIMEOUT, static_cast<long>(seconds));
    try {
        const auto [reply, status] = performRequest(method, params);
        json result = parseReply(status, reply, false);
        curl_easy_setopt(impl_->curl, CURLOPT_TIMEOUT, call_timeout_seconds_);
        return result;
    } catch (...) {
        curl_easy_setopt(impl_->curl, CURLOPT_TIMEOUT, call_timeout_seconds_);
        throw;
    }
}

void RPCClient::setCallTimeout(std::uint32_t seconds) {
    std::lock_guard lock(mutex_);
    call_timeout_seconds_ = static_cast<long>(seconds);
}

json RPCClient::callSensitive(const std::string& method, const json& params) {
    std::lock_guard lock(mutex_);
    requireHandle();
    auto [reply, status] = performRequest(method, params);
    try {
        json result = parseReply(status, reply, true);
        wipeString(reply);
        return result;
    } catch (...) {
        wipeString(reply);
        throw;
    }
}

std::string RPCClient::callSensitiveString(const std::string& method, const json& params) {
    std::lock_guard lock(mutex_);
    requireHandle();
    auto [reply, status] = performRequest(method, params);
    json result;
    try {
        result = parseReply(status, reply, true);
    } catch (...) {
        wipeString(reply);
        throw;
    }
    if (!result.is_string()) {
        wipeString(reply);
        throw std::runtime_error("RPC result is not a string");
    }
    std::string text = result.get<std::string>();
    wipeJsonStrings(result);
    wipeString(reply);
    return text;
}

void RPCClient::callAsync(const std::string& method, const json& params, Callback onResult, ErrorCallback onError) {
    try {
        const json result = call(method, params);
        if (onResult) onResult(result);
    } catch (const std::exception& error) {
        if (onError) {
            onError(error.what());
        } else {
            DEBUG_LOG("RPC error (%s): %s\n", method.c_str(), error.what());
        }
    }
}

std::pair<RPCClient::Callback, RPCClient::ErrorCallback> RPCClient::splitUnified(UnifiedCallback unified) {
    Callback onResult = [unified](const json& result) {
        if (unified) unified(result, std::string());
    };
    ErrorCallback onError = [unified](const std::string& error) {
        if (unified) unified(json(), error);
    };
    return {std::move(onResult), std::move(onError)};
}

}  // namespace zentara::rpc
