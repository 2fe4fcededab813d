#include "wallet/lite_wallet_files.h"

#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zentara::wallet {

std::optional<LiteWalletFileEvents> parseLiteWalletFileEvents(const std::string& reply) {
    if (reply.empty() || reply.front() != '{') return std::nullopt;
    // Only the member's own value is parsed: a create's reply also holds the new seed, which
    // must not be copied into a parsed document that nobody wipes.
    static constexpr std::string_view kKey = "\"wallet_files\":";
    const auto at = reply.find(kKey);
    if (at == std::string::npos) return std::nullopt;
    std::istringstream rest(reply.substr(at + kKey.size()));
    nlohmann::json files;
    try {
        rest >> files;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    if (!files.is_object()) return std::nullopt;
    LiteWalletFileEvents events;
    const auto text = [&](const char* key) {
        const auto it = files.find(key);
        return it != files.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    events.restoredFrom = text("restored_from");
    events.problem = text("problem");
    if (const auto it = files.find("rebuilding"); it != files.end() && it->is_boolean()) {
        events.rebuilding = it->get<bool>();
    }
    if (const auto it = files.find("kept"); it != files.end() && it->is_array()) {
        for (const auto& path : *it) {
            if (path.is_string() && !path.get<std::string>().empty()) events.kept.push_back(path.get<std::string>());
        }
    }
    if (events.restoredFrom.empty() && !events.rebuilding && events.kept.empty()) return std::nullopt;
    return events;
}

}  // namespace zentara::wallet
