/*
 * Draws the settings overlay as an immediate-mode ImGui dialog, rebuilt on each frame in which
 * RenderSettingsWindow finds *open true. The first frame that has settings copies them, and the
 * live acrylic values, into the shared SettingsWindowState, and the tab functions then edit that
 * state in place. Language, blur, noise, transparency and gradient changes are applied at once,
 * while the privacy, fee, price and explorer values wait in the state until Save hands them to
 * SaveSettingsWindowState. Node calls go through the callbacks of the context and end as toasts.
 * Leaving the window goes through CloseSettingsWindow, which wipes the typed password.
 */
#include "ui/pages/settings_window.h"

#include <algorithm>
#include <cstdio>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/settings_page_parts.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/skin_manager.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/language_list.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/file_ops.h"
#include "util/format/amount_text.h"
#include "util/format/text_format.h"
#include "util/paths.h"

namespace zentara::ui {

namespace {

// The schema section from which readLayout and RenderSettingsWindow take their sizes; a wrong name
// here would affect every lookup of the window together.
constexpr const char* kSection = "dialogs.settings";

// Draws a translated hint below a control, indented by two spaces. The translation is passed as an
// argument to "%s" and not as the format itself, so a percent sign in a translated text is printed
// and not read as a conversion.
void dimmed(const char* key) { ImGui::TextDisabled("  %s", tr(key)); }

void separated() {
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
}

// Sizes for one frame. The float positions and widths are already multiplied by the scale s, but
// the three button styles are kept as the schema gives them, because styledButton multiplies by s
// itself. Scaling them here too would apply the factor twice.
struct Layout {
    float s = 1.0f;
    float labelX = 150.0f;
    float comboWidth = 200.0f;
    float connectionX = 100.0f;
    float portWidth = 100.0f;
    ButtonStyle walletButton;
    ButtonStyle saveButton;
    ButtonStyle cancelButton;
};

Layout readLayout() {
    UISchema& schema = UISchema::instance();
    Layout layout;
    layout.s = UiScale();
    // Schema values are unscaled, and zero or less counts as not set, so the fallback is chosen
    // before scaling. With a scale of 1.5, a position of 0 becomes 150 * 1.5 = 225, and a position
    // of 120 becomes 180.
    const float labelX = schema.label(kSection, "label").position;
    const float combo = schema.combo(kSection, "combo").width;
    const float connection = schema.label(kSection, "connection-label").position;
    const float port = schema.input(kSection, "port-input").width;
    layout.labelX = (labelX > 0 ? labelX : 150.0f) * layout.s;
    layout.comboWidth = (combo > 0 ? combo : 200.0f) * layout.s;
    layout.connectionX = (connection > 0 ? connection : 100.0f) * layout.s;
    layout.portWidth = (port > 0 ? port : 100.0f) * layout.s;
    layout.walletButton = schema.button(kSection, "wallet-button");
    layout.saveButton = schema.button(kSection, "save-button");
    layout.cancelButton = schema.button(kSection, "cancel-button");
    return layout;
}

// Returns true in the frame of the click. A style width of zero or less gives way to
// fallbackWidth, and the result is scaled here: no width, a fallback of 200 and s = 1.5 make a
// button 300 wide.
bool styledButton(const char* label, const ButtonStyle& style, float fallbackWidth, float s) {
    // Two fallbacks in a row: a style that names no font asks the schema for "button", and if the
    // schema has no font for the name the typography's button font is used.
    ImFont* font = UISchema::instance().fontByName(style.font.empty() ? "button" : style.font);
    if (!font) font = Typography::instance().font(TypeStyle::Button);
    return TactileButton(label, ImVec2((style.width > 0 ? style.width : fallbackWidth) * s, 0), font);
}

void toast(const RpcOutcome& outcome) {
    if (outcome.ok) {
        Notifications::instance().success(outcome.text);
    } else {
        Notifications::instance().error(outcome.text);
    }
}

// Mixes two kinds of controls. Those for appearance and language push their value to the running
// program as soon as they change; the checkboxes from the privacy block on only write to state and
// have no effect until Save.
void generalTab(SettingsWindowState& state, const SettingsWindowContext& context, const Layout& layout) {
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("theme"));
    ImGui::SameLine(layout.labelX);
    SkinManager& skins = SkinManager::instance();
    ImGui::SetNextItemWidth(layout.comboWidth);
    // The hotkey hint is skipped in a frame where SkinCombo returns true. IsItemHovered refers to
    // the last item drawn, so this test has to stay directly behind the combo.
    if (!SkinCombo(context.settings, "swin_invalid_suffix") && ImGui::IsItemHovered()) {
        ThemedTooltip("%s", tr("tt_theme_hotkey"));
    }
    ImGui::SameLine();
    // The visible part of the label is an icon glyph, which is why the icon font is passed along.
    // ImGui does not show what follows "##" but uses it for the widget's identity.
    if (TactileButton("\xEE\x97\x95##RefreshThemes", ImVec2(0, 0), Typography::instance().iconFont(0))) {
        skins.refresh();
        Notifications::instance().info(tr("swin_theme_list_refreshed"));
    }
    if (ImGui::IsItemHovered()) {
        // The formatted string is a temporary that lives until the end of this full expression, so
        // its c_str() stays valid for the duration of the tooltip call. Storing the pointer for
        // later use would leave it dangling.
        ThemedTooltip("%s", formatText(tr("tt_scan_themes"), skins.userThemesDir()).c_str());
    }

    ImGui::Spacing();
    ImGui::TextUnformatted(tr("language"));
    ImGui::SameLine(layout.labelX);
    const auto& languages = I18n::instance().languages;
    ImGui::SetNextItemWidth(layout.comboWidth);
    if (LanguageCombo("##Language", state.languageIndex)) {
        // Switches the texts at once; the index is written to the settings by StoreLanguage during
        // Save. The index is used unchecked, so languageIndex has to stay within the languages
        // list.
        I18n::instance().loadLanguage(languages[static_cast<std::size_t>(state.languageIndex)].first);
    }
    dimmed("settings_language_note");

    separated();
    ImGui::TextUnformatted(tr("settings_visual_effects"));
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("settings_acrylic_level"));
    ImGui::SameLine(layout.labelX);
    if (SliderWithValue("##AcrylicBlur", &state.blurLevel, 0.0f, 4.0f, PercentSliderText(state.blurLevel, 4.0f, true),
                        layout.comboWidth, PercentSliderTextWidth())) {
        // Snapping comes first because the two lines below depend on it. Dragging to 0.1 snaps to
        // 0, so acrylic is marked as off and level 0 is sent to the renderer; 0.15 stays as it is
        // and counts as on. The small threshold avoids comparing a float with exact zero.
        state.blurLevel = SnapWindowBlur(state.blurLevel);
        state.acrylicEnabled = state.blurLevel > 0.001f;
        ImGuiAcrylic::SetAcrylicLevel(state.blurLevel);
    }
    dimmed("tt_blur");
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("settings_noise_opacity"));
    ImGui::SameLine(layout.labelX);
    if (SliderWithValue("##NoiseOpacity", &state.noiseOpacity, 0.0f, 1.0f,
                        PercentSliderText(state.noiseOpacity, 1.0f, true), layout.comboWidth, PercentSliderTextWidth())) {
        ImGuiAcrylic::SetNoiseOpacity(state.noiseOpacity);
    }
    dimmed("tt_noise");
    ImGui::Spacing();
    if (ImGui::Checkbox(TranslatedLabelId("settings_reduce_transparency", "reduce_trans").c_str(),
                        &state.reduceTransparency)) {
        ImGuiAcrylic::SetReduceTransparency(state.reduceTransparency);
    }
    dimmed("settings_solid_colors_desc");
    ImGui::Spacing();
    if (ImGui::Checkbox(TranslatedLabelId("simple_background", "simple_bg").c_str(), &state.gradientBackground)) {
        skins.setGradientBackground(state.gradientBackground);
    }
    dimmed("settings_gradient_desc");

    separated();
    ImGui::TextUnformatted(tr("settings_privacy"));
    ImGui::Spacing();
    // This and the next two checkboxes change nothing but the window state, so leaving without
    // Save does not touch the stored privacy settings.
    ImGui::Checkbox(TranslatedLabelId("settings_save_shielded_local", "save_ztx_w").c_str(), &state.saveZtxs);
    dimmed("settings_save_shielded_desc");
    ImGui::Spacing();
    ImGui::Checkbox(TranslatedLabelId("settings_auto_shield_funds", "auto_shld_w").c_str(), &state.autoShield);
    dimmed("settings_auto_shield_desc");
    ImGui::Spacing();
    ImGui::Checkbox(TranslatedLabelId("settings_use_tor_network", "tor_w").c_str(), &state.useTor);
    dimmed("settings_tor_desc");
    separated();
    ImGui::TextUnformatted(tr("settings_other"));
    ImGui::Spacing();
    // In light mode the checkbox is drawn but cannot be changed, and its stored value stays
    // visible. BeginDisabled and EndDisabled must be called as a pair whatever the flag is.
    ImGui::BeginDisabled(context.lightMode);
    ImGui::Checkbox(TranslatedLabelId("custom_fees", "fees_w").c_str(), &state.allowCustomFees);
    ImGui::EndDisabled();
    // ImGui reports a disabled item as not hovered unless AllowWhenDisabled is given; without the
    // flag the reason for the greyed-out box would never appear.
    if (context.lightMode && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ThemedTooltip("%s", formatText(tr("tt_custom_fees_light"), util::formatMottisShort(util::kNetworkFeeMottis)).c_str());
    }
    ImGui::Checkbox(TranslatedLabelId("fetch_prices", "prices_w").c_str(), &state.fetchPrices);
}

void connectionTab(SettingsWindowState& state, const SettingsWindowContext& context, const Layout& layout) {
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("settings_rpc_connection"));
    ImGui::TextDisabled("%s", tr("settings_configure_rpc"));
    separated();
    // Draws one labelled text field with its input aligned at connectionX. The size is a separate
    // parameter because the array arrives as a plain pointer, so sizeof inside the lambda would
    // give the size of the pointer.
    const auto input = [&](const char* key, const char* id, char* buffer, std::size_t size, float width,
                           ImGuiInputTextFlags flags) {
        ImGui::TextUnformatted(tr(key));
        ImGui::SameLine(layout.connectionX);
        ImGui::SetNextItemWidth(width);
        ImGui::InputText(id, buffer, size, flags);
        // A field drawn with the password flag is also passed to MarkSecretField, with its full
        // buffer size and not the length of the text typed so far.
        if (flags & ImGuiInputTextFlags_Password) MarkSecretField(buffer, size);
    };
    input("rpc_host", "##RPCHost", state.rpcHost, sizeof(state.rpcHost), layout.comboWidth, 0);
    input("rpc_port", "##RPCPort", state.rpcPort, sizeof(state.rpcPort), layout.portWidth, 0);
    ImGui::Spacing();
    input("rpc_user", "##RPCUser", state.rpcUser, sizeof(state.rpcUser), layout.comboWidth, 0);
    input("rpc_pass", "##RPCPassword", state.rpcPassword, sizeof(state.rpcPassword), layout.comboWidth,
          ImGuiInputTextFlags_Password);
    separated();
    ImGui::TextDisabled("%s", tr("settings_rpc_note"));
    ImGui::Spacing();
    // The request is given just a callback, so the fields above take no part in the test: it
    // checks the connection behind context.getInfo.
    if (TactileButton(tr("test_connection"), ImVec2(0, 0), UISchema::instance().fontByName("button"))) {
        // An empty std::function throws when called, so the case without an RPC client has to be
        // caught first and reported as an error toast.
        if (!context.getInfo) {
            Notifications::instance().error(tr("swin_rpc_client_not_initialized"));
        } else {
            // The callback captures nothing and therefore does not depend on the lifetime of state
            // or context. ConnectionTestOutcome turns the reply or the error text into the toast.
            context.getInfo([](const nlohmann::json& result, const std::string& error) {
                toast(ConnectionTestOutcome(result, error));
            });
        }
    }
}

// Asks before the shielded history is deleted. The flag confirmClearZtx keeps the dialog alive
// from frame to frame: walletTab sets it, and either button or the dialog itself through
// options.open can clear it.
void clearHistoryConfirmation(SettingsWindowState& state) {
    OverlayDialogOptions options;
    options.title = tr("confirm_clear_ztx_title");
    options.open = &state.confirmClearZtx;
    options.kind = 1;
    options.acrylicScrim = options.bare = options.plainTitle = true;
    options.width = 480;
    options.scrimAlpha = 0.94f;
    options.estimateRatio = 0.85f;
    // The settings overlay is still open underneath and uses no suffix; this one gives the nested
    // dialog an identity of its own.
    options.idSuffix = "settings_clearztx";
    // EndOverlayDialog belongs to a successful begin, so this path returns without calling it.
    if (!BeginOverlayDialog(options)) return;
    IconLabel(tr("warning"), ImVec4(1.0f, 0.6f, 0.0f, 1.0f));
    ImGui::Spacing();
    ui::TextWrappedWhole(tr("confirm_clear_ztx_warning1"));
    ImGui::Spacing();
    ui::TextWrappedWhole(tr("confirm_clear_ztx_warning2"));
    separated();
    bool cancel = false;
    bool confirm = false;
    // Kept in a named string because OverlayDialogButtons receives a raw pointer into it. The "##"
    // part is for the identity of the button and is not displayed.
    const std::string clear = std::string(tr("clear_anyway")) + "##clear_ztx_w";
    OverlayDialogButtons(tr("cancel"), clear.c_str(), true, &cancel, &confirm);
    if (cancel) state.confirmClearZtx = false;
    if (confirm) {
        // The deletion runs right here in the frame of the click. Its outcome is shown to the
        // user, and the dialog closes whether it succeeded or not.
        settings_page::ShowClearHistoryOutcome(ClearZtxHistory(ZtxHistoryPath()));
        state.confirmClearZtx = false;
    }
    EndOverlayDialog();
}

// Offers the rescan and the clearing of the history, then shows the wallet file's size and place.
// The file size is queried again on each frame the tab is drawn, so the display follows changes on
// disk.
void walletTab(SettingsWindowState& state, const SettingsWindowContext& context, const Layout& layout) {
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("settings_wallet_maintenance"));
    separated();
    if (styledButton(tr("rescan"), layout.walletButton, 200.0f, layout.s)) {
        // As with the connection test, calling an empty function would throw, so a missing client
        // becomes an error toast.
        if (!context.rescan) {
            Notifications::instance().error(tr("swin_rpc_client_not_initialized"));
        } else {
            // The first argument is the height to start from, so 0 asks for a rescan from the
            // beginning of the chain.
            context.rescan(0, [](const nlohmann::json& result, const std::string& error) {
                toast(RescanOutcome(result, error));
            });
        }
    }
    dimmed("settings_rescan_desc");
    ImGui::Spacing();
    if (styledButton(tr("settings_clear_ztx_long"), layout.walletButton, 200.0f, layout.s)) state.confirmClearZtx = true;
    dimmed("settings_clear_ztx_desc");
    // Comes after the button, so the dialog can appear in the very frame of the click. Since it is
    // drawn from this tab, it is shown only while the Wallet tab is the selected one.
    if (state.confirmClearZtx) clearHistoryConfirmation(state);
    separated();
    ImGui::TextUnformatted(tr("settings_wallet_info"));
    ImGui::Spacing();
    // The file name is appended as it is, so the directory string has to end with its own
    // separator.
    const std::string path = util::getDataDir() + "wallet.dat";
    const std::uint64_t size = util::getFileSize(path);
    // A size of 0 is taken as no wallet, so an empty file is also shown as not found. The location
    // below is printed in both cases, to tell the user where the file is expected.
    if (size != 0) {
        ImGui::TextUnformatted(formatText(tr("settings_wallet_file_size"), util::formatFileSize(size)).c_str());
    } else {
        ImGui::TextDisabled("%s", tr("settings_wallet_not_found"));
    }
    ImGui::TextUnformatted(formatText(tr("settings_wallet_location"), path).c_str());
}

void explorerTab(SettingsWindowState& state) {
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("settings_block_explorer_urls"));
    ImGui::TextDisabled("%s", tr("settings_configure_explorer"));
    separated();
    ImGui::TextUnformatted(tr("transaction_url"));
    // A negative width makes ImGui stretch the field towards the right edge of the window, leaving
    // room for long URLs. It applies to the next item alone, hence the repetition for the second
    // field.
    ImGui::SetNextItemWidth(-1);
    ImGui::InputText("##TxExplorer", state.txExplorerUrl, sizeof(state.txExplorerUrl));
    ImGui::TextUnformatted(tr("address_url"));
    ImGui::SetNextItemWidth(-1);
    ImGui::InputText("##AddrExplorer", state.addressExplorerUrl, sizeof(state.addressExplorerUrl));
    ImGui::Spacing();
    ImGui::TextDisabled("%s", tr("settings_explorer_hint"));
}

}  // namespace

// Call once per frame; a null or false open makes it return before any state is touched.
void RenderSettingsWindow(const SettingsWindowContext& context, bool* open) {
    if (!open || !*open) return;
    SettingsWindowState& state = WindowState();
    // Guards a one-time load: without the loaded flag, each frame would overwrite what the user is
    // editing. While settings is null the flag stays false, so a later frame tries again.
    if (!state.loaded && context.settings) {
        LoadSettingsWindowState(state, context.settings);
        // The visual values come from the running renderer and skin manager, not from the stored
        // settings, so the sliders start at what is on screen. LoadSettingsWindowState does not
        // fill them.
        state.acrylicEnabled = ImGuiAcrylic::IsEnabled();
        state.blurLevel = ImGuiAcrylic::GetBlurAmount();
        state.noiseOpacity = ImGuiAcrylic::GetNoiseOpacity();
        state.reduceTransparency = ImGuiAcrylic::GetReduceTransparency();
        state.gradientBackground = SkinManager::instance().gradientBackground;
    }
    const Layout layout = readLayout();
    const float width = UISchema::instance().window(kSection, "window").width;
    OverlayDialogOptions options;
    options.title = tr("settings");
    options.open = open;
    options.kind = 1;
    options.acrylicScrim = options.bare = options.plainTitle = true;
    // The width is passed on without the UI scale, unlike the values in Layout.
    options.width = width > 0 ? width : 600.0f;
    options.scrimAlpha = 0.94f;
    options.estimateRatio = 0.85f;
    if (!BeginOverlayDialog(options)) {
        // Closed by a click outside: the password goes with it.
        if (!*open) CloseSettingsWindow(state, open);
        return;
    }
    if (ImGui::BeginTabBar("SettingsTabs")) {
        // ImGui returns true for the selected tab alone, so one tab function runs per frame, and
        // EndTabItem may be called only after a true result.
        if (ImGui::BeginTabItem(tr("general"))) {
            generalTab(state, context, layout);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem(tr("settings_connection"))) {
            connectionTab(state, context, layout);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem(tr("wallet"))) {
            walletTab(state, context, layout);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem(tr("explorer"))) {
            explorerTab(state);
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    separated();
    if (styledButton(tr("save"), layout.saveButton, 100.0f, layout.s)) {
        // Null settings and a failed write both return false and lead to the same error toast. The
        // window closes in either case.
        if (SaveSettingsWindowState(state, context.settings)) {
            Notifications::instance().success(tr("swin_settings_saved"));
        } else {
            Notifications::instance().error(tr("settings_save_failed"));
        }
        CloseSettingsWindow(state, open);
    }
    ImGui::SameLine();
    if (styledButton(tr("cancel"), layout.cancelButton, 100.0f, layout.s)) {
        LoadSettingsWindowState(state, context.settings);
        if (!state.loadedSkinId.empty()) {
            SkinManager::instance().setActiveSkin(state.loadedSkinId);
            if (context.settings) {
                context.settings->skin_id = state.loadedSkinId;
                context.settings->save();
            }
        }
        CloseSettingsWindow(state, open);
    }
    EndOverlayDialog();
    // Catches a close that happened while the dialog was being drawn. After Save or Cancel this is
    // a second call, which merely zeroes the buffer and clears the flag again.
    if (!*open) CloseSettingsWindow(state, open);
}

}  // namespace zentara::ui
