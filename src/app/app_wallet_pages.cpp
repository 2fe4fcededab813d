// What the wallet pages ask of the App beyond its node and address operations.
#include "app/app.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "wallet/lite_log_buffer.h"
#include "wallet/lite_wallet_commands.h"

namespace zentara {

bool App::lightMode() const { return hasLiteWallet(); }

// The light wallet makes addresses itself once it is open, but derives no key from the seed of
// an encrypted wallet, unlocked or not; a node makes them only while it answers.
bool App::canCreateAddresses() const {
    if (hasLiteWallet()) return lite_wallet_->walletOpen() && !(state_.encryptionKnown && state_.encrypted);
    return state_.connected && rpc_ && worker_;
}

namespace {

// Where the encryption is removed, as the settings name their tab and button.
std::string needsDecryptionText() {
    const std::string where = std::string(tr("settings")) + " \xE2\x86\x92 " + tr("grpa_tab_node_security") +
                              " \xE2\x86\x92 " + tr("lite_remove_encryption");
    return formatText(tr("new_address_needs_decryption"), where);
}

}  // namespace

std::string App::newAddressBlockReason() const {
    if (!hasLiteWallet() || !lite_wallet_->walletOpen() || !state_.encryptionKnown || !state_.encrypted) return {};
    return needsDecryptionText();
}

void App::reportAddressRefusal(bool shielded, const std::string& error) {
    if (!error.empty()) {
        DEBUG_LOG("[App] New %s address refused: %s\n", shielded ? "shielded" : "transparent", error.c_str());
        if (hasLiteWallet()) wallet::LiteLogBuffer::instance().append("New address refused: " + error);
    }
    const bool encryption = hasLiteWallet() && ((state_.encryptionKnown && state_.encrypted) ||
                                                wallet::liteNewAddressNeedsDecryption(error));
    ui::Notifications::instance().error(encryption ? needsDecryptionText()
                                                   : std::string(tr(shielded ? "failed_create_shielded"
                                                                             : "failed_create_transparent")));
}

void App::copyToClipboardWithAutoClear(const std::string& text) { copyToClipboardWithAutoClear(text.c_str()); }

void App::copyToClipboardWithAutoClear(const char* text) {
    ImGui::SetClipboardText(text);
    if (!*text) {
        clipboard_hash_ = 0;
        clipboard_clear_at_ = 0;
        return;
    }
    clipboard_hash_ = clipboardHash(text);
    clipboard_clear_at_ = ImGui::GetTime() + 45.0;
    ui::Notifications::instance().info(tr("appx_copied_clipboard_autoclears"), 4.0f);
}

}  // namespace zentara
