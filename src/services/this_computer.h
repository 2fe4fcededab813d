#pragma once

#include <string>

namespace zentara {
class Settings;
}

namespace zentara::services {

// A light wallet whose light servers all run on this computer (the simulator of
// scripts/run --local, or a server of the user's own) follows a chain that nothing outside
// knows, and is kept off the network: the program reads nothing from outside services there,
// on its own or from a button (the pools' statistics and auto-balance, the miner's release
// feed and update dialog, the public block explorer); those controls are greyed out with the
// reason. Only what the user turns on in the settings (price data) still goes.
bool StaysOnThisComputer(const Settings* settings, bool lightMode);

// A block explorer link: the page of `id` (an address or a txid) under the explorer `prefix`,
// or the text key saying why there is none: no explorer address is set, or the wallet stays on
// this computer, whose chain no public explorer knows (an explorer on this computer may know it).
// The wallet pages and the dialogs offer their explorer buttons by this one rule.
struct ExplorerLink {
    std::string url;
    const char* unavailableKey = nullptr;
};
ExplorerLink ExplorerLinkFor(const Settings* settings, bool lightMode, const std::string& prefix,
                             const std::string& id);

}  // namespace zentara::services
