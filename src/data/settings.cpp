#include "data/settings.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "data/json_store.h"
#include "util/logger.h"
#include "util/service_defaults.h"

namespace zentara {

using Json = nlohmann::json;

namespace {

// Floats are widened on the way out, so 0.9f is written as 0.8999999761581421.
Json floatValue(float v) { return Json(static_cast<double>(v)); }

Json stringArray(const std::vector<std::string>& list) {
    Json out = Json::array();
    for (const auto& s : list) {
        out.push_back(s);
    }
    return out;
}

Json stringArray(const std::set<std::string>& set) {
    Json out = Json::array();
    for (const auto& s : set) {
        out.push_back(s);
    }
    return out;
}

Json addressMetaObject(const std::map<std::string, Settings::AddressMeta>& map) {
    Json out = Json::object();
    for (const auto& [address, meta] : map) {
        if (meta.label.empty() && meta.icon.empty() && meta.order < 0 && !meta.mining) {
            continue;
        }
        Json record = Json::object();
        if (!meta.label.empty()) {
            record["label"] = meta.label;
        }
        if (!meta.icon.empty()) {
            record["icon"] = meta.icon;
        }
        if (meta.order >= 0) {
            record["order"] = meta.order;
        }
        if (meta.mining) {
            record["mining"] = true;
        }
        out[address] = std::move(record);
    }
    return out;
}

Json portfolioArray(const std::vector<Settings::PortfolioEntry>& entries) {
    Json out = Json::array();
    for (const auto& e : entries) {
        out.push_back(Json{
            {"label", e.label},
            {"addresses", stringArray(e.addresses)},
            {"icon", e.icon},
            {"color", e.color},
            {"outline_opacity", e.outline_opacity},
            {"price_basis", e.price_basis},
            {"manual_price", e.manual_price},
            {"manual_currency", e.manual_currency},
            {"show_znta", e.show_znta},
            {"show_value", e.show_value},
            {"show_24h", e.show_24h},
            {"show_sparkline", e.show_sparkline},
            {"sparkline_interval", e.sparkline_interval},
            {"scope", e.scope},
            {"grid_col", e.grid_col},
            {"grid_row", e.grid_row},
            {"grid_w", e.grid_w},
            {"grid_h", e.grid_h},
        });
    }
    return out;
}

Json liteWalletObject(const Settings::LiteWallet& lw) {
    Json servers = Json::array();
    for (const auto& s : lw.servers) {
        servers.push_back(Json{{"url", s.url}, {"label", s.label}, {"enabled", s.enabled}});
    }
    return Json{
        {"server_selection_mode", lw.server_selection_mode == 1 ? "random" : "sticky"},
        {"sticky_server_url", lw.sticky_server_url},
        {"chain_name", lw.chain_name},
        {"random_selection_seed", lw.random_selection_seed},
        {"persist_selected_server", lw.persist_selected_server},
        {"rollout_override", lw.rollout_override},
        {"install_id", lw.install_id},
        {"servers", std::move(servers)},
        {"hidden_servers", stringArray(lw.hidden_servers)},
    };
}

Json buildDocument(const Settings& s) {
    Json j = Json::object();
    j["theme"] = s.theme;
    j["skin_id"] = s.skin_id;
    j["chat_reply_zaddr"] = s.chat_reply_zaddr;
    j["muted_chat_cids"] = stringArray(s.muted_chat_cids);
    j["hidden_chat_cids"] = stringArray(s.hidden_chat_cids);
    Json blocked = Json::array();
    for (const auto& b : s.blocked_chat_convs) {
        blocked.push_back(Json{{"cid", b.cid}, {"name", b.name}});
    }
    j["blocked_chat_convs"] = std::move(blocked);
    j["chat_emoji_color"] = s.chat_emoji_color;
    j["chat_poll_rate_sec"] = floatValue(s.chat_poll_rate_sec);
    j["chat_bubble_style"] = s.chat_bubble_style;
    j["chat_bubble_accent"] = s.chat_bubble_accent;
    j["chat_density"] = s.chat_density;
    j["chat_font_scale"] = floatValue(s.chat_font_scale);
    j["chat_time_format"] = s.chat_time_format;
    j["chat_enter_sends"] = s.chat_enter_sends;
    j["time_format"] = s.time_format;
    j["save_ztxs"] = s.save_ztxs;
    j["auto_shield"] = s.auto_shield;
    j["use_tor"] = s.use_tor;
    j["allow_custom_fees"] = s.allow_custom_fees;
    j["default_fee"] = s.default_fee;
    j["fetch_prices"] = s.fetch_prices;
    j["tx_explorer_url"] = s.tx_explorer_url;
    j["address_explorer_url"] = s.address_explorer_url;
    j["language"] = s.language;
    j["acrylic_enabled"] = s.acrylic_enabled;
    j["acrylic_quality"] = s.acrylic_quality;
    j["blur_multiplier"] = floatValue(s.blur_multiplier);
    j["noise_opacity"] = floatValue(s.noise_opacity);
    j["gradient_background"] = s.gradient_background;
    j["ui_opacity"] = floatValue(s.ui_opacity);
    j["window_opacity"] = floatValue(s.window_opacity);
    j["balance_layout"] = s.balance_layout;
    j["portfolio_style"] = s.portfolio_style;
    j["contacts_view_mode"] = s.contacts_view_mode;
    j["contacts_avatar_shape"] = s.contacts_avatar_shape;
    j["contacts_list_scale"] = floatValue(s.contacts_list_scale);
    j["animate_avatars"] = s.animate_avatars;
    j["scanline_enabled"] = s.scanline_enabled;
    j["console_line_accents"] = s.console_line_accents;
    j["console_text_color"] = s.console_text_color;
    j["console_zoom"] = floatValue(s.console_zoom);
    j["console_auto_focus"] = s.console_auto_focus;
    j["hidden_addresses"] = stringArray(s.hidden_addresses);
    j["favorite_addresses"] = stringArray(s.favorite_addresses);
    j["address_meta"] = addressMetaObject(s.address_meta);
    j["wizard_completed"] = s.wizard_completed;
    j["seed_backup_reminded"] = s.seed_backup_reminded;
    j["large_wallet_warned"] = s.large_wallet_warned;
    j["empty_wallet_warning_acked"] = stringArray(s.empty_wallet_warning_acked);
    j["encryption_pending"] = s.encryption_pending;
    j["daemon_update_prompted_size"] = s.daemon_update_prompted_size;
    j["active_wallet_file"] = s.active_wallet_file;
    j["seed_migration_pending"] = s.seed_migration_pending;
    j["seed_migration_dest"] = s.seed_migration_dest;
    j["seed_migration_temp_dir"] = s.seed_migration_temp_dir;
    j["seed_migration_sweep_txid"] = s.seed_migration_sweep_txid;
    j["seed_migration_sweep_opid"] = s.seed_migration_sweep_opid;
    j["seed_migration_sweep_submitted"] = s.seed_migration_sweep_submitted;
    j["auto_lock_timeout"] = s.auto_lock_timeout;
    j["unlock_duration"] = s.unlock_duration;
    j["pin_enabled"] = s.pin_enabled;
    j["keep_daemon_running"] = s.keep_daemon_running;
    j["stop_external_daemon"] = s.stop_external_daemon;
    j["max_connections"] = s.max_connections;
    j["stratum_host_enabled"] = s.stratum_host_enabled;
    j["stratum_allowip"] = s.stratum_allowip;
    j["lite_wallet"] = liteWalletObject(s.lite_wallet);
    j["portfolio_entries"] = portfolioArray(s.portfolio_entries);
    j["verbose_logging"] = s.verbose_logging;
    j["debug_categories"] = stringArray(s.debug_categories);
    j["theme_effects_enabled"] = s.theme_effects_enabled;
    j["low_spec_mode"] = s.low_spec_mode;
    j["reduce_motion"] = s.reduce_motion;
    j["selected_exchange"] = s.selected_exchange;
    j["selected_pair"] = s.selected_pair;
    j["chart_interval"] = s.chart_interval;
    j["chart_style"] = s.chart_style;
    j["price_api_url"] = s.price_api_url;
    j["nonkyc_api_url"] = s.nonkyc_api_url;
    j["ourbit_api_url"] = s.ourbit_api_url;
    j["https_ca_bundle"] = s.https_ca_bundle;
    j["pool_url"] = s.pool_url;
    j["pool_algo"] = s.pool_algo;
    j["pool_worker"] = s.pool_worker;
    j["pool_threads"] = s.pool_threads;
    j["pool_tls"] = s.pool_tls;
    j["pool_hugepages"] = s.pool_hugepages;
    j["pool_mode"] = s.pool_mode;
    j["pool_select_mode"] = s.pool_select_mode == 1 ? "auto_balance" : "manual";
    j["xmrig_version"] = s.xmrig_version;
    j["mine_when_idle"] = s.mine_when_idle;
    j["mine_idle_delay"] = s.mine_idle_delay;
    j["idle_thread_scaling"] = s.idle_thread_scaling;
    j["idle_threads_active"] = s.idle_threads_active;
    j["idle_threads_idle"] = s.idle_threads_idle;
    j["idle_gpu_aware"] = s.idle_gpu_aware;
    j["saved_pool_urls"] = stringArray(s.saved_pool_urls);
    j["saved_pool_workers"] = stringArray(s.saved_pool_workers);
    j["font_scale"] = floatValue(s.font_scale);
    if (s.window_width > 0 && s.window_height > 0) {
        j["window_width"] = s.window_width;
        j["window_height"] = s.window_height;
    }
    j["settings_version"] = Settings::kVersion;
    return j;
}

}  // namespace

Settings::Settings()
    : tx_explorer_url(defaults::kExplorerTxUrl),
      address_explorer_url(defaults::kExplorerAddressUrl),
      selected_exchange(defaults::kExchangeName),
      price_api_url(defaults::kPriceApiUrl),
      nonkyc_api_url(defaults::kNonkycApiUrl),
      ourbit_api_url(defaults::kOurbitApiUrl),
      pool_url(defaults::kPoolUrl) {
    lite_wallet.servers = defaultLiteServers();
    lite_wallet.sticky_server_url = lite_wallet.servers.front().url;
}

Settings::~Settings() = default;

std::string Settings::getDefaultPath() { return data::appFolderFile("settings.json"); }

std::vector<Settings::LiteServer> Settings::defaultLiteServers() {
    std::vector<LiteServer> servers;
    servers.reserve(defaults::kLiteServers.size());
    for (const auto& d : defaults::kLiteServers) {
        servers.push_back(LiteServer{std::string(d.url), std::string(d.label), true});
    }
    return servers;
}

bool Settings::save() {
    if (path.empty()) {
        path = getDefaultPath();
    }
    return saveTo(path);
}

bool Settings::saveTo(const std::string& target) const {
    std::string text;
    try {
        text = buildDocument(*this).dump(4, ' ', false, Json::error_handler_t::strict);
    } catch (const std::exception& e) {
        util::Logger::instance().log("Failed to save settings: %s\n", e.what());
        return false;
    }
    return data::writeJsonStoreText(target, text, "settings");
}

void Settings::setChatCidListed(const std::string& cid, bool listed) {
    if (listed) {
        if (std::find(hidden_chat_cids.begin(), hidden_chat_cids.end(), cid) == hidden_chat_cids.end()) {
            hidden_chat_cids.push_back(cid);
        }
        return;
    }
    std::erase(hidden_chat_cids, cid);
}

void Settings::setChatConversationBlocked(const std::string& cid, const std::string& name, bool blocked) {
    const auto sameCid = [&cid](const BlockedChatConv& b) { return b.cid == cid; };
    const bool present = std::any_of(blocked_chat_convs.begin(), blocked_chat_convs.end(), sameCid);
    if (blocked) {
        if (!present) {
            blocked_chat_convs.push_back(BlockedChatConv{cid, name});
        }
        return;
    }
    std::erase_if(blocked_chat_convs, sameCid);
}

}  // namespace zentara
