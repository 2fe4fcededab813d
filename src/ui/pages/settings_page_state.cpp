/*
 * Keeps an editable copy of the settings and moves it between the stored settings, the screen and
 * the file. Loading fills the copy and applies part of it to the renderer at once; controls then
 * change the copy, and saving writes it back with some values clamped or derived on the way. The
 * low-spec functions set effect values in the copy aside and bring them back, so entering and
 * leaving have to alternate. The rest are small rules that draw nothing: slider steps and texts,
 * row layouts for tabs and switches, the deletion of the history file and the choice of text keys.
 */
#include "ui/pages/settings_page_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "i18n/i18n.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/schema/color_value.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/typography.h"
#include "util/file_ops.h"
#include "util/paths.h"
#include "util/service_defaults.h"

namespace zentara::ui {

namespace {

// Pushes the copy's effect values into the renderer's shared state. Window opacity, the simple
// background and reduced motion are not applied here.
void applyEffects(const SettingsPageState& state, const SettingsPageContext& context) {
    ImGuiAcrylic::SetAcrylicLevel(state.blur);
    ImGuiAcrylic::SetUiOpacity(state.uiOpacity);
    ImGuiAcrylic::SetNoiseOpacity(state.noiseOpacity);
    ThemeEffects::instance().enabled = state.themeEffects;
    if (context.consoleScanline) *context.consoleScanline = state.consoleScanline;
}

}  // namespace

// The cut counts bytes, one being kept for the terminator. HasUnsavedSettings runs stored URLs
// through this same function, so both sides of its comparison are cut alike.
void CopyToBuffer(char (&buffer)[256], const std::string& text) {
    const std::size_t length = std::min(text.size(), sizeof(buffer) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

int LanguageIndex(const std::string& code) {
    const std::string wanted = code.empty() ? "en" : code;
    const auto& languages = I18n::instance().languages;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].first == wanted) return static_cast<int>(i);
    }
    // An empty list gives 0 as well, so the result is not proof of a valid item; StoreLanguage
    // checks the range again before it indexes.
    return 0;
}

void StoreLanguage(zentara::Settings& settings, int index) {
    const auto& languages = I18n::instance().languages;
    if (index >= 0 && index < static_cast<int>(languages.size())) {
        settings.language = languages[static_cast<std::size_t>(index)].first;
    }
}

// The initial state carries the default explorer addresses, so the URL fields are not blank before
// the settings are loaded. `loaded` stays false until LoadSettingsPageState has run.
SettingsPageState& PageState() {
    return CurrentPageStates().get<SettingsPageState>([] {
        SettingsPageState initial;
        CopyToBuffer(initial.txExplorerUrl, std::string(util::defaults::kExplorerTxUrl));
        CopyToBuffer(initial.addressExplorerUrl, std::string(util::defaults::kExplorerAddressUrl));
        return initial;
    });
}

// With a callback in the context, everything is left to it and the global scale is not touched
// here.
void ApplyFontScale(float scale, const SettingsPageContext& context) {
    if (context.applyFontScale) {
        context.applyFontScale(scale);
        return;
    }
    // Without a callback the scale is set directly, and a font rebuild is requested only when it
    // differs from the scale the atlas was built for.
    userFontScale = scale;
    if (userFontScale != atlasScale && context.fontRebuildRequested) *context.fontRebuildRequested = true;
}

void LoadSettingsPageState(SettingsPageState& state, const SettingsPageContext& context) {
    const zentara::Settings* settings = context.settings;
    if (!settings) return;
    state.languageIndex = LanguageIndex(settings->language);
    state.saveShieldedHistory = settings->save_ztxs;
    state.allowCustomFees = settings->allow_custom_fees;
    state.autoShield = settings->auto_shield;
    state.fetchPrices = settings->fetch_prices;
    state.useTor = settings->use_tor;
    CopyToBuffer(state.txExplorerUrl, settings->tx_explorer_url);
    CopyToBuffer(state.addressExplorerUrl, settings->address_explorer_url);
    // Whether acrylic is on follows from the blur strength, not from the stored `acrylic_enabled`;
    // LeaveLowSpec uses the same 0.001 threshold.
    state.acrylicOn = settings->blur_multiplier > 0.001f;
    // Blur is capped on loading: a stored 1.5 becomes 1.25 in the copy, and the next save writes
    // 1.25.
    state.blur = std::min(settings->blur_multiplier, 1.25f);
    state.noiseOpacity = settings->noise_opacity;
    state.uiOpacity = settings->ui_opacity;
    state.windowOpacity = settings->window_opacity;
    state.balanceLayoutId = settings->balance_layout;
    state.consoleScanline = settings->scanline_enabled;
    state.themeEffects = settings->theme_effects_enabled;
    state.simpleBackground = settings->gradient_background;
    state.lowSpec = settings->low_spec_mode;
    state.reduceMotion = settings->reduce_motion;
    state.fontScale = settings->font_scale;
    state.verboseLogging = settings->verbose_logging;

    SetLowSpecMode(state.lowSpec);
    // Only the scale put on screen is clamped here; the copy keeps the stored number until a save
    // clamps it too. A stored 1.8 is shown as 1.5.
    ApplyFontScale(std::clamp(state.fontScale, 1.0f, 1.5f), context);
    applyEffects(state, context);
    state.loaded = true;
}

// Writes into the settings object first and to the file last, so a false from the file write still
// leaves the new values in memory. The balance layout is not among them: its combo stores a choice
// itself.
bool SaveSettingsPageState(const SettingsPageState& state, zentara::Settings* settings) {
    if (!settings) return false;
    StoreLanguage(*settings, state.languageIndex);
    settings->save_ztxs = state.saveShieldedHistory;
    settings->allow_custom_fees = state.allowCustomFees;
    settings->auto_shield = state.autoShield;
    settings->fetch_prices = state.fetchPrices;
    settings->use_tor = state.useTor;
    settings->tx_explorer_url = state.txExplorerUrl;
    settings->address_explorer_url = state.addressExplorerUrl;
    settings->acrylic_enabled = state.acrylicOn;
    // Quality is derived from the blur and has just two values here: 1 with any visible blur, 0
    // without.
    settings->acrylic_quality = state.blur > 0.001f ? 1 : 0;
    settings->blur_multiplier = state.blur;
    settings->noise_opacity = state.noiseOpacity;
    // Saved opacities never fall below 0.3, so a copy holding 0.1 is stored as 0.3. The copy
    // itself is const here and keeps its number.
    settings->ui_opacity = std::clamp(state.uiOpacity, 0.3f, 1.0f);
    settings->window_opacity = std::clamp(state.windowOpacity, 0.3f, 1.0f);
    settings->scanline_enabled = state.consoleScanline;
    settings->theme_effects_enabled = state.themeEffects;
    settings->gradient_background = state.simpleBackground;
    settings->low_spec_mode = state.lowSpec;
    settings->reduce_motion = state.reduceMotion;
    settings->font_scale = std::clamp(state.fontScale, 1.0f, 1.5f);
    settings->verbose_logging = state.verboseLogging;
    // `theme` mirrors the active skin id, which the skin combo stores on its own; the copy has no
    // field for it.
    settings->theme = settings->skin_id;
    return settings->save();
}

bool HasUnsavedSettings(const SettingsPageState& state, const zentara::Settings& settings) {
    if (!state.loaded) return false;
    // The buffers hold what loading kept of the stored URLs.
    const auto kept = [](const std::string& url) {
        // A stored URL of 300 bytes leaves 255 in the copy. Compared uncut, it would count as an
        // unsaved edit although nobody touched the field.
        char buffer[256];
        CopyToBuffer(buffer, url);
        return std::string(buffer);
    };
    // A new control that waits for the save has to be added to this comparison, or its pending
    // edit goes unannounced.
    return state.saveShieldedHistory != settings.save_ztxs || state.autoShield != settings.auto_shield ||
           state.useTor != settings.use_tor || state.allowCustomFees != settings.allow_custom_fees ||
           state.fetchPrices != settings.fetch_prices || kept(settings.tx_explorer_url) != state.txExplorerUrl ||
           kept(settings.address_explorer_url) != state.addressExplorerUrl;
}

// Changes the settings object alone: it neither writes the file nor touches the page's copy, which
// shows the defaults only after LoadSettingsPageState has run again.
void ResetPageSettings(zentara::Settings& settings, bool keepPricesOff) {
    const zentara::Settings defaults;
    settings.save_ztxs = defaults.save_ztxs;
    settings.allow_custom_fees = defaults.allow_custom_fees;
    settings.auto_shield = defaults.auto_shield;
    // `keepPricesOff` can only turn the default off, never on.
    settings.fetch_prices = defaults.fetch_prices && !keepPricesOff;
    settings.use_tor = defaults.use_tor;
    settings.tx_explorer_url = defaults.tx_explorer_url;
    settings.address_explorer_url = defaults.address_explorer_url;
    settings.acrylic_enabled = defaults.acrylic_enabled;
    settings.acrylic_quality = defaults.acrylic_quality;
    settings.blur_multiplier = defaults.blur_multiplier;
    settings.noise_opacity = defaults.noise_opacity;
    settings.ui_opacity = defaults.ui_opacity;
    settings.window_opacity = defaults.window_opacity;
    settings.balance_layout = defaults.balance_layout;
    settings.scanline_enabled = defaults.scanline_enabled;
    settings.theme_effects_enabled = defaults.theme_effects_enabled;
    settings.gradient_background = defaults.gradient_background;
    settings.low_spec_mode = defaults.low_spec_mode;
    settings.reduce_motion = defaults.reduce_motion;
    settings.font_scale = defaults.font_scale;
    settings.verbose_logging = defaults.verbose_logging;
    // What the Appearance tab stores itself, as it is edited.
    settings.skin_id = defaults.skin_id;
    settings.theme = defaults.theme;
    settings.time_format = defaults.time_format;
    settings.animate_avatars = defaults.animate_avatars;
    settings.console_line_accents = defaults.console_line_accents;
    settings.console_text_color = defaults.console_text_color;
    settings.console_auto_focus = defaults.console_auto_focus;
}

// The backup has to be taken before the values are overwritten. A second call without a
// LeaveLowSpec between would back up the switched-off values, so callers enter only on a real
// change. `lowSpec` itself is left to the caller.
void EnterLowSpec(SettingsPageState& state) {
    state.lowSpecBackup = {true, state.blur, state.uiOpacity, state.windowOpacity, state.themeEffects,
                           state.consoleScanline};
    state.acrylicOn = false;
    state.blur = 0.0f;
    state.uiOpacity = state.windowOpacity = 1.0f;
    state.themeEffects = false;
    state.consoleScanline = false;
}

// Prefers the backup, which also holds edits not saved yet. Without one, as when the page was
// loaded with low-spec already on, the stored settings supply the values; with neither, the state
// stays as it is.
void LeaveLowSpec(SettingsPageState& state, const zentara::Settings* settings) {
    if (state.lowSpecBackup.valid) {
        const LowSpecBackup& backup = state.lowSpecBackup;
        state.blur = backup.blur;
        state.uiOpacity = backup.uiOpacity;
        state.windowOpacity = backup.windowOpacity;
        state.themeEffects = backup.themeEffects;
        state.consoleScanline = backup.consoleScanline;
        // The backup serves once; a later leave without a new enter falls back to the settings.
        state.lowSpecBackup.valid = false;
    } else if (settings) {
        state.blur = std::min(settings->blur_multiplier, 1.25f);
        state.uiOpacity = settings->ui_opacity;
        state.windowOpacity = settings->window_opacity;
        state.themeEffects = settings->theme_effects_enabled;
        state.consoleScanline = settings->scanline_enabled;
    } else {
        return;
    }
    // `acrylicOn` has no place in the backup because it can be worked out from the restored blur.
    state.acrylicOn = state.blur > 0.001f;
}

void SyncLowSpec(SettingsPageState& state, bool lowSpecNow, const zentara::Settings* settings) {
    // Makes repeated calls with an unchanged mode harmless and keeps EnterLowSpec from overwriting
    // a valid backup.
    if (lowSpecNow == state.lowSpec) return;
    if (lowSpecNow) {
        EnterLowSpec(state);
    } else {
        LeaveLowSpec(state, settings);
    }
    state.lowSpec = lowSpecNow;
}

// 0.03 becomes 0, while 0.05 and above pass unchanged.
float SnapBlur(float blur) { return blur > 0.0f && blur < 0.05f ? 0.0f : blur; }

// Twenty steps to the unit: 1.13 times 20 is 22.6, rounds to 23 and gives 1.15. The clamp comes
// after the rounding.
float StepFontScale(float value) { return std::clamp(std::round(value * 20.0f) / 20.0f, 1.0f, 1.5f); }

std::string PercentSliderFormat(float value, float full, bool offBelow) {
    std::string escaped;
    // The translated "Off" passes through here too, so a percent sign in a translation is doubled
    // like the one in "50%", which becomes "50%%".
    for (char c : PercentSliderText(value, full, offBelow)) {
        escaped += c;
        if (c == '%') escaped += '%';
    }
    return escaped;
}

// `full` is the value shown as 100% and must not be zero: 0.625 of 1.25 gives "50%".
std::string PercentSliderText(float value, float full, bool offBelow) {
    if (offBelow && value < 0.01f) return tr("slider_off");
    char text[16];
    std::snprintf(text, sizeof(text), "%.0f%%", static_cast<double>(value / full * 100.0f));
    return text;
}

// Measures "100%" as the longest number, which holds as long as a slider's value does not exceed
// its `full`.
float PercentSliderTextWidth() {
    return std::max(ImGui::CalcTextSize("100%").x, ImGui::CalcTextSize(tr("slider_off")).x);
}

std::vector<TabRect> LayoutTabs(const std::vector<float>& labelWidths, float contentWidth, float height, float gap,
                                float padding) {
    std::vector<TabRect> tabs;
    float x = 0.0f;
    float y = 0.0f;
    for (float label : labelWidths) {
        const float width = label + 2.0f * padding;
        // The first tab of a row is never wrapped, so one wider than the content stands alone
        // instead of leaving an empty row above it. With content width 160, gap 5 and tabs 70, 80
        // and 60 wide, the first two end at 155 and the third starts a new row.
        if (x > 0.0f && x + width > contentWidth) {
            x = 0.0f;
            y += height + gap;
        }
        tabs.push_back({x, y, width});
        x += width + gap;
    }
    return tabs;
}

const char* LightEditionTileReason(std::string_view tileId) {
    struct Reason {
        std::string_view tile;
        const char* key;
    };
    static constexpr Reason kReasons[] = {
        {"##wmerge", "settings_needs_full_node"},
        {"##wclear", "settings_ztx_light_none"},
        {"##imp_key", "settings_light_keys_elsewhere"},
        {"##imp_vk", "settings_light_keys_elsewhere"},
        {"##backup", "settings_needs_full_node"},
        {"##migrate_seed", "settings_light_has_seed"},
        {"##exp_key", "settings_light_keys_elsewhere"},
        // The options only a node acts on: its history cache, its auto-shield, its connections.
        {"save_ztx", "settings_needs_full_node"},
        {"auto_shld", "settings_needs_full_node"},
        {"tor", "settings_needs_full_node"},
    };
    // Ids are compared whole, "##" included, so a tile whose id changes has to change in the table
    // too; otherwise it counts as available.
    for (const Reason& reason : kReasons) {
        if (reason.tile == tileId) return reason.key;
    }
    return nullptr;
}

// Places come back in the order of `widths`. With a column of 100, gap 10 and row step 30, the
// widths 80, 150, 90, 70 land at (0, 0), (0, 30), (0, 60) and (110, 60): 150 is too wide for the
// right column and takes a whole row.
std::vector<OptionPlace> PlaceOptionSwitches(const std::vector<float>& widths, float column, float gap, float rowStep) {
    std::vector<OptionPlace> places;
    int row = 0;
    bool rightFree = false;  // the row's left switch stays inside its column
    for (float width : widths) {
        if (rightFree && width <= column) {
            places.push_back({column + gap, static_cast<float>(row) * rowStep});
            rightFree = false;
            ++row;
            continue;
        }
        // The switch did not fit on the right, so the open row is closed with its right half
        // empty.
        if (rightFree) ++row;
        places.push_back({0.0f, static_cast<float>(row) * rowStep});
        rightFree = width <= column;
        if (!rightFree) ++row;
    }
    return places;
}

ClearHistoryResult ClearZtxHistory(const std::string& path) {
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
    // present. Errors other than ENOENT do not mean "not found"; the deletion is tried and
    // decides.
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) return ClearHistoryResult::NotFound;
    if (!util::deleteFile(path)) return ClearHistoryResult::Failed;
    // Success is reported only once the entry can no longer be seen, not on the delete call's word
    // alone.
    if (::lstat(path.c_str(), &info) == 0) return ClearHistoryResult::Failed;
    return ClearHistoryResult::Cleared;
}

// The name is appended as it is, so the directory has to end with a separator.
std::string ZtxHistoryPath() { return util::getDataDir() + "ztx_history.json"; }

AutoLockChoice DescribeAutoLock(int seconds) {
    // The index found here also picks the text, so kAutoLockSeconds and kAutoLockKeys must keep
    // the same length and order: 300 is item 2, "timeout_5min". A stored 120 matches none and
    // becomes "2 min", and 90 becomes "90 s".
    for (int i = 0; i < static_cast<int>(std::size(kAutoLockSeconds)); ++i) {
        if (kAutoLockSeconds[i] == seconds) return {i, tr(kAutoLockKeys[i])};
    }
    // The idle lock uses the stored value; showing "Off" for it would misstate the lock.
    if (seconds > 0 && seconds % 60 == 0) return {-1, std::to_string(seconds / 60) + " min"};
    return {-1, std::to_string(seconds) + " s"};
}

const char* SaveToastKey(bool saved) { return saved ? "settings_saved" : "settings_save_failed"; }

const char* PinGateNoteKey(bool encrypted, bool encryptionKnown) {
    // `encrypted` counts only once the wallet has reported it; before that, a false must not bring
    // up the note.
    return encryptionKnown && !encrypted ? "settings_encrypt_first_pin" : nullptr;
}

}  // namespace zentara::ui
