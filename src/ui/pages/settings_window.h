#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/settings.h"

// The compact settings overlay: General, Connection, Wallet and Explorer tabs.
namespace zentara::ui {

struct SettingsWindowState {
    bool loaded = false;
    std::string loadedSkinId;
    bool acrylicEnabled = true;
    float blurLevel = 1.5f;
    float noiseOpacity = 0.5f;
    bool reduceTransparency = false;
    bool gradientBackground = false;
    bool saveZtxs = true;
    bool autoShield = false;
    bool useTor = false;
    bool allowCustomFees = false;
    bool fetchPrices = true;
    char txExplorerUrl[256] = {};
    char addressExplorerUrl[256] = {};
    char rpcHost[128] = "127.0.0.1";
    char rpcPort[16] = "21769";
    char rpcUser[64] = {};
    char rpcPassword[64] = {};
    int languageIndex = 0;
    bool confirmClearZtx = false;
};
SettingsWindowState& WindowState();

// The node calls of the window; each runs the request now and calls back before returning.
using UnifiedRpcCallback = std::function<void(const nlohmann::json& result, const std::string& error)>;
struct SettingsWindowContext {
    zentara::Settings* settings = nullptr;
    // The light wallet pays one fee: the custom-fee choice is greyed out with its reason.
    bool lightMode = false;
    // Empty while there is no RPC client.
    std::function<void(UnifiedRpcCallback)> getInfo;
    std::function<void(int height, UnifiedRpcCallback)> rescan;
};

void LoadSettingsWindowState(SettingsWindowState& state, const zentara::Settings* settings);
// Writes the window's values; false when there are no settings or the file was not written.
bool SaveSettingsWindowState(const SettingsWindowState& state, zentara::Settings* settings);
// Leaves the window: the password typed into it does not outlive it.
void CloseSettingsWindow(SettingsWindowState& state, bool* open);

// The acrylic slider of the window runs 0..4: below 0.15 is off; shown as value x 25 %.
float SnapWindowBlur(float blur);

// The toasts of the two node calls: the text and whether it reports success.
struct RpcOutcome {
    bool ok = false;
    std::string text;
};
RpcOutcome ConnectionTestOutcome(const nlohmann::json& result, const std::string& error);
RpcOutcome RescanOutcome(const nlohmann::json& result, const std::string& error);

void RenderSettingsWindow(const SettingsWindowContext& context, bool* open);

}  // namespace zentara::ui
