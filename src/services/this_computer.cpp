/*
 * Decides from the lite wallet settings whether the light servers in use are loopback ones, and
 * withholds links to outside explorers when they are.
 */
#include "services/this_computer.h"

#include "data/settings.h"
#include "wallet/lite_connection_config.h"

namespace zentara::services {

bool StaysOnThisComputer(const Settings* settings, bool lightMode) {
    if (!settings || !lightMode) return false;
    const auto& lite = settings->lite_wallet;
    // In a mode other than 1 only the sticky server counts; the server list is ignored.
    if (lite.server_selection_mode != 1) return wallet::isLoopbackLiteServerUrl(lite.sticky_server_url);
    bool any = false;
    for (const Settings::LiteServer& server : lite.servers) {
        if (!server.enabled) continue;
        if (!wallet::isLoopbackLiteServerUrl(server.url)) return false;
        any = true;
    }
    // With no enabled server the answer is false, so an empty list does not pass for a local one.
    return any;
}

ExplorerLink ExplorerLinkFor(const Settings* settings, bool lightMode, const std::string& prefix,
                             const std::string& id) {
    ExplorerLink link;
    if (!settings || prefix.find_first_not_of(" \t\r\n") == std::string::npos) {
        link.unavailableKey = "settings_configure_explorer";
        return link;
    }
    if (StaysOnThisComputer(settings, lightMode) && !wallet::isLoopbackLiteServerUrl(prefix)) {
        link.unavailableKey = "explorer_local_chain";
        return link;
    }
    link.url = prefix + id;
    return link;
}

}  // namespace zentara::services
