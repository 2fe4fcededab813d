/*
 * Arithmetic and state rules behind the sidebar, with no drawing. The collapse and width steps
 * change a state the caller must keep from frame to frame; the other free functions depend on
 * their arguments alone.
 */
#include "ui/shell/sidebar_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace zentara::ui {

void applyAutoCollapse(SidebarCollapse& state, float width, float threshold, float hysteresis) {
    const bool narrow = width < threshold;
    const bool wide = width >= threshold + hysteresis;
    if (!state.userOverride) {
        if (narrow) state.collapsed = true;
        if (wide) state.collapsed = false;
        return;
    }
    // The hold ends when the width itself asks for the state the user chose. With threshold 900
    // and hysteresis 60, a sidebar opened by hand at 800 stays open and turns automatic again at
    // 960.
    if ((state.collapsed && narrow) || (!state.collapsed && wide)) state.userOverride = false;
}

void animateSidebarWidth(SidebarWidth& state, float target, float uiScale, float speed, float deltaTime) {
    if (state.scale <= 0 || std::fabs(uiScale - state.scale) > 0.01f || state.width <= 0) {
        state.width = target;
    } else {
        // With speed 10 and a frame of 0.016 s, k is 0.16, so a width of 200 heading for 100
        // becomes 184.
        const float k = speed * deltaTime;
        state.width = k > 1 ? target : state.width + (target - state.width) * k;
    }
    state.scale = uiScale;
}

int32_t countPendingTransactions(const std::vector<TransactionInfo>& rows) {
    // Confirmed ids are gathered first, so the row order does not matter: an id with one row at 0
    // and another at 3 confirmations is not pending.
    std::unordered_set<std::string> confirmed;
    for (const TransactionInfo& row : rows) {
        if (row.confirmations > 0) confirmed.insert(row.txid);
    }
    std::unordered_set<std::string> pending;
    for (const TransactionInfo& row : rows) {
        // A send that expired unmined waits for nothing any more.
        if (row.sendState == TxSendState::Expired) continue;
        if (row.confirmations == 0 && !confirmed.count(row.txid)) pending.insert(row.txid);
    }
    return static_cast<int32_t>(pending.size());
}

int32_t PendingBadgeCache::count(const WalletState& state) {
    // Whoever edits rows without changing their number must also move transactionsUpdatedAt, or
    // the old count stays.
    if (state.transactionsUpdatedAt != stamp_ || state.transactions.size() != rows_) {
        stamp_ = state.transactionsUpdatedAt;
        rows_ = state.transactions.size();
        count_ = countPendingTransactions(state.transactions);
        ++recounts_;
    }
    return count_;
}

std::string badgeText(int32_t count) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", std::min(count, 99));
    return text;
}

SidebarExpansion sidebarExpansion(float width, float expandedWidth, float collapsedWidth) {
    if (expandedWidth <= collapsedWidth) return {1, true};
    const float t = (width - collapsedWidth) / (expandedWidth - collapsedWidth);
    if (t < 0) return {0, false};
    if (t > 1) return {1, true};
    return {t, t > 0.3f};
}

float sidebarShrinkFactor(float height, float fixedPart, float scalablePart, float minHeight) {
    if (fixedPart + scalablePart <= height || scalablePart <= 0) return 1;
    // For height 500, fixed 300, scalable 400 and minHeight 560, the plain factor 0.5 is raised to
    // 0.65.
    const float floor = minHeight > fixedPart ? std::max((minHeight - fixedPart) / scalablePart, 0.55f) : 0.55f;
    return std::max((height - fixedPart) / scalablePart, floor);
}

}  // namespace zentara::ui
