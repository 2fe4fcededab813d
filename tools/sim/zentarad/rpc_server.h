#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "method_table.h"
#include "node_state.h"

namespace httplib {
class Server;
}

namespace zentarad {

// A scripted answer for calls of one method ("*" for every method), consumed `remaining`
// times (-1: until cleared). Checked before the method runs.
struct Fault {
    std::string method = "*";
    int remaining = -1;
    int delayMs = 0;
    int status = 0;                    // HTTP status; 0 keeps the natural one
    std::optional<std::string> body;   // the reply body exactly as given
    std::optional<json> error;         // an error object in the node's envelope
    std::optional<json> result;        // answered in place of the method
    long long bodyBytes = 0;           // a reply of this many filler bytes
};

// The JSON-RPC endpoint on 127.0.0.1 ("POST /") plus the tests' control channel under
// "/control/". Every request to "/" is recorded with its headers, body, method and params.
//
// Control channel (JSON bodies, no authentication):
//   GET  /control/calls    every recorded call: seq, http_method, path, auth, content_type, body,
//                          method, params, id, status
//   GET  /control/state    tip, best hash, wallet addresses and balances, operations, ...
//   POST /control/reset    forgets calls, faults and a pending warm-up
//   POST /control/fault    {method ("*" = any), times (-1 = until reset), delay_ms, status,
//                          body (raw reply) | error (error object) | result (any value) |
//                          body_bytes (filler reply of that size)}, or an array of them
//   POST /control/warmup   {count, message}: the next calls answer -28 with the message
//   POST /control/mine     {blocks, to_wallet}
//   POST /control/fund     {address | shielded, amount, memo (hex) | memo_text, confirmations,
//                          count (that many receipts, mined together)}
//   POST /control/log      {line} (time-stamped) or {raw} appended to debug.log
//   POST /control/set      {op_step_ms, block_interval_ms, coinbase_maturity, longestchain (the
//                          height peers report, in getinfo and getblockchaininfo; 0 = the tip),
//                          op_errors: {method: error object its next operations fail with},
//                          pruned_below (getblock has no data below it), autoshield: {autoshield,
//                          autoshieldaddress, disabled_reason, refused} for z_autoshieldstatus,
//                          mnemonic: the wallet's kind for z_exportmnemonic: "phrase", "none" (a
//                          legacy wallet) or "missing" (a node without the method)}
//   POST /control/drop_operations  {ids} (none = all): the node forgets them, as a restart does
//   POST /control/watch_shielded   a new view-only shielded address (listed, ismine false)
//   POST /control/stop     ends the process as `stop` does
class RpcServer {
public:
    explicit RpcServer(NodeState& node);
    ~RpcServer();

    bool listen(int port);  // blocks until stop()
    void stop();
    bool stopping() const { return stopping_; }

private:
    void handleRpc(const std::string& httpMethod, const std::string& path, const std::string& authHeader, const std::string& contentType, const std::string& body,
                   int& status, std::string& reply, std::string& replyType, long long& fillerBytes);
    std::optional<Fault> takeFault(const std::string& method);
    void sleepInterruptibly(int ms);
    void installControl();

    NodeState& node_;
    std::unique_ptr<httplib::Server> server_;
    MethodTable methods_;
    std::string expectedAuth_;

    std::mutex controlMutex_;  // guards calls_, faults_, warmupRemaining_, warmupMessage_
    json calls_ = json::array();
    std::vector<Fault> faults_;
    int warmupRemaining_ = 0;
    std::string warmupMessage_;
    long long sequence_ = 0;

    std::atomic<bool> stopping_{false};
    std::mutex sleepMutex_;
    std::condition_variable sleepCv_;
};

std::string base64(const std::string& bytes);

}  // namespace zentarad
