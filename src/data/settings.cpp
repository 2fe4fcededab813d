/*
 * Supplies the defaults that depend on built-in service values, and turns the settings into JSON
 * text for the store. save settles on a path and passes it to saveTo, which builds the whole text
 * before handing it to the atomic writer. The two chat setters edit lists in memory only, so their
 * effect lasts once the caller saves.
 */
#include "data/settings.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "data/json_store.h"
#include "data/settings_keys.h"
#include "util/logger.h"
#include "util/service_defaults.h"

namespace zentara {

using Json = nlohmann::json;

Settings::Settings()
    : tx_explorer_url(util::defaults::kExplorerTxUrl),
      address_explorer_url(util::defaults::kExplorerAddressUrl),
      selected_exchange(util::defaults::kExchangeName),
      price_api_url(util::defaults::kPriceApiUrl),
      nonkyc_api_url(util::defaults::kNonkycApiUrl),
      ourbit_api_url(util::defaults::kOurbitApiUrl),
      pool_url(util::defaults::kPoolUrl) {
    // The sticky server is taken from this list, so the list is filled first; front() needs
    // kLiteServers to hold at least one entry.
    lite_wallet.servers = defaultLiteServers();
    lite_wallet.sticky_server_url = lite_wallet.servers.front().url;
}

Settings::~Settings() = default;

std::string Settings::getDefaultPath() { return data::appFolderFile("settings.json"); }

std::vector<Settings::LiteServer> Settings::defaultLiteServers() {
    std::vector<LiteServer> servers;
    servers.reserve(util::defaults::kLiteServers.size());
    for (const auto& d : util::defaults::kLiteServers) {
        servers.push_back(LiteServer{std::string(d.url), std::string(d.label), true});
    }
    return servers;
}

bool Settings::save() {
    // A default path found here is remembered for later saves. A folder that cannot be created
    // throws out of save instead of returning false.
    if (path.empty()) {
        path = getDefaultPath();
    }
    return saveTo(path);
}

bool Settings::saveTo(const std::string& target) const {
    std::string text;
    try {
        // The strict handler throws on text that is not UTF-8; nothing has been written by then,
        // so the file on disk keeps its content.
        text = data::settings_detail::writeSettingsKeys(*this).dump(4, ' ', false, Json::error_handler_t::strict);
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
        // A cid already blocked keeps the name it was first stored with.
        if (!present) {
            blocked_chat_convs.push_back(BlockedChatConv{cid, name});
        }
        return;
    }
    std::erase_if(blocked_chat_convs, sameCid);
}

}  // namespace zentara
