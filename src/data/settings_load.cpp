// Reading settings.json onto a Settings object: lenient key by key, so one odd value never
// costs the user the rest of the file; only a file that is not JSON at all is moved aside.

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <limits>

#include "data/json_store.h"
#include "data/settings.h"
#include "data/settings_readers.h"
#include "util/logger.h"
#include "util/service_defaults.h"

namespace zentara {

using settings_detail::doubleToFloat;
using settings_detail::findKey;
using settings_detail::Json;
using settings_detail::jsonToInt;
using settings_detail::readJsonBool;
using settings_detail::readJsonFloat;
using settings_detail::readJsonInt;
using settings_detail::readJsonString;

namespace {

void logWrongType(const char* key) {
    util::Logger::instance().log("Settings: %s has a value of the wrong type, using its default\n", key);
}

void readStringList(const Json& doc, const char* key, std::vector<std::string>& list) {
    const Json* v = findKey(doc, key);
    if (!v || !v->is_array()) {
        return;
    }
    list.clear();
    for (const auto& element : *v) {
        if (element.is_string()) {
            list.push_back(element.get<std::string>());
        }
    }
}

void readStringSet(const Json& doc, const char* key, std::set<std::string>& set) {
    const Json* v = findKey(doc, key);
    if (!v || !v->is_array()) {
        return;
    }
    set.clear();
    for (const auto& element : *v) {
        if (element.is_string()) {
            set.insert(element.get<std::string>());
        }
    }
}

// Enumerations: anything outside [0, max] falls back to 0.
void readEnum(const Json& doc, const char* key, int& member, int max) {
    readJsonInt(doc, key, member, 0);
    if (member < 0 || member > max) {
        member = 0;
    }
}

void readClampedFloat(const Json& doc, const char* key, float& member, float lo, float hi) {
    readJsonFloat(doc, key, member);
    member = std::clamp(member, lo, hi);
}

void readBlockedConvs(const Json& doc, std::vector<Settings::BlockedChatConv>& list) {
    const Json* v = findKey(doc, "blocked_chat_convs");
    if (!v || !v->is_array()) {
        return;
    }
    list.clear();
    for (const auto& element : *v) {
        const Json* cid = findKey(element, "cid");
        if (!cid || !cid->is_string()) {
            continue;
        }
        Settings::BlockedChatConv conv{cid->get<std::string>(), {}};
        if (const Json* name = findKey(element, "name")) {
            if (name->is_string()) {
                conv.name = name->get<std::string>();
            } else {
                logWrongType("blocked_chat_convs.name");
            }
        }
        list.push_back(std::move(conv));
    }
}

void readUiOpacity(const Json& doc, float& member, float fallback) {
    if (const Json* v = findKey(doc, "ui_opacity")) {
        if (v->is_boolean()) {
            member = v->get<bool>() ? 1.0f : 0.0f;
        } else if (v->is_number()) {
            member = doubleToFloat(v->get<double>());
        } else {
            logWrongType("ui_opacity");
            member = fallback;
        }
        return;
    }
    // Files from before the opacity slider held a plain on/off switch.
    if (const Json* old = findKey(doc, "reduced_transparency")) {
        if (!old->is_boolean()) {
            logWrongType("reduced_transparency");
        } else if (old->get<bool>()) {
            member = 1.0f;
        }
    }
}

void readBalanceLayout(const Json& doc, std::string& member) {
    static constexpr std::array<const char*, 9> kLayouts = {
        "classic", "donut", "consolidated", "dashboard", "vertical-stack", "shield", "timeline", "two-row", "minimal"};
    const Json* v = findKey(doc, "balance_layout");
    if (!v) {
        return;
    }
    if (v->is_string()) {
        member = v->get<std::string>();
        return;
    }
    int index = -1;
    if (jsonToInt(*v, -1, index) && index >= 0 && index < static_cast<int>(kLayouts.size())) {
        member = kLayouts[static_cast<std::size_t>(index)];
    }
}

void readAddressMeta(const Json& doc, std::map<std::string, Settings::AddressMeta>& map) {
    const Json* v = findKey(doc, "address_meta");
    if (!v || !v->is_object()) {
        return;
    }
    map.clear();
    for (const auto& [address, value] : v->items()) {
        Settings::AddressMeta meta;
        if (value.is_object()) {
            readJsonString(value, "label", meta.label);
            readJsonString(value, "icon", meta.icon);
            readJsonInt(value, "order", meta.order, -1);
            readJsonBool(value, "mining", meta.mining);
        }
        map[address] = std::move(meta);
    }
}

void readInt64(const Json& doc, const char* key, std::int64_t& member, std::int64_t fallback) {
    const Json* v = findKey(doc, key);
    if (!v) {
        return;
    }
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        member = u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                     ? fallback
                     : static_cast<std::int64_t>(u);
    } else if (v->is_number_integer()) {
        member = v->get<std::int64_t>();
    }
}

void readLiteServers(const Json& lw, std::vector<Settings::LiteServer>& servers) {
    const Json* v = findKey(lw, "servers");
    if (!v || !v->is_array()) {
        return;
    }
    servers.clear();
    for (const auto& element : *v) {
        if (!element.is_object()) {
            continue;
        }
        Settings::LiteServer server{{}, {}, true};
        readJsonString(element, "url", server.url);
        readJsonString(element, "label", server.label);
        readJsonBool(element, "enabled", server.enabled);
        servers.push_back(std::move(server));
    }
    // Built-in servers added by newer versions show up behind the user's own list.
    const std::vector<Settings::LiteServer> userList = servers;
    for (auto& builtIn : Settings::defaultLiteServers()) {
        const bool listed = std::any_of(userList.begin(), userList.end(),
                                        [&](const Settings::LiteServer& s) { return s.url == builtIn.url; });
        if (!listed) {
            servers.push_back(std::move(builtIn));
        }
    }
}

void readLiteWallet(const Json& doc, Settings::LiteWallet& lw, bool& needsResave) {
    const Json* group = findKey(doc, "lite_wallet");
    if (!group || !group->is_object()) {
        return;
    }
    const Json& g = *group;
    if (const Json* mode = findKey(g, "server_selection_mode")) {
        const bool random = mode->is_string() && (*mode == "random" || *mode == "Random");
        lw.server_selection_mode = random ? 1 : 0;
    }
    readJsonString(g, "sticky_server_url", lw.sticky_server_url);
    readJsonString(g, "chain_name", lw.chain_name);
    if (lw.chain_name != "main" && lw.chain_name != "test" && lw.chain_name != "regtest") {
        lw.chain_name = "main";
        needsResave = true;
    }
    if (const Json* seed = findKey(g, "random_selection_seed")) {
        if (seed->is_number_unsigned()) {
            lw.random_selection_seed = seed->get<std::uint64_t>();
        } else if (seed->is_number_integer()) {
            lw.random_selection_seed = 0;
        }
    }
    readJsonBool(g, "persist_selected_server", lw.persist_selected_server);
    readLiteServers(g, lw.servers);
    if (const Json* rollout = findKey(g, "rollout_override"); rollout && rollout->is_string()) {
        const auto text = rollout->get<std::string>();
        lw.rollout_override = (text == "force_on" || text == "force_off") ? text : "auto";
    }
    readJsonString(g, "install_id", lw.install_id);
    readStringSet(g, "hidden_servers", lw.hidden_servers);
}

// A colour is an unsigned 32-bit value; anything outside that range is no colour.
void readColor(const Json& element, std::uint32_t& color) {
    const Json* v = findKey(element, "color");
    if (!v || !v->is_number()) {
        return;
    }
    constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        color = u > kMax ? 0 : static_cast<std::uint32_t>(u);
    } else if (v->is_number_integer()) {
        color = 0;  // negative
    } else {
        const double d = v->get<double>();
        color = (d >= 0.0 && d < static_cast<double>(kMax) + 1.0) ? static_cast<std::uint32_t>(d) : 0;
    }
}

void readPortfolio(const Json& doc, std::vector<Settings::PortfolioEntry>& entries) {
    const Json* v = findKey(doc, "portfolio_entries");
    if (!v || !v->is_array()) {
        return;
    }
    entries.clear();
    const Settings::PortfolioEntry defaults;
    for (const auto& element : *v) {
        if (!element.is_object()) {
            continue;
        }
        Settings::PortfolioEntry e;
        readJsonString(element, "label", e.label);
        readJsonString(element, "icon", e.icon);
        readJsonString(element, "manual_currency", e.manual_currency);
        readStringList(element, "addresses", e.addresses);
        readColor(element, e.color);
        if (const Json* price = findKey(element, "manual_price"); price && price->is_number()) {
            e.manual_price = price->get<double>();
        }
        readJsonInt(element, "outline_opacity", e.outline_opacity, defaults.outline_opacity);
        readJsonInt(element, "price_basis", e.price_basis, defaults.price_basis);
        readJsonInt(element, "sparkline_interval", e.sparkline_interval, defaults.sparkline_interval);
        readJsonInt(element, "grid_col", e.grid_col, defaults.grid_col);
        readJsonInt(element, "grid_row", e.grid_row, defaults.grid_row);
        readJsonInt(element, "grid_w", e.grid_w, defaults.grid_w);
        readJsonInt(element, "grid_h", e.grid_h, defaults.grid_h);
        readJsonBool(element, "show_znta", e.show_znta);
        readJsonBool(element, "show_value", e.show_value);
        readJsonBool(element, "show_24h", e.show_24h);
        readJsonBool(element, "show_sparkline", e.show_sparkline);
        if (const Json* scope = findKey(element, "scope")) {
            if (scope->is_string()) {
                e.scope = scope->get<std::string>();
            } else {
                logWrongType("portfolio_entries.scope");
            }
        }
        if (!e.label.empty()) {
            entries.push_back(std::move(e));
        }
    }
}

void readSelectMode(const Json& doc, int& member) {
    if (const Json* v = findKey(doc, "pool_select_mode")) {
        member = (v->is_string() && (*v == "auto_balance" || *v == "auto")) ? 1 : 0;
    }
}

// Every key of the document onto `s`, in the file's fixed order; the light-wallet group only
// when `readLiteGroup`.
void readKeys(const Json& doc, Settings& s, bool readLiteGroup) {
    const Settings d;  // defaults for values that cannot be taken
    readJsonString(doc, "theme", s.theme);
    readJsonBool(doc, "save_ztxs", s.save_ztxs);
    readJsonBool(doc, "auto_shield", s.auto_shield);
    readJsonBool(doc, "use_tor", s.use_tor);
    readJsonBool(doc, "allow_custom_fees", s.allow_custom_fees);
    if (const Json* fee = findKey(doc, "default_fee"); fee && fee->is_number()) {
        s.default_fee = fee->get<double>();
    }
    readJsonBool(doc, "fetch_prices", s.fetch_prices);
    readJsonString(doc, "tx_explorer_url", s.tx_explorer_url);
    readJsonString(doc, "address_explorer_url", s.address_explorer_url);
    readJsonString(doc, "language", s.language);
    readJsonString(doc, "skin_id", s.skin_id);
    readJsonString(doc, "chat_reply_zaddr", s.chat_reply_zaddr);
    readStringList(doc, "muted_chat_cids", s.muted_chat_cids);
    readStringList(doc, "hidden_chat_cids", s.hidden_chat_cids);
    readBlockedConvs(doc, s.blocked_chat_convs);
    readJsonBool(doc, "chat_emoji_color", s.chat_emoji_color);
    readClampedFloat(doc, "chat_poll_rate_sec", s.chat_poll_rate_sec, 0.5f, 15.0f);
    readEnum(doc, "chat_bubble_style", s.chat_bubble_style, 2);
    readEnum(doc, "chat_bubble_accent", s.chat_bubble_accent, 5);
    readEnum(doc, "chat_density", s.chat_density, 1);
    readClampedFloat(doc, "chat_font_scale", s.chat_font_scale, 0.8f, 1.5f);
    readEnum(doc, "chat_time_format", s.chat_time_format, 2);
    readJsonBool(doc, "chat_enter_sends", s.chat_enter_sends);
    readEnum(doc, "time_format", s.time_format, 1);
    readJsonBool(doc, "acrylic_enabled", s.acrylic_enabled);
    readJsonInt(doc, "acrylic_quality", s.acrylic_quality, d.acrylic_quality);
    readJsonFloat(doc, "blur_multiplier", s.blur_multiplier);
    readJsonFloat(doc, "noise_opacity", s.noise_opacity);
    readJsonBool(doc, "gradient_background", s.gradient_background);
    readUiOpacity(doc, s.ui_opacity, d.ui_opacity);
    readJsonFloat(doc, "window_opacity", s.window_opacity);
    readBalanceLayout(doc, s.balance_layout);
    readEnum(doc, "portfolio_style", s.portfolio_style, 2);
    readEnum(doc, "contacts_view_mode", s.contacts_view_mode, 2);
    readEnum(doc, "contacts_avatar_shape", s.contacts_avatar_shape, 2);
    readClampedFloat(doc, "contacts_list_scale", s.contacts_list_scale, 0.8f, 1.5f);
    readJsonBool(doc, "animate_avatars", s.animate_avatars);
    readJsonBool(doc, "scanline_enabled", s.scanline_enabled);
    readJsonBool(doc, "console_line_accents", s.console_line_accents);
    readJsonBool(doc, "console_text_color", s.console_text_color);
    readJsonFloat(doc, "console_zoom", s.console_zoom);
    if (s.console_zoom < 0.25f || s.console_zoom > 4.0f) {
        s.console_zoom = 1.0f;
    }
    readJsonBool(doc, "console_auto_focus", s.console_auto_focus);
    readStringSet(doc, "hidden_addresses", s.hidden_addresses);
    readStringSet(doc, "favorite_addresses", s.favorite_addresses);
    readAddressMeta(doc, s.address_meta);
    readJsonBool(doc, "wizard_completed", s.wizard_completed);
    readJsonBool(doc, "seed_backup_reminded", s.seed_backup_reminded);
    readJsonBool(doc, "large_wallet_warned", s.large_wallet_warned);
    readStringSet(doc, "empty_wallet_warning_acked", s.empty_wallet_warning_acked);
    readJsonBool(doc, "encryption_pending", s.encryption_pending);
    readInt64(doc, "daemon_update_prompted_size", s.daemon_update_prompted_size, d.daemon_update_prompted_size);
    readJsonString(doc, "active_wallet_file", s.active_wallet_file);
    readJsonBool(doc, "seed_migration_pending", s.seed_migration_pending);
    readJsonString(doc, "seed_migration_dest", s.seed_migration_dest);
    readJsonString(doc, "seed_migration_temp_dir", s.seed_migration_temp_dir);
    readJsonString(doc, "seed_migration_sweep_txid", s.seed_migration_sweep_txid);
    readJsonString(doc, "seed_migration_sweep_opid", s.seed_migration_sweep_opid);
    readJsonBool(doc, "seed_migration_sweep_submitted", s.seed_migration_sweep_submitted);
    readJsonInt(doc, "auto_lock_timeout", s.auto_lock_timeout, d.auto_lock_timeout);
    readJsonInt(doc, "unlock_duration", s.unlock_duration, d.unlock_duration);
    readJsonBool(doc, "pin_enabled", s.pin_enabled);
    readJsonBool(doc, "keep_daemon_running", s.keep_daemon_running);
    readJsonBool(doc, "stop_external_daemon", s.stop_external_daemon);
    readJsonInt(doc, "max_connections", s.max_connections, d.max_connections);
    readJsonBool(doc, "stratum_host_enabled", s.stratum_host_enabled);
    readJsonString(doc, "stratum_allowip", s.stratum_allowip);
    if (readLiteGroup) {
        readLiteWallet(doc, s.lite_wallet, s.needs_resave);
    }
    readJsonBool(doc, "verbose_logging", s.verbose_logging);
    readStringSet(doc, "debug_categories", s.debug_categories);
    readJsonBool(doc, "theme_effects_enabled", s.theme_effects_enabled);
    readJsonBool(doc, "low_spec_mode", s.low_spec_mode);
    readJsonBool(doc, "reduce_motion", s.reduce_motion);
    readJsonString(doc, "selected_exchange", s.selected_exchange);
    readJsonString(doc, "selected_pair", s.selected_pair);
    readJsonInt(doc, "chart_interval", s.chart_interval, d.chart_interval);
    readJsonInt(doc, "chart_style", s.chart_style, d.chart_style);
    readJsonString(doc, "price_api_url", s.price_api_url);
    readJsonString(doc, "nonkyc_api_url", s.nonkyc_api_url);
    readJsonString(doc, "ourbit_api_url", s.ourbit_api_url);
    readJsonString(doc, "https_ca_bundle", s.https_ca_bundle);
    readJsonString(doc, "pool_url", s.pool_url);
    if (s.pool_url == defaults::kPoolHost) {
        s.pool_url = defaults::kPoolUrl;
    }
    readJsonString(doc, "pool_algo", s.pool_algo);
    readJsonString(doc, "pool_worker", s.pool_worker);
    readJsonInt(doc, "pool_threads", s.pool_threads, d.pool_threads);
    readJsonBool(doc, "pool_tls", s.pool_tls);
    readJsonBool(doc, "pool_hugepages", s.pool_hugepages);
    readJsonBool(doc, "pool_mode", s.pool_mode);
    readSelectMode(doc, s.pool_select_mode);
    readJsonBool(doc, "mine_when_idle", s.mine_when_idle);
    readJsonString(doc, "xmrig_version", s.xmrig_version);
    readJsonInt(doc, "mine_idle_delay", s.mine_idle_delay, d.mine_idle_delay);
    s.mine_idle_delay = std::max(s.mine_idle_delay, 30);
    readJsonBool(doc, "idle_thread_scaling", s.idle_thread_scaling);
    readJsonInt(doc, "idle_threads_active", s.idle_threads_active, d.idle_threads_active);
    readJsonInt(doc, "idle_threads_idle", s.idle_threads_idle, d.idle_threads_idle);
    readJsonBool(doc, "idle_gpu_aware", s.idle_gpu_aware);
    readStringList(doc, "saved_pool_urls", s.saved_pool_urls);
    readStringList(doc, "saved_pool_workers", s.saved_pool_workers);
    readPortfolio(doc, s.portfolio_entries);
    readClampedFloat(doc, "font_scale", s.font_scale, 1.0f, 1.5f);
    readJsonInt(doc, "window_width", s.window_width, d.window_width);
    readJsonInt(doc, "window_height", s.window_height, d.window_height);
    readJsonString(doc, "settings_version", s.loaded_settings_version);
}

// No server at all until the user chooses one: the built-in servers are listed, switched off.
void forgetLiteServerChoice(Settings::LiteWallet& lw) {
    lw.servers = Settings::defaultLiteServers();
    for (auto& server : lw.servers) {
        server.enabled = false;
    }
    lw.server_selection_mode = 0;
    lw.sticky_server_url.clear();
}

// What can be read from a damaged file is kept, and the rest stays as it was. The light server
// the user chose is taken only from a whole "lite_wallet" group: a server list cut short could
// turn a server on that the user had turned off, and the defaults would turn every public one on.
void takeSalvage(Settings& s, const data::SalvagedJson* salvaged, const std::string& keptCopy) {
    const bool serverKnown =
        salvaged && salvaged->isWhole("/lite_wallet") && salvaged->doc.at("lite_wallet").is_object();
    if (salvaged) {
        try {
            readKeys(salvaged->doc, s, serverKnown);
        } catch (const std::exception& e) {
            util::Logger::instance().log("Settings: stopped reading the damaged file's values: %s\n", e.what());
        }
    }
    if (!serverKnown) {
        forgetLiteServerChoice(s.lite_wallet);
    }
    // A settings file existed, so the first run is behind this user: the damage must not send
    // them back through the first-run wizard.
    s.wizard_completed = true;
    // The file is gone from its place: what was kept must be written before anything else happens.
    s.needs_resave = true;
    const auto event = keptCopy.empty() ? data::StoreEvent::NotMovable : data::StoreEvent::KeptAside;
    data::StoreNotice notice = data::makeStoreNotice(data::StoreKind::Settings, event, s.path, keptCopy);
    notice.serverChoiceLost = !serverKnown;
    data::postStoreNotice(std::move(notice));
}

}  // namespace

bool Settings::load() { return loadFrom(getDefaultPath()); }

bool Settings::loadFrom(const std::string& source) {
    auto& log = util::Logger::instance();
    path = source;
    const data::JsonStoreTexts texts{.parseFailed = "Failed to parse settings",
                                     .quarantined = "corrupt settings",
                                     .kind = data::StoreKind::Settings};
    const auto file = data::readJsonStoreFile(source, texts);
    if (!file.doc) {
        if (file.found) {
            takeSalvage(*this, file.salvaged ? &*file.salvaged : nullptr, file.keptCopy);
        }
        return false;
    }
    try {
        readKeys(*file.doc, *this, true);
    } catch (const std::exception& e) {
        // What was read so far is kept; the file goes aside, or the next save would drop the rest of it.
        const auto moved = data::setDamagedStoreFileAside(source, texts, e.what());
        const data::SalvagedJson whole{*file.doc, {}};
        takeSalvage(*this, &whole, moved.value_or(std::string()));
        return false;
    }

    if (loaded_settings_version != kVersion) {
        log.log("Settings version %s differs from wallet %s — will re-save\n",
                loaded_settings_version.empty() ? "(none)" : loaded_settings_version.c_str(), kVersion);
        needs_resave = true;
    }
    return true;
}

bool Settings::salvageFrom(const std::string& keptCopy) {
    const auto salvaged = data::salvageJsonStoreCopy(keptCopy);
    takeSalvage(*this, salvaged ? &*salvaged : nullptr, keptCopy);
    return salvaged.has_value();
}

}  // namespace zentara
