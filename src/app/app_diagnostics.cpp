// The plain-text report the settings page copies for support requests.
#include <sys/stat.h>

#include <string>

#include "app/app.h"
#include "util/paths.h"

namespace zentara {

namespace {

constexpr const char* kVersion = "1.1.1";

std::string walletFileLine(const std::string& path) {
    std::string line = "  path: " + path;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return line + "  [MISSING]\n";
    line += "  [present";
    if (S_ISREG(info.st_mode)) line += ", " + std::to_string(info.st_size) + " bytes";
    return line + "]\n";
}

std::string encryptionText(const WalletState& state) {
    if (!state.encryptionKnown) return "unknown";
    if (!state.encrypted) return "unencrypted";
    return state.locked ? "encrypted, locked" : "encrypted, unlocked";
}

}  // namespace

std::string App::buildDiagnosticsReport() const {
    std::string report = "=== VantorMorvel diagnostics ===\n";
    report += std::string("version: ") + kVersion + "\n";
    report += "variant: Lite\n";
    report += "platform: linux\n";
    report += std::string("connected: ") + (state_.connected ? "yes" : "no") + "\n";
    report += "status: " + status_text_ + "\n";
    const std::string file = settings_ ? settings_->active_wallet_file : std::string();
    report += "active wallet: " + (settings_ ? file : std::string("(none)")) + "\n";
    // The data folder ends with its separator already.
    report += walletFileLine(util::getDataDir() + file);
    report += "encryption: " + encryptionText(state_) + "\n";
    report += "sync: block " + std::to_string(state_.blocks) + " / " + std::to_string(state_.headers);
    if (state_.syncing) report += "  (syncing)";
    if (state_.warmingUp) report += "  (warming up)";
    report += "\n";
    const std::string logs = util::getConfigDir();
    report += "log folder: " + logs + "\n";
    report += "  " + logs + "/zentara-debug.log\n";
    report += "  " + logs + "/zentara-crash.log\n";
    return report;
}

}  // namespace zentara
