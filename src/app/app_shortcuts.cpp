// The program-wide keyboard shortcuts: settings, skins, refresh and three appearance switches.
#include <SDL.h>
#include <imgui.h>

#include <algorithm>

#include "app/app.h"
#include "app/shortcuts.h"
#include "i18n/i18n.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/schema/color_value.h"
#include "ui/theme/skin_manager.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/notifications.h"

namespace zentara {

// Turns the frame's key state into a list of actions and carries them out. shortcutsFor and
// cycledSkinIndex work on their arguments alone, while handleGlobalShortcuts reads Dear ImGui,
// runs the list in order and touches the skin, the effects and the settings. Settings may be
// absent, in which case a change still applies but isn't saved.
std::vector<Shortcut> shortcutsFor(const ShortcutKeys& keys) {
    std::vector<Shortcut> run;
    // The Ctrl and arrow shortcuts wait while a text field has the keyboard, where those keys move
    // the cursor. Ctrl+comma and F5 work there too.
    const bool free = !keys.typing;
    if (keys.ctrl && keys.comma) run.push_back(Shortcut::OpenSettings);
    if (keys.ctrl && free && keys.left) run.push_back(Shortcut::PreviousSkin);
    if (keys.ctrl && free && keys.right) run.push_back(Shortcut::NextSkin);
    if (keys.f5) run.push_back(Shortcut::Refresh);
    // Shift decides between this and the next line, so one press of Down can't trigger both
    // switches.
    if (keys.ctrl && keys.shift && free && keys.down) run.push_back(Shortcut::ToggleLowSpec);
    if (keys.ctrl && !keys.shift && free && keys.down) run.push_back(Shortcut::ToggleThemeEffects);
    if (keys.ctrl && !keys.shift && free && keys.up) run.push_back(Shortcut::ToggleSimpleBackground);
    return run;
}

// Wraps at both ends: with three skins, forward from 2 gives 0 and back from 0 gives (0 + 2) % 3 =
// 2. Adding count - 1 avoids a negative remainder. An unknown active id counts as index 0, and an
// empty list gives -1 before the division by zero.
int cycledSkinIndex(const std::vector<std::string>& ids, const std::string& activeId, bool forward) {
    const int count = static_cast<int>(ids.size());
    if (count == 0) return -1;
    const auto found = std::find(ids.begin(), ids.end(), activeId);
    const int index = found == ids.end() ? 0 : static_cast<int>(found - ids.begin());
    return forward ? (index + 1) % count : (index + count - 1) % count;
}

namespace {

void toast(const char* key) { ui::Notifications::instance().info(tr(key)); }

void saveIfPresent(Settings* settings) {
    if (settings) settings->save();
}

}  // namespace

void App::handleGlobalShortcuts() {
    const ImGuiIO& io = ImGui::GetIO();
    ShortcutKeys keys;
    keys.ctrl = io.KeyCtrl;
    keys.shift = io.KeyShift;
    keys.typing = io.WantTextInput;
    // The second argument lets a held key repeat, so holding Ctrl+Right goes on through the skins.
    keys.comma = ImGui::IsKeyPressed(SDL_SCANCODE_COMMA, true);
    keys.left = ImGui::IsKeyPressed(SDL_SCANCODE_LEFT, true);
    keys.right = ImGui::IsKeyPressed(SDL_SCANCODE_RIGHT, true);
    keys.up = ImGui::IsKeyPressed(SDL_SCANCODE_UP, true);
    keys.down = ImGui::IsKeyPressed(SDL_SCANCODE_DOWN, true);
    keys.f5 = ImGui::IsKeyPressed(SDL_SCANCODE_F5, true);

    ui::ThemeEffects& effects = ui::ThemeEffects::instance();
    for (const Shortcut shortcut : shortcutsFor(keys)) {
        switch (shortcut) {
        case Shortcut::OpenSettings:
            setCurrentPage(ui::NavPage::Settings);
            break;
        case Shortcut::PreviousSkin:
        case Shortcut::NextSkin: {
            ui::SkinManager& skins = ui::SkinManager::instance();
            std::vector<std::string> ids;
            for (const auto& skin : skins.skins) ids.push_back(skin.id);
            const int index = cycledSkinIndex(ids, skins.activeSkinId, shortcut == Shortcut::NextSkin);
            if (index < 0) break;
            // A copy, so that the id and name used below don't depend on what setActiveSkin does
            // to the list.
            const ui::SkinManager::SkinEntry entry = skins.skins[static_cast<size_t>(index)];
            // If the skin can't be set, the saved choice stays as it was and no message appears.
            if (!skins.setActiveSkin(entry.id)) break;
            if (settings_) {
                settings_->skin_id = entry.id;
                settings_->save();
            }
            ui::Notifications::instance().info(tr("appx_theme_prefix") + entry.name);
            break;
        }
        case Shortcut::Refresh:
            refreshNow();
            break;
        case Shortcut::ToggleLowSpec: {
            const bool on = !ui::IsLowSpecMode();
            ui::SetLowSpecMode(on);
            // Switching on overrides blur, opacity and effects on screen but leaves
            // blur_multiplier, ui_opacity and theme_effects_enabled alone in the settings.
            // Switching off reads them back from there.
            if (on) {
                ImGuiAcrylic::SetAcrylicLevel(0.0f);
                ImGuiAcrylic::SetUiOpacity(1.0f);
                effects.enabled = false;
                effects.userDisabled = true;
                if (settings_) {
                    settings_->low_spec_mode = true;
                    settings_->window_opacity = 1.0f;
                }
            } else {
                if (settings_) settings_->low_spec_mode = false;
                // Without settings the effects come back on, while blur and opacity stay at their
                // low-spec values.
                const bool wanted = !settings_ || settings_->theme_effects_enabled;
                if (settings_) {
                    ImGuiAcrylic::SetAcrylicLevel(settings_->blur_multiplier);
                    ImGuiAcrylic::SetUiOpacity(settings_->ui_opacity);
                }
                effects.enabled = wanted;
                effects.userDisabled = !wanted;
            }
            saveIfPresent(settings_.get());
            toast(on ? "appx_low_spec_mode_enabled" : "appx_low_spec_mode_disabled");
            break;
        }
        case Shortcut::ToggleThemeEffects: {
            const bool was = effects.enabled;
            effects.enabled = !was;
            // Always the opposite of enabled, as in the low-spec branch, so effects switched off
            // here are marked as the user's choice.
            effects.userDisabled = was;
            if (settings_) settings_->theme_effects_enabled = !was;
            saveIfPresent(settings_.get());
            toast(!was ? "appx_theme_effects_enabled" : "appx_theme_effects_disabled");
            break;
        }
        case Shortcut::ToggleSimpleBackground: {
            // The stored flag is the one flipped when there are settings; otherwise the skin
            // manager's own. Both then get the same new value.
            const bool on = settings_ ? !settings_->gradient_background : !ui::SkinManager::instance().gradientBackground;
            if (settings_) settings_->gradient_background = on;
            ui::SkinManager::instance().setGradientBackground(on);
            saveIfPresent(settings_.get());
            toast(on ? "appx_simple_background_enabled" : "appx_simple_background_disabled");
            break;
        }
        }
    }
}

}  // namespace zentara
