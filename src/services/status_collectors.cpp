// The node's status: connection information, core data and the status of send operations.
#include <chrono>
#include <set>

#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"
#include "services/network_refresh_service.h"
#include "util/logger.h"

namespace zentara::services {

// The label covers just this one call, since the scope ends when the function returns.
json ClientRefreshGateway::call(const std::string& method, const json& params) {
    rpc::RpcSourceScope source(label_);
    return client_.call(method, params);
}

// valid says only that the answer was an object. Fields are optional on their own, so
// applySyncInfo can skip the ones that were not read.
NetworkRefreshService::InfoSnapshot NetworkRefreshService::parseInfo(const json& answer) {
    InfoSnapshot info;
    if (!answer.is_object()) return info;
    info.valid = true;
    info.version = readOptionalInt(answer, "version");
    info.protocolversion = readOptionalInt(answer, "protocolversion");
    info.p2pport = readOptionalInt(answer, "p2pport");
    info.longestchain = readOptionalInt(answer, "longestchain");
    info.notarized = readOptionalInt(answer, "notarized");
    info.blocks = readOptionalInt(answer, "blocks");
    return info;
}

// callOk and info.valid are separate: a node that answers with something other than an object
// gives callOk true and an invalid info, while a thrown error gives callOk false and its text.
NetworkRefreshService::InfoResult NetworkRefreshService::collectInfo(RefreshRpcGateway& gateway) {
    InfoResult result;
    try {
        const json answer = gateway.call("getinfo", json::array());
        result.callOk = true;
        result.info = parseInfo(answer);
    } catch (const std::exception& error) {
        result.callOk = false;
        result.error = error.what();
    }
    return result;
}

// The presence of "unlocked_until" is what marks a wallet as encrypted; an object without it is a
// valid answer for an unencrypted wallet.
NetworkRefreshService::EncryptionStatus NetworkRefreshService::parseEncryptionState(const json& answer) {
    EncryptionStatus status;
    if (!answer.is_object()) return status;
    status.valid = true;
    if (answer.contains("unlocked_until")) {
        status.encrypted = true;
        const auto until = readOptionalInt64(answer, "unlocked_until");
        if (until) {
            status.unlockedUntil = *until;
        } else {
            // The wallet is encrypted, but its lock state cannot be told. Marking the status
            // invalid makes applyEncryptionState keep the old state and not act on a value that
            // was never read.
            status.valid = false;
        }
    }
    return status;
}

// A valid knownInfo saves a second getinfo. The two calls fail separately, so a getinfo error
// still lets the encryption state through, and the failed part is left at its defaults.
NetworkRefreshService::ConnectInfo NetworkRefreshService::collectConnectInfo(
    RefreshRpcGateway& gateway, const std::optional<InfoSnapshot>& knownInfo) {
    ConnectInfo result;
    if (knownInfo && knownInfo->valid) {
        result.info = *knownInfo;
    } else {
        try {
            result.info = parseInfo(gateway.call("getinfo", json::array()));
        } catch (const std::exception&) {
            result.info = InfoSnapshot{};
        }
    }
    try {
        result.encryption = parseEncryptionState(gateway.call("getwalletinfo", json::array()));
    } catch (const std::exception&) {
        result.encryption = EncryptionStatus{};
    }
    return result;
}

// The chain is asked first because its answer decides whether the balances are asked at all.
// Errors do not leave this function; they show up as balancesOk or chainOk being false in the
// result.
NetworkRefreshService::CoreDataResult NetworkRefreshService::collectCoreData(RefreshRpcGateway& gateway,
                                                                             bool includeBalances) {
    json chain;
    bool chainAsked = true;
    try {
        chain = gateway.call("getblockchaininfo", json::array());
    } catch (const std::exception& error) {
        util::Logger::instance().log("BlockchainInfo error: %s\n", error.what());
        chainAsked = false;
    }

    // Uses the margin of applyCoreData: with a longest chain of 1000, 997 blocks is catching up
    // and 998 is not. A failed chain call or an absent or zero longest chain counts as not
    // catching up, so the balances are still asked.
    bool catchingUp = false;
    if (chainAsked && chain.is_object()) {
        const int64_t blocks = readOptionalInt64(chain, "blocks").value_or(0);
        const int64_t longest = readOptionalInt64(chain, "longestchain").value_or(0);
        catchingUp = longest > 0 && blocks < longest - 2;
    }

    json balance;
    json confirmed;
    bool balancesAsked = false;
    double balanceQueryMs = 0;
    // Skipping the queries leaves balancesOk false, and applyCoreData then keeps the balances it
    // had, so they do not drop to zero during a sync.
    if (includeBalances && !catchingUp) {
        const auto start = std::chrono::steady_clock::now();
        balancesAsked = true;
        try {
            // The argument is the minimum number of confirmations: 0 includes unconfirmed funds,
            // and the second call with 1 leaves them out. applyCoreData derives the unconfirmed
            // balance from the difference.
            balance = gateway.call("z_gettotalbalance", json::array({0}));
        } catch (const std::exception& error) {
            util::Logger::instance().log("Balance error: %s\n", error.what());
            balancesAsked = false;
        }
        try {
            confirmed = gateway.call("z_gettotalbalance", json::array({1}));
        } catch (const std::exception&) {
            // Losing the confirmed figures does not fail the pass. A null value leaves them empty
            // in parseCoreData, and applyCoreData then takes the full balances as confirmed.
            confirmed = json();
        }
        const auto spent = std::chrono::steady_clock::now() - start;
        // Covers both balance calls, failed ones included, and keeps fractions of a millisecond:
        // 2500000 ns gives 2.5. It stays 0 when the balances were not asked.
        balanceQueryMs = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) / 1e6;
    }

    CoreDataResult result = parseCoreData(balance, confirmed, balancesAsked, chain, chainAsked);
    result.balanceQueryMs = balanceQueryMs;
    return result;
}

// Makes no calls itself. The two asked flags let it tell a failed call from an answer, and an
// answer that is not an object counts as failed too.
NetworkRefreshService::CoreDataResult NetworkRefreshService::parseCoreData(const json& balance,
                                                                           const json& confirmedBalance,
                                                                           bool balancesAsked, const json& chain,
                                                                           bool chainAsked) {
    CoreDataResult result;
    if (balancesAsked && balance.is_object()) {
        result.balancesOk = true;
        result.privateBalance = readOptionalAmount(balance, "private");
        result.transparentBalance = readOptionalAmount(balance, "transparent");
        result.totalBalance = readOptionalAmount(balance, "total");
    }
    if (confirmedBalance.is_object()) {
        result.confirmedPrivate = readOptionalAmount(confirmedBalance, "private");
        result.confirmedTransparent = readOptionalAmount(confirmedBalance, "transparent");
        result.confirmedTotal = readOptionalAmount(confirmedBalance, "total");
    }
    if (chainAsked && chain.is_object()) {
        result.chainOk = true;
        result.blocks = readOptionalInt(chain, "blocks");
        result.headers = readOptionalInt(chain, "headers");
        result.bestblockhash = readOptionalString(chain, "bestblockhash");
        result.verificationprogress = readOptionalDouble(chain, "verificationprogress");
        result.longestchain = readOptionalInt(chain, "longestchain");
        result.notarized = readOptionalInt(chain, "notarized");
    }
    return result;
}

// Sorts the asked ids by what the node says of them. With a, b and c asked, a reported as
// "success" and b as "executing", finished holds a, missing holds c, and b is in neither list
// because it is still running.
NetworkRefreshService::OperationStatusResult NetworkRefreshService::parseOperationStatus(
    const json& answer, const std::vector<std::string>& askedIds) {
    OperationStatusResult result;
    // Without a list nothing can be said about any id, so none is reported missing; otherwise one
    // malformed answer would make all operations look lost.
    if (!answer.is_array()) return result;
    const std::set<std::string> asked(askedIds.begin(), askedIds.end());
    std::set<std::string> seen;
    for (const auto& element : answer) {
        const auto id = readOptionalString(element, "id");
        // The node may list operations that were not asked about; those are ignored.
        if (!id || id->empty() || !asked.count(*id)) continue;
        // Recorded before the status is looked at, so an operation that is still queued or running
        // does not end up among the missing.
        seen.insert(*id);
        const std::string status = readOptionalString(element, "status").value_or("");
        if (status == "success") {
            result.finished.push_back(*id);
            result.anySucceeded = true;
            // A success without a usable txid still counts as finished; it just adds nothing to
            // the txid lists.
            const auto found = element.find("result");
            if (found != element.end() && found->is_object()) {
                const auto txid = readOptionalString(*found, "txid");
                if (txid && !txid->empty()) {
                    result.txids.push_back(*txid);
                    result.txidByOperation[*id] = *txid;
                }
            }
        } else if (status == "failed" || status == "cancelled" || status == "canceled") {
            result.finished.push_back(*id);
            // A fallback text by status, replaced when the node supplies a message of its own.
            std::string text = status == "failed" ? "Transaction failed" : "Transaction cancelled";
            const auto error = element.find("error");
            if (error != element.end() && error->is_object()) {
                if (auto message = readOptionalString(*error, "message")) text = *message;
            }
            result.errors.push_back(text);
            result.errorByOperation[*id] = text;
        }
    }
    // Walks the ids in the order they were asked, so missing keeps that order, and an id asked
    // twice is listed twice.
    for (const auto& id : askedIds) {
        if (!id.empty() && !seen.count(id)) result.missing.push_back(id);
    }
    return result;
}

}  // namespace zentara::services
