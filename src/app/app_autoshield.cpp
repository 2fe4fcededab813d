// Auto-shield: mined coins arrive as transparent coinbase outputs, and the wallet moves them to
// one of its own shielded addresses with z_shieldcoinbase, unless the node does so itself.
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "app/app.h"
#include "rpc/rpc_trace.h"
#include "util/format/amount_text.h"
#include "util/format_fixed.h"
#include "util/logger.h"

namespace zentara {

namespace {

// The node refuses a dust balance; only more than the fee is worth a job.
constexpr double kMinimumShieldable = util::kNetworkFee;
// A job that failed is not sent again for this long unless the transparent funds change:
// funds that are not coinbase would otherwise be refused at every core refresh.
constexpr double kFailureBackoffSeconds = 600.0;
constexpr int kMaxShieldedOutputs = 50;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct AutoShieldStatus {
    bool autoshield = false;
    std::string autoshieldAddress;
    std::string disabledReason;
    bool seedRecoverable = false;
};

struct AutoShieldResult {
    std::string opid;
    std::string error;
};

// Only the wallet's own rows: a view-only address would hand the mined coins to someone else.
std::string firstOwnShieldedAddress(const std::vector<AddressInfo>& rows) {
    for (const AddressInfo& row : rows) {
        if (row.type == "shielded" && row.isMine && !row.address.empty()) return row.address;
    }
    return {};
}

}  // namespace

void App::runAutoShieldChecks() {
    if (!state_.syncing && !node_auto_shield_known_ && worker_ && rpc_ && !auto_shield_probe_in_flight_.exchange(true)) {
        probeNodeAutoShield();
    }
    if (!settings_ || !settings_->auto_shield) return;
    if (state_.transparentConfirmed <= kMinimumShieldable || state_.syncing) return;
    if (!node_auto_shield_known_ || node_auto_shield_ || autoShieldBackingOff()) return;
    if (auto_shield_in_flight_.exchange(true)) return;
    startAutoShieldJob();
}

// While the last job's operation runs, and for a while after a failure on the same funds.
bool App::autoShieldBackingOff() const {
    if (!auto_shield_opid_.empty() && std::find(pending_operation_ids_.begin(), pending_operation_ids_.end(),
                                                auto_shield_opid_) != pending_operation_ids_.end()) {
        return true;
    }
    if (auto_shield_failed_at_ < 0) return false;
    return state_.transparentConfirmed == auto_shield_failed_balance_ &&
           steadySeconds() - auto_shield_failed_at_ < kFailureBackoffSeconds;
}

void App::noteAutoShieldFailure(const std::string& error) {
    DEBUG_LOG("[AutoShield] Error: %s\n", error.c_str());
    auto_shield_failed_at_ = steadySeconds();
    auto_shield_failed_balance_ = state_.transparentConfirmed;
}

void App::probeNodeAutoShield() {
    rpc::RPCClient* client = rpc_.get();
    const uint64_t generation = connection_generation_;
    worker_->post([this, client, generation]() -> rpc::RPCWorker::MainCallback {
        AutoShieldStatus status;
        try {
            const nlohmann::json reply = client->call("z_autoshieldstatus", nlohmann::json::array());
            if (reply.is_object()) {
                if (reply.contains("autoshield")) status.autoshield = reply.at("autoshield").get<bool>();
                if (reply.contains("autoshieldaddress")) {
                    status.autoshieldAddress = reply.at("autoshieldaddress").get<std::string>();
                }
                if (reply.contains("disabled_reason")) {
                    status.disabledReason = reply.at("disabled_reason").get<std::string>();
                }
                if (reply.contains("seed_recoverable")) status.seedRecoverable = reply.at("seed_recoverable").get<bool>();
            }
        } catch (const std::exception&) {
            // A node without the report does no shielding of its own, so the wallet does it.
            status.autoshield = false;
            status.seedRecoverable = false;
        }
        return [this, generation, status] {
            // A report from before a reconnect speaks of the node as it was then.
            if (generation == connection_generation_) {
                node_auto_shield_ = status.autoshield;
                node_auto_shield_address_ = status.autoshieldAddress;
                node_auto_shield_disabled_reason_ = status.disabledReason;
                node_seed_recoverable_ = status.seedRecoverable;
                node_auto_shield_known_ = true;
            }
            auto_shield_probe_in_flight_.exchange(false);
        };
    });
}

void App::startAutoShieldJob() {
    const std::string target = firstOwnShieldedAddress(state_.addresses);
    if (target.empty() || !worker_ || !rpc_) {
        auto_shield_in_flight_.store(false);
        return;
    }
    DEBUG_LOG("[AutoShield] Shielding %.8f ZNTA to %s\n", state_.transparentConfirmed, target.c_str());
    const std::string fee = util::formatFixed(settings_->default_fee, 8);
    rpc::RPCClient* client = rpc_.get();
    worker_->post([this, client, target, fee]() -> rpc::RPCWorker::MainCallback {
        AutoShieldResult result;
        try {
            rpc::RpcSourceScope source("Auto-shield / z_shieldcoinbase");
            const nlohmann::json reply =
                client->call("z_shieldcoinbase", nlohmann::json::array({"*", target, fee, kMaxShieldedOutputs}));
            if (!reply.is_object()) {
                throw std::runtime_error(std::string("z_shieldcoinbase answered ") + reply.type_name() +
                                         " where an object was expected");
            }
            if (reply.contains("opid")) result.opid = reply.at("opid").get<std::string>();
        } catch (const std::exception& error) {
            result.error = error.what();
        }
        return [this, result] {
            auto_shield_in_flight_.exchange(false);
            if (!result.error.empty()) {
                noteAutoShieldFailure(result.error);
                return;
            }
            if (result.opid.empty()) return;
            DEBUG_LOG("[AutoShield] Started: %s\n", result.opid.c_str());
            auto_shield_opid_ = result.opid;
            auto_shield_failed_at_ = -1;
            trackOperation(result.opid);
            // The operation's own failure is the auto-shield's: logged, not toasted, and backed off.
            operation_callbacks_[result.opid] = [this](const SendOutcome& outcome) {
                if (!outcome.sent()) noteAutoShieldFailure(outcome.text);
            };
        };
    });
}

}  // namespace zentara
