// Any archive entry name: a name the bootstrap accepts never leads out of the data folder, and
// only names below the chain folders count as chain data.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_check.h"
#include "services/bootstrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using zentara::fuzz::require;
    using zentara::services::Bootstrap;
    const std::string name(reinterpret_cast<const char*>(data), size);
    if (!Bootstrap::isSafeEntryName(name)) return 0;

    std::string slashes = name;
    for (auto& c : slashes) {
        if (c == '\\') c = '/';
    }
    const std::filesystem::path base("/data/ZENTARA");
    const std::filesystem::path joined = (base / slashes).lexically_normal();
    const auto [end, inside] = std::mismatch(base.begin(), base.end(), joined.begin(), joined.end());
    require(end == base.end());
    (void)inside;
    if (Bootstrap::isChainDataEntry(name)) {
        require(name.rfind("blocks/", 0) == 0 || name.rfind("chainstate/", 0) == 0 || name.rfind("notarizations/", 0) == 0);
    }
    return 0;
}
