// Any answer of the miner's statistics interface: reading it never throws, and the connected
// flag always follows the uptime it leaves.
#include <cstddef>
#include <cstdint>
#include <string>

#include "daemon/xmrig_manager.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using zentara::daemon::XmrigManager;
    using zentara::fuzz::require;
    const std::string body(reinterpret_cast<const char*>(data), size);
    XmrigManager::Stats stats;
    XmrigManager::applySummary(body, stats);
    require(stats.connected == (stats.uptime > 0));
    return 0;
}
