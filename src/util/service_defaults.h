#pragma once

#include <array>
#include <string_view>

// The outside services the program talks to by default. They are only defaults of the
// settings: every one of them can be changed there, and tests and the simulators point
// them at loopback. Keep every default host here so there is one place to change them.
namespace zentara::util::defaults {

inline constexpr std::string_view kExplorerTxUrl = "https://explorer.zentara.org/tx/";
inline constexpr std::string_view kExplorerAddressUrl = "https://explorer.zentara.org/address/";

// The pool host alone is also what older settings files stored as `pool_url`.
inline constexpr std::string_view kPoolHost = "pool.zentara.org";
inline constexpr std::string_view kPoolUrl = "pool.zentara.org:3433";
// The built-in pool's catalogue entry: its key, its statistics interface and its known fee.
inline constexpr std::string_view kPoolId = "zentara";
inline constexpr std::string_view kPoolAlgorithm = "rx/pellin";
inline constexpr std::string_view kPoolStatsUrl = "https://pool.zentara.org/api/stats";
inline constexpr double kPoolFeePercent = 1.0;

// The project's release server (a Gitea server): scheme and host, without a trailing slash.
// The miner and node updaters read their release feeds from it.
inline constexpr std::string_view kReleaseServerUrl = "https://git.zentara.org";

// Must equal the name of the first exchange of the built-in exchange registry.
inline constexpr std::string_view kExchangeName = "NonKYC.io";

// The coin price service (its v3 REST interface) and the two exchanges' market-data
// interfaces: scheme and host, without a trailing slash.
inline constexpr std::string_view kPriceApiUrl = "https://api.coingecko.com";
inline constexpr std::string_view kNonkycApiUrl = "https://api.nonkyc.io";
inline constexpr std::string_view kOurbitApiUrl = "https://api.ourbit.com";
inline constexpr std::string_view kNonkycSiteUrl = "https://nonkyc.io";
inline constexpr std::string_view kOurbitSiteUrl = "https://www.ourbit.com";

struct LiteServerDefault {
    std::string_view url;
    std::string_view label;
};

// In this order: the primary server first; its URL is also the default sticky server.
inline constexpr std::array<LiteServerDefault, 8> kLiteServers{{
    {"https://lite.zentara.org:443", "Zentara Lite"},
    {"https://lite1.zentara.org:443", "Zentara Lite 1"},
    {"https://lite2.zentara.org:443", "Zentara Lite 2"},
    {"https://lite3.zentara.org:443", "Zentara Lite 3"},
    {"https://lite4.zentara.org:443", "Zentara Lite 4"},
    {"https://lite5.zentara.org:443", "Zentara Lite 5"},
    {"https://lite6.zentara.org:443", "Zentara Lite 6"},
    {"https://lite7.zentara.org:443", "Zentara Lite 7"},
}};

}  // namespace zentara::util::defaults
