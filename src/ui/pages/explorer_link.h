#pragma once

#include <string>

namespace zentara {
class Settings;
}

namespace zentara::ui {

// A block explorer link of the wallet pages: the page of `id` (an address or a txid) under the
// explorer `prefix`, or the text key saying why there is none: no explorer address is set, or
// the light wallet follows a server on this computer, whose chain no public explorer knows (an
// explorer on this computer may know it).
struct ExplorerLink {
    std::string url;
    const char* unavailableKey = nullptr;
};
ExplorerLink ExplorerLinkFor(const ::zentara::Settings* settings, bool lightMode, const std::string& prefix,
                             const std::string& id);

}  // namespace zentara::ui
