// The light-wallet part of the Node & security tab: the lifecycle form, then (with a wallet
// open) the keys, security and maintenance blocks.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/dialogs/security_dialog_parts.h"
#include "ui/pages/settings_lite_wallet.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/settings_page_parts.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/file_ops.h"
#include "util/paths.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::ui::settings_page {

namespace {

// Geometry of one card, worked out once per frame and passed to each block, so labels and controls
// line up across the whole card. The positions are in the coordinates of ImGui::GetCursorPosX.
struct Columns {
    float label = 0.0f;    // L
    float control = 0.0f;  // C
    float x0 = 0.0f;
    float right = 0.0f;    // the card's inner right edge, where long texts wrap
};

// Takes x0 from the cursor, so it has to be called while the cursor still stands at the card's
// inner left edge. With inner at 600 the label gets 132, because 0.35 * 600 = 210 is capped; with
// inner at 200 it gets 70. The control takes the rest less the gap, but not less than 80.
Columns columnsFor(float inner) {
    const Metrics& m = metrics();
    Columns c;
    c.label = std::min(0.35f * inner, 132.0f);
    c.control = std::max(inner - c.label - m.sm * m.v, 80.0f);
    c.x0 = ImGui::GetCursorPosX();
    c.right = c.x0 + inner;
    return c;
}

// What the open wallet is, from the controller and the App's picture of it.
LiteWalletFacts openWalletFacts(const SettingsPageContext& context) {
    // The pointer is followed unchecked: lifecycleForm calls this only after it has seen a
    // controller with an open wallet.
    wallet::LiteWalletController& controller = *context.liteWallet;
    LiteWalletFacts facts;
    facts.chain = controller.chainName();
    facts.walletFile = util::getLiteWalletFile(facts.chain);
    struct stat info {};
    // A successful stat is all that is asked for: it proves that something exists at the path, not
    // that it can be opened or read as a wallet.
    facts.filePresent = ::stat(facts.walletFile.c_str(), &info) == 0;
    facts.encryptionKnown = context.walletEncryptionKnown;
    facts.encrypted = context.walletEncrypted;
    facts.locked = context.walletLocked;
    facts.server = controller.serverUrl();
    facts.serverAnswering = controller.serverHealth() == wallet::LiteServerHealth::Answering;
    facts.scanned = context.walletHeight;
    facts.tip = context.chainTip;
    facts.syncing = context.walletSyncing;
    return facts;
}

// Leaves the cursor at the control's place on the same line, with the width set for one item only.
// The control must therefore be the next item drawn; a caption put in between would take its place
// and its width.
void rowLabel(const Columns& c, const char* key) {
    ImGui::SetCursorPosX(c.x0);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(tr(key));
    ImGui::SameLine(c.x0 + c.label);
    ImGui::SetNextItemWidth(c.control);
}

void caption(PackedColor color, const std::string& text) {
    Typography::instance().textColored(TypeStyle::Caption, color, text);
}

// The quiet grey used for status and result texts; warnings and errors go through caption with a
// color of their own.
void message(const std::string& text) { caption(GetColorPalette().onSurfaceDisabled, text); }

void heading(const char* key) {
    const Metrics& m = metrics();
    ImGui::Dummy(ImVec2(0, m.sm * m.v));
    Typography::instance().textColored(TypeStyle::Overline, GetColorPalette().onSurfaceMedium, tr(key));
}

// A running call greys its button out and ends its label with "…".
std::string busyLabel(const char* key, bool busy) { return busy ? std::string(tr(key)) + "\xE2\x80\xA6" : tr(key); }

// The label and id are joined with "##", so two buttons with the same words keep separate ImGui
// identities. The return value is true only in the frame of the click and not while busy, so
// callers can act on it directly.
bool button(const char* key, const char* id, const char* tip, bool busy = false) {
    ImGui::BeginDisabled(busy);
    const bool clicked = TactileButton((busyLabel(key, busy) + "##" + id).c_str(), ImVec2(0, 0),
                                       UISchema::instance().fontByName("button"));
    ImGui::EndDisabled();
    // A disabled item does not count as hovered by default; the flag lets a greyed button still
    // explain itself. The text goes through "%s" so that a percent sign in a translation is not
    // read as a format.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ThemedTooltip("%s", tr(tip));
    return clicked && !busy;
}

// Same contract as button, except that the id is handed over apart from the label.
bool pill(const char* id, const char* key, const char* icon, const char* tip, bool busy) {
    ImGui::BeginDisabled(busy);
    const bool clicked = PillButton(id, busyLabel(key, busy).c_str(), icon, PillButtonVariant::Tonal);
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ThemedTooltip("%s", tr(tip));
    return clicked && !busy;
}

// Taking the buffer as an array reference ties the size given to the field to the real size of the
// array; a plain pointer would not compile here.
template <std::size_t N>
void secretInput(const char* id, char (&buffer)[N], const char* tip) {
    InputSecret(id, buffer, N, ImGuiInputTextFlags_Password);
    tooltipKey(tip);
}

// An empty text means there is nothing to warn about, which lets the results of
// CheckLiteLifecycleOutcome and RunLiteLifecycle be passed straight in on every frame.
void warn(const std::string& text) {
    if (!text.empty()) Notifications::instance().warning(text);
}

// The operation number decides which fields appear: 0 creates, 1 opens, 2 restores.
// RunLiteLifecycle branches on the same numbers and reads the same buffers, so a new operation or
// field has to be added in both places.
void lifecycleForm(LiteWalletSectionState& lite, const SettingsPageContext& context, const Columns& c) {
    const Metrics& m = metrics();
    rowLabel(c, "lite_action");
    const char* operations[] = {tr("lite_op_create"), tr("lite_op_open"), tr("lite_op_restore")};
    // The clamp keeps the array index within 0 to 2 even when the stored number is not;
    // RunLiteLifecycle clamps in the same way, so the name shown is the operation that runs.
    if (ImGui::BeginCombo("##LiteLifecycleOperation", operations[std::clamp(lite.operation, 0, 2)])) {
        for (int i = 0; i < 3; ++i) {
            const bool current = i == lite.operation;
            if (ImGui::Selectable(operations[i], current)) ChooseLiteOperation(lite, i);
            if (current) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    tooltipKey("tt_lite_lifecycle_op");
    // Creating takes no path: the create request is filled with a passphrase alone.
    if (lite.operation != 0) {
        rowLabel(c, "lite_wallet_label");
        ImGui::InputText("##LiteWalletPath", lite.walletPath, sizeof(lite.walletPath));
        tooltipKey("tt_lite_wallet_path");
    }
    if (lite.operation == 2) {
        rowLabel(c, "lite_seed_label");
        secretInput("##LiteRestoreSeed", lite.seed, "tt_lite_restore_seed");
        ImGui::SetCursorPosX(c.x0);
        const int words = LiteSeedWordCount(lite);
        // The color is only a hint while typing. Whether a count is accepted is decided by
        // util::isValidSeedWordCount when the form is run.
        caption(words == 24 ? GetColorPalette().success : GetColorPalette().warning,
                formatText(tr("lite_word_count"), words));
        // A negative number is set back to 0 in the frame it is typed.
        const auto numberRow = [&](const char* labelKey, const char* id, int& value, const char* tip) {
            rowLabel(c, labelKey);
            // Replaces the width that rowLabel has just set, so that a number field does not
            // stretch over the whole control column.
            ImGui::SetNextItemWidth(std::min(c.control, 160.0f * m.s));
            ImGui::InputInt(id, &value, 1, 100);
            value = std::max(value, 0);
            tooltipKey(tip);
            ImGui::SetCursorPosX(c.x0);
        };
        numberRow("lite_birthday_label", "##LiteRestoreBirthday", lite.birthday, "tt_lite_restore_birthday");
        caption(GetColorPalette().onSurfaceDisabled, tr("lite_birthday_hint"));
        numberRow("lite_account_label", "##LiteRestoreAccount", lite.account, "tt_lite_restore_account");
        ImGui::Checkbox(TranslatedLabelId("lite_overwrite", "LiteRestoreOverwrite").c_str(), &lite.overwrite);
        tooltipKey("tt_lite_restore_overwrite");
    }
    rowLabel(c, "lite_passphrase_label");
    secretInput("##LiteLifecyclePassphrase", lite.passphrase, "tt_lite_lifecycle_pass");

    // Asked before the button is drawn, so in the frame where the job ends the button is enabled
    // again and the status below already tells the outcome. A failure is also raised as a
    // notification, once, because the check clears the working flag.
    warn(CheckLiteLifecycleOutcome(lite, context.liteWallet));
    ImGui::SetCursorPosX(c.x0);
    ImGui::BeginDisabled(lite.working);
    const bool run = TactileButton(TranslatedLabelId("lite_validate", "LiteLifecycleValidate").c_str(), ImVec2(0, 0),
                                   UISchema::instance().fontByName("button"));
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ThemedTooltip("%s", tr("tt_lite_lifecycle_run"));
    }
    if (run) warn(RunLiteLifecycle(lite, context.liteWallet));
    if (!lite.status.empty()) {
        ImGui::SameLine(0, m.sm * m.v);
        message(lite.status);
    }
    // The report is rebuilt in each frame, so heights and server state move on while it is shown.
    // Asking walletOpen again ends it when the wallet has been closed since, and keeps
    // openWalletFacts from following a null controller.
    if (lite.reportWallet && context.liteWallet && context.liteWallet->walletOpen()) {
        ImGui::SetCursorPosX(c.x0);
        ImGui::PushTextWrapPos(c.right);
        message(DescribeLiteWallet(openWalletFacts(context)));
        ImGui::PopTextWrapPos();
    } else if (!lite.detail.empty()) {
        message(lite.detail);
    }
}

// The passphrase (or PIN) that Show seed asks for on an encrypted wallet, every time.
void seedPrompt(LiteWalletSectionState& lite, const SettingsPageContext& context, const Columns& c) {
    const Metrics& m = metrics();
    wallet::LiteWalletController& controller = *context.liteWallet;
    // PIN mode needs both the user's choice and a PIN vault that is there now. If the vault is
    // gone while the prompt is open, the prompt falls back to the passphrase.
    const bool pin = lite.seedPromptUsePin && context.hasPinVault;
    ImGui::SetCursorPosX(c.x0);
    ImGui::PushTextWrapPos(c.right);
    caption(GetColorPalette().onSurfaceMedium, tr(pin ? "lite_seed_ask_pin" : "lite_seed_ask_passphrase"));
    ImGui::PopTextWrapPos();
    rowLabel(c, pin ? "sec_lock_pin_hint" : "lite_passphrase_label");
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_Password | ImGuiInputTextFlags_EnterReturnsTrue;
    if (pin) flags |= ImGuiInputTextFlags_CharsDecimal;
    // The focus request applies to the next widget, so it stands right before the field. It is
    // used up at once; left set, it would pull the keyboard back to this field in each frame.
    if (lite.seedPromptFocus) {
        ImGui::SetKeyboardFocusHere();
        lite.seedPromptFocus = false;
    }
    // With EnterReturnsTrue the field itself reports a submit on Enter. In PIN mode it is handed
    // only 16 bytes of the buffer, in passphrase mode all of it.
    bool submit = InputSecret("##LiteSeedPromptSecret", lite.seedPromptSecret,
                              pin ? std::size_t{16} : sizeof(lite.seedPromptSecret), flags);
    ImGui::SetCursorPosX(c.x0);
    // Worked out after the field is drawn, so a character typed in this frame already counts.
    const bool ready = lite.seedPromptSecret[0] != '\0' && !lite.exportingSeed;
    ImGui::BeginDisabled(!ready);
    submit |= TactileButton((busyLabel("lite_show_seed", lite.exportingSeed) + "##LiteSeedPromptShow").c_str(),
                            ImVec2(0, 0), UISchema::instance().fontByName("button"));
    ImGui::EndDisabled();
    ImGui::SameLine(0, m.sm * m.v);
    if (TactileButton(TranslatedLabelId("cancel", "LiteSeedPromptCancel").c_str(), ImVec2(0, 0),
                      UISchema::instance().fontByName("button"))) {
        CloseLiteSeedPrompt(lite);
        // The prompt was closed and its buffer wiped a line above, so nothing more of it is drawn
        // or submitted in this frame.
        return;
    }
    if (context.hasPinVault) {
        ImGui::SameLine(0, m.md * m.v);
        ImGui::AlignTextToFramePadding();
        const char* other = tr(pin ? "sec_use_passphrase_instead" : "sec_use_pin_instead");
        Typography::instance().textColored(TypeStyle::Caption, GetColorPalette().primary, other);
        if (ImGui::IsItemClicked()) SwitchLiteSeedPromptMode(lite);
    }
    if (!lite.seedPromptError.empty()) caption(GetColorPalette().error, lite.seedPromptError);
    // Enter in the field does not pass through the disabled button, so ready is asked again here;
    // otherwise Enter could submit an empty field or a second export.
    if (submit && ready) {
        // Brings the stored mode in line with the prompt that was on screen. Without it, after a
        // fallback from the PIN, the typed passphrase would be handed to pinToPassphrase as if it
        // were a PIN.
        if (!pin) lite.seedPromptUsePin = false;
        SubmitLiteSeedPrompt(lite, controller, context.pinToPassphrase);
    }
}

// The seed and the private keys share one display slot, lite.revealedSecret, so showing one
// replaces the other. Both exports only start here; CheckLiteCardJobs fills the slot when a result
// arrives.
void keysBlock(LiteWalletSectionState& lite, const SettingsPageContext& context, const Columns& c) {
    const Metrics& m = metrics();
    wallet::LiteWalletController& controller = *context.liteWallet;
    heading("lite_backup_keys");
    if (pill("##LiteExportSeed", "lite_show_seed", "\xEE\x83\x9A", "tt_lite_show_seed", lite.exportingSeed)) {
        RequestLiteSeed(lite, controller, context.walletEncrypted, context.hasPinVault);
    }
    ImGui::SameLine(0, m.sm * m.v);
    // Read once before the pill is drawn, so its words and its tooltip agree within the frame even
    // when the click hides the keys.
    const bool keysShown = LiteKeysShown(lite);
    if (pill("##LiteExportKeys", keysShown ? "lite_hide_private_keys" : "lite_show_private_keys", "\xEE\x9C\xBC",
             keysShown ? "tt_lite_hide_wipe" : "tt_lite_show_keys", lite.exportingKeys)) {
        ToggleLiteKeys(lite, controller);
    }
    // Stands after the pill so that a click on it opens the prompt in the same frame.
    if (lite.seedPromptOpen) seedPrompt(lite, context, c);
    if (!lite.revealedSecret.empty()) {
        // Notes the frame in which the secret was last on screen.
        lite.revealedDrawnFrame = ImGui::GetFrameCount();
        // The warning is stored as a translation key and looked up at each draw, so it follows a
        // change of language while the secret is shown.
        message(tr(lite.revealedWarning.c_str()));
        // A key is one long word: it is cut at the card's edge, not at the window's, and its
        // opening quote stays with it.
        TextInLines(lite.revealedSecret, c.right - ImGui::GetCursorPosX());
        if (lite.revealedIsSeed) {
            caption(GetColorPalette().onSurfaceMedium, formatText(tr("lite_birthday_backup"),
                                                                  static_cast<unsigned long long>(lite.revealedBirthday)));
        }
        // The button is drawn first and the callback tested second, so the row looks the same
        // whether or not copying is available.
        if (button("lite_copy", "LiteExportCopy", "tt_lite_copy") && context.copySecret) {
            context.copySecret(lite.revealedSecret);
        }
        ImGui::SameLine(0, m.sm * m.v);
        if (lite.revealedIsSeed) {
            if (button("lite_save_to_file", "LiteExportSave", "tt_lite_save_seed_file")) SaveLiteSeedToFile(lite);
            ImGui::SameLine(0, m.sm * m.v);
        }
        // Hiding wipes the secret, so it comes last in the row: copy and save above still work on
        // the full text.
        if (button("lite_hide_wipe", "LiteExportHide", "tt_lite_hide_wipe")) HideLiteSecret(lite);
    }
    rowLabel(c, "lite_import_key_label");
    secretInput("##LiteImportKey", lite.importKey, "tt_lite_import_key");
    ImGui::SetCursorPosX(c.x0);
    if (button("lite_import", "LiteImportKeyBtn", "tt_lite_import_key_btn", lite.importingKey)) {
        ImportLiteKey(lite, controller);
    }
    // Seed, key export, import and file saving all report into this one message; the newest
    // replaces what was there.
    if (!lite.backupMessage.empty()) message(lite.backupMessage.text());
}

// After encrypting: the plain-text seed backups that still give the wallet away.
void plainSeedNotice(LiteWalletSectionState& lite, const Columns& c) {
    const Metrics& m = metrics();
    ImGui::Dummy(ImVec2(0, m.xs * m.v));
    ImGui::PushTextWrapPos(c.right);
    caption(GetColorPalette().warning, tr("lite_plain_seed_files"));
    for (const std::string& path : lite.plainSeedFiles) caption(GetColorPalette().onSurfaceMedium, path);
    ImGui::PopTextWrapPos();
    if (button("lite_delete_plain_seed", "LiteDeletePlainSeed", "tt_lite_delete_plain_seed")) {
        DeletePlainSeedFiles(lite);
        return;
    }
    ImGui::SameLine(0, m.sm * m.v);
    if (button("lite_keep_plain_seed", "LiteKeepPlainSeed", "tt_lite_keep_plain_seed")) KeepPlainSeedFiles(lite);
}

// Draws one of three states: encrypted and locked (unlock form), encrypted and open (lock button),
// or not encrypted (encrypt form). Removing encryption is offered in both encrypted states.
// Unlock, encrypt and remove share the changingPassphrase flag, so a running one greys out the
// others.
void securityBlock(LiteWalletSectionState& lite, const SettingsPageContext& context, const Columns& c) {
    wallet::LiteWalletController& controller = *context.liteWallet;
    heading("lite_security");
    if (const char* status = LiteLockStatusKey(context.walletEncrypted, context.walletLocked)) message(tr(status));
    if (context.walletEncrypted && context.walletLocked) {
        rowLabel(c, "lite_unlock");
        // The encrypt form below types into the same buffer. The two fields are never drawn
        // together, since one needs an encrypted wallet and the other an unencrypted one.
        secretInput("##LiteUnlockPass", lite.unlockPassphrase, "tt_lite_unlock_pass");
        if (!lite.unlockError.empty()) {
            ImGui::SetCursorPosX(c.x0 + c.label);
            ImGui::PushTextWrapPos(c.right);
            caption(GetColorPalette().error, lite.unlockError.text());
            ImGui::PopTextWrapPos();
        }
        ImGui::SetCursorPosX(c.x0);
        if (button("lite_unlock", "LiteUnlock", "tt_lite_unlock", lite.changingPassphrase)) {
            UnlockLiteWallet(lite, controller);
        }
        const std::string unlocking = LiteUnlockingText(lite, ImGui::GetTime());
        if (!unlocking.empty()) caption(GetColorPalette().primary, unlocking);
    } else if (context.walletEncrypted) {
        ImGui::SetCursorPosX(c.x0);
        if (button("lite_lock_now", "LiteLock", "tt_lite_lock", controller.lockBusy())) {
            // The callback captures nothing and looks the state up through PageState when it runs,
            // so it holds no reference to this frame's variables. If locking cannot be started, no
            // callback is waited for and the failure is reported here.
            const bool started = context.lockLiteWallet &&
                                 context.lockLiteWallet([](bool locked) { ReportLiteLock(PageState().lite, locked); });
            if (!started) ReportLiteLock(lite, false);
        }
    }
    if (context.walletEncrypted) {
        rowLabel(c, "lite_passphrase_label");
        secretInput("##LiteDecryptPass", lite.decryptPassphrase, "tt_lite_decrypt_pass");
        ImGui::SetCursorPosX(c.x0);
        if (button("lite_remove_encryption", "LiteDecrypt", "tt_lite_remove_encrypt", lite.changingPassphrase)) {
            DecryptLiteWallet(lite, controller);
        }
    } else {
        rowLabel(c, "lite_passphrase_label");
        secretInput("##LiteEncryptPass", lite.unlockPassphrase, "tt_lite_encrypt_pass");
        rowLabel(c, "lite_confirm_label");
        secretInput("##LiteEncryptConfirm", lite.encryptConfirm, "tt_lite_encrypt_confirm");
        ImGui::SetCursorPosX(c.x0 + c.label);
        PassphraseStrengthMeter(lite.unlockPassphrase, metrics().s, c.control);
        const std::string hint = LiteEncryptHint(lite);
        if (!hint.empty()) {
            ImGui::SetCursorPosX(c.x0 + c.label);
            caption(GetColorPalette().warning, hint);
        }
        ImGui::SetCursorPosX(c.x0);
        const bool ready = CanEncryptLiteWallet(lite);
        // CanEncryptLiteWallet is also false while a call runs. That case is left to button, which
        // disables itself and adds the ellipsis to its label.
        ImGui::BeginDisabled(!ready && !lite.changingPassphrase);
        if (button("lite_encrypt_wallet", "LiteEncrypt", "tt_lite_encrypt", lite.changingPassphrase) && ready) {
            EncryptLiteWallet(lite, controller);
        }
        ImGui::EndDisabled();
    }
    if (!lite.securityMessage.empty()) message(lite.securityMessage.text());
    if (!lite.plainSeedFiles.empty()) plainSeedNotice(lite, c);
}

// Takes the whole page state because the click only raises confirmLiteRedownload; nothing is
// downloaded from here.
void maintenanceBlock(SettingsPageState& state, const SettingsPageContext& context) {
    const wallet::LiteWalletController& controller = *context.liteWallet;
    heading("lite_maintenance");
    // A sync that never started is not busy, and neither is one that has finished; only the time
    // between the two blocks the button.
    const bool busy = controller.syncStarted() && !controller.syncFinished();
    ImGui::BeginDisabled(busy);
    if (PillButton("##literedl", tr("lite_redownload_blocks"), "\xEE\x8B\x80", PillButtonVariant::Tonal)) {
        state.confirmLiteRedownload = true;
    }
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ThemedTooltip("%s", tr("tt_lite_redownload"));
    message(tr(busy ? "lite_redownload_running" : "lite_redownload_desc"));
}

}  // namespace

// Drawing and job control happen in the same pass: finished jobs are collected first, then the
// form and the blocks are drawn from the updated state. The blocks for an open wallet follow
// context.liteWallet without a check, so they stay behind the test for an open wallet.
void renderLiteWalletRows(SettingsPageState& state, const SettingsPageContext& context, float inner) {
    const Metrics& m = metrics();
    LiteWalletSectionState& lite = state.lite;
    ImFont* body = UISchema::instance().fontByName("body2");
    if (!body) body = Typography::instance().font(TypeStyle::Body2);
    // Push and pop both depend on the same pointer, so the font stack stays balanced when no font
    // was found.
    if (body) ImGui::PushFont(body);
    const Columns c = columnsFor(inner);
    // What a passphrase call just did to the keys holds from this frame on, before the App's
    // picture of the wallet (which the callback updates) comes round to the page again.
    std::optional<SettingsPageContext> changed;
    // Runs before anything is drawn, and also without a controller, in which case it resets the
    // running flags.
    CheckLiteCardJobs(lite, context.liteWallet, [&](bool encrypted, bool locked) {
        if (context.liteKeysChanged) context.liteKeysChanged(encrypted, locked);
        changed = context;
        changed->walletEncrypted = encrypted;
        changed->walletLocked = locked;
        changed->walletEncryptionKnown = true;
    });
    // Points either to the corrected copy or to the caller's context. The copy lives in changed
    // until the end of this function, so the reference holds for all three blocks.
    const SettingsPageContext& shown = changed ? *changed : context;
    Typography::instance().textColored(TypeStyle::Body2, GetColorPalette().onSurfaceMedium, tr("lite_servers_network_tab"));
    ImGui::Dummy(ImVec2(0, m.sm * m.v));
    if (TactileButton(TranslatedLabelId("lite_wallet_request", "LiteLifecycleToggle").c_str(), ImVec2(c.control, 0))) {
        lite.formOpen = !lite.formOpen;
    }
    tooltipKey("tt_lite_lifecycle_toggle");
    if (lite.formOpen) lifecycleForm(lite, context, c);
    ImGui::Dummy(ImVec2(0, m.sm * m.v));
    ImGui::SetCursorPosX(c.x0);
    if (PillButton("##liteopendir", tr("settings_open_data_dir"), "\xEE\x8B\x88", PillButtonVariant::Tonal)) {
        util::openFolder(util::getLiteWalletDir());
    }
    tooltipKey("tt_open_data_dir");
    if (context.liteWallet && context.liteWallet->walletOpen()) {
        keysBlock(lite, shown, c);
        securityBlock(lite, shown, c);
        maintenanceBlock(state, shown);
    } else {
        // Reached in each frame without an open wallet, not just in the one where it closes, so
        // whatever it does must bear repeating.
        LeaveLiteSection(lite);
    }
    if (body) ImGui::PopFont();
}

}  // namespace zentara::ui::settings_page
