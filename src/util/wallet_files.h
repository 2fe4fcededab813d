#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentara::util {

// A wallet file of the node's data folder: "wallet…" ending in ".dat" (or ".bak" with
// `includeBackups`), neither an in-place link ("wallet-ip-…") nor `currentFileName`.
bool isWalletFileName(std::string_view name, std::string_view currentFileName, bool includeBackups);

// The node's own backup of a wallet it repaired: "wallet.", 1 to 18 digits, ".bak".
bool isRepairBackupName(std::string_view name);

// Full paths of the regular wallet files directly inside `folder`, in listing order. A folder
// that cannot be opened gives nothing; an error while listing ends the list early.
std::vector<std::string> findWalletFiles(const std::string& folder, const std::string& currentFileName,
                                         bool includeBackups);

}  // namespace zentara::util
