#include <cmath>

#include "app/app.h"
#include "ui/shell/display_scale.h"
#include "ui/shell/schema_metric.h"
#include "ui/shell/glyphs.h"
#include "i18n/i18n.h"
#include "ui/widgets/typography.h"
#include "ui/theme/color_palette.h"
#include "util/logger.h"

namespace zentara {

namespace {

// Below the exit watchdog's 15 seconds: a save still waiting then (behind a sync that does not
// end) is given up, and the file saved last stays as it was.
constexpr auto kLiteShutdownSave = std::chrono::seconds(10);

float shutdownMetric(const char* key, float fallback) { return ui::SchemaSize("components.shutdown", key, fallback); }

ImVec4 colorOf(ui::PackedColor color) { return ImGui::ColorConvertU32ToFloat4(color); }

void centredText(const std::string& text, const ImVec4& color, int style = -1) {
    ImFont* font = style >= 0 ? ui::ShellFont(style) : nullptr;
    if (font) ImGui::PushFont(font);
    const float width = ImGui::CalcTextSize(text.c_str()).x;
    ImGui::SetCursorPosX(std::max(0.0f, (ImGui::GetWindowWidth() - width) * 0.5f));
    ImGui::TextColored(color, "%s", text.c_str());
    if (font) ImGui::PopFont();
}

}  // namespace

void App::beginShutdown() {
    if (shutting_down_.exchange(true)) return;
    shutdown_started_ = true;
    shutdown_elapsed_ = 0;
    shutdown_start_ = std::chrono::steady_clock::now();

    tasks_.cancelAll();
    for (const char* name : {"Adopt seed wallet", "Switch wallet"}) {
        if (tasks_.isRunning(name)) tasks_.join(name);  // cancelled just above
    }
    for (rpc::RPCClient* client : {rpc_.get(), fast_rpc_.get()}) {
        if (client) client->requestAbort();
    }
    for (rpc::RPCWorker* worker : {worker_.get(), fast_worker_.get()}) {
        if (worker) worker->requestStop();
    }
    stopMiningControlThread();
    stopMinerForShutdown();
    beginLiteWalletShutdownSave();

    DEBUG_LOG("beginShutdown: starting (daemon_controller_=%s)\n", daemon_controller_ ? "yes" : "no");
    DEBUG_LOG("beginShutdown: no embedded daemon, disconnecting only\n");
    setShutdownStatus(tr(lite_save_begun_ ? "appx_saving_light_wallet" : "appx_disconnecting"));
    saveSettingsIfPresent();
    shutdown_done_.exchange(true);
}

bool App::isShutdownComplete() const {
    if (!shutdown_started_ || !shutdown_done_.load() || liteSaveHoldsShutdown()) return false;
    return std::chrono::steady_clock::now() - shutdown_start_ > std::chrono::nanoseconds(999999999);
}

std::string App::shutdownStatus() const {
    std::lock_guard lock(shutdown_status_mutex_);
    return shutdown_status_;
}

void App::setShutdownStatus(std::string text) {
    std::lock_guard lock(shutdown_status_mutex_);
    shutdown_status_ = std::move(text);
}

void App::saveSettingsIfPresent() {
    if (settings_) settings_->save();
}

// The synchronous end after the frame loop. The light-wallet controller's save-and-stop and
// the chat database's close belong between the end of the shutdown work and the clients'
// disconnect: the controller saves an open wallet there, before the process ends.
void App::shutdownSync() {
    stopMiningControlThread();
    releaseNetworkPages();
    cancelBootstrap();
    clearClipboardSecret();
    finishShutdownWork();
    finishLiteWalletShutdownSave();
    closeChat();
    disconnectClients();
}

void App::beginLiteWalletShutdownSave() {
    if (lite_save_begun_ || !lite_wallet_ || !lite_wallet_->beginShutdownSave()) return;
    lite_save_begun_ = true;
    lite_save_begun_at_ = std::chrono::steady_clock::now();
    DEBUG_LOG("Saving the light wallet before exit\n");
}

// The overlay stays while the save runs, up to its bound; a confirmed force quit does not wait.
bool App::liteSaveHoldsShutdown() const {
    if (!lite_save_begun_ || shutdown_forced_) return false;
    if (std::chrono::steady_clock::now() - lite_save_begun_at_ >= kLiteShutdownSave) return false;
    return lite_wallet_->waitShutdownSave(std::chrono::milliseconds(0)) ==
           wallet::LiteWalletController::ShutdownSave::StillRunning;
}

void App::finishLiteWalletShutdownSave() {
    if (!lite_wallet_) return;
    // Also when the program ends without beginShutdown.
    beginLiteWalletShutdownSave();
    if (lite_save_begun_) {
        const auto spent = std::chrono::steady_clock::now() - lite_save_begun_at_;
        const auto left = shutdown_forced_ || spent >= kLiteShutdownSave
                              ? std::chrono::milliseconds(0)
                              : std::chrono::duration_cast<std::chrono::milliseconds>(kLiteShutdownSave - spent);
        std::string error;
        switch (lite_wallet_->waitShutdownSave(left, &error)) {
            case wallet::LiteWalletController::ShutdownSave::Saved:
                DEBUG_LOG("Light wallet saved\n");
                break;
            case wallet::LiteWalletController::ShutdownSave::Failed:
                DEBUG_LOG("[WARN] Light wallet save failed: %s\n", error.c_str());
                break;
            case wallet::LiteWalletController::ShutdownSave::StillRunning:
                DEBUG_LOG("[WARN] Light wallet save not done after %lld s; the file saved last stays\n",
                          static_cast<long long>(kLiteShutdownSave.count()));
                break;
            case wallet::LiteWalletController::ShutdownSave::NotBegun:
                break;
        }
    }
    lite_wallet_->shutdown();
}

// The process leaves without destructors: the chat's keys are wiped here.
void App::closeChat() {
    chat_db_.close();
    chat_store_.clearIdentity();
}

void App::stopMiningControlThread() {
    {
        std::lock_guard lock(mining_mutex_);
        mining_stop_ = true;
    }
    mining_cv_.notify_all();
    if (mining_thread_.joinable()) mining_thread_.join();
}

void App::clearClipboardSecret() {
    if (clipboard_hash_ != 0 && ImGui::GetCurrentContext()) {
        const char* text = ImGui::GetClipboardText();
        if (text && clipboardHash(text) == clipboard_hash_) ImGui::SetClipboardText("");
    }
    clipboard_hash_ = 0;
    clipboard_clear_at_ = 0;
}

void App::finishShutdownWork() {
    if (shutting_down_.load()) {
        if (shutdown_thread_.joinable()) shutdown_thread_.join();
        tasks_.joinAll();
    } else {
        DEBUG_LOG("Synchronous shutdown fallback...\n");
        tasks_.cancelAll();
        tasks_.joinAll();
        for (rpc::RPCClient* client : {rpc_.get(), fast_rpc_.get()}) {
            if (client) client->requestAbort();
        }
        saveSettingsIfPresent();
    }
    for (rpc::RPCWorker* worker : {worker_.get(), fast_worker_.get()}) {
        if (worker) worker->stop();
    }
}

void App::disconnectClients() {
    if (rpc_) rpc_->disconnect();
    if (fast_rpc_) fast_rpc_->disconnect();
}

void App::renderShutdownOverlay() {
    const ImGuiIO& io = ImGui::GetIO();
    const float s = ui::displayScale().ui();
    shutdown_elapsed_ += io.DeltaTime;
    const std::string status = shutdownStatus();
    if (status != shutdown_seen_status_) {
        shutdown_seen_status_ = status;
        shutdown_stale_seconds_ = 0;
    } else {
        shutdown_stale_seconds_ += io.DeltaTime;
    }
    const bool showForceQuit = shutdown_stale_seconds_ >= 8 || shutdown_elapsed_ >= 20;

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.04f, 0.04f, 0.06f, 0.92f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings;
    if (!showForceQuit) flags |= ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_NoNav;
    ImGui::Begin("##ShutdownOverlay", nullptr, flags);

    const ui::ColorPalette& palette = ui::GetColorPalette();
    const float line = ImGui::GetTextLineHeightWithSpacing();
    const float radius = s * shutdownMetric("spinner-radius", 20);
    const float panelHeight = shutdownMetric("panel-max-height", 160);
    const ImFont* heading = ui::ShellFont(ui::TypeStyle::H5);
    const float content = (heading ? heading->FontSize : 1.5f * line) + 12 * s + 2 * radius + 7 * line + panelHeight;
    ImGui::SetCursorPosY(std::max(2 * line, (viewport->Size.y - content) / 2));

    centredText("Shutting Down", colorOf(palette.warning), ui::TypeStyle::H5);
    ImGui::Spacing();
    ImGui::Spacing();
    ImGui::Spacing();

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 centre(ImGui::GetWindowPos().x + ImGui::GetWindowWidth() * 0.5f, origin.y + radius + 2 * s);
    const float thickness = s * shutdownMetric("spinner-thickness", 3);
    draw->AddCircle(centre, radius, ui::SchemaColor("var(--spinner-track)", 0x19FFFFFF), 48, thickness);
    const float start = shutdown_elapsed_ * shutdownMetric("spinner-speed", 2.5f);
    draw->PathArcTo(centre, radius, start, start + 4.712389f, 36);
    draw->PathStroke(ui::SchemaColor("var(--spinner-active)", 0xC800DAFF), 0, thickness);
    ImGui::Dummy(ImVec2(0, 2 * radius + 8 * s));
    ImGui::Spacing();

    if (!status.empty()) centredText(status, ImVec4(0.75f, 0.75f, 0.75f, 1));
    ImGui::Spacing();
    centredText(ui::shutdownElapsedText(shutdown_elapsed_), ImVec4(0.45f, 0.45f, 0.45f, 1), ui::TypeStyle::Caption);

    if (showForceQuit) {
        ImGui::Spacing();
        ImGui::Spacing();
        if (shutdown_stale_seconds_ >= 8 && !status.empty()) {
            centredText(std::string(tr("appx_still_status_prefix")) + status + tr("appx_still_status_suffix"),
                        colorOf(palette.warning));
            ImGui::Spacing();
        }
        const char* label = tr("force_quit");
        const float width = ImGui::CalcTextSize(label).x + 32 * s;
        ImGui::SetCursorPosX((ImGui::GetWindowWidth() - width) * 0.5f);
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.6f, 0.15f, 0.15f, 0.9f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.75f, 0.2f, 0.2f, 1));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.5f, 0.1f, 0.1f, 1));
        if (ImGui::Button(label, ImVec2(width, 0))) force_quit_confirm_requested_ = true;
        ImGui::PopStyleColor(3);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("force_quit_warning"));
    }

    if (force_quit_confirm_requested_) {
        ImGui::OpenPopup("##ForceQuitConfirm");
        force_quit_confirm_requested_ = false;
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal("##ForceQuitConfirm", nullptr,
                               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(tr("force_quit_confirm_title"));
        ImGui::Spacing();
        ImGui::TextUnformatted(tr("force_quit_confirm_msg"));
        ImGui::Spacing();
        ImGui::Spacing();
        if (ImGui::Button(tr("cancel"), ImVec2(120 * s, 0))) ImGui::CloseCurrentPopup();
        ImGui::SameLine();
        const ImVec4 error = colorOf(palette.error);
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(error.x, error.y, error.z, 0xD2 / 255.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(error.x, error.y, error.z, 1));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(error.x, error.y, error.z, 0xA0 / 255.0f));
        if (ImGui::Button(tr("force_quit_yes"), ImVec2(120 * s, 0))) {
            DEBUG_LOG("Force quit confirmed by user after %.0fs\n", shutdown_elapsed_);
            shutdown_forced_ = true;
            shutdown_done_.exchange(true);
            ImGui::CloseCurrentPopup();
        }
        ImGui::PopStyleColor(3);
        ImGui::EndPopup();
    }

    ImGui::Spacing();
    ImGui::Spacing();
    const float width = ImGui::GetWindowWidth();
    const float fraction = shutdownMetric("separator-pad-fraction", 0.25f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float left = ImGui::GetWindowPos().x;
    draw->AddLine(ImVec2(left + width * fraction, at.y), ImVec2(left + width * (1 - fraction), at.y),
                  ui::SchemaColor("var(--status-divider)", 0x1EFFFFFF), 1.0f);
    ImGui::Dummy(ImVec2(0, 4 * s));
    ImGui::Spacing();

    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
}

}  // namespace zentara
