#include "ui/dialogs/shield_dialog.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "model/wallet_rows.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"
#include "rpc/rpc_worker.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/amount_input.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

namespace {

using json = nlohmann::json;
using Mode = ShieldDialog::Mode;
using Source = ShieldDialog::Source;

constexpr const char* kSection = "dialogs.shield";
constexpr double kPollSeconds = 2.0;
constexpr double kScopeRetrySeconds = 2.0;

struct State {
    bool open = false;
    Mode mode = Mode::ShieldCoinbase;
    bool consolidate = false;
    Source source = Source::Both;
    std::array<char, 512> fromAddress{'*'};
    std::array<char, 512> toAddress{};
    int selectedAddressIndex = -1;
    double fee = 0.0001;
    int utxoLimit = 50;
    std::string status;
    std::string opid;
    bool running = false;
    bool finished = false;
    bool confirmStep = false;
    bool creatingAddress = false;
    bool showAdvanced = false;
    bool scopeLoaded = false;
    bool scopeLoading = false;
    double scopeRetryAt = 0;  // a failed load is asked again from this UI time on
    ShieldScope counts;
    double lastPollTime = 0;
    bool pollInFlight = false;
    std::uint64_t opening = 0;  // raised by every opening
};

State& state() { return CurrentPageStates().get<State>(); }

double uiTime() { return ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0; }

int selectedInputs() {
    const State& s = state();
    switch (s.source) {
        case Source::Transparent:
            return s.counts.transparentInputs;
        case Source::Shielded:
            return s.counts.shieldedInputs;
        case Source::Both:
            break;
    }
    return s.counts.transparentInputs + s.counts.shieldedInputs;
}

double selectedTotal() {
    const State& s = state();
    switch (s.source) {
        case Source::Transparent:
            return s.counts.transparentTotal;
        case Source::Shielded:
            return s.counts.shieldedTotal;
        case Source::Both:
            break;
    }
    return s.counts.transparentTotal + s.counts.shieldedTotal;
}

void adjustSource() {
    State& s = state();
    const int t = s.counts.transparentInputs;
    const int z = s.counts.shieldedInputs;
    if (s.consolidate && z > 0) {
        s.source = Source::Shielded;
    } else if (s.source == Source::Transparent && t <= 0) {
        s.source = z > 0 ? Source::Shielded : Source::Both;
    } else if (s.source == Source::Shielded && z <= 0) {
        s.source = t > 0 ? Source::Transparent : Source::Both;
    } else if (s.source == Source::Both && t > 0 && z <= 0) {
        s.source = Source::Transparent;
    } else if (s.source == Source::Both && t <= 0 && z > 0) {
        s.source = Source::Shielded;
    }
}

struct CallResult {
    json result;
    std::string error;
};

CallResult callNode(rpc::RPCClient* client, const char* source, const char* method, const json& params) {
    CallResult out;
    rpc::RpcSourceScope label(source);
    try {
        if (!client) throw std::runtime_error("Not connected");
        out.result = client->call(method, params);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

std::string shorten(const std::string& address) {
    UISchema& schema = UISchema::instance();
    auto truncateOf = [&](const char* name, int fallback) {
        const int value = schema.label(kSection, name).truncate;
        return value > 0 ? value : fallback;
    };
    const int threshold = truncateOf("address-label", 50);
    if (static_cast<int>(address.size()) <= threshold) return address;
    const std::size_t front = std::min<std::size_t>(truncateOf("address-front-label", 20), address.size());
    const std::size_t back = std::min<std::size_t>(truncateOf("address-back-label", 20), address.size());
    return address.substr(0, front) + "..." + address.substr(address.size() - back);
}

std::string shortDestination(const std::string& address) {
    if (address.size() <= 20) return address;
    return address.substr(0, 10) + "\xE2\x80\xA6" + address.substr(address.size() - 8);
}

std::string amount4(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

void statusLine() {
    const State& s = state();
    if (s.status.empty()) return;
    if (s.running && !s.finished) {
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.0f, 1.0f), "%s", s.status.c_str());
    } else {
        ImGui::TextWrapped("%s", s.status.c_str());
    }
    ImGui::Spacing();
}

void captionLine(const std::string& text, PackedColor color) {
    Typography::instance().textColored(TypeStyle::Caption, color, text);
}

float rowOffset(float width) { return std::max(0.0f, (ImGui::GetContentRegionAvail().x - width) * 0.5f); }

void destinationRow(DialogHost& host) {
    State& s = state();
    const std::vector<AddressInfo>& rows = host.state().shieldedAddresses;
    ImGui::TextUnformatted(tr("shield_to_address"));
    if (rows.empty()) {
        captionLine(tr("shield_no_zaddr_hint"), GetColorPalette().warning);
        ImGui::Spacing();
        if (s.creatingAddress) {
            ImGui::TextDisabled("%s", tr("merge_creating"));
        } else {
            const ButtonStyle style = UISchema::instance().button(kSection, "shield-button");
            if (TactileButton(tr("merge_create_zaddr"), ImVec2(0, 0), UISchema::instance().fontByName(style.font))) {
                ShieldDialog::createDestination(host);
            }
        }
        return;
    }
    const std::string preview = shorten(s.toAddress[0] ? std::string(s.toAddress.data()) : tr("shield_select_z"));
    ImGui::SetNextItemWidth(-1);
    if (ImGui::BeginCombo("##ToAddr", preview.c_str())) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool selected = static_cast<int>(i) == s.selectedAddressIndex;
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(shorten(rows[i].address).c_str(), selected)) {
                s.selectedAddressIndex = static_cast<int>(i);
                CopyToBuffer(s.toAddress, rows[i].address);
            }
            if (selected) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
}

void advancedSection() {
    State& s = state();
    const ColorPalette& palette = GetColorPalette();
    const float height = ImGui::GetFrameHeight();
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(255, 255, 255, 13));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(255, 255, 255, 20));
    if (ImGui::Button("##AdvToggle", ImVec2(width, height))) s.showAdvanced = !s.showAdvanced;
    ImGui::PopStyleColor(3);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImFont* caption = Typography::instance().font(TypeStyle::Caption);
    if (!caption) caption = ImGui::GetFont();
    draw->AddText(caption, caption->FontSize, ImVec2(min.x, min.y + (height - caption->FontSize) * 0.5f),
                  palette.onSurfaceMedium, tr("merge_advanced"));
    ImFont* icon = Typography::instance().iconFont(0);
    if (!icon) icon = Typography::instance().font(TypeStyle::Body2);
    if (!icon) icon = ImGui::GetFont();
    const char* chevron = s.showAdvanced ? "\xEE\x97\x8E" : "\xEE\x97\x8F";  // U+E5CE, U+E5CF
    const float chevronWidth = icon->CalcTextSizeA(icon->FontSize, FLT_MAX, 0, chevron).x;
    draw->AddText(icon, icon->FontSize, ImVec2(min.x + width - chevronWidth, min.y + (height - icon->FontSize) * 0.5f),
                  palette.onSurfaceMedium, chevron);
    if (!s.showAdvanced) return;

    UISchema& schema = UISchema::instance();
    const float scale = Typography::instance().dpiScale * userFontScale;
    auto inputWidth = [&](const char* name) {
        const float w = schema.input(kSection, name).width;
        return w > 0 ? w * scale : (w < 0 ? w : 150 * scale);
    };
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("fee_label"));
    ImGui::SetNextItemWidth(inputWidth("fee-input") < 0 ? 150 * scale : inputWidth("fee-input"));
    static AmountField feeField;
    AmountInput("##Fee", feeField, s.fee, AmountUnit::Coin);
    AmountStepButtons("##FeeStep", s.fee, 0.0001, 0.001, 0.0, 1.0);
    s.fee = std::clamp(s.fee, 0.0, 1.0);
    ImGui::SameLine();
    ImGui::TextDisabled("ZNTA");
    AmountInputMessage(feeField);
    captionLine(tr("merge_fee_hint"), palette.onSurfaceMedium);
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("merge_max_inputs"));
    ImGui::SetNextItemWidth(inputWidth("utxo-limit-input"));
    ImGui::InputInt("##Limit", &s.utxoLimit, 1, 100);
    s.utxoLimit = std::clamp(s.utxoLimit, 1, 100);
}

const char* disabledReason(const DialogHost& host) {
    const State& s = state();
    const WalletState& wallet = host.state();
    if (!wallet.connected) return "send_tooltip_not_connected";
    if (wallet.syncing) return "send_tooltip_syncing";
    if (s.toAddress[0] == '\0') return "shield_select_z";
    if (s.mode == Mode::Merge && s.scopeLoaded && selectedInputs() == 0) return "merge_no_spendable";
    return nullptr;
}

void buttonRow(DialogHost& host) {
    State& s = state();
    UISchema& schema = UISchema::instance();
    const ButtonStyle main = schema.button(kSection, "shield-button");
    const ButtonStyle cancel = schema.button(kSection, "cancel-button");
    const char* mainLabel = s.confirmStep ? "merge_confirm_btn"
                            : s.consolidate ? "consolidate_funds_btn"
                            : s.mode == Mode::Merge ? "merge_funds"
                                                    : "shield_funds";
    if (s.confirmStep && s.mode == Mode::Merge) {
        ImGui::TextWrapped("%s", formatText(tr("merge_confirm_fmt"), amount4(selectedTotal()), selectedInputs(),
                                            shortDestination(s.toAddress.data()))
                                     .c_str());
        ImGui::Spacing();
    }
    const float mainWidth = main.width > 0 ? main.width : 120;
    const float cancelWidth = cancel.width > 0 ? cancel.width : 100;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + rowOffset(mainWidth + cancelWidth + ImGui::GetStyle().ItemSpacing.x));
    const bool enabled = ShieldDialog::mainButtonEnabled(host);
    ImGui::BeginDisabled(!enabled);
    const bool pressed = TactileButton(tr(mainLabel), ImVec2(mainWidth, 0), schema.fontByName(main.font));
    ImGui::EndDisabled();
    if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        if (const char* reason = disabledReason(host)) ThemedTooltip("%s", tr(reason));
    }
    ImGui::SameLine();
    if (TactileButton(tr(s.confirmStep ? "merge_back" : "cancel"), ImVec2(cancelWidth, 0),
                      schema.fontByName(cancel.font))) {
        if (s.confirmStep) {
            s.confirmStep = false;
        } else {
            s.open = false;
        }
    }
    if (pressed) ShieldDialog::pressMain(host);
}

void editingForm(DialogHost& host) {
    State& s = state();
    const ColorPalette& palette = GetColorPalette();
    if (s.mode == Mode::Merge) {
        if (s.scopeLoading) {
            captionLine(tr("merge_scope_loading"), palette.onSurfaceMedium);
        } else if (s.scopeLoaded) {
            captionLine(formatText(tr("merge_scope_fmt"), s.counts.transparentInputs, s.counts.shieldedInputs,
                                   amount4(s.counts.transparentTotal + s.counts.shieldedTotal)),
                        palette.onSurfaceMedium);
        }
        ImGui::Spacing();
        if (s.counts.transparentInputs >= 1 && s.counts.shieldedInputs >= 1) {
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(tr("merge_source"));
            ImGui::SameLine(0, 12 * LayoutScale() * DensityScale());
            int source = static_cast<int>(s.source);
            ImGui::RadioButton(tr("merge_src_shielded"), &source, static_cast<int>(Source::Shielded));
            ImGui::SameLine();
            ImGui::RadioButton(tr("merge_src_transparent"), &source, static_cast<int>(Source::Transparent));
            ImGui::SameLine();
            ImGui::RadioButton(tr("merge_src_both"), &source, static_cast<int>(Source::Both));
            s.source = static_cast<Source>(source);
            ImGui::Spacing();
        }
    } else {
        ImGui::TextUnformatted(tr("shield_from_address"));
        ImGui::SetNextItemWidth(-1);
        ImGui::InputText("##FromAddr", s.fromAddress.data(), s.fromAddress.size());
        ImGui::TextDisabled("%s", tr("shield_wildcard_hint"));
        ImGui::Spacing();
    }
    destinationRow(host);
    ImGui::Spacing();
    advancedSection();
    if (s.mode == Mode::Merge && s.scopeLoaded && s.utxoLimit < selectedInputs()) {
        ImGui::Spacing();
        captionLine(formatText(tr("merge_batch_fmt"), s.utxoLimit), palette.warning);
    }
    ImGui::Spacing();
    statusLine();
    buttonRow(host);
}

void resetOperation() {
    State& s = state();
    s.status.clear();
    s.opid.clear();
    s.running = false;
    s.finished = false;
    s.confirmStep = false;
    s.creatingAddress = false;
    s.pollInFlight = false;
}

}  // namespace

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

void ShieldDialog::open(Mode mode) {
    State& s = state();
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
    CopyToBuffer(state().fromAddress, address);
}

void ShieldDialog::openMerge() {
    open(Mode::Merge);
    state().consolidate = false;
    state().source = Source::Both;
}

void ShieldDialog::openConsolidate() {
    open(Mode::Merge);
    state().consolidate = true;
    state().source = Source::Shielded;
}

void ShieldDialog::hide() {
    state().open = false;
    resetOperation();
}

bool ShieldDialog::isOpen() { return state().open; }
const std::string& ShieldDialog::status() { return state().status; }
const std::string& ShieldDialog::opid() { return state().opid; }
bool ShieldDialog::running() { return state().running; }
bool ShieldDialog::finished() { return state().finished; }
bool ShieldDialog::confirmStep() { return state().confirmStep; }
ShieldDialog::Source ShieldDialog::source() { return state().source; }
void ShieldDialog::setSource(Source source) { state().source = source; }
ShieldScope ShieldDialog::scope() { return state().counts; }
bool ShieldDialog::scopeLoaded() { return state().scopeLoaded; }
const char* ShieldDialog::destination() { return state().toAddress.data(); }
void ShieldDialog::setDestination(const std::string& address) { CopyToBuffer(state().toAddress, address); }
void ShieldDialog::setFromAddress(const std::string& address) { CopyToBuffer(state().fromAddress, address); }
int ShieldDialog::utxoLimit() { return state().utxoLimit; }
double ShieldDialog::fee() { return state().fee; }
void ShieldDialog::setFee(double fee) { state().fee = std::clamp(fee, 0.0, 1.0); }
void ShieldDialog::setUtxoLimit(int limit) { state().utxoLimit = std::clamp(limit, 1, 100); }

void ShieldDialog::loadScope(DialogHost& host) {
    State& s = state();
    rpc::RPCWorker* worker = host.rpcWorker();
    if (!worker) return;
    s.scopeLoading = true;
    const std::uint64_t opening = s.opening;
    worker->post([client = host.rpcClient(), opening]() -> rpc::RPCWorker::MainCallback {
        auto scope = std::make_shared<ShieldScope>(CountShieldScope(client));
        return [scope, opening] {
            State& s = state();
            if (opening != s.opening) return;
            s.scopeLoading = false;
            s.scopeLoaded = scope->error.empty();
            // A failing node is asked again after a pause, not on the very next frame.
            if (!s.scopeLoaded) s.scopeRetryAt = uiTime() + kScopeRetrySeconds;
            s.counts = *scope;
            if (!s.running) adjustSource();
        };
    });
}

void ShieldDialog::submitOperation(DialogHost& host) {
    State& s = state();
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
    json params = merge ? json::array({MergeSources(static_cast<int>(s.source)), s.toAddress.data(), s.fee,
                                       s.utxoLimit, s.utxoLimit})
                        : json::array({s.fromAddress.data(), s.toAddress.data(), s.fee, s.utxoLimit});
    const std::uint64_t opening = s.opening;
    worker->post([client = host.rpcClient(), params = std::move(params), merge, opening,
                  track = host.operationTracker()]() -> rpc::RPCWorker::MainCallback {
        auto call = std::make_shared<CallResult>(
            callNode(client, merge ? "Shield dialog / Consolidate" : "Shield dialog / Shield coinbase",
                     merge ? "z_mergetoaddress" : "z_shieldcoinbase", params));
        return [call, merge, opening, track] {
            State& s = state();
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
            const std::string opid =
                call->result.is_object() && call->result.contains("opid") && call->result["opid"].is_string()
                    ? call->result["opid"].get<std::string>()
                    : std::string();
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
    State& s = state();
    rpc::RPCWorker* worker = host.rpcWorker();
    if (!worker) return;
    s.lastPollTime = uiTime();
    s.pollInFlight = true;
    const std::uint64_t opening = s.opening;
    worker->post([client = host.rpcClient(), id = s.opid, opening]() -> rpc::RPCWorker::MainCallback {
        auto call = std::make_shared<CallResult>(
            callNode(client, "Shield dialog / Op status", "z_getoperationstatus", json::array({id})));
        return [call, opening] {
            State& s = state();
            if (opening != s.opening) return;
            s.pollInFlight = false;
            if (!call->error.empty() || !call->result.is_array() || call->result.empty()) return;
            const json& op = call->result.front();
            if (!op.is_object()) return;
            const std::string status = op.value("status", std::string());
            if (status == "success") {
                s.running = false;
                s.finished = true;
                s.status = tr("shield_completed");
                Notifications::instance().success(tr("shield_merge_done"));
            } else if (status == "failed") {
                std::string message = tr("shield_unknown_error");
                if (const auto error = op.find("error"); error != op.end() && error->is_object()) {
                    if (const auto text = error->find("message"); text != error->end() && text->is_string()) {
                        message = text->get<std::string>();
                    }
                }
                s.running = false;
                s.finished = true;
                s.status = std::string(tr("shield_op_failed")) + message;
                Notifications::instance().error(s.status);
            }
        };
    });
}

void ShieldDialog::createDestination(DialogHost& host) {
    State& s = state();
    s.creatingAddress = true;
    rpc::RPCWorker* worker = host.rpcWorker();
    if (!worker) return;
    const std::uint64_t opening = s.opening;
    worker->post([client = host.rpcClient(), opening]() -> rpc::RPCWorker::MainCallback {
        auto call = std::make_shared<CallResult>(
            callNode(client, "Shield dialog / New z-address", "z_getnewaddress", json::array()));
        if (call->error.empty() && !call->result.is_string()) call->error = "RPC result is not a string";
        return [call, opening] {
            State& s = state();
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
    const State& s = state();
    // A submission in flight keeps the button from sending a second operation.
    if (s.running) return false;
    return disabledReason(host) == nullptr;
}

void ShieldDialog::pressMain(DialogHost& host) {
    State& s = state();
    if (!mainButtonEnabled(host)) return;
    if (s.confirmStep) {
        submitOperation(host);
    } else {
        s.confirmStep = true;
    }
}

void ShieldDialog::tick(DialogHost& host) {
    State& s = state();
    if (!host.rpcWorker()) return;
    const double now = uiTime();
    if (!s.opid.empty() && !s.finished && !s.pollInFlight && now - s.lastPollTime >= kPollSeconds) {
        pollOperation(host);
    }
    if (s.mode == Mode::Merge && !s.scopeLoaded && !s.scopeLoading && s.opid.empty() && now >= s.scopeRetryAt) {
        loadScope(host);
    }
}

void ShieldDialog::render(DialogHost& host) {
    State& s = state();
    if (!s.open) return;
    const WindowStyle window = UISchema::instance().window(kSection, "window");
    const char* title = s.consolidate ? "consolidate_title" : s.mode == Mode::Merge ? "merge_title" : "shield_title";
    const OverlayDialogOptions options = StandardOverlay(tr(title), &s.open, window.width > 0 ? window.width : 500, "shielddialog");
    if (!BeginOverlayDialog(options)) return;

    const std::vector<AddressInfo>& rows = host.state().shieldedAddresses;
    if (s.toAddress[0] == '\0' && !rows.empty()) {
        const int index = std::max(0, util::findLargestBalanceIndex(rows));
        s.selectedAddressIndex = index;
        CopyToBuffer(s.toAddress, rows[static_cast<std::size_t>(index)].address);
    }
    tick(host);

    const char* description = s.consolidate ? "consolidate_desc"
                              : s.mode == Mode::Merge ? "merge_description"
                                                      : "shield_description";
    ImGui::TextWrapped("%s", tr(description));
    ImGui::Spacing();
    if (s.opid.empty()) {
        editingForm(host);
    } else {
        statusLine();
        const ButtonStyle cancel = UISchema::instance().button(kSection, "cancel-button");
        const float width = cancel.width > 0 ? cancel.width : 100;
        if (CenteredButton(tr(s.finished ? "done" : "close"), width, UISchema::instance().fontByName(cancel.font))) {
            s.open = false;
        }
    }
    EndOverlayDialog();
}

}  // namespace zentara::ui
