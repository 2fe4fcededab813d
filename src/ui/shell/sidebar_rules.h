#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/wallet_state.h"

namespace zentara::ui {

// The sidebar's collapsed flag and whether the user chose it by hand.
struct SidebarCollapse {
    bool collapsed = false;
    bool userOverride = false;
};

// The automatic collapse with its hysteresis band [threshold, threshold + hysteresis): below
// the band the sidebar collapses, from its top it expands, inside it nothing changes. A choice
// by hand holds until the width crosses the band on the side the user chose.
void applyAutoCollapse(SidebarCollapse& state, float width, float threshold, float hysteresis);

// One animation step of the sidebar width towards `target`; the width snaps on the first
// frame, when the UI scale moved by more than 0.01, and when the step would overshoot.
struct SidebarWidth {
    float width = 0;
    float scale = 0;  // the UI scale the width was last animated at
};
void animateSidebarWidth(SidebarWidth& state, float target, float uiScale, float speed, float deltaTime);

// Distinct transaction ids with exactly 0 confirmations that no confirmed row names.
int32_t countPendingTransactions(const std::vector<TransactionInfo>& rows);

// The History badge's count, recounted only when the list's update time or row count moved.
class PendingBadgeCache {
public:
    int32_t count(const WalletState& state);
    int recounts() const { return recounts_; }

private:
    int64_t stamp_ = -1;
    uint64_t rows_ = 0;
    int32_t count_ = 0;
    int recounts_ = 0;
};

// The number shown on a badge: at most "99".
std::string badgeText(int32_t count);

// How far the sidebar is open (0 collapsed .. 1 expanded) and whether labels show.
struct SidebarExpansion {
    float t = 1;
    bool labels = true;
};
SidebarExpansion sidebarExpansion(float width, float expandedWidth, float collapsedWidth);

// The factor that shrinks the scalable part of the sidebar to fit `height`; 1 when it fits.
float sidebarShrinkFactor(float height, float fixedPart, float scalablePart, float minHeight);

}  // namespace zentara::ui
