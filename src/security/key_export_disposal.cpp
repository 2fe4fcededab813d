#include "security/key_export_disposal.h"

#include <filesystem>
#include <system_error>

#include "security/secure_delete.h"

namespace zentara::security {

Disposal disposeFile(const std::string& path) {
    if (path.empty()) return Disposal::Kept;
    const ZeroFill filled = zeroFillRegularFile(path);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::error_code gone;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, gone))) return Disposal::Kept;
    return filled == ZeroFill::Shared ? Disposal::NameOnly : Disposal::Removed;
}

void secureDeleteFile(const std::string& path) { disposeFile(path); }

std::vector<std::string> sweepKeyExports(const std::string& dataDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> swept;
    std::error_code ec;
    fs::directory_iterator it(dataDir, ec);
    if (ec) return swept;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.rfind(kKeyExportPrefix, 0) != 0) continue;
        secureDeleteFile(it->path().string());
        swept.push_back(name);
    }
    return swept;
}

}  // namespace zentara::security
