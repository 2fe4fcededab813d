#pragma once

#include <cstdint>

namespace zentara::ui {

// What the sidebar shows on its buttons, and the exit request it reports back.
struct SidebarBadges {
    int32_t pendingTransactions = 0;
    bool miningActive = false;
    int32_t chatUnread = 0;
    bool exitRequested = false;
};

// The navigation panel at the left edge of the main window, drawn into the current window.
// `page` comes back as the page the user chose; `collapsed` flips with the collapse strip and
// the "[" key. While `locked`, only the console, peers and settings take clicks.
void RenderSidebar(int32_t& page, float width, float height, SidebarBadges& badges, bool& collapsed, bool locked);

}  // namespace zentara::ui
