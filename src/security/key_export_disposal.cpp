/*
 * Overwrites and removes files that hold exported keys, singly or by sweeping a folder for the
 * export prefix. The overwrite must come before the removal, which takes away the name it needs.
 * Each outcome is judged by whether the name still exists, not by the removal's error code.
 */
#include "security/key_export_disposal.h"

#include <sys/stat.h>
#include <unistd.h>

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
    // Looks at the name itself without following it, so a link whose target is gone still counts
    // as kept.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, gone))) return Disposal::Kept;
    return filled == ZeroFill::Shared ? Disposal::NameOnly : Disposal::Removed;
}

void secureDeleteFile(const std::string& path) { disposeFile(path); }

bool keepsDataElsewhere(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_nlink > 1 || st.st_uid != ::geteuid());
}

std::vector<SweptExport> sweepKeyExports(const std::string& dataDir) {
    namespace fs = std::filesystem;
    std::vector<SweptExport> swept;
    std::error_code ec;
    fs::directory_iterator it(dataDir, ec);
    if (ec) return swept;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // A failed advance ends the sweep, but what was already destroyed is still returned.
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.rfind(kKeyExportPrefix, 0) != 0) continue;
        swept.push_back({name, it->path().string(), disposeFile(it->path().string())});
    }
    return swept;
}

}  // namespace zentara::security
