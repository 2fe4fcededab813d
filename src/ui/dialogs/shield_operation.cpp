#include "ui/dialogs/shield_operation.h"

#include <imgui.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

#include "i18n/i18n.h"
#include "model/wallet_state.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"
#include "rpc/rpc_worker.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/shield_dialog.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/page_states.h"

namespace zentara::ui {

namespace {

using json = nlohmann::json;
using Mode = ShieldDialog::Mode;
using Source = ShieldDialog::Source;

constexpr double kPollSeconds = 2.0;
constexpr double kScopeRetrySeconds = 2.0;

// One kind's figure, or both added for Both.
template <class T>
T bySource(ShieldSource source, T transparent, T shielded) {
    switch (source) {
        case ShieldSource::Transparent:
            return transparent;
        case ShieldSource::Shielded:
            return shielded;
        case ShieldSource::Both:
            break;
    }
    return transparent + shielded;
}

double uiTime() { return ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0; }

void resetOperation() {
    ShieldDialogState& s = ShieldState();
    s.status.clear();
    s.opid.clear();
    s.running = false;
    s.finished = false;
    s.confirmStep = false;
    s.creatingAddress = false;
    s.pollInFlight = false;
}

}  // namespace

ShieldDialogState& ShieldState() { return CurrentPageStates().get<ShieldDialogState>(); }

ShieldScope CountShieldScope(rpc::RPCClient* client) {
    ShieldScope scope;
    rpc::RpcSourceScope label("Shield dialog / Scope count");
    try {
        if (!client) throw std::runtime_error("Not connected");
        const json transparent = client->call("listunspent", json::array({0}));
        if (transparent.is_array()) {
            for (const json& row : transparent) {
                const int confirmations = row.value("confirmations", 0);
                bool spendable = true;
                if (const auto it = row.find("spendable"); it != row.end()) spendable = it->get<bool>();
                if (confirmations <= 0 || !spendable) continue;
                ++scope.transparentInputs;
                scope.transparentTotal += row.value("amount", 0.0);
            }
        }
        const json shielded = client->call("z_listunspent", json::array({0}));
        if (shielded.is_array()) {
            for (const json& row : shielded) {
                if (row.value("confirmations", 0) <= 0) continue;
                ++scope.shieldedInputs;
                scope.shieldedTotal += row.value("amount", 0.0);
            }
        }
    } catch (const std::exception& e) {
        scope.error = e.what();
    }
    return scope;
}

json MergeSources(int source) {
    switch (static_cast<Source>(source)) {
        case Source::Transparent:
            return json::array({"ANY_TADDR"});
        case Source::Shielded:
            return json::array({"ANY_SAPLING"});
        case Source::Both:
            break;
    }
    return json::array({"*"});
}

int SelectedShieldInputs(const ShieldScope& counts, ShieldSource source) {
    return bySource(source, counts.transparentInputs, counts.shieldedInputs);
}

double SelectedShieldTotal(const ShieldScope& counts, ShieldSource source) {
    return bySource(source, counts.transparentTotal, counts.shieldedTotal);
}

ShieldSource AdjustShieldSource(ShieldSource source, const ShieldScope& counts, bool consolidate) {
    const int t = counts.transparentInputs;
    const int z = counts.shieldedInputs;
    if (consolidate && z > 0) return ShieldSource::Shielded;
    if (source == ShieldSource::Transparent && t <= 0) return z > 0 ? ShieldSource::Shielded : ShieldSource::Both;
    if (source == ShieldSource::Shielded && z <= 0) return t > 0 ? ShieldSource::Transparent : ShieldSource::Both;
    if (source == ShieldSource::Both && t > 0 && z <= 0) return ShieldSource::Transparent;
    if (source == ShieldSource::Both && t <= 0 && z > 0) return ShieldSource::Shielded;
    return source;
}

ShieldCall CallShieldNode(rpc::RPCClient* client, const char* source, const char* method, const json& params) {
    ShieldCall out;
    rpc::RpcSourceScope label(source);
    try {
        if (!client) throw std::runtime_error("Not connected");
        out.result = client->call(method, params);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

ShieldSubmission BuildShieldSubmission(ShieldMode mode, ShieldSource source, const std::string& from,
                                       const std::string& to, double fee, int utxoLimit) {
    if (mode == ShieldMode::Merge) {
        return {"z_mergetoaddress", "Shield dialog / Consolidate",
                json::array({MergeSources(static_cast<int>(source)), to, fee, utxoLimit, utxoLimit})};
    }
    return {"z_shieldcoinbase", "Shield dialog / Shield coinbase", json::array({from, to, fee, utxoLimit})};
}

std::string SubmittedOperationId(const json& result) {
    if (!result.is_object()) return {};
    const auto opid = result.find("opid");
    return opid != result.end() && opid->is_string() ? opid->get<std::string>() : std::string();
}

ShieldOperationStatus ReadShieldOperationStatus(const ShieldCall& call) {
    ShieldOperationStatus out;
    if (!call.error.empty() || !call.result.is_array() || call.result.empty()) return out;
    const json& op = call.result.front();
    if (!op.is_object()) return out;
    const auto status = op.find("status");
    if (status == op.end() || !status->is_string()) return out;
    if (*status == "success") {
        out.state = ShieldOperationState::Succeeded;
    } else if (*status == "failed") {
        out.state = ShieldOperationState::Failed;
        if (const auto error = op.find("error"); error != op.end() && error->is_object()) {
            if (const auto text = error->find("message"); text != error->end() && text->is_string()) {
                out.message = text->get<std::string>();
            }
        }
    }
    return out;
}

const char* ShieldDisabledReason(const DialogHost& host) {
    const ShieldDialogState& s = ShieldState();
    const WalletState& wallet = host.state();
    if (!wallet.connected) return "send_tooltip_not_connected";
    if (wallet.syncing) return "send_tooltip_syncing";
    if (s.toAddress[0] == '\0') return "shield_select_z";
    if (s.mode == ShieldMode::Merge && s.scopeLoaded && SelectedShieldInputs(s.counts, s.source) == 0) {
        return "merge_no_spendable";
    }
    return nullptr;
}

void ShieldDialog::open(Mode mode) {
    ShieldDialogState& s = ShieldState();
    ++s.opening;
    s.open = true;
    s.mode = mode;
    s.source = Source::Both;
    s.consolidate = false;
    resetOperation();
    CopyToBuffer(s.fromAddress, mode == Mode::ShieldCoinbase ? "*" : "");
    s.toAddress.fill(0);
    s.selectedAddressIndex = -1;
    s.fee = 0.0001;
    const float limit = UISchema::instance().element("business", "utxo-limit").size;
    s.utxoLimit = limit > 0 ? static_cast<int>(limit) : 50;
    s.showAdvanced = false;
    s.scopeLoaded = false;
    s.scopeLoading = false;
    s.scopeRetryAt = 0;
    s.counts = ShieldScope{};
    s.lastPollTime = 0;
}

void ShieldDialog::openFromAddress(const std::string& address) {
    open(Mode::ShieldCoinbase);
    CopyToBuffer(ShieldState().fromAddress, address);
}

void ShieldDialog::openMerge() {
    open(Mode::Merge);
    ShieldState().consolidate = false;
    ShieldState().source = Source::Both;
}

void ShieldDialog::openConsolidate() {
    open(Mode::Merge);
    ShieldState().consolidate = true;
    ShieldState().source = Source::Shielded;
}

void ShieldDialog::hide() {
    ShieldState().open = false;
    resetOperation();
}

bool ShieldDialog::isOpen() { return ShieldState().open; }
const std::string& ShieldDialog::status() { return ShieldState().status; }
const std::string& ShieldDialog::opid() { return ShieldState().opid; }
bool ShieldDialog::running() { return ShieldState().running; }
bool ShieldDialog::finished() { return ShieldState().finished; }
bool ShieldDialog::confirmStep() { return ShieldState().confirmStep; }
ShieldDialog::Source ShieldDialog::source() { return ShieldState().source; }
void ShieldDialog::setSource(Source source) { ShieldState().source = source; }
ShieldScope ShieldDialog::scope() { return ShieldState().counts; }
bool ShieldDialog::scopeLoaded() { return ShieldState().scopeLoaded; }
const char* ShieldDialog::destination() { return ShieldState().toAddress.data(); }
void ShieldDialog::setDestination(const std::string& address) { CopyToBuffer(ShieldState().toAddress, address); }
void ShieldDialog::setFromAddress(const std::string& address) { CopyToBuffer(ShieldState().fromAddress, address); }
int ShieldDialog::utxoLimit() { return ShieldState().utxoLimit; }
double ShieldDialog::fee() { return ShieldState().fee; }
void ShieldDialog::setFee(double fee) { ShieldState().fee = std::clamp(fee, 0.0, 1.0); }
void ShieldDialog::setUtxoLimit(int limit) { ShieldState().utxoLimit = std::clamp(limit, 1, 100); }

void ShieldDialog::loadScope(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    rpc::RPCWorker* worker = host.rpcWorker();
    if (!worker) return;
    s.scopeLoading = true;
    const std::uint64_t opening = s.opening;
    worker->post([client = host.rpcClient(), opening]() -> rpc::RPCWorker::MainCallback {
        auto scope = std::make_shared<ShieldScope>(CountShieldScope(client));
        return [scope, opening] {
            ShieldDialogState& s = ShieldState();
            if (opening != s.opening) return;
            s.scopeLoading = false;
            s.scopeLoaded = scope->error.empty();
            // A failing node is asked again after a pause, not on the very next frame.
            if (!s.scopeLoaded) s.scopeRetryAt = uiTime() + kScopeRetrySeconds;
            s.counts = *scope;
            if (!s.running) s.source = AdjustShieldSource(s.source, s.counts, s.consolidate);
        };
    });
}

void ShieldDialog::submitOperation(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    s.running = true;
    s.finished = false;
    s.status = tr("shield_submitting");
    s.lastPollTime = uiTime();
    rpc::RPCWorker* worker = host.rpcWorker();
    if (!worker) {
        s.running = false;
        s.finished = true;
        s.status = std::string(tr("shield_error_prefix")) + "RPC worker unavailable";
        return;
    }
    const bool merge = s.mode == Mode::Merge;
    ShieldSubmission submission =
        BuildShieldSubmission(s.mode, s.source, s.fromAddress.data(), s.toAddress.data(), s.fee, s.utxoLimit);
    const std::uint64_t opening = s.opening;
    worker->post([client = host.rpcClient(), submission = std::move(submission), merge, opening,
                  track = host.operationTracker()]() -> rpc::RPCWorker::MainCallback {
        auto call = std::make_shared<ShieldCall>(
            CallShieldNode(client, submission.source, submission.method, submission.params));
        return [call, merge, opening, track] {
            ShieldDialogState& s = ShieldState();
            const bool current = opening == s.opening;
            if (!call->error.empty()) {
                Notifications::instance().error(std::string(tr(merge ? "merge_send_failed" : "shield_send_failed")) +
                                                call->error);
                if (!current) return;
                s.running = false;
                s.finished = true;
                s.status = std::string(tr("shield_error_prefix")) + call->error;
                return;
            }
            const std::string opid = SubmittedOperationId(call->result);
            Notifications::instance().success(tr(merge ? "merge_started" : "shield_started"));
            // The App follows the operation whatever became of this opening.
            track(opid);
            if (!current) return;
            s.opid = opid;
            s.status = tr("merge_progress");
        };
    });
}

void ShieldDialog::pollOperation(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    rpc::RPCWorker* worker = host.rpcWorker();
    if (!worker) return;
    s.lastPollTime = uiTime();
    s.pollInFlight = true;
    const std::uint64_t opening = s.opening;
    worker->post([client = host.rpcClient(), id = s.opid, opening]() -> rpc::RPCWorker::MainCallback {
        auto call = std::make_shared<ShieldCall>(
            CallShieldNode(client, "Shield dialog / Op status", "z_getoperationstatus", json::array({id})));
        return [call, opening] {
            ShieldDialogState& s = ShieldState();
            if (opening != s.opening) return;
            s.pollInFlight = false;
            const ShieldOperationStatus status = ReadShieldOperationStatus(*call);
            if (status.state == ShieldOperationState::Succeeded) {
                s.running = false;
                s.finished = true;
                s.status = tr("shield_completed");
                Notifications::instance().success(tr("shield_merge_done"));
            } else if (status.state == ShieldOperationState::Failed) {
                const std::string message = status.message.empty() ? tr("shield_unknown_error") : status.message;
                s.running = false;
                s.finished = true;
                s.status = std::string(tr("shield_op_failed")) + message;
                Notifications::instance().error(s.status);
            }
        };
    });
}

void ShieldDialog::createDestination(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    s.creatingAddress = true;
    rpc::RPCWorker* worker = host.rpcWorker();
    if (!worker) return;
    const std::uint64_t opening = s.opening;
    worker->post([client = host.rpcClient(), opening]() -> rpc::RPCWorker::MainCallback {
        auto call = std::make_shared<ShieldCall>(
            CallShieldNode(client, "Shield dialog / New z-address", "z_getnewaddress", json::array()));
        if (call->error.empty() && !call->result.is_string()) call->error = "RPC result is not a string";
        return [call, opening] {
            ShieldDialogState& s = ShieldState();
            if (opening != s.opening) return;
            s.creatingAddress = false;
            const std::string address = call->error.empty() ? call->result.get<std::string>() : std::string();
            if (!call->error.empty() || address.empty()) {
                Notifications::instance().error(std::string(tr("shield_error_prefix")) + call->error);
                return;
            }
            CopyToBuffer(s.toAddress, address);
            Notifications::instance().success(tr("merge_addr_created"));
        };
    });
}

bool ShieldDialog::mainButtonEnabled(const DialogHost& host) {
    const ShieldDialogState& s = ShieldState();
    // A submission in flight keeps the button from sending a second operation.
    if (s.running) return false;
    return ShieldDisabledReason(host) == nullptr;
}

void ShieldDialog::pressMain(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    if (!mainButtonEnabled(host)) return;
    if (s.confirmStep) {
        submitOperation(host);
    } else {
        s.confirmStep = true;
    }
}

void ShieldDialog::tick(DialogHost& host) {
    ShieldDialogState& s = ShieldState();
    if (!host.rpcWorker()) return;
    const double now = uiTime();
    if (!s.opid.empty() && !s.finished && !s.pollInFlight && now - s.lastPollTime >= kPollSeconds) {
        pollOperation(host);
    }
    if (s.mode == Mode::Merge && !s.scopeLoaded && !s.scopeLoading && s.opid.empty() && now >= s.scopeRetryAt) {
        loadScope(host);
    }
}

}  // namespace zentara::ui
