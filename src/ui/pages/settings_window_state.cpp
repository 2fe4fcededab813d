/*
 * Holds the logic behind the settings window without drawing anything: it copies values between
 * zentara::Settings and the editable SettingsWindowState, and turns node replies into toast texts.
 * WindowState supplies the state object, LoadSettingsWindowState fills it and
 * SaveSettingsWindowState writes it back and stores the file. The two outcome functions share
 * guarded, so an error text from the call and a reply of the wrong shape end in the same kind of
 * failure message.
 */
#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "i18n/i18n.h"
#include "ui/pages/settings_page_state.h"
#include "ui/pages/settings_window.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/widgets/page_states.h"
#include "util/service_defaults.h"

namespace zentara::ui {

namespace {

// Runs `handle`; a JSON type error inside it is a failure with the library's message.
RpcOutcome guarded(const nlohmann::json& result, const std::string& error, const char* failureKey,
                   const std::function<std::string(const nlohmann::json&)>& handle) {
    // A non-empty error wins: handle is then not run and the result is not looked at.
    std::string problem = error;
    if (problem.empty()) {
        try {
            return {true, handle(result)};
        } catch (const std::exception& e) {
            // Reached when handle throws, for instance on a reply that is not an object. The
            // message then takes the same path as an error reported by the call.
            problem = e.what();
        }
    }
    return {false, std::string(tr(failureKey)) + problem};
}

}  // namespace

SettingsWindowState& WindowState() {
    // The lambda provides the starting state, with the default explorer URLs filled in. They
    // remain in place as long as no settings are loaded over them.
    return CurrentPageStates().get<SettingsWindowState>([] {
        SettingsWindowState initial;
        CopyToBuffer(initial.txExplorerUrl, std::string(util::defaults::kExplorerTxUrl));
        CopyToBuffer(initial.addressExplorerUrl, std::string(util::defaults::kExplorerAddressUrl));
        return initial;
    });
}

void LoadSettingsWindowState(SettingsWindowState& state, const zentara::Settings* settings) {
    // Without settings the state is left untouched and loaded stays false, which lets
    // RenderSettingsWindow try again on a later frame.
    if (!settings) return;
    state.loadedSkinId = settings->skin_id;
    state.saveZtxs = settings->save_ztxs;
    state.autoShield = settings->auto_shield;
    state.useTor = settings->use_tor;
    state.allowCustomFees = settings->allow_custom_fees;
    state.fetchPrices = settings->fetch_prices;
    CopyToBuffer(state.txExplorerUrl, settings->tx_explorer_url);
    CopyToBuffer(state.addressExplorerUrl, settings->address_explorer_url);
    // The settings hold a language value while the combo needs a position in its list;
    // StoreLanguage does the reverse on saving.
    state.languageIndex = LanguageIndex(settings->language);
    state.loaded = true;
}

bool SaveSettingsWindowState(const SettingsWindowState& state, zentara::Settings* settings) {
    if (!settings) return false;
    // The skin is taken from the settings themselves and not from the window state, so theme
    // simply follows whatever skin_id holds at this moment.
    settings->theme = settings->skin_id;
    settings->fetch_prices = state.fetchPrices;
    settings->save_ztxs = state.saveZtxs;
    settings->auto_shield = state.autoShield;
    settings->use_tor = state.useTor;
    settings->allow_custom_fees = state.allowCustomFees;
    settings->tx_explorer_url = state.txExplorerUrl;
    settings->address_explorer_url = state.addressExplorerUrl;
    StoreLanguage(*settings, state.languageIndex);
    settings->acrylic_enabled = state.acrylicEnabled;
    settings->blur_multiplier = state.blurLevel;
    // Uses the same threshold as the slider for acrylicEnabled: a blur of 0 stores quality 0, a
    // blur of 1.5 stores 1.
    settings->acrylic_quality = state.blurLevel > 0.001f ? 1 : 0;
    // Reduced transparency is stored as full opacity. With the switch off, the opacity already in
    // the settings is kept.
    if (state.reduceTransparency) settings->ui_opacity = 1.0f;
    settings->gradient_background = state.gradientBackground;
    settings->noise_opacity = state.noiseOpacity;
    return settings->save();
}

void CloseSettingsWindow(SettingsWindowState& state, bool* open) {
    // Overwrites the whole array, including bytes left behind the terminator by a longer earlier
    // entry. Unlike a plain memset, sodium_memzero is not dropped by the optimizer when the buffer
    // is not read afterwards.
    sodium_memzero(state.rpcPassword, sizeof(state.rpcPassword));
    if (open) *open = false;
}

// Values strictly between 0 and 0.15 become 0: 0.1 gives 0, while 0.15 and 1.5 pass unchanged.
float SnapWindowBlur(float blur) { return blur > 0.0f && blur < 0.15f ? 0.0f : blur; }

RpcOutcome ConnectionTestOutcome(const nlohmann::json& result, const std::string& error) {
    return guarded(result, error, "swin_connection_failed", [](const nlohmann::json& info) {
        std::string version = "unknown";
        // get_ref throws if the reply is not an object, and guarded turns that into a failure. A
        // missing version yields a null value. The conditional produces a temporary in both
        // branches, which the const reference keeps alive until the lambda ends.
        const nlohmann::json& object = info.get_ref<const nlohmann::json::object_t&>().count("version")
                                           ? info.at("version")
                                           : nlohmann::json();
        if (object.is_string()) {
            version = object.get<std::string>();
        } else if (!object.is_null()) {
            // A version that is not a string is shown as JSON text, so the number 120 becomes
            // "120". Strings are handled above because dump would put quotes around them. Missing
            // or null leaves "unknown".
            version = object.dump();
        }
        return std::string(tr("swin_connection_successful")) + version;
    });
}

RpcOutcome RescanOutcome(const nlohmann::json& result, const std::string& error) {
    return guarded(result, error, "swin_rescan_failed", [](const nlohmann::json& answer) {
        const auto& object = answer.get_ref<const nlohmann::json::object_t&>();
        // A missing height counts as 0, but one that is present and not a number throws and makes
        // the whole outcome a failure. A reply with just stop_height 500 therefore reads as a
        // rescan from 0 to 500.
        const auto height = [&](const char* key) {
            const auto it = object.find(key);
            return it == object.end() ? 0 : it->second.get<std::int32_t>();
        };
        const std::int32_t start = height("start_height");
        const std::int32_t stop = height("stop_height");
        return std::string(tr("swin_rescan_started_from_block")) + std::to_string(start) + tr("swin_rescan_to") +
               std::to_string(stop);
    });
}

}  // namespace zentara::ui
