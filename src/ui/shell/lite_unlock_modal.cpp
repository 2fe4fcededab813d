// The passphrase prompt of an encrypted light wallet.
#include "ui/shell/lite_unlock_modal.h"

#include <imgui.h>
#include <sodium.h>

#include <utility>

#include "i18n/i18n.h"
#include "ui/shell/dialog_widgets.h"
#include "ui/shell/lite_first_run.h"
#include "ui/shell/lite_widget_rects.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

namespace {

constexpr const char* kPopup = "##LiteUnlock";

}  // namespace

// Only reports the wish to unlock; it starts nothing. True comes back for the frame of the press,
// with the passphrase left in its buffer for the caller, who sets `unlocking` while the work runs.
bool RenderLiteUnlockModal(const LiteUnlockView& view) {
    std::array<char, 128>& pass = view.passphrase;
    if (view.requested && !ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(kPopup, nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize)) {
        return false;
    }
    // The caller ends the prompt by dropping `requested` with no unlock running. The popup can
    // only be closed from inside it, so this is done after BeginPopupModal, and the field is wiped
    // on the way.
    if (!view.requested && !view.unlocking) {
        sodium_memzero(pass.data(), pass.size());
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return false;
    }
    const float f = ui::Typography::instance().dpiScale * ui::userFontScale;
    ui::Typography::instance().text(ui::TypeStyle::Subtitle1, tr("lite_unlock_title"));
    ImGui::Spacing();
    // Wrapped at the field's width: an auto-sized window has no width of its own to wrap at.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 280.0f * f);
    if (view.reason) {
        ImGui::TextUnformatted(view.reason);
        ImGui::Spacing();
    }
    ImGui::TextUnformatted(tr("lite_unlock_msg"));
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    if (view.unlocking) ImGui::BeginDisabled();
    // The field takes the keys at once; a window's first frames are hidden and drop the request.
    if (ImGui::IsWindowAppearing()) {
        // Asked for now, given in the next frame. The exchange below spends the request once, so
        // the field does not seize the keyboard in every frame; a request pending while an unlock
        // runs is dropped too.
        view.focus = true;
    } else if (std::exchange(view.focus, false) && !view.unlocking) {
        ImGui::SetKeyboardFocusHere();
    }
    ImGui::SetNextItemWidth(280.0f * f);
    // With EnterReturnsTrue this is true on Enter, not at each edit.
    const bool entered = InputSecret("##LiteUnlockPassModal", pass.data(), pass.size(),
                                     ImGuiInputTextFlags_Password | ImGuiInputTextFlags_EnterReturnsTrue);
    noteLiteWidget("lite.unlock.passphrase");
    ImGui::Spacing();
    const bool unlock = ui::TactileButton(tr("lite_unlock_btn"), ImVec2(130.0f * f, 0));
    noteLiteWidget("lite.unlock.ok", tr("lite_unlock_btn"));
    ImGui::SameLine();
    const bool cancel = ui::TactileButton(tr("cancel"), ImVec2(130.0f * f, 0));
    noteLiteWidget("lite.unlock.cancel", tr("cancel"));
    bool start = false;
    // Tested first, so neither Enter nor Escape does anything until the running unlock ends. It
    // also closes the BeginDisabled made above under the same condition.
    if (view.unlocking) {
        ImGui::EndDisabled();
        ImGui::Text("%s%s", tr("decrypt_step_unlock"), AnimatedDots().c_str());
    } else if (unlock || entered) {
        start = true;
    } else if (cancel || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        // The typed text goes before the popup does, since the field is not drawn again to be
        // cleared later.
        sodium_memzero(pass.data(), pass.size());
        wipeImGuiEditCopy();
        view.requested = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    return start;
}

}  // namespace zentara::ui
