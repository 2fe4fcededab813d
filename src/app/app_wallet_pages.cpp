// What the wallet pages ask of the App beyond its node and address operations.
#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/widgets/notifications.h"

namespace zentara {

bool App::lightMode() const { return hasLiteWallet(); }

// The light wallet makes addresses itself once it is open; a node only while it answers.
bool App::canCreateAddresses() const {
    if (hasLiteWallet()) return lite_wallet_->walletOpen();
    return state_.connected && rpc_ && worker_;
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
