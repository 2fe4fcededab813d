#include "util/wallet_files.h"

#include <filesystem>
#include <system_error>

namespace zentara::util {

namespace fs = std::filesystem;

bool isWalletFileName(std::string_view name, std::string_view currentFileName, bool includeBackups) {
    if (name.size() <= 4) return false;
    if (!name.ends_with(".dat") && !(includeBackups && name.ends_with(".bak"))) return false;
    if (!name.starts_with("wallet") || name.starts_with("wallet-ip-")) return false;
    return currentFileName.empty() || currentFileName != name;
}

bool isRepairBackupName(std::string_view name) {
    constexpr std::string_view prefix = "wallet.";
    constexpr std::string_view suffix = ".bak";
    if (name.size() < prefix.size() + 1 + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
        return false;
    }
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 18) return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::vector<std::string> findWalletFiles(const std::string& folder, const std::string& currentFileName,
                                         bool includeBackups) {
    std::vector<std::string> found;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        if (!isWalletFileName(entry.path().filename().string(), currentFileName, includeBackups)) continue;
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        found.push_back(entry.path().string());
    }
    return found;
}

}  // namespace zentara::util
