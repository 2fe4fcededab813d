#include "ui/dialogs/security_decrypt_dialog.h"

#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/dialogs/security_dialog_parts.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

namespace {

using security::DecryptPhase;
using security::DecryptStep;

const ImVec4 kErrorColor(1.0f, 0.4f, 0.4f, 1.0f);
const ImVec4 kSuccessColor(0.3f, 1.0f, 0.5f, 1.0f);

ImFont* iconFont(int column, int fallbackStyle) {
    ImFont* font = Typography::instance().iconFont(column);
    return font ? font : Typography::instance().font(fallbackStyle);
}

DecryptDialogAction entryScreen(bool* show, char (&passphrase)[256], const security::DecryptWorkflowState& progress) {
    SecurityIconRow("\xEE\x80\x82", ImGui::ColorConvertU32ToFloat4(GetColorPalette().warning), tr("decrypt_warning"), true);
    ImGui::Spacing();
    ui::TextWrappedWhole(tr("decrypt_desc"));
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("change_pass_current"));
    ImGui::SetNextItemWidth(-1);
    const bool entered = InputSecret("##decrypt_pass", passphrase, sizeof passphrase,
                                     ImGuiInputTextFlags_Password | ImGuiInputTextFlags_EnterReturnsTrue);
    if (!progress.statusText.empty()) ImGui::TextColored(kErrorColor, "%s", progress.statusText.c_str());
    ImGui::Spacing();
    bool cancel = false;
    const bool start = SecurityButtonRow(tr("settings_remove_encryption"), passphrase[0] != '\0' && !progress.active, tr("cancel"), &cancel);
    if (cancel) {
        sodium_memzero(passphrase, sizeof passphrase);
        *show = false;
        return DecryptDialogAction::None;
    }
    if ((start || entered) && passphrase[0] != '\0' && !progress.active) return DecryptDialogAction::Start;
    return DecryptDialogAction::None;
}

void progressScreen(const security::DecryptWorkflowState& progress, std::int64_t nowNs, float s) {
    static const char* const kStepKeys[] = {"decrypt_step_unlock", "decrypt_step_export", "decrypt_step_stop",
                                            "decrypt_step_backup", "decrypt_step_restart"};
    const float t = static_cast<float>(ImGui::GetTime());
    ImGui::Spacing();
    for (int i = 0; i < 5; ++i) {
        const DecryptStep row = security::decryptStepFromIndex(i);
        const bool done = security::isStepDone(progress.step, row);
        const bool running = row == progress.step;
        ImGui::PushFont(iconFont(1, TypeStyle::Body1));
        if (done) {
            ImGui::TextColored(ImVec4(0.3f, 0.9f, 0.4f, 1.0f), "\xEE\xA1\xAC");
        } else if (running) {
            ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.0f, std::sin(4 * t) * 0.5f + 0.5f), "\xEE\xBD\xA4");
        } else {
            ImGui::TextColored(ImVec4(0.5f, 0.5f, 0.5f, 0.5f), "\xEE\xA0\xB6");
        }
        ImGui::PopFont();
        ImGui::SameLine();
        if (running) {
            const std::string label = DecryptStepElapsedLabel(tr(kStepKeys[i]), nowNs - progress.stepStartNs);
            ImGui::TextColored(ImVec4(1.0f, 0.9f, 0.6f, 1.0f), "%s", label.c_str());
        } else if (done) {
            ImGui::TextColored(ImVec4(0.6f, 0.8f, 0.6f, 1.0f), "%s", tr(kStepKeys[i]));
        } else {
            ImGui::TextDisabled("%s", tr(kStepKeys[i]));
        }
    }
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const float h = 6 * s;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, ImVec2(min.x + w, min.y + h), IM_COL32(255, 255, 255, 25), 3);
    const float x = (std::sin(2 * t) * 0.5f + 0.5f) * 1.3f * w + min.x - 0.3f * w;
    const float left = std::max(x, min.x);
    const float right = std::min(x + 0.3f * w, min.x + w);
    if (right > left) draw->AddRectFilled(ImVec2(left, min.y), ImVec2(right, min.y + h), IM_COL32(255, 218, 0, 200), 3);
    ImGui::Dummy(ImVec2(w, h));
    ImGui::Spacing();
    ui::TextWrappedWhole(tr(progress.step == DecryptStep::RestartDaemon ? "decrypt_wait_restart" : "decrypt_wait_general"));
    ImGui::Spacing();
    const long long total = std::max<long long>(0, (nowNs - progress.startNs) / 1'000'000'000LL);
    ImGui::TextDisabled("%s", formatText(tr("sec_total_elapsed_fmt"), static_cast<int>(total / 60),
                                         static_cast<int>(total % 60))
                                  .c_str());
}

}  // namespace

std::string DecryptStepElapsedLabel(const char* name, std::int64_t elapsedNs) {
    const long long seconds = std::max<long long>(0, elapsedNs / 1'000'000'000LL);
    char label[256];
    if (seconds < 60) {
        std::snprintf(label, sizeof label, "%s... (%llds)", name, seconds);
    } else {
        std::snprintf(label, sizeof label, "%s... (%lldm %02llds)", name, seconds / 60, seconds % 60);
    }
    return label;
}

DecryptDialogAction RenderDecryptWalletDialog(bool* show, char (&passphrase)[256],
                                              const security::DecryptWorkflowState& progress, std::int64_t nowNs,
                                              float uiScale) {
    DecryptDialogAction action = DecryptDialogAction::None;
    if (*show) {
        OverlayDialogOptions options;
        options.title = tr("decrypt_title");
        options.idSuffix = "decrypt";
        options.kind = 1;
        options.width = 480;
        options.open = progress.phase == DecryptPhase::Running ? nullptr : show;
        if (BeginOverlayDialog(options)) {
            switch (progress.phase) {
                case DecryptPhase::Entry: action = entryScreen(show, passphrase, progress); break;
                case DecryptPhase::Running: progressScreen(progress, nowNs, uiScale); break;
                case DecryptPhase::Succeeded:
                    SecurityIconRow("\xEE\xA1\xAC", kSuccessColor, tr("decrypt_success_title"), false);
                    ImGui::Spacing();
                    ui::TextWrappedWhole(tr("decrypt_success_desc"));
                    ImGui::Spacing();
                    if (TactileButton(tr("close"), ImVec2(-1, 40))) *show = false;
                    break;
                case DecryptPhase::Failed: {
                    SecurityIconRow("\xEE\x80\x80", kErrorColor, tr("decrypt_error_title"), false);
                    ImGui::Spacing();
                    ui::TextWrappedWhole(progress.statusText);
                    ImGui::Spacing();
                    bool close = false;
                    if (SecurityButtonRow(tr("try_again"), true, tr("close"), &close)) action = DecryptDialogAction::TryAgain;
                    if (close) *show = false;
                    break;
                }
            }
            EndOverlayDialog();
        }
    }
    if (!*show) sodium_memzero(passphrase, sizeof passphrase);
    return action;
}

}  // namespace zentara::ui
