#include "wallet/lite_connection_config.h"

#include "data/settings.h"
#include "util/ascii.h"
#include "util/service_defaults.h"

namespace zentara::wallet {

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool isLoopbackIpv4(const std::string& host) {
    int parts = 0;
    std::size_t at = 0;
    int first = -1;
    while (true) {
        const std::size_t dot = host.find('.', at);
        const std::string part = host.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (dot == std::string::npos) break;
        at = dot + 1;
    }
    return parts == 4 && first == 127;
}

// The host of "<scheme>://<host>..." names this computer.
bool hasLoopbackHost(const std::string& url, std::size_t schemeLength) {
    std::string rest = url.substr(schemeLength);
    const std::size_t cut = rest.find_first_of("/?#");
    if (cut != std::string::npos) rest.resize(cut);
    const std::size_t at = rest.rfind('@');
    if (at != std::string::npos) rest = rest.substr(at + 1);
    std::string host;
    if (!rest.empty() && rest[0] == '[') {
        const std::size_t close = rest.find(']');
        host = close == std::string::npos ? rest : rest.substr(1, close - 1);
    } else {
        host = rest.substr(0, rest.find(':'));
    }
    if (host == "localhost" || host == "::1") return true;
    return isLoopbackIpv4(host);
}

bool isLocalHttpUrl(const std::string& url) { return hasLoopbackHost(url, 7); }

}  // namespace

std::string trimCopy(const std::string& text) { return std::string(util::trimmed(text, util::kSpaces)); }

bool isAllowedLiteServerUrl(const std::string& url) {
    const std::string text = trimCopy(url);
    if (text.size() > 7 && startsWith(text, "https://")) return true;
    if (text.size() > 6 && startsWith(text, "http://")) return isLocalHttpUrl(text);
    return false;
}

bool isLoopbackLiteServerUrl(const std::string& url) {
    const std::string text = trimCopy(url);
    if (startsWith(text, "https://")) return hasLoopbackHost(text, 8);
    if (startsWith(text, "http://")) return hasLoopbackHost(text, 7);
    return false;
}

bool sendNeedsPublishedParameters(const std::string& serverUrl, bool publishedInUse) {
    return !publishedInUse && !trimCopy(serverUrl).empty() && !isLoopbackLiteServerUrl(serverUrl);
}

std::vector<LiteServerEntry> defaultLiteServers() {
    std::vector<LiteServerEntry> servers;
    for (const auto& d : util::defaults::kLiteServers) {
        servers.push_back(LiteServerEntry{std::string(d.url), std::string(d.label), true});
    }
    return servers;
}

bool isDefaultLiteServer(const std::string& url) {
    const std::string text = trimCopy(url);
    for (const auto& d : util::defaults::kLiteServers) {
        if (text == d.url) return true;
    }
    return false;
}

LiteConnectionConfig liteConnectionConfigFromSettings(const Settings& settings) {
    const auto& lite = settings.lite_wallet;
    LiteConnectionConfig config;
    for (const auto& server : lite.servers) {
        config.servers.push_back(LiteServerEntry{trimCopy(server.url), server.label, server.enabled});
    }
    config.selectionMode = lite.server_selection_mode == 1 ? LiteServerSelectionMode::Random
                                                           : LiteServerSelectionMode::Sticky;
    config.preferredUrl = trimCopy(lite.sticky_server_url);
    config.chainName = trimCopy(lite.chain_name);
    if (config.chainName.empty()) config.chainName = "main";
    config.randomSelectionSeed = lite.random_selection_seed;
    return config;
}

LiteServerSelection selectLiteServer(const LiteConnectionConfig& config) {
    struct Candidate {
        std::string url;
        std::size_t index;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < config.servers.size(); ++i) {
        const auto& entry = config.servers[i];
        const std::string url = trimCopy(entry.url);
        if (entry.enabled && isAllowedLiteServerUrl(url)) candidates.push_back({url, i});
    }
    const std::string preferred = trimCopy(config.preferredUrl);
    LiteServerSelection selection;
    const auto choose = [&](const Candidate& c) {
        selection.ok = true;
        selection.server = LiteServerEntry{c.url, config.servers[c.index].label, true};
        selection.index = c.index;
        selection.custom = false;
    };
    if (config.selectionMode == LiteServerSelectionMode::Sticky && isAllowedLiteServerUrl(preferred)) {
        for (const auto& c : candidates) {
            if (c.url == preferred) {
                choose(c);
                return selection;
            }
        }
        selection.ok = true;
        selection.server = LiteServerEntry{preferred, "Custom", true};
        selection.index = 0;
        selection.custom = true;
        return selection;
    }
    if (candidates.empty()) {
        selection.error = "no usable lite servers are configured";
        return selection;
    }
    if (config.selectionMode == LiteServerSelectionMode::Random) {
        choose(candidates[config.randomSelectionSeed % candidates.size()]);
    } else {
        choose(candidates.front());
    }
    return selection;
}

LiteServerSelection selectRequestedLiteServer(const LiteConnectionConfig& config, const std::string& requestedUrl,
                                              const char* refusal) {
    const std::string url = trimCopy(requestedUrl);
    if (url.empty()) return selectLiteServer(config);
    LiteServerSelection selection;
    if (isAllowedLiteServerUrl(url)) {
        selection.ok = true;
        selection.server = LiteServerEntry{url, "Request", true};
        selection.custom = true;
    } else {
        selection.error = refusal;
    }
    return selection;
}

}  // namespace zentara::wallet
