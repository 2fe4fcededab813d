// What the wallet pages ask of the App beyond its node and address operations.
#include "app/app.h"

#include <imgui_internal.h>
#include <sodium.h>

#include <cstring>
#include <utility>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "platform/clipboard.h"
#include "platform/vector_registers.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/secret_input.h"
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

namespace {

// SDL's copy of the clipboard's text is freed, unwiped, at the next read; it may be a secret
// pasted from another program. Dear ImGui's own store (no platform clipboard) is the clipboard
// itself, and stays.
void wipeLastRead(ClipboardWatch& watch) {
    const char* text = std::exchange(watch.lastRead, nullptr);
    if (!text || text == ImGui::GetCurrentContext()->ClipboardHandlerData.Data) return;
    sodium_memzero(const_cast<char*>(text), std::strlen(text));
}

void setThroughWatch(void* data, const char* text) {
    auto* watch = static_cast<ClipboardWatch*>(data);
    // Given up first: SDL sends its claim to the clipboard only with its next requests.
    if (watch->secret) watch->secret->withdraw();
    // Before the store it may point into is replaced.
    wipeLastRead(*watch);
    watch->lastSetHash = text && *text ? clipboardHash(text) : 0;
    watch->set(watch->data, text);
    watch->sdlHolder = platform::clipboardHolder().value_or(0);
}

const char* getThroughWatch(void* data) {
    auto* watch = static_cast<ClipboardWatch*>(data);
    ui::NoteClipboardRead();
    wipeLastRead(*watch);
    // Asked through SDL, the text would come over its connection and stay in its buffers.
    if (watch->secret) {
        if (const char* text = watch->secret->pasteText()) return text;
    }
    if (watch->reader) {
        if (const char* text = watch->reader->read(watch->sdlHolder)) return text;
    }
    watch->lastRead = watch->get(watch->data);
    return watch->lastRead;
}

}  // namespace

void App::watchClipboard() {
    if (!ImGui::GetCurrentContext()) return;
    ImGuiIO& io = ImGui::GetIO();
    if (io.SetClipboardTextFn == &setThroughWatch || !io.SetClipboardTextFn || !io.GetClipboardTextFn) return;
    clipboard_watch_ = {io.GetClipboardTextFn, io.SetClipboardTextFn, io.ClipboardUserData, 0, &secret_clipboard_,
                        clipboard_reader_.started() ? &clipboard_reader_ : nullptr};
    io.GetClipboardTextFn = &getThroughWatch;
    io.SetClipboardTextFn = &setThroughWatch;
    io.ClipboardUserData = &clipboard_watch_;
}

void App::unwatchClipboard() {
    if (!ImGui::GetCurrentContext()) return;
    ImGuiIO& io = ImGui::GetIO();
    if (io.ClipboardUserData != &clipboard_watch_) return;
    wipeLastRead(clipboard_watch_);
    io.GetClipboardTextFn = clipboard_watch_.get;
    io.SetClipboardTextFn = clipboard_watch_.set;
    io.ClipboardUserData = clipboard_watch_.data;
}

// Once a frame: what was read from the clipboard in the last frame has served, and the secret
// fields let go of what they no longer edit.
void App::settleSecretFields() {
    if (!ImGui::GetCurrentContext()) return;
    wipeLastRead(clipboard_watch_);
    clipboard_reader_.wipe();
    ui::SettleSecretFields();
}

void App::forgetClipboardReads() {
    if (!ImGui::GetCurrentContext()) return;
    wipeLastRead(clipboard_watch_);
    clipboard_reader_.wipe();
    ui::ForgetPastedSecrets();
}

// Reading the clipboard back would leave the copy in the reader's buffers (the X library's
// among them), which nothing here can wipe. So the program's own last text is known by its hash,
// and another program's copy since by the clipboard's holder, which changes with it.
bool App::clipboardStillHoldsCopy() {
    if (clipboard_holder_ && *clipboard_holder_ != 0 && ImGui::GetIO().ClipboardUserData == &clipboard_watch_) {
        return clipboard_watch_.lastSetHash == clipboard_hash_ && platform::clipboardHolder() == clipboard_holder_;
    }
    // No holder to ask (no X11 window): read back, and the copy read wiped at once, registers too.
    const char* text = ImGui::GetClipboardText();
    const bool same = text && clipboardHash(text) == clipboard_hash_;
    if (same) sodium_memzero(const_cast<char*>(text), std::strlen(text));
    platform::clearVectorRegisters();
    return same;
}

void App::copyToClipboardWithAutoClear(const char* text) {
    watchClipboard();
    if (*text && secret_clipboard_.offer(text)) {
        clipboard_watch_.lastSetHash = clipboardHash(text);
    } else {
        ImGui::SetClipboardText(text);
        platform::wipeSentClipboardText();
    }
    if (!*text) {
        clipboard_hash_ = 0;
        clipboard_clear_at_ = 0;
        return;
    }
    clipboard_hash_ = clipboardHash(text);
    // The copies made for the clipboard went through the vector registers, and a thread started
    // from this one next (the light-server probe, a job) would take them onto its own stack.
    platform::clearVectorRegisters();
    clipboard_holder_ = platform::clipboardHolder();
    clipboard_clear_at_ = ImGui::GetTime() + clipboard_clear_seconds_;
    ui::Notifications::instance().info(tr("appx_copied_clipboard_autoclears"), 4.0f);
}

}  // namespace zentara
