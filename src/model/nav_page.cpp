/*
 * Answers questions about a page number by fixed rules, without any state; the two keyboard steps
 * rely on isPageOffered to skip pages.
 */
#include "model/nav_page.h"

namespace zentara::ui {

bool isPageOffered(int32_t page) {
    return page >= 0 && page <= kLastNavPage && page != FullNodeConsole && page != Peers && page != Explorer;
}

bool isWalletPage(int32_t page) { return page >= Overview && page <= History; }

bool isPageAllowedWhileLocked(int32_t page) {
    return page == FullNodeConsole || page == Console || page == Peers || page == Settings;
}

const char* pageTraceLabel(int32_t page) {
    // Indexed by the page number, so a new or moved page needs its entry at the same place; the
    // range check below guards the lookup.
    static constexpr const char* kLabels[] = {
        "Overview tab", "Send tab", "Receive tab", "History tab",  "Contacts tab", "Chat tab",     "Mining tab",
        "Market tab",   "Console tab", "Console tab", "Network tab", "Network tab", "Explorer tab", "Settings",
    };
    if (page < 0 || page > kLastNavPage) return "App";
    return kLabels[page];
}

// From page 11 the step down skips 10 and lands on 9.
int32_t previousOfferedPage(int32_t page) {
    for (int32_t candidate = page - 1; candidate >= 0; --candidate) {
        if (isPageOffered(candidate)) return candidate;
    }
    return page;
}

int32_t nextOfferedPage(int32_t page) {
    for (int32_t candidate = page + 1; candidate <= kLastNavPage; ++candidate) {
        if (isPageOffered(candidate)) return candidate;
    }
    return page;
}

}  // namespace zentara::ui
