#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "util/format/amount_text.h"

namespace zentara {

// The user's preferences and a little lasting program state, mirrored in settings.json.
// Whoever changes a member calls save() at once. Used on the UI thread only; no lock.
class Settings {
public:
    struct BlockedChatConv {
        std::string cid;
        std::string name;
    };

    struct AddressMeta {
        std::string label;
        std::string icon;
        int order = -1;
        bool mining = false;
    };

    struct LiteServer {
        LiteServer() = default;
        LiteServer(std::string url, std::string label, bool enabled, std::string label_key = {})
            : url(std::move(url)), label(std::move(label)), enabled(enabled), label_key(std::move(label_key)) {}

        std::string url;
        std::string label;
        bool enabled = true;
        // The text key of a label the program wrote itself (the local profile's simulator), whose
        // English text `label` holds: shown in the user's language while `label` still reads so.
        // Empty for a label the user typed, which is shown as typed.
        std::string label_key;
    };

    struct PortfolioEntry {
        std::string label;
        std::vector<std::string> addresses;
        std::string icon;
        std::uint32_t color = 0;
        int outline_opacity = 25;
        int price_basis = 0;
        double manual_price = 0.0;
        std::string manual_currency = "USD";
        bool show_znta = true;
        bool show_value = true;
        bool show_24h = false;
        bool show_sparkline = false;
        int sparkline_interval = 4;
        std::string scope;
        int grid_col = -1;
        int grid_row = -1;
        int grid_w = 8;
        int grid_h = 3;
    };

    // The nested "lite_wallet" object.
    struct LiteWallet {
        int server_selection_mode = 0;  // 0 sticky, 1 random
        std::string sticky_server_url;
        std::string chain_name = "main";
        std::uint64_t random_selection_seed = 0;
        bool persist_selected_server = true;
        std::string rollout_override = "auto";
        std::string install_id;
        std::vector<LiteServer> servers;
        std::set<std::string> hidden_servers;
        // The wallet (a hash of its first shielded address) whose send the network refused for
        // its shielded requirements and which was then rescanned from its birthday; empty: none.
        std::string chain_view_rescanned_wallet;
    };

    // The program version written as "settings_version".
    static constexpr const char* kVersion = "1.1.1";

    Settings();
    ~Settings();
    Settings(const Settings&) = default;
    Settings& operator=(const Settings&) = default;

    // The application folder's settings.json; creates the folder when missing (a failure
    // to create it is thrown as a filesystem error).
    static std::string getDefaultPath();
    static std::vector<LiteServer> defaultLiteServers();

    // False when nothing was read from `path`: no file, or a damaged one. A damaged file is moved
    // aside (a StoreNotice tells where) and what can still be read from it is taken; the light
    // server the user chose is kept only when it could be read whole, else no server is enabled.
    bool load();
    bool loadFrom(const std::string& path);
    // The same taking of what can be read, from a copy an earlier load moved aside; `path`
    // stays. False when nothing could be read from it.
    bool salvageFrom(const std::string& keptCopy);
    bool save();
    bool saveTo(const std::string& path) const;

    void setChatCidListed(const std::string& cid, bool listed);
    void setChatConversationBlocked(const std::string& cid, const std::string& name, bool blocked);

    std::string theme = "zentara";
    std::string skin_id = "zentara";
    std::string chat_reply_zaddr;
    std::vector<std::string> muted_chat_cids;
    std::vector<std::string> hidden_chat_cids;
    std::vector<BlockedChatConv> blocked_chat_convs;
    bool chat_emoji_color = true;
    float chat_poll_rate_sec = 2.5f;
    int chat_bubble_style = 0;
    int chat_bubble_accent = 0;
    int chat_density = 0;
    float chat_font_scale = 1.0f;
    int chat_time_format = 0;
    bool chat_enter_sends = true;
    int time_format = 0;
    bool save_ztxs = true;
    bool auto_shield = true;
    bool use_tor = false;
    bool allow_custom_fees = false;
    double default_fee = util::kNetworkFee;
    bool fetch_prices = true;
    std::string tx_explorer_url;
    std::string address_explorer_url;
    std::string language = "en";
    bool acrylic_enabled = true;
    int acrylic_quality = 2;
    float blur_multiplier = 0.1f;
    float noise_opacity = 0.5f;
    bool gradient_background = false;
    float ui_opacity = 0.5f;
    float window_opacity = 0.9f;
    std::string balance_layout = "classic";
    int portfolio_style = 0;
    int contacts_view_mode = 0;
    int contacts_avatar_shape = 0;
    float contacts_list_scale = 1.0f;
    bool animate_avatars = true;
    bool scanline_enabled = true;
    bool console_line_accents = true;
    bool console_text_color = true;
    float console_zoom = 1.0f;
    bool console_auto_focus = false;
    std::set<std::string> hidden_addresses;
    std::set<std::string> favorite_addresses;
    std::map<std::string, AddressMeta> address_meta;
    bool wizard_completed = false;
    bool seed_backup_reminded = false;
    bool large_wallet_warned = false;
    std::set<std::string> empty_wallet_warning_acked;
    bool encryption_pending = false;
    std::int64_t daemon_update_prompted_size = 0;
    std::string active_wallet_file = "wallet.dat";
    bool seed_migration_pending = false;
    std::string seed_migration_dest;
    std::string seed_migration_temp_dir;
    std::string seed_migration_sweep_txid;
    std::string seed_migration_sweep_opid;
    bool seed_migration_sweep_submitted = false;
    int auto_lock_timeout = 900;
    int unlock_duration = 600;
    bool pin_enabled = false;
    bool keep_daemon_running = false;
    bool stop_external_daemon = false;
    int max_connections = 0;
    bool stratum_host_enabled = false;
    std::string stratum_allowip;
    LiteWallet lite_wallet;
    std::vector<PortfolioEntry> portfolio_entries;
    bool verbose_logging = false;
    std::set<std::string> debug_categories;
    bool theme_effects_enabled = true;
    bool low_spec_mode = false;
    bool reduce_motion = false;
    std::string selected_exchange;
    std::string selected_pair = "ZNTA/USDT";
    int chart_interval = 4;
    int chart_style = 1;
    // Scheme and host of the price service and of the two exchanges' market data; a PEM bundle
    // that replaces the system's certificate authorities for them (empty: the system's).
    std::string price_api_url;
    std::string nonkyc_api_url;
    std::string ourbit_api_url;
    std::string https_ca_bundle;
    std::string pool_url;
    std::string pool_algo = "rx/pellin";
    std::string pool_worker;
    int pool_threads = 0;
    bool pool_tls = false;
    bool pool_hugepages = true;
    bool pool_mode = false;
    int pool_select_mode = 0;  // 0 manual, 1 auto_balance
    std::string xmrig_version;
    bool mine_when_idle = false;
    int mine_idle_delay = 120;
    bool idle_thread_scaling = false;
    int idle_threads_active = 0;
    int idle_threads_idle = 0;
    bool idle_gpu_aware = true;
    std::vector<std::string> saved_pool_urls;
    std::vector<std::string> saved_pool_workers;
    float font_scale = 1.0f;
    int window_width = 0;
    int window_height = 0;

    // Not written to the file.
    std::string path;
    std::string loaded_settings_version;
    bool needs_resave = false;
};

}  // namespace zentara
