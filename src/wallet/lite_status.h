#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zentara::wallet {

// What the application tells the light-mode services about the build it is.
struct LiteBuildCapabilities {
    std::int32_t buildKind = 1;  // 1: the light build
    bool liteBackendLinked = true;
};

// The state and words shown for light mode; shared by the lifecycle, sync and refresh
// services and the controller.
struct LiteSyncStatus {
    enum State : std::int32_t {
        NotAvailable = 0,
        Ready = 1,
        Busy = 2,
        Syncing = 3,
        Synced = 4,
        Failed = 5,
    };

    std::int32_t state = NotAvailable;
    std::string message;
    std::optional<std::int32_t> syncedBlocks;
    std::optional<std::int32_t> totalBlocks;
    double progress = 0.0;
};

inline LiteSyncStatus liteStatus(std::int32_t state, std::string message) {
    LiteSyncStatus status;
    status.state = state;
    status.message = std::move(message);
    return status;
}

// Replies and secrets never go into a record: only whether there was one.
inline const char* liteTextMarker(bool present) { return present ? "<redacted>" : "<empty>"; }

}  // namespace zentara::wallet
