#pragma once

// The settings of a wallet profile that uses a local light-server simulator (scripts/run
// --local), which opens no connection beyond this computer: the simulator leads the
// light-server list as "Local simulator" (a label the program wrote, so shown in the user's
// language) and is the sticky server; the built-in servers stay
// listed, disabled, so that nothing reaches them and a later load does not add them back
// enabled; price data and pool auto-balance, which read public services, are off.

#include <string>

namespace zentara::sim::lightd {

// The English text of the label's key, which the program shows in the user's language.
inline constexpr const char* kLocalServerLabel = "Local simulator";
inline constexpr const char* kLocalServerLabelKey = "lite_net_local_server";

// Loads `settings_path` (defaults when it is missing; a damaged file is kept aside by the
// settings code), points it at `server_url` and saves it. Returns why it failed, or nothing.
std::string write_local_profile(const std::string& settings_path, const std::string& server_url);

}  // namespace zentara::sim::lightd
