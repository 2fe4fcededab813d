#include "wallet/lite_availability.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>
#include <sodium.h>

#include "data/settings.h"
#include "platform/files.h"
#include "util/hex.h"
#include "util/logger.h"

namespace zentara::wallet {

namespace {

constexpr std::uint64_t kFnvOffsetBasis = 1469598103934665603ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

std::int64_t versionComponent(const std::string& text) {
    if (text.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE) return 0;
    return value;
}

const char* defaultMessage(LiteAvailabilityDecision decision) {
    switch (decision) {
        case LiteAvailabilityDecision::DisabledByLocalOverride:
            return "The lite wallet is turned off in this app's settings.";
        case LiteAvailabilityDecision::DisabledByManifest:
            return "The lite wallet is currently disabled by the rollout policy.";
        case LiteAvailabilityDecision::DisabledUnsupportedVersion:
            return "This app version is not supported by the lite wallet; please update.";
        case LiteAvailabilityDecision::DisabledBlockedVersion:
            return "This app version has a known issue and the lite wallet is disabled; please update.";
        case LiteAvailabilityDecision::DisabledByStagedRollout:
            return "The lite wallet is rolling out gradually and is not yet enabled for this install.";
        default:
            return "The lite wallet is disabled by an emergency kill-switch on this machine.";
    }
}

LiteAvailability manifestDecision(LiteAvailabilityDecision decision, const LiteRolloutManifest& manifest) {
    return disabledLiteAvailability(decision, manifest.message);
}

}  // namespace

LiteLocalOverride parseLiteLocalOverride(const std::string& text) {
    if (text == "force_on") return LiteLocalOverride::ForceOn;
    if (text == "force_off") return LiteLocalOverride::ForceOff;
    return LiteLocalOverride::Auto;
}

LiteRolloutManifest parseLiteRolloutManifest(const std::string& path) {
    LiteRolloutManifest manifest;
    // Never through a link, a second name of another file or a FIFO (which would hold the start up).
    const std::optional<std::string> text = platform::readOwnFile(path);
    if (!text) {
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            util::Logger::instance().log("[lite-rollout] %s is not a plain file of this user with one name; not read\n",
                                         path.c_str());
        }
        return manifest;
    }
    manifest.found = true;
    std::istringstream in(*text);
    try {
        nlohmann::json doc;
        // Text after the document is ignored, as the rollout tooling has always written it.
        in >> doc;
        if (doc.is_object()) {
            if (auto it = doc.find("global_enabled"); it != doc.end()) manifest.global_enabled = it->get<bool>();
            if (auto it = doc.find("min_version"); it != doc.end()) manifest.min_version = it->get<std::string>();
            if (auto it = doc.find("max_version"); it != doc.end()) manifest.max_version = it->get<std::string>();
            if (auto it = doc.find("blocked_versions"); it != doc.end()) {
                manifest.blocked_versions = it->get<std::vector<std::string>>();
            }
            if (auto it = doc.find("rollout_permille"); it != doc.end()) {
                std::int64_t value = 0;
                if (it->is_boolean()) {
                    value = it->get<bool>() ? 1 : 0;
                } else if (it->is_number_float()) {
                    const double d = std::trunc(it->get<double>());
                    value = d < 0 ? -1 : d > 1000 ? 1001 : static_cast<std::int64_t>(d);
                } else if (it->is_number_unsigned()) {
                    const auto u = it->get<std::uint64_t>();
                    value = u > 1000 ? 1001 : static_cast<std::int64_t>(u);
                } else {
                    value = it->get<std::int64_t>();
                }
                manifest.rollout_permille = static_cast<std::int32_t>(value < 0 ? 0 : value > 1000 ? 1000 : value);
            }
            if (auto it = doc.find("message"); it != doc.end()) manifest.message = it->get<std::string>();
        }
        manifest.parsed = true;
    } catch (const std::exception&) {
        manifest.parsed = false;
    }
    return manifest;
}

std::uint64_t fnv1a64(const std::string& bytes) {
    std::uint64_t hash = kFnvOffsetBasis;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= kFnvPrime;
    }
    return hash;
}

std::int32_t liteRolloutBucket(const std::string& installId) {
    if (installId.empty()) return 0;
    return static_cast<std::int32_t>(fnv1a64(installId) % 1000);
}

std::vector<std::int64_t> parseLiteVersion(const std::string& version) {
    const std::string core = version.substr(0, version.find_first_of("-+"));
    std::vector<std::int64_t> parts;
    std::size_t at = 0;
    while (at < core.size()) {
        const std::size_t dot = core.find('.', at);
        if (dot == std::string::npos) {
            parts.push_back(versionComponent(core.substr(at)));
            break;
        }
        parts.push_back(versionComponent(core.substr(at, dot - at)));
        at = dot + 1;
    }
    return parts;
}

int compareLiteVersions(const std::string& a, const std::string& b) {
    const auto pa = parseLiteVersion(a);
    const auto pb = parseLiteVersion(b);
    const std::size_t n = std::max(pa.size(), pb.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t x = i < pa.size() ? pa[i] : 0;
        const std::int64_t y = i < pb.size() ? pb[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

LiteAvailability disabledLiteAvailability(LiteAvailabilityDecision decision, const std::string& message) {
    LiteAvailability availability;
    availability.allowed = false;
    availability.decision = decision;
    availability.message = message.empty() ? defaultMessage(decision) : message;
    return availability;
}

const char* liteAvailabilityDecisionName(LiteAvailabilityDecision decision) {
    switch (decision) {
        case LiteAvailabilityDecision::Allowed: return "Allowed";
        case LiteAvailabilityDecision::DisabledByKillSwitchEnv: return "DisabledByKillSwitchEnv";
        case LiteAvailabilityDecision::DisabledByLocalOverride: return "DisabledByLocalOverride";
        case LiteAvailabilityDecision::DisabledByManifest: return "DisabledByManifest";
        case LiteAvailabilityDecision::DisabledUnsupportedVersion: return "DisabledUnsupportedVersion";
        case LiteAvailabilityDecision::DisabledBlockedVersion: return "DisabledBlockedVersion";
        case LiteAvailabilityDecision::DisabledByStagedRollout: return "DisabledByStagedRollout";
    }
    return "Unknown";
}

LiteAvailability evaluateLiteAvailability(const LiteAvailabilityInputs& inputs) {
    using D = LiteAvailabilityDecision;
    if (inputs.killSwitch) return disabledLiteAvailability(D::DisabledByKillSwitchEnv, {});
    if (inputs.localOverride == LiteLocalOverride::ForceOff) {
        return disabledLiteAvailability(D::DisabledByLocalOverride, {});
    }
    if (inputs.localOverride == LiteLocalOverride::ForceOn) return {};
    const auto& m = inputs.manifest;
    if (!m.found || !m.parsed) return {};
    if (!m.global_enabled) return manifestDecision(D::DisabledByManifest, m);
    if ((!m.min_version.empty() && compareLiteVersions(inputs.appVersion, m.min_version) < 0) ||
        (!m.max_version.empty() && compareLiteVersions(inputs.appVersion, m.max_version) > 0)) {
        return manifestDecision(D::DisabledUnsupportedVersion, m);
    }
    for (const auto& blocked : m.blocked_versions) {
        if (compareLiteVersions(inputs.appVersion, blocked) == 0) return manifestDecision(D::DisabledBlockedVersion, m);
    }
    if (inputs.installBucket >= m.rollout_permille) return manifestDecision(D::DisabledByStagedRollout, m);
    return {};
}

bool liteKillSwitchFromEnvironment() {
    const char* value = std::getenv("ZENTARA_LITE_KILL_SWITCH");
    if (!value) return false;
    const std::string text(value);
    return !text.empty() && text != "0" && text != "false";
}

std::string newLiteInstallId() {
    if (sodium_init() < 0) return {};
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return util::toHex(bytes, sizeof bytes);
}

LiteAvailability evaluateLiteAvailabilityGate(Settings& settings) {
    LiteAvailabilityInputs inputs;
    inputs.killSwitch = liteKillSwitchFromEnvironment();
    inputs.localOverride = parseLiteLocalOverride(settings.lite_wallet.rollout_override);
    if (settings.lite_wallet.install_id.empty()) {
        settings.lite_wallet.install_id = newLiteInstallId();
        settings.save();
    }
    inputs.installBucket = liteRolloutBucket(settings.lite_wallet.install_id);
    try {
        const auto folder = std::filesystem::path(Settings::getDefaultPath()).parent_path();
        inputs.manifest = parseLiteRolloutManifest((folder / "lite_rollout.json").string());
    } catch (const std::exception&) {
        inputs.manifest = LiteRolloutManifest{};
    }
    LiteAvailability availability = evaluateLiteAvailability(inputs);
    if (!availability.allowed) {
        util::Logger::instance().log("[lite-rollout] lite wallet gated OFF: %s — %s\n",
                                     liteAvailabilityDecisionName(availability.decision),
                                     availability.message.c_str());
    }
    return availability;
}

}  // namespace zentara::wallet
