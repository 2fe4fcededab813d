/*
 * Serves the simulated node's JSON-RPC over HTTP, next to a set of /control endpoints through
 * which a test scripts it. An RPC call is recorded, authenticated and parsed, then offered to the
 * scripted faults and the warm-up counter before its method runs under the node's mutex. The call
 * log, faults and warm-up state are shared between server threads under `controlMutex_`, while
 * node data has its own mutex. Control requests change the same state directly and do not appear
 * in the call log.
 */
#include "rpc_server.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include <httplib.h>

#include "../exclusive_port.h"

namespace zentarad {

namespace {

// All three members are present in a reply, with null for the one that does not apply.
json envelope(const json& result, const json& error, const json& id) {
    return {{"result", result}, {"error", error}, {"id", id}};
}

// The node's mapping of error codes to HTTP statuses.
int statusForCode(int errorCode) {
    if (errorCode == code::kInvalidRequest) return 400;
    if (errorCode == code::kMethodNotFound) return 404;
    return 500;
}

// Absent members mean "leave alone": times -1 keeps the fault for good and status 0 keeps the
// usual HTTP status. Body, error and result are optional values, so their mere presence selects
// that kind of reply.
Fault faultFromJson(const json& controlBody) {
    Fault fault;
    fault.method = controlBody.value("method", std::string("*"));
    fault.remaining = controlBody.value("times", -1);
    fault.delayMs = controlBody.value("delay_ms", 0);
    fault.status = controlBody.value("status", 0);
    if (controlBody.contains("body")) fault.body = controlBody["body"].get<std::string>();
    if (controlBody.contains("error")) fault.error = controlBody["error"];
    if (controlBody.contains("result")) fault.result = controlBody["result"];
    fault.bodyBytes = controlBody.value("body_bytes", 0LL);
    return fault;
}

void replyJson(httplib::Response& res, const json& value) {
    res.set_content(value.dump(), "application/json");
}

}  // namespace

std::string base64(const std::string& bytes) {
    // Four characters for each started group of three bytes, plus one for the terminating NUL that
    // EVP_EncodeBlock writes. Five bytes need 8 + 1; the resize below drops the extra one.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

RpcServer::RpcServer(NodeState& node) : node_(node), server_(std::make_unique<httplib::Server>()) {
    // Stopping waits for every idle keep-alive connection to time out; the library's 5 s default
    // would make `stop` take as long as a client's watchdog.
    server_->set_keep_alive_timeout(1);
    registerChainMethods(methods_);
    registerNetworkMethods(methods_);
    registerWalletMethods(methods_);
    registerKeyMethods(methods_);
    registerOperationMethods(methods_);
    // Built once from the configured user and password; requests are compared with this exact
    // header text.
    expectedAuth_ = "Basic " + base64(node_.config.rpcUser + ":" + node_.config.rpcPassword);
    warmupRemaining_ = node_.config.warmupCalls;
    warmupMessage_ = node_.config.warmupMessage;

    server_->Post("/", [this](const httplib::Request& req, httplib::Response& res) {
        int status = 200;
        std::string reply;
        std::string replyType = "application/json";
        long long filler = 0;
        handleRpc(req.method, req.path, req.get_header_value("Authorization"), req.get_header_value("Content-Type"), req.body, status,
                  reply, replyType, filler);
        res.status = status;
        if (status == 401) res.set_header("WWW-Authenticate", "Basic realm=\"jsonrpc\"");
        // Sends a large body without building it in memory. The provider is called again until
        // `filler` bytes have gone out: for 100000 bytes it writes 65536 spaces and then 34464.
        if (filler > 0) {
            res.set_content_provider(
                static_cast<std::size_t>(filler), replyType,
                [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    static const std::string chunk(1 << 16, ' ');
                    (void)offset;
                    return sink.write(chunk.data(), std::min(length, chunk.size()));
                });
        } else if (!reply.empty()) {
            res.set_content(reply, replyType);
        }
    });
    installControl();
}

RpcServer::~RpcServer() = default;

bool RpcServer::listen(int port) {
    zentara::sim::holdPortAlone(*server_);
    // Binds to the loopback address only, and blocks until stop() is called or listening fails.
    return server_->listen("127.0.0.1", port);
}

void RpcServer::stop() {
    // The flag is raised before the wake-up, so a delayed reply that wakes finds it set and ends
    // its wait. Otherwise a long scripted delay would hold up the shutdown.
    stopping_ = true;
    sleepCv_.notify_all();
    server_->stop();
}

namespace {

// The methods after which wallet.dat is written again.
bool changesWalletFile(const std::string& method) {
    // Names are compared exactly. A method that adds keys or changes the encryption has to be
    // listed here, or its effect is lost on restart.
    static const char* const kMethods[] = {"encryptwallet", "walletpassphrasechange", "getnewaddress", "z_getnewaddress",
                                           "importprivkey", "z_importkey", "z_importviewingkey", "z_importwallet"};
    for (const char* name : kMethods) {
        if (method == name) return true;
    }
    return false;
}

}  // namespace

void RpcServer::sleepInterruptibly(int ms) {
    std::unique_lock lock(sleepMutex_);
    // The predicate covers spurious wake-ups and also returns at once when the server is already
    // stopping.
    sleepCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

// Picks the first fault, in the order they were added, whose method matches or is "*". A specific
// fault added after a wildcard therefore waits until the wildcard is used up.
std::optional<Fault> RpcServer::takeFault(const std::string& method) {
    std::lock_guard lock(controlMutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->method != "*" && it->method != method) continue;
        Fault fault = *it;
        // A count of 2 serves two calls: it drops to 1, then to 0 and the entry goes. Counts of 0
        // or below are never reduced, so such a fault stays until a reset. The copy above is taken
        // first because erasing invalidates the iterator.
        if (it->remaining > 0 && --it->remaining == 0) faults_.erase(it);
        return fault;
    }
    return std::nullopt;
}

// Fills the reply through its reference parameters instead of touching the HTTP response. Each way
// out sets `status` and completes the call's record, either through `finish` or, during warm-up,
// by hand.
void RpcServer::handleRpc(const std::string& httpMethod, const std::string& path, const std::string& authHeader, const std::string& contentType, const std::string& body,
                          int& status, std::string& reply, std::string& replyType, long long& fillerBytes) {
    json record = {{"http_method", httpMethod}, {"path", path}, {"auth", authHeader}, {"content_type", contentType},
                   {"body", body}};
    std::size_t index = 0;
    {
        std::lock_guard lock(controlMutex_);
        // Recorded before any check, so rejected calls show up too. The number keeps rising across
        // /control/reset, which empties the list but not the counter.
        record["seq"] = ++sequence_;
        calls_.push_back(record);
        index = calls_.size() - 1;
    }
    auto finish = [&](int httpStatus, const json& method, const json& params) {
        status = httpStatus;
        std::lock_guard lock(controlMutex_);
        // A reset may have emptied the log while this call was delayed or running, so the saved
        // index can lie past the end.
        if (index < calls_.size()) {
            calls_[index]["status"] = httpStatus;
            calls_[index]["method"] = method;
            calls_[index]["params"] = params;
        }
    };

    if (authHeader != expectedAuth_) {
        node_.log.line("ThreadRPCServer incorrect password attempt from 127.0.0.1");
        // The reply body stays empty for a 401, and the method is logged as null because the
        // request has not been parsed yet.
        finish(401, nullptr, nullptr);
        return;
    }

    json request;
    try {
        request = json::parse(body);
    } catch (const json::exception&) {
        // Without a parsed request there is no id to echo, so it is null.
        reply = envelope(nullptr, {{"code", -32700}, {"message", "Parse error"}}, nullptr).dump();
        finish(500, nullptr, nullptr);
        return;
    }
    // Echoed back unchanged in the replies below, whatever its type; null when the request had
    // none.
    const json id = request.is_object() && request.contains("id") ? request["id"] : json();
    auto fail = [&](int errorCode, const std::string& message, const json& method, const json& params) {
        reply = envelope(nullptr, {{"code", errorCode}, {"message", message}}, id).dump();
        finish(statusForCode(errorCode), method, params);
    };
    if (!request.is_object()) return fail(code::kInvalidRequest, "Invalid Request object", nullptr, nullptr);
    if (!request.contains("method") || !request["method"].is_string()) {
        return fail(code::kInvalidRequest, "Method must be a string", nullptr, nullptr);
    }
    const std::string method = request["method"].get<std::string>();
    json params = request.contains("params") ? request["params"] : json();
    // Methods see an empty array when params is missing or null. The call log keeps what the
    // client really sent, hence the separate `loggedParams`.
    if (params.is_null()) params = json::array();
    {
        std::lock_guard lock(controlMutex_);
        calls_[index]["method"] = method;
        calls_[index]["params"] = request.contains("params") ? request["params"] : json();
        calls_[index]["id"] = id;
    }
    const json loggedParams = request.contains("params") ? request["params"] : json();
    if (!params.is_array()) return fail(code::kInvalidRequest, "Params must be an array", method, loggedParams);

    // Taken only after authentication and parsing, so malformed calls do not use up a fault. It
    // comes before the method lookup, which lets a fault answer for a method that does not exist.
    std::optional<Fault> fault = takeFault(method);
    if (fault && fault->delayMs > 0) sleepInterruptibly(fault->delayMs);
    // The first kind present wins: raw body, filler, error, then result. A fault with just a delay
    // or a status matches none of these and falls through to the real method.
    if (fault && fault->body) {
        reply = *fault->body;
        replyType = "application/json";
        return finish(fault->status ? fault->status : 200, method, loggedParams);
    }
    if (fault && fault->bodyBytes > 0) {
        fillerBytes = fault->bodyBytes;
        return finish(fault->status ? fault->status : 200, method, loggedParams);
    }
    if (fault && fault->error) {
        reply = envelope(nullptr, *fault->error, id).dump();
        // The HTTP status follows the scripted error's own code unless the fault names one. An
        // error that is not an object counts as code 0 and gives 500.
        const int errorCode = fault->error->is_object() ? fault->error->value("code", 0) : 0;
        return finish(fault->status ? fault->status : statusForCode(errorCode), method, loggedParams);
    }
    if (fault && fault->result) {
        // A scripted result (a wrong type, say) stands in for the method, which need not exist.
        reply = envelope(*fault->result, nullptr, id).dump();
        return finish(fault->status ? fault->status : 200, method, loggedParams);
    }

    {
        std::lock_guard lock(controlMutex_);
        // Each call that gets this far uses up one warm-up reply, so a count of 3 refuses three
        // calls and lets the fourth through. Calls already answered by a fault do not count.
        if (warmupRemaining_ > 0) {
            --warmupRemaining_;
            reply = envelope(nullptr, {{"code", code::kInWarmup}, {"message", warmupMessage_}}, id).dump();
            status = 500;
            // Written directly instead of through `finish`, which would lock `controlMutex_` a
            // second time on this thread; a std::mutex does not allow that.
            calls_[index]["status"] = 500;
            return;
        }
    }

    auto it = methods_.find(method);
    if (it == methods_.end()) return fail(code::kMethodNotFound, "Method not found", method, loggedParams);
    json result;
    try {
        // Held for the method and the wallet write together, so the file matches the state the
        // method left. A method that throws skips the write.
        std::lock_guard lock(node_.mutex);
        result = it->second(node_, params);
        if (changesWalletFile(method)) node_.saveWallet();
    } catch (const RpcFailure& failure) {
        // A method's own failure keeps its code and message. The handlers below go from specific
        // to general: JSON access errors count as type errors, and any other standard exception as
        // kMisc.
        return fail(failure.code, failure.what(), method, loggedParams);
    } catch (const json::exception& error) {
        return fail(code::kTypeError, error.what(), method, loggedParams);
    } catch (const std::exception& error) {
        return fail(code::kMisc, error.what(), method, loggedParams);
    }
    reply = envelope(result, nullptr, id).dump();
    // A status from the fault applies here even though the method ran normally, so a correct
    // result can travel under an unusual HTTP status.
    finish(fault && fault->status ? fault->status : 200, method, loggedParams);
}

// Registers the endpoints that script and inspect the simulator. Handlers lock whichever mutex
// covers the data they touch.
void RpcServer::installControl() {
    // Wraps a handler that maps a JSON body to a JSON reply. An empty request body counts as {},
    // and bad JSON or a member of the wrong type becomes status 400 with the exception's text.
    auto guarded = [](auto handler) {
        return [handler](const httplib::Request& req, httplib::Response& res) {
            try {
                const json body = req.body.empty() ? json::object() : json::parse(req.body);
                replyJson(res, handler(body));
            } catch (const std::exception& error) {
                res.status = 400;
                replyJson(res, {{"error", error.what()}});
            }
        };
    };

    server_->Get("/control/calls", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(controlMutex_);
        replyJson(res, calls_);
    });
    server_->Post("/control/reset", guarded([this](const json&) -> json {
        std::lock_guard lock(controlMutex_);
        calls_ = json::array();
        faults_.clear();
        // Ends any warm-up still pending as well. Node state such as coins, peers and operations
        // is left as it is.
        warmupRemaining_ = 0;
        return {{"ok", true}};
    }));
    server_->Post("/control/fault", guarded([this](const json& controlBody) -> json {
        std::lock_guard lock(controlMutex_);
        if (controlBody.is_array()) {
            // An array queues several faults in the given order, behind those already waiting. The
            // reply counts all that are queued now.
            for (const auto& one : controlBody) faults_.push_back(faultFromJson(one));
        } else {
            faults_.push_back(faultFromJson(controlBody));
        }
        return {{"faults", faults_.size()}};
    }));
    server_->Post("/control/warmup", guarded([this](const json& controlBody) -> json {
        std::lock_guard lock(controlMutex_);
        warmupRemaining_ = controlBody.value("count", 0);
        warmupMessage_ = controlBody.value("message", node_.config.warmupMessage);
        return {{"remaining", warmupRemaining_}};
    }));
    server_->Post("/control/mine", guarded([this](const json& controlBody) -> json {
        std::lock_guard lock(node_.mutex);
        // Extra transactions are added after mining, so they belong to the last block mined; when
        // "blocks" is 0 they go into the existing tip.
        node_.mineBlocks(controlBody.value("blocks", 1), controlBody.value("to_wallet", false));
        // Transactions of no wallet, to fill the newest block.
        for (int i = 0; i < controlBody.value("extra_txs", 0); ++i) node_.blocks.back().txids.push_back(node_.newTxid());
        return {{"tip", node_.tip()}, {"bestblockhash", node_.blocks.back().hash}};
    }));
    // A reorganisation: every block from "from" up to the tip gets a new hash and merkle root.
    server_->Post("/control/reorg", guarded([this](const json& controlBody) -> json {
        std::lock_guard lock(node_.mutex);
        // Height 0 keeps its hash whatever is asked. With the tip at 100 and "from" at 98, blocks
        // 98 to 100 change; a start above the tip changes nothing. Heights, times and transactions
        // stay, so confirmations do not move.
        const int from = std::max(1, controlBody.value("from", node_.tip()));
        for (int h = from; h <= node_.tip(); ++h) {
            Block& block = node_.blocks[static_cast<std::size_t>(h)];
            block.hash = node_.randomHex(32);
            block.merkleRoot = node_.randomHex(32);
        }
        return {{"tip", node_.tip()}, {"bestblockhash", node_.blocks.back().hash}};
    }));
    // Gives the wallet coins from outside. "amount" is in whole coins, 1.0 by default, and becomes
    // mottis before it reaches the node.
    server_->Post("/control/fund", guarded([this](const json& controlBody) -> json {
        std::lock_guard lock(node_.mutex);
        const bool shielded = controlBody.value("shielded", false);
        std::string address = controlBody.value("address", std::string());
        // Without an address the wallet's first one of the asked kind is used, and one is created
        // only if there is none. Repeated calls therefore fund the same address.
        if (address.empty()) {
            if (shielded) {
                address = node_.zaddrs.empty() ? node_.newShieldedAddress().address : node_.zaddrs.front().address;
            } else {
                address = node_.taddrs.empty() ? node_.newTransparentAddress().address : node_.taddrs.front().address;
            }
        }
        std::string memo = controlBody.value("memo", std::string());
        // Plain text takes precedence over a hex "memo" when both are given; the node pads the
        // result to full length.
        if (controlBody.contains("memo_text")) {
            memo = textToHex(controlBody["memo_text"].get<std::string>());
        }
        const int count = controlBody.value("count", 1);
        if (count > 1) {
            // Several receipts share one block, and "txid" repeats the first of "txids" so that
            // callers expecting a single id still work.
            const auto txids = node_.receiveMany(address, toMottis(controlBody.value("amount", 1.0)), memo,
                                                 controlBody.value("confirmations", 1), count);
            return {{"txid", txids.front()}, {"txids", txids}, {"address", address}};
        }
        const std::string txid = node_.receive(address, toMottis(controlBody.value("amount", 1.0)), memo,
                                               controlBody.value("confirmations", 1));
        if (controlBody.value("watch_only", false)) {
            // receive returns only the id, so the new output is found by searching for it. A
            // shielded receipt has no entry in this list and is not marked.
            for (auto& utxo : node_.utxos) {
                if (utxo.txid == txid) utxo.watchOnly = true;
            }
        }
        return {{"txid", txid}, {"address", address}};
    }));
    server_->Post("/control/log", guarded([this](const json& controlBody) -> json {
        if (controlBody.contains("raw")) node_.log.raw(controlBody["raw"].get<std::string>());
        if (controlBody.contains("line")) node_.log.line(controlBody["line"].get<std::string>());
        return {{"ok", true}};
    }));
    server_->Post("/control/set", guarded([this](const json& controlBody) -> json {
        std::lock_guard lock(node_.mutex);
        // Each setting falls back to its current value, so a request changes only what it names.
        node_.config.opStepMs = controlBody.value("op_step_ms", node_.config.opStepMs);
        node_.config.blockIntervalMs = controlBody.value("block_interval_ms", node_.config.blockIntervalMs);
        node_.config.coinbaseMaturity = controlBody.value("coinbase_maturity", node_.config.coinbaseMaturity);
        // Replaces the whole table instead of merging; an empty object ends all scripted operation
        // failures for operations queued from then on.
        if (controlBody.contains("op_errors")) node_.opErrors = controlBody["op_errors"];
        node_.shuffleOutputs = controlBody.value("shuffle_outputs", node_.shuffleOutputs);
        node_.longestChainOverride = controlBody.value("longestchain", node_.longestChainOverride);
        node_.prunedBelow = controlBody.value("pruned_below", node_.prunedBelow);
        if (controlBody.contains("autoshield")) {
            const json& report = controlBody["autoshield"];
            // Unlike the settings above, the first three members go back to their defaults when
            // left out of the report; only the reason keeps its old text.
            node_.autoShieldRefused = report.value("refused", false);
            node_.autoShield = report.value("autoshield", false);
            node_.autoShieldAddress = report.value("autoshieldaddress", std::string());
            node_.autoShieldDisabledReason = report.value("disabled_reason", node_.autoShieldDisabledReason);
        }
        if (controlBody.contains("mnemonic")) {
            const std::string kind = controlBody["mnemonic"].get<std::string>();
            // Both flags are derived from one word, so at most one is set; any word other than
            // these two clears both.
            node_.config.useMnemonic = kind == "phrase";
            node_.config.noMnemonic = kind == "missing";
        }
        return {{"ok", true}};
    }));
    // A peer joins: {"addr", "inbound", "banscore", "tls_cipher", "tls_verified", "pingtime"}.
    server_->Post("/control/peer", guarded([this](const json& controlBody) -> json {
        std::lock_guard lock(node_.mutex);
        Peer peer;
        peer.id = node_.nextPeerId++;
        peer.addr = controlBody.value("addr", std::string("192.0.2.200:21770"));
        peer.connTime = node_.now() - 60;
        peer.startingHeight = node_.tip();
        peer.inbound = controlBody.value("inbound", false);
        peer.banScore = controlBody.value("banscore", 0);
        peer.tlsCipher = controlBody.value("tls_cipher", std::string());
        peer.tlsVerified = controlBody.value("tls_verified", false);
        peer.pingTime = controlBody.value("pingtime", -1.0);
        node_.peers.push_back(peer);
        return {{"id", peer.id}};
    }));
    // Takes a summary under the node's mutex and lets go of it before locking `controlMutex_`. The
    // two are not held together, which leaves no lock order to get wrong.
    server_->Get("/control/state", [this](const httplib::Request&, httplib::Response& res) {
        json state;
        {
            std::lock_guard lock(node_.mutex);
            json taddrs = json::array();
            json zaddrs = json::array();
            for (const auto& entry : node_.taddrs) taddrs.push_back(entry.address);
            for (const auto& entry : node_.zaddrs) zaddrs.push_back(entry.address);
            json ops = json::array();
            for (const auto& op : node_.operations) ops.push_back({{"id", op.id}, {"status", op.status}});
            // Balances are in mottis and count coins with at least one confirmation, so receipts
            // still in the mempool are missing from them.
            state = {{"tip", node_.tip()},
                     {"bestblockhash", node_.blocks.back().hash},
                     {"taddrs", taddrs},
                     {"zaddrs", zaddrs},
                     {"transparent", node_.transparentBalance(1)},
                     {"shielded", node_.shieldedBalance(1)},
                     {"operations", ops},
                     {"encrypted", node_.encrypted},
                     {"generate", node_.generate},
                     {"mempool", node_.mempool.size()}};
        }
        std::lock_guard lock(controlMutex_);
        state["calls"] = calls_.size();
        // Whoever started us checks this: another simulator may answer on a port we lost.
        state["pid"] = static_cast<long long>(::getpid());
        state["warmup_remaining"] = warmupRemaining_;
        replyJson(res, state);
    });
    // A node restart forgets its operations: {"ids": [...]} drops those, no ids drops all.
    server_->Post("/control/drop_operations", guarded([this](const json& controlBody) -> json {
        std::lock_guard lock(node_.mutex);
        const size_t before = node_.operations.size();
        if (controlBody.contains("ids")) {
            const std::set<std::string> ids = controlBody["ids"].get<std::set<std::string>>();
            // Ids that match nothing are ignored. A dropped operation that has not finished never
            // runs its work, because tick no longer finds it.
            std::erase_if(node_.operations, [&](const Operation& op) { return ids.count(op.id) > 0; });
        } else {
            node_.operations.clear();
        }
        return {{"dropped", before - node_.operations.size()}};
    }));
    server_->Post("/control/watch_shielded", guarded([this](const json&) -> json {
        std::lock_guard lock(node_.mutex);
        return {{"address", node_.newViewOnlyShieldedAddress().address}};
    }));
    server_->Post("/control/stop", guarded([this](const json&) -> json {
        std::lock_guard lock(node_.mutex);
        // Only raises the flag and does not stop the server from inside a request, so this reply
        // can still be sent.
        node_.stopRequested = true;
        return {{"ok", true}};
    }));
}

}  // namespace zentarad
