#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace zentara::rpc {

using json = nlohmann::json;

// A failure the node reported: an answer with an error member or a status other than 200.
// `code()` is the node's JSON-RPC error code, 0 when the answer carried none. Every other
// failure of a call is a std::runtime_error ("Not connected", "RPC request failed: ...") or an
// exception of the JSON library.
class RpcError : public std::runtime_error {
public:
    RpcError(const std::string& message, std::int32_t code) : std::runtime_error(message), code_(code) {}
    std::int32_t code() const noexcept { return code_; }

private:
    std::int32_t code_;
};

// Overwrites every string value of `document` with zero bytes (objects and arrays recursively;
// keys untouched). Works on both the sorted and the order-keeping JSON types.
void wipeJsonStrings(json& document);
void wipeJsonStrings(nlohmann::ordered_json& document);

// Wipes and empties a text that held a secret.
void wipeString(std::string& text);

// The result a node's reply carries, from its HTTP status and body: the "result" member of a
// 200 answer (null when there is none). Throws RpcError for an answer with an error member or
// a status other than 200, the JSON library's exceptions for a 200 body that is not an
// envelope. With `wipe` the parsed document's strings are wiped once read.
json parseReply(long status, const std::string& body, bool wipe);

// The console's form of a reply: the result as the node ordered it (a text as it is, null as
// "null", anything else indented by four), the reply wiped once read. Throws std::runtime_error
// with the node's plain error text, or the JSON library's exceptions for a 200 body that is not
// an envelope.
std::string rawReplyText(long status, std::string& reply);

// libcurl's process-wide set-up; main calls it before any thread exists. Later calls do nothing.
void initHttpGlobal();

// The JSON-RPC 1.0 client of the full node: one libcurl handle, one connection at a time, every
// operation serialised by a recursive mutex (the probe of `connect` calls back into `call`).
class RPCClient {
public:
    using Callback = std::function<void(const json& result)>;
    using ErrorCallback = std::function<void(const std::string& error)>;
    using UnifiedCallback = std::function<void(const json& result, const std::string& error)>;

    RPCClient();
    ~RPCClient();
    RPCClient(const RPCClient&) = delete;
    RPCClient& operator=(const RPCClient&) = delete;

    // True when the node answered getinfo or is warming up. A host holding "/", "@", "#", "?"
    // or white space is refused (false) before anything is sent.
    bool connect(const std::string& host, const std::string& port, const std::string& user,
                 const std::string& password, bool useTls);
    bool connectNoTls(const std::string& host, const std::string& port, const std::string& user,
                      const std::string& password);
    void disconnect();

    bool isConnected() const { return connected_.load(); }
    bool isWarmingUp() const { return warming_up_.load(); }
    std::string warmupStatus() const;
    std::string lastConnectError() const;
    json lastInfo() const;

    // May be called from any thread while another thread is inside a transfer.
    void requestAbort() { abort_.store(true); }
    void clearAbort() { abort_.store(false); }

    json call(const std::string& method, const json& params = json::array());
    json callWithTimeout(const std::string& method, const json& params, std::uint32_t seconds);
    // The limit of every call that gives none of its own (30 s unless set), from the next connect on.
    void setCallTimeout(std::uint32_t seconds);
    // For answers carrying a secret: the parsed answer and the raw reply are wiped.
    json callSensitive(const std::string& method, const json& params = json::array());
    // For key exports; throws "RPC result is not a string" for any other result.
    std::string callSensitiveString(const std::string& method, const json& params = json::array());
    // Runs `call` now; failures (and exceptions of onResult) go to onError or to the log.
    void callAsync(const std::string& method, const json& params, Callback onResult, ErrorCallback onError);
    static std::pair<Callback, ErrorCallback> splitUnified(UnifiedCallback unified);

    // The console's form: the node's member order, plain error texts, a display text.
    std::string callRaw(const std::string& method, const json& params = json::array());

    // Typed calls: each runs at once on the calling thread and has called its callback when it
    // returns.
    void getInfo(Callback onResult, ErrorCallback onError);
    void getInfoUnified(UnifiedCallback callback);
    void getBlockchainInfo(Callback onResult, ErrorCallback onError);
    void getMiningInfo(Callback onResult, ErrorCallback onError);
    void getBalance(Callback onResult, ErrorCallback onError);
    void zGetTotalBalance(Callback onResult, ErrorCallback onError);
    void listUnspent(Callback onResult, ErrorCallback onError);
    void zListUnspent(Callback onResult, ErrorCallback onError);
    void getAddressesByAccount(Callback onResult, ErrorCallback onError);
    void zListAddresses(Callback onResult, ErrorCallback onError);
    void getNewAddress(Callback onResult, ErrorCallback onError);
    void zGetNewAddress(Callback onResult, ErrorCallback onError);
    void listTransactions(std::int32_t count, Callback onResult, ErrorCallback onError);
    void zViewTransaction(const std::string& txid, Callback onResult, ErrorCallback onError);
    void getRawTransaction(const std::string& txid, Callback onResult, ErrorCallback onError);
    void sendToAddress(const std::string& address, double amount, Callback onResult, ErrorCallback onError);
    void zSendMany(const std::string& from, const json& recipients, Callback onResult, ErrorCallback onError);
    void setGenerate(bool generate, std::int32_t threads, Callback onResult, ErrorCallback onError);
    void getNetworkHashPs(Callback onResult, ErrorCallback onError);
    void getLocalSolPs(Callback onResult, ErrorCallback onError);
    void getPeerInfo(Callback onResult, ErrorCallback onError);
    void listBanned(Callback onResult, ErrorCallback onError);
    void setBan(const std::string& ip, const std::string& command, Callback onResult, ErrorCallback onError,
                std::int32_t banTime = 86400);
    void clearBanned(Callback onResult, ErrorCallback onError);
    void dumpPrivKey(const std::string& address, Callback onResult, ErrorCallback onError);
    void zExportKey(const std::string& address, Callback onResult, ErrorCallback onError);
    void zExportViewingKey(const std::string& address, Callback onResult, ErrorCallback onError);
    void importPrivKey(const std::string& key, bool rescan, Callback onResult, ErrorCallback onError);
    void zImportKey(const std::string& key, bool rescan, Callback onResult, ErrorCallback onError);
    void validateAddress(const std::string& address, Callback onResult, ErrorCallback onError);
    void zValidateAddress(const std::string& address, Callback onResult, ErrorCallback onError);
    void getBlockByHash(const std::string& hash, Callback onResult, ErrorCallback onError);
    void getBlockHash(std::int32_t height, Callback onResult, ErrorCallback onError);
    void getBlock(std::int32_t height, UnifiedCallback callback);
    void getTransaction(const std::string& txid, Callback onResult, ErrorCallback onError);
    void getWalletInfo(Callback onResult, ErrorCallback onError);
    void encryptWallet(const std::string& passphrase, Callback onResult, ErrorCallback onError);
    void walletPassphrase(const std::string& passphrase, std::int32_t timeout, Callback onResult,
                          ErrorCallback onError);
    void walletLock(Callback onResult, ErrorCallback onError);
    void walletPassphraseChange(const std::string& oldPassphrase, const std::string& newPassphrase,
                                Callback onResult, ErrorCallback onError);
    void zExportWallet(const std::string& fileName, Callback onResult, ErrorCallback onError);
    void zImportWallet(const std::string& fileName, Callback onResult, ErrorCallback onError);
    void rescan(std::int32_t height, Callback onResult, ErrorCallback onError);
    void rescanUnified(std::int32_t height, UnifiedCallback callback);
    void stop(Callback onResult, ErrorCallback onError);
    void zShieldCoinbase(const std::string& from, const std::string& to, double fee, std::int32_t limit,
                         Callback onResult, ErrorCallback onError);
    void zShieldCoinbaseUnified(const std::string& from, const std::string& to, double fee, std::int32_t limit,
                                UnifiedCallback callback);
    void zMergeToAddress(const std::vector<std::string>& fromAddresses, const std::string& to, double fee,
                         std::int32_t limit, Callback onResult, ErrorCallback onError);
    void zMergeToAddressUnified(const std::vector<std::string>& fromAddresses, const std::string& to, double fee,
                                std::int32_t limit, UnifiedCallback callback);
    void zGetOperationStatus(const std::vector<std::string>& ids, Callback onResult, ErrorCallback onError);
    void zGetOperationStatusUnified(const std::vector<std::string>& ids, UnifiedCallback callback);
    void zGetOperationResult(const std::vector<std::string>& ids, Callback onResult, ErrorCallback onError);
    void zListReceivedByAddress(const std::string& address, std::int32_t minConfirmations, Callback onResult,
                                ErrorCallback onError);

private:
    struct Impl;

    std::string buildRequestBody(const std::string& method, const json& params) const;
    // Sends one request; returns the reply text and the HTTP status. Caller holds mutex_.
    std::pair<std::string, long> performRequest(const std::string& method, const json& params);
    void requireHandle() const;
    // libcurl's progress hook: non-zero ends the transfer once the client's abort flag is set.
    static int abortProgressCallback(void* client, std::int64_t, std::int64_t, std::int64_t, std::int64_t);

    std::string host_;
    std::string port_;
    std::string auth_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> abort_{false};
    std::atomic<bool> warming_up_{false};
    std::string warmup_status_;
    std::string last_connect_error_;
    json last_info_;
    long call_timeout_seconds_;  // guarded by mutex_
    mutable std::recursive_mutex mutex_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zentara::rpc
