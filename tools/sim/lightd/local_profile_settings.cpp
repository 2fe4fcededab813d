/*
 * Rewrites the light-server part of a settings file so that a local simulator comes first, then
 * saves it in place; settings it does not touch survive because the file is loaded before it is
 * changed.
 */
#include "tools/sim/lightd/local_profile.h"

#include "data/settings.h"
#include "wallet/lite_connection_config.h"

namespace zentara::sim::lightd {

std::string write_local_profile(const std::string& settings_path, const std::string& server_url) {
    // Checked before anything is loaded or saved, so a refused URL leaves the file untouched.
    if (!wallet::isAllowedLiteServerUrl(server_url)) {
        return "the program would refuse " + server_url + " as a light server (plain http only on loopback)";
    }
    Settings settings;
    settings.loadFrom(settings_path);
    auto& lite = settings.lite_wallet;
    // Drops every listed server, also those the user added; only the simulator and the disabled
    // built-in ones go back in.
    lite.servers.clear();
    lite.servers.push_back(Settings::LiteServer{server_url, kLocalServerLabel, true, kLocalServerLabelKey});
    for (auto builtIn : Settings::defaultLiteServers()) {
        builtIn.enabled = false;
        lite.servers.push_back(std::move(builtIn));
    }
    lite.server_selection_mode = 0;
    lite.sticky_server_url = server_url;
    lite.chain_name = "main";
    lite.hidden_servers.erase(server_url);
    // Nothing leaves this computer: the price and exchange data come from public services, and
    // pool auto-balance reads the pools' public statistics.
    settings.fetch_prices = false;
    settings.pool_select_mode = 0;
    if (!settings.saveTo(settings_path)) return "the settings cannot be written to " + settings_path;
    return {};
}

}  // namespace zentara::sim::lightd
