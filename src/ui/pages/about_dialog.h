#pragma once

#include <cstddef>

namespace zentara::ui {

// What the About dialog shows of the node; null when there is no App.
struct AboutNodeInfo {
    bool connected = false;
    int blockHeight = 0;
    std::size_t peers = 0;
    // Why the block explorer link is greyed out (a wallet that stays on this computer); null
    // when it opens.
    const char* explorerUnavailableKey = nullptr;
};

// The modal About overlay while *open; its Close button and close control clear the flag.
void RenderAboutDialog(const AboutNodeInfo* node, bool* open);

}  // namespace zentara::ui
