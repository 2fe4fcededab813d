// The seed-wallet migration's node side: the check whether the open wallet needs it, the balance
// to move, the one transaction that sweeps every fund into the new wallet, and following that
// transaction until it is confirmed. The settings record each step, so that a migration resumes
// where it stood after the program restarts.
#include <charconv>
#include <optional>

#include "app/app.h"
#include "rpc/rpc_trace.h"
#include "util/format/amount_text.h"

namespace zentara {

namespace {

using nlohmann::json;

// The text belongs to the recovery branch of makeSweepCompletionCallback, where a failed operation
// proves nothing about the funds. The hex escapes spell a UTF-8 dash, and the space after them
// ends the last escape.
constexpr const char* kRecoveryText =
    "Couldn't confirm the earlier sweep \xE2\x80\x94 it may have already completed. Check your balance below before "
    "sweeping again.";

// The wallet's total from `z_gettotalbalance`: a decimal text, or a number from nodes that send
// one. Anything else is no answer, never a zero balance.
std::optional<double> totalBalance(const json& reply) {
    // The key is tested first because indexing a const json object with a missing key is undefined
    // in nlohmann::json, not an exception.
    if (!reply.is_object() || !reply.contains("total")) return std::nullopt;
    const json& total = reply["total"];
    if (total.is_number()) return total.get<double>();
    if (!total.is_string()) return std::nullopt;
    const std::string& text = total.get_ref<const std::string&>();
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars ignores the locale and skips no leading spaces, and the whole text has to be
    // consumed. "12.50" gives 12.5, while "12.5 x" stops at the space, leaves `end` short of the
    // text's end and counts as no answer.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The txid of the last sent transaction with an output to `destination`.
std::string sweepTxidIn(const json& reply, const std::string& destination) {
    // Each later match overwrites this, so with two matching entries the one further down the
    // reply wins. It stays empty when nothing matches.
    std::string found;
    if (!reply.is_array()) return found;
    for (const json& entry : reply) {
        if (!entry.is_object() || !entry.contains("sends") || !entry["sends"].is_object()) continue;
        const json& sends = entry["sends"];
        bool matched = false;
        for (const char* kind : {"saplingSends", "transparentSends"}) {
            if (matched || !sends.contains(kind) || !sends[kind].is_array()) continue;
            for (const json& send : sends[kind]) {
                if (!send.is_object()) continue;
                // Asking for a json default instead of a string one keeps a value of another type
                // from throwing: it is fetched as it is and then fails is_string. One odd output
                // therefore does not end the search.
                const json address = send.value("address", json(""));
                if (address.is_string() && address.get<std::string>() == destination) {
                    matched = true;
                    break;
                }
            }
        }
        if (!matched) continue;
        const json txid = entry.value("txid", json(""));
        // A matching entry without a usable txid leaves an earlier find in place.
        if (txid.is_string() && !txid.get<std::string>().empty()) found = txid.get<std::string>();
    }
    return found;
}

}  // namespace

// Chooses where the dialog resumes from what the settings recorded. A saved txid goes straight to
// following confirmations (state 5); a saved operation id is tracked again if the node can be
// reached (state 4); otherwise the user is back at the balance (state 3). Without a pending
// migration the dialog starts over at state 0.
void App::openSeedMigration() {
    show_migration_ = true;
    // The creation task still runs: the dialog shows its progress.
    if (migration_creating_) return;
    // The pending flag counts only together with a destination, since each resumed step works with
    // that address.
    const bool pending = settings_ && settings_->seed_migration_pending && !settings_->seed_migration_dest.empty();
    if (!pending) {
        migration_state_ = 0;
        migration_precheck_ = 0;
        migration_precheck_started_ = false;
        return;
    }
    const bool live = state_.connected && rpc_ && worker_;
    migration_address_ = settings_->seed_migration_dest;
    migration_temp_dir_ = settings_->seed_migration_temp_dir;
    const std::string txid = settings_->seed_migration_sweep_txid;
    const std::string opid = settings_->seed_migration_sweep_opid;
    if (!txid.empty()) {
        migration_txid_ = txid;
        migration_confs_ = 0;
        // Zero makes the next pollSweepWhenDue ask at once instead of waiting out an interval. The
        // -1.0 below stands for a remaining balance not yet known, as 0 would read as an emptied
        // wallet.
        sweep_poll_countdown_ = 0;
        migration_remaining_ = -1.0;
        migration_state_ = 5;
    } else if (!opid.empty() && live) {
        migration_txid_.clear();
        // Passing true selects the recovery branch: if the node reports no success, the dialog
        // returns to state 3 with a caution instead of ending in state 8.
        operation_callbacks_[opid] = makeSweepCompletionCallback(true);
        trackOperation(opid);
        migration_state_ = 4;
        migration_status_ = "Checking on the previous sweep\xE2\x80\xA6";
    } else {
        // This branch also takes a saved operation id while the node is unreachable. The id stays
        // in the settings, so a later opening with a connection can still track it. The txid is
        // cleared because locateSweepTxid does nothing while one is set.
        migration_txid_.clear();
        migration_state_ = 3;
        migration_balance_known_ = false;
        migration_nofunds_confirmed_ = false;
        refreshSeedMigrationBalance();
        // The submitted flag without a txid means a sweep may have gone out unrecorded, so the
        // node is searched for a transaction to the destination.
        if (settings_->seed_migration_sweep_submitted) locateSweepTxid();
    }
}

// A wallet whose node answers with a phrase has one already; a refusal naming the mnemonic
// marks an old wallet that can migrate.
void App::beginSeedMigrationPrecheck() {
    // The outcome goes to migration_precheck_: 0 while waiting, 1 for a wallet that can migrate, 2
    // for one that has a phrase, 3 for a node without the method (-32601 is JSON-RPC's code for
    // that) and 4 for any other failure. The phrase itself is not kept.
    migration_precheck_started_ = true;
    migration_precheck_ = 0;
    exportSeedPhrase([this](bool ok, bool notMnemonic, const std::string&, const std::string& error) {
        if (ok) {
            migration_precheck_ = 2;
        } else if (notMnemonic) {
            migration_precheck_ = 1;
        } else if (error.find("Method not found") != std::string::npos || error.find("-32601") != std::string::npos) {
            migration_precheck_ = 3;
        } else {
            migration_precheck_ = 4;
        }
    });
}

// The posted job makes the call and only the function it returns touches the migration fields. If
// the call fails or the total is unreadable, the balance and its known flag stay as they were.
void App::refreshSeedMigrationBalance() {
    if (!rpc_ || !worker_ || !state_.connected) return;
    rpc::RPCClient* client = rpc_.get();
    worker_->post([this, client]() -> rpc::RPCWorker::MainCallback {
        std::optional<double> balance;
        try {
            rpc::RpcSourceScope source("Migrate / balance");
            balance = totalBalance(client->call("z_gettotalbalance", json::array()));
        } catch (const std::exception&) {
        }
        return [this, balance] {
            if (!balance) return;
            migration_balance_known_ = true;
            migration_balance_ = *balance;
        };
    });
}

void App::beginSweepToSeedWallet() {
    if (!state_.connected || !rpc_ || !worker_) {
        migration_status_ = "Not connected to the daemon.";
        migration_state_ = 8;
        return;
    }
    if (migration_address_.empty()) {
        migration_status_ = "No destination address for the sweep.";
        migration_state_ = 8;
        return;
    }
    migration_state_ = 4;
    migration_status_ = "Building the sweep transaction\xE2\x80\xA6";
    if (settings_) {
        // Saved before the request is posted, so that a program ending before the operation id is
        // stored still leaves a trace for openSeedMigration to act on.
        settings_->seed_migration_sweep_submitted = true;
        settings_->save();
    }
    rpc::RPCClient* client = rpc_.get();
    worker_->post([this, client, destination = migration_address_]() -> rpc::RPCWorker::MainCallback {
        std::string opid;
        std::string error;
        try {
            rpc::RpcSourceScope source("Migrate / sweep");
            // Every transparent and shielded fund, the network fee, no limit on inputs of either kind.
            const json reply = client->call("z_mergetoaddress", json::array({json::array({"ANY_TADDR", "ANY_ZADDR"}),
                                                                             destination, util::kNetworkFee, 0, 0}));
            // A reply that is no object, or an id that is no string, makes value() throw; the
            // handler below turns that into the error text.
            opid = reply.value("opid", std::string());
            if (opid.empty()) error = "The daemon returned no operation id for the sweep.";
        } catch (const std::exception& e) {
            error = e.what();
        }
        return [this, opid, error] {
            if (!error.empty() || opid.empty()) {
                if (settings_) {
                    settings_->seed_migration_sweep_submitted = false;
                    settings_->save();
                }
                migration_status_ = error.empty() ? "The sweep failed to start." : error;
                migration_state_ = 8;
                return;
            }
            migration_txid_.clear();
            // The id is stored before tracking starts, so a restart from here on can resume the
            // operation.
            saveSweepProgress("", opid);
            operation_callbacks_[opid] = makeSweepCompletionCallback(false);
            trackOperation(opid);
            migration_status_ = "Waiting for the sweep transaction to be accepted\xE2\x80\xA6";
        };
    });
}

// Builds the handler for a finished sweep operation. Success is treated alike in both modes;
// `recovery` only decides how a failure is shown.
std::function<void(const SendOutcome&)> App::makeSweepCompletionCallback(bool recovery) {
    return [this, recovery](const SendOutcome& outcome) {
        if (outcome.sent()) {
            applySweepFound(outcome.txid);
            return;
        }
        const std::string& text = outcome.text;
        if (settings_) {
            // The finished operation must not be tracked again at the next opening. The submitted
            // flag is left set, so that opening searches by destination instead.
            settings_->seed_migration_sweep_opid.clear();
            settings_->save();
        }
        if (recovery) {
            // After a restart the node may have forgotten an operation that did go through.
            migration_txid_.clear();
            migration_balance_known_ = false;
            migration_nofunds_confirmed_ = false;
            migration_status_ = kRecoveryText;
            migration_state_ = 3;
            refreshSeedMigrationBalance();
            return;
        }
        migration_status_ = text.empty() ? "The sweep transaction failed." : text;
        migration_state_ = 8;
    };
}

// Both ways of learning the txid, the completed operation and locateSweepTxid, end here and enter
// state 5.
void App::applySweepFound(const std::string& txid) {
    migration_txid_ = txid;
    // One save stores the txid and drops the operation id, so the settings never hold the two
    // halves of this step apart.
    saveSweepProgress(txid, "");
    migration_confs_ = 0;
    sweep_poll_countdown_ = 0;
    migration_remaining_ = -1.0;
    migration_status_.clear();
    migration_state_ = 5;
}

void App::saveSweepProgress(const std::string& txid, const std::string& opid) {
    if (!settings_) return;
    settings_->seed_migration_sweep_txid = txid;
    settings_->seed_migration_sweep_opid = opid;
    settings_->save();
}

void App::pollSweepWhenDue() {
    if (!show_migration_ || migration_state_ != 5) return;
    // DeltaTime is the seconds since the last frame, so the countdown assumes one call per frame:
    // at 60 frames a second, 5.0 lasts about 300 calls.
    sweep_poll_countdown_ -= ImGui::GetIO().DeltaTime;
    if (sweep_poll_countdown_ > 0) return;
    // Rearmed before the request, so a poll that returns early also waits five seconds for its
    // next try.
    sweep_poll_countdown_ = 5.0f;
    pollSweepStatus();
}

void App::pollSweepStatus() {
    if (sweep_.active() || !rpc_ || !worker_ || !state_.connected || sweep_check_in_flight_) return;
    if (migration_txid_.empty()) return;
    // The flag is shared with locateSweepTxid, so only one of the two checks runs at a time. The
    // returned function clears it even after a failed call; otherwise polling would stop for good.
    sweep_check_in_flight_ = true;
    rpc::RPCClient* client = rpc_.get();
    worker_->post([this, client, txid = migration_txid_]() -> rpc::RPCWorker::MainCallback {
        int confirmations = 0;
        double remaining = -1.0;
        bool ok = false;
        try {
            rpc::RpcSourceScope source("Migrate / confirm");
            const json tx = client->call("gettransaction", json::array({txid}));
            if (tx.is_object() && tx.contains("confirmations") && tx["confirmations"].is_number()) {
                confirmations = tx["confirmations"].get<int>();
            }
            // An unreadable total becomes -1.0, not zero. `ok` is set only after both calls have
            // returned, so an exception in either leaves the previously shown figures alone.
            remaining = totalBalance(client->call("z_gettotalbalance", json::array())).value_or(-1.0);
            ok = true;
        } catch (const std::exception&) {
        }
        return [this, confirmations, remaining, ok] {
            sweep_check_in_flight_ = false;
            if (!ok) return;
            migration_confs_ = confirmations;
            migration_remaining_ = remaining;
        };
    });
}

// Runs only while no txid is known, the reverse of pollSweepStatus. A failed call and a search
// without a match both yield an empty txid and change nothing but the in-flight flag.
void App::locateSweepTxid() {
    if (sweep_.active() || !rpc_ || !worker_ || !state_.connected || sweep_check_in_flight_) return;
    if (!migration_txid_.empty() || migration_address_.empty()) return;
    sweep_check_in_flight_ = true;
    rpc::RPCClient* client = rpc_.get();
    worker_->post([this, client, destination = migration_address_]() -> rpc::RPCWorker::MainCallback {
        std::string txid;
        try {
            rpc::RpcSourceScope source("Migrate / locate sweep");
            txid = sweepTxidIn(client->call("z_listsentbyaddress", json::array({destination, 0})), destination);
        } catch (...) {
        }
        return [this, txid] {
            sweep_check_in_flight_ = false;
            // The txid is tested again because another path may have set one while the request was
            // running.
            if (!txid.empty() && migration_txid_.empty()) applySweepFound(txid);
        };
    });
}

}  // namespace zentara
