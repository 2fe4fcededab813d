// The plain-text report the settings page copies for support requests.
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "app/app.h"
#include "ui/shell/status_text.h"
#include "util/paths.h"
#include "wallet/lite_wallet_controller.h"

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

std::string liteFileLine(const std::string& path) {
    std::string line = "  file: " + path;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return line + "  [not there]\n";
    line += "  [present";
    if (S_ISREG(info.st_mode)) line += ", " + std::to_string(info.st_size) + " bytes";
    return line + "]\n";
}

// The block the light wallet has scanned to, against the tip its server reports.
std::string liteSyncLine(const WalletState& state) {
    std::string line = "sync: block " + std::to_string(state.blocks);
    if (state.longestChain > 0) {
        line += " of " + std::to_string(std::max(state.longestChain, state.blocks)) + " (the server's chain tip)";
    } else {
        line += ", the server's chain tip not known yet";
    }
    if (state.syncing) line += "  (syncing)";
    return line + "\n";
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
    // The connection as the status bar tells it: an open wallet whose server went silent is not
    // connected, whatever the last refresh set.
    const ui::ConnectionLine connection = ui::connectionLine(state_, liteWalletLoading(), idleLightServerState());
    const bool connected = connection.kind == ui::ConnectionLine::Kind::Connected;
    report += std::string("connected: ") + (connected ? "yes" : "no") + "\n";
    std::string status = connection.text;
    if (!connection.server.empty()) status += " \xC2\xB7 " + connection.server;
    report += "status: " + status + "\n";
    if (hasLiteWallet()) {
        // This edition keeps its wallet in the light wallet's file and reads the chain through a
        // light server: the node's wallet.dat and header count say nothing of it.
        const std::string& chain = lite_wallet_->chainName();
        report += std::string("light wallet: ") + (lite_wallet_->walletOpen() ? "open" : "not open") + "\n";
        // Why it did not open, as the library put it (the user was told in their own words).
        if (!lite_wallet_->walletOpen() && !lite_open_error_.empty()) {
            report += "light wallet open error: " + lite_open_error_ + "\n";
        }
        if (!lite_send_error_.empty()) report += "light wallet send error: " + lite_send_error_ + "\n";
        report += liteFileLine(util::getLiteWalletFile(chain));
        const std::string& server = lite_wallet_->serverUrl();
        report += "light server: " + (server.empty() ? std::string("(none yet)") : server) + "\n";
        report += "chain: " + (chain.empty() ? std::string("main") : chain) + "\n";
        report += "encryption: " + encryptionText(state_) + "\n";
        report += liteSyncLine(state_);
    } else {
        const std::string file = settings_ ? settings_->active_wallet_file : std::string();
        report += "active wallet: " + (settings_ ? file : std::string("(none)")) + "\n";
        // The data folder ends with its separator already.
        report += walletFileLine(util::getDataDir() + file);
        report += "encryption: " + encryptionText(state_) + "\n";
        report += "sync: block " + std::to_string(state_.blocks) + " / " + std::to_string(state_.headers);
        if (state_.syncing) report += "  (syncing)";
        if (state_.warmingUp) report += "  (warming up)";
        report += "\n";
    }
    // What the file notices of this run told in the user's words, as the light library put it.
    for (const std::string& words : file_notices_.toldInLibraryWords()) report += "file notice: " + words + "\n";
    const std::string logs = util::getConfigDir();
    report += "log folder: " + logs + "\n";
    report += "  " + logs + "/zentara-debug.log\n";
    report += "  " + logs + "/zentara-crash.log\n";
    return report;
}

}  // namespace zentara
