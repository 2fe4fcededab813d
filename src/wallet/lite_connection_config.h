#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zentara {
class Settings;
}

namespace zentara::wallet {

struct LiteServerEntry {
    std::string url;
    std::string label;
    bool enabled = true;
};

enum class LiteServerSelectionMode : std::int32_t { Sticky = 0, Random = 1 };

struct LiteConnectionConfig {
    std::vector<LiteServerEntry> servers;
    LiteServerSelectionMode selectionMode = LiteServerSelectionMode::Sticky;
    std::string preferredUrl;
    std::string chainName = "main";
    std::uint64_t randomSelectionSeed = 0;
    // How long the light server may stay silent, or leave the wallet behind its tip without
    // progress, before the status says so.
    std::chrono::milliseconds serverSilenceThreshold{30'000};
};

struct LiteServerSelection {
    bool ok = false;
    LiteServerEntry server;
    std::uint64_t index = 0;
    bool custom = false;
    std::string error;
};

std::string trimCopy(const std::string& text);

// Plain http is only for a server on this computer; everything else must be https.
bool isAllowedLiteServerUrl(const std::string& url);
// An http or https server on this computer (localhost, 127.0.0.0/8, ::1).
bool isLoopbackLiteServerUrl(const std::string& url);
// Whether a send through `serverUrl` needs the published Sapling parameters the prover is not
// using: only a server on this computer accepts proofs made with this build's own. False while
// no server is known.
bool sendNeedsPublishedParameters(const std::string& serverUrl, bool publishedInUse);
bool isDefaultLiteServer(const std::string& url);
std::vector<LiteServerEntry> defaultLiteServers();

LiteConnectionConfig liteConnectionConfigFromSettings(const Settings& settings);

// A pure function of the configuration: the same configuration always picks the same server.
LiteServerSelection selectLiteServer(const LiteConnectionConfig& config);
// The server a request names (trimmed), when it names one: refused with `refusal` unless it is
// allowed. A request naming none takes the configuration's choice.
LiteServerSelection selectRequestedLiteServer(const LiteConnectionConfig& config, const std::string& requestedUrl,
                                              const char* refusal);

}  // namespace zentara::wallet
