#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentara {
class Settings;
}

namespace zentara::wallet {

enum class LiteLocalOverride : std::int32_t { Auto = 0, ForceOn = 1, ForceOff = 2 };

struct LiteRolloutManifest {
    bool found = false;
    bool parsed = false;
    bool global_enabled = true;
    std::string min_version;
    std::string max_version;
    std::vector<std::string> blocked_versions;
    std::int32_t rollout_permille = 1000;
    std::string message;
};

inline constexpr const char* kLiteAppVersion = "1.1.1";

struct LiteAvailabilityInputs {
    LiteLocalOverride localOverride = LiteLocalOverride::Auto;
    bool killSwitch = false;
    LiteRolloutManifest manifest;
    std::string appVersion = kLiteAppVersion;
    std::int32_t installBucket = 0;
};

enum class LiteAvailabilityDecision : std::int32_t {
    Allowed = 0,
    DisabledByKillSwitchEnv = 1,
    DisabledByLocalOverride = 2,
    DisabledByManifest = 3,
    DisabledUnsupportedVersion = 4,
    DisabledBlockedVersion = 5,
    DisabledByStagedRollout = 6,
};

struct LiteAvailability {
    bool allowed = true;
    LiteAvailabilityDecision decision = LiteAvailabilityDecision::Allowed;
    std::string message;
};

LiteLocalOverride parseLiteLocalOverride(const std::string& text);
LiteRolloutManifest parseLiteRolloutManifest(const std::string& path);
std::int32_t liteRolloutBucket(const std::string& installId);
std::vector<std::int64_t> parseLiteVersion(const std::string& version);
int compareLiteVersions(const std::string& a, const std::string& b);
LiteAvailability evaluateLiteAvailability(const LiteAvailabilityInputs& inputs);
LiteAvailability disabledLiteAvailability(LiteAvailabilityDecision decision, const std::string& message);
const char* liteAvailabilityDecisionName(LiteAvailabilityDecision decision);

// The program's 64-bit FNV-1a; its offset basis differs from the published one, and file
// names elsewhere depend on exactly this value.
std::uint64_t fnv1a64(const std::string& bytes);

// ZENTARA_LITE_KILL_SWITCH: on when set to anything but "", "0" or "false".
bool liteKillSwitchFromEnvironment();

// 32 lower-case hex digits from the system's random source; empty when it cannot start.
std::string newLiteInstallId();

// Everything the application does each time it builds the controller: kill switch, override,
// install id (created and saved once), bucket, the manifest beside settings.json, the verdict
// and its log line.
LiteAvailability evaluateLiteAvailabilityGate(Settings& settings);

}  // namespace zentara::wallet
