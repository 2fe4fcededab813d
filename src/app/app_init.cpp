#include <filesystem>
#include <system_error>

#include "app/app.h"
#include "daemon/embedded_resources.h"
#include "data/store_notices.h"
#include "i18n/i18n.h"
#include "services/this_computer.h"
#include "ui/schema/base_schema_file.h"
#include "ui/schema/color_value.h"
#include "ui/shell/display_scale.h"
#include "ui/theme/skin_manager.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/notifications.h"
#include "util/config_setup.h"
#include "util/http_fetch.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara {

bool App::init() {
    logInitStart();
    startSecretClipboard();
    extractCarriedFiles();
    loadSettings();
    requestEmojiFontRebuild();
    resaveUpgradedSettings();
    rebuildLiteWallet(false);
    applyDisplaySwitches();
    applySavedFontScale();
    createConfigFolders();
    checkActiveWalletFile();
    createPinVault();
    loadUiSchema();
    activateSkin();
    loadLanguage();
    tellLiteWalletFileEventsOfLastRun();
    setUpConsole();
    warnAboutSkinFallback();
    startNodeRpc();
    pointMarketDataAtServices();
    startPoolStatsRefresh();
    startMinerVersionDetection();
    loadAddressBookAndWalletIndex();
    DEBUG_LOG("Initialization complete\n");
    return true;
}

void App::logInitStart() { DEBUG_LOG("Initializing VantorMorvel...\n"); }

// First, while no secret has passed through this thread: the clipboard's thread starts with a
// copy of its vector registers.
void App::startSecretClipboard() {
    const std::optional<std::string> display = platform::clipboardDisplayName();
    if (display && !secret_clipboard_.start(*display)) {
        DEBUG_LOG("[WARN] No connection of its own for the clipboard: copied secrets go through SDL's\n");
    }
    if (display && !clipboard_reader_.start(*display)) {
        DEBUG_LOG("[WARN] No connection of its own for pastes: other programs' texts come through SDL's\n");
    }
    // Every paste from the start, another program's copy among them, goes through the watch.
    watchClipboard();
}

// Before the settings: the node and the miner run from what this writes.
void App::extractCarriedFiles() {
    if (!daemon::hasEmbeddedResources() || !daemon::needsExtraction()) return;
    DEBUG_LOG("First run - extracting bundled resources...\n");
    daemon::extractEmbeddedResources();
}

void App::loadSettings() {
    auto settings = std::make_unique<Settings>();
    std::error_code error;
    const bool present = std::filesystem::exists(std::filesystem::symlink_status(Settings::getDefaultPath(), error));
    if (!settings->load()) {
        DEBUG_LOG("Warning: Could not load settings, using defaults\n");
        // The start-up's short read of the window size may have moved a damaged file aside
        // already: what can be read is taken from the copy it kept.
        if (!present) takeSettingsFromKeptCopy(*settings);
    }
    settings_ = std::move(settings);
}

void App::takeSettingsFromKeptCopy(Settings& settings) {
    for (const data::StoreNotice& notice : data::pendingStoreNotices()) {
        if (notice.kind != data::StoreKind::Settings || notice.event != data::StoreEvent::KeptAside) continue;
        if (notice.path != settings.path || notice.keptCopy.empty()) continue;
        settings.salvageFrom(notice.keptCopy);
        return;
    }
}

void App::requestEmojiFontRebuild() {
    if (settings_->chat_emoji_color) font_rebuild_requested_ = true;
}

void App::resaveUpgradedSettings() {
    if (!settings_->needs_resave) return;
    DEBUG_LOG("[INFO] Wallet upgraded \xE2\x80\x94 re-saving settings with new defaults\n");
    settings_->save();
    settings_->needs_resave = false;
}

// The appearance switches other code reads process-wide.
void App::applyDisplaySwitches() {
    ui::SetLowSpecMode(settings_->low_spec_mode);
    ui::ThemeEffects::instance().enabled = settings_->theme_effects_enabled && !settings_->low_spec_mode;
}

void App::applySavedFontScale() {
    const float saved = settings_->font_scale;
    if (saved <= 1.0f) return;
    ui::DisplayScale& scale = ui::displayScale();
    ui::setUserZoom(std::min(saved, 1.5f));
    if (scale.userZoom != scale.builtZoom) scale.zoomChanged = true;
    DEBUG_LOG("App: Applied saved font scale %.1fx\n", saved);
}

void App::createConfigFolders() { util::initConfigDir(); }

void App::checkActiveWalletFile() {
    const std::string name = settings_->active_wallet_file;
    if (name.empty() || name == "wallet.dat") return;
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::path(util::getDataDir()) / name, error);
    if (!error && std::filesystem::exists(status)) return;
    DEBUG_LOG("[App] active wallet '%s' not found at startup \xE2\x80\x94 falling back to wallet.dat\n", name.c_str());
    settings_->active_wallet_file = "wallet.dat";
    settings_->save();
    ui::Notifications::instance().warning(std::string(tr("appx_last_used_wallet_not_found_prefix")) + name +
                                              tr("appx_last_used_wallet_not_found_suffix"),
                                          20.0f);
}

void App::loadUiSchema() { ui::loadBaseSchema(); }

void App::activateSkin() {
    ui::SkinManager& skins = ui::SkinManager::instance();
    skins.refresh();
    skins.onImagesChanged = [this](const std::string& background, const std::string&) {
        loadSkinBackground(background);
    };
    const std::string id = settings_->skin_id.empty() ? "zentara" : settings_->skin_id;
    if (settings_->gradient_background) skins.setGradientBackground(true);
    if (!skins.activateSavedSkin(id)) skin_fallback_id_ = id;
}

void App::loadLanguage() {
    if (!settings_->language.empty()) I18n::instance().loadLanguage(settings_->language);
}

// After the language, so the warning reads in the user's language.
void App::warnAboutSkinFallback() {
    if (skin_fallback_id_.empty()) return;
    ui::Notifications::instance().warning(std::string(tr("appx_theme_prefix")) + skin_fallback_id_ +
                                          tr("wiz_theme_invalid"));
    skin_fallback_id_.clear();
}

void App::startNodeRpc() {
    rpc_ = std::make_unique<rpc::RPCClient>();
    worker_ = std::make_unique<rpc::RPCWorker>();
    worker_->start();
}

void App::pointMarketDataAtServices() {
    // An emptied setting means the service's own host.
    services::MarketEndpoints endpoints = services::MarketEndpoints::defaults();
    if (!settings_->price_api_url.empty()) endpoints.priceApi = settings_->price_api_url;
    if (!settings_->nonkyc_api_url.empty()) endpoints.nonkycApi = settings_->nonkyc_api_url;
    if (!settings_->ourbit_api_url.empty()) endpoints.ourbitApi = settings_->ourbit_api_url;
    market_.setEndpoints(std::move(endpoints));
    util::setHttpsCaBundle(settings_->https_ca_bundle);
}

// The Mining page's pool list shows these figures. Without a miner there is nothing to mine
// with, and a wallet that stays on this computer reads nothing outside on its own: the page's
// refresh button or auto-balance ask for them there.
void App::startPoolStatsRefresh() {
    if (minerFound() && !services::StaysOnThisComputer(settings_.get(), lightMode())) {
        pool_stats_.refresh(util::knownPools());
    }
}

void App::startMinerVersionDetection() { daemon::XmrigManager::startVersionDetection(); }

void App::loadAddressBookAndWalletIndex() {
    address_book_.load();
    wallet_index_.load();
}

}  // namespace zentara
