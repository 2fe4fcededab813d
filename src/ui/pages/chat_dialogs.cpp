// What the user does to a conversation (rename, mute, hide, export, delete and block) and the
// chat page's four dialogs: delete confirmation, blocked conversations, new chat, settings.
#include <algorithm>
#include <cstring>

#include <sodium.h>

#include "address/address.h"
#include "chat/chat_store.h"
#include "data/address_book.h"
#include "data/settings.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/pages/chat_page.h"
#include "ui/pages/chat_page_parts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/memo_input.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "util/file_ops.h"
#include "util/paths.h"

namespace zentara::ui {

namespace chat_page {

namespace {

float spacing(float token) { return token * LayoutScale(); }

void pushButtonColors(PackedColor color) {
    ImGui::PushStyleColor(ImGuiCol_Button, alpha(color, 0xCD));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, static_cast<ImU32>(color));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, alpha(color, 0xEB));
}

float buttonWidth(const char* label, float extra, float minimum) {
    return std::max(ImGui::CalcTextSize(label).x + 2.0f * ImGui::GetStyle().FramePadding.x + extra, minimum);
}

void renderDeleteDialog(ChatPageHost& host, const Frame& frame, ChatPageState& state) {
    if (!state.deleteOpen) return;
    if (!BeginOverlayDialog(StandardOverlay(tr("chat_delete_title"), &state.deleteOpen, 500.0f, "chatdelete"))) return;
    const ColorPalette& palette = GetColorPalette();
    const std::string body = std::string(tr("chat_delete_body_prefix")) + state.pendingRemovalName + tr("chat_delete_body_suffix");
    ui::TextWrappedWhole(body);
    ImGui::Dummy(ImVec2(0, spacing(ResponsiveLayout.spacingXs)));
    ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImU32>(palette.onSurfaceMedium));
    ui::TextWrappedWhole(tr("chat_delete_revive_note"));
    ImGui::Dummy(ImVec2(0, spacing(ResponsiveLayout.spacingXs)));
    ui::TextWrappedWhole(tr("chat_delete_local_note"));
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, spacing(ResponsiveLayout.spacingMd)));
    const float gap = spacing(ResponsiveLayout.spacingSm);
    const float w1 = buttonWidth(tr("chat_delete_confirm"), 20.0f * frame.s, 100.0f * frame.s);
    const float w2 = buttonWidth(tr("chat_delete_block"), 20.0f * frame.s, 130.0f * frame.s);
    const float w3 = buttonWidth(tr("chat_cancel"), 20.0f * frame.s, 90.0f * frame.s);
    const float total = w1 + w2 + w3 + 2.0f * gap;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - total) / 2.0f));
    pushButtonColors(palette.error);
    ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImU32>(palette.onError));
    const bool remove = TactileButton(tr("chat_delete_confirm"), ImVec2(w1, 0));
    ImGui::SameLine(0.0f, gap);
    const bool block = TactileButton(tr("chat_delete_block"), ImVec2(w2, 0));
    ImGui::PopStyleColor(4);
    ImGui::SameLine(0.0f, gap);
    const bool cancel = TactileButton(tr("chat_cancel"), ImVec2(w3, 0));
    EndOverlayDialog();
    if (remove || block) {
        deleteChatConversation(host, block);
    } else if (cancel) {
        state.pendingRemovalId.clear();
        state.pendingRemovalName.clear();
        state.deleteOpen = false;
    }
}

void renderBlockedDialog(ChatPageHost& host, const Frame& frame, ChatPageState& state) {
    if (!state.blockedOpen) return;
    if (!BeginOverlayDialog(StandardOverlay(tr("chat_blocked_title"), &state.blockedOpen, 500.0f, "chatblocked"))) return;
    const ColorPalette& palette = GetColorPalette();
    ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImU32>(palette.onSurfaceMedium));
    ui::TextWrappedWhole(tr("chat_blocked_desc"));
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, spacing(ResponsiveLayout.spacingSm)));
    Settings* settings = host.settings();
    std::string chosen;
    if (settings) {
        const std::vector<Settings::BlockedChatConv> entries = settings->blocked_chat_convs;
        for (const Settings::BlockedChatConv& entry : entries) {
            ImGui::PushID(entry.cid.c_str());
            ImGui::AlignTextToFramePadding();
            const std::string name = entry.name.empty() ? shortenMiddle(entry.cid, 10, 6) : entry.name;
            ImGui::TextUnformatted(name.c_str());
            const float w = buttonWidth(tr("chat_unblock"), 16.0f * frame.s, 0.0f);
            ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - w));
            if (TactileButton(tr("chat_unblock"), ImVec2(w, 0))) chosen = entry.cid;
            ImGui::PopID();
        }
    }
    EndOverlayDialog();
    if (!chosen.empty() && settings) {
        settings->setChatConversationBlocked(chosen, "", false);
        settings->save();
        Notifications::instance().info(tr("chat_unblocked_toast"));
        if (settings->blocked_chat_convs.empty()) state.blockedOpen = false;
    }
}

void renderNewDialog(ChatPageHost& host, const Frame& frame, ChatPageState& state) {
    if (!state.newOpen) return;
    if (!BeginOverlayDialog(StandardOverlay(tr("chat_new_title"), &state.newOpen, 520.0f, "chatnewconvo"))) return;
    const ColorPalette& palette = GetColorPalette();
    ImGui::TextUnformatted(tr("chat_new_zaddr"));
    ImGui::SetNextItemWidth(-1);
    ImGui::InputText("##newz", state.newAddress.data(), state.newAddress.size());
    const std::string address = state.newAddress.data();
    const bool valid = address::isSaplingAddress(address);
    if (!address.empty() && !valid) {
        ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImU32>(palette.warning));
        ui::TextWrappedWhole(tr("chat_new_needs_zaddr"));
        ImGui::PopStyleColor();
    }
    ImGui::SetNextItemWidth(-1);
    if (ImGui::BeginCombo("##newzpick", tr("chat_pick_contact"), ImGuiComboFlags_HeightLarge)) {
        AddressBook* book = host.addressBook();
        const std::vector<int> entries = book ? chatContactPickerEntries(*book, frame.walletScope) : std::vector<int>{};
        if (entries.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImU32>(palette.onSurfaceMedium));
            ImGui::TextUnformatted(tr("chat_no_z_contacts"));
            ImGui::PopStyleColor();
        }
        for (const int index : entries) {
            const AddressBook::Entry& entry = book->entries[static_cast<std::size_t>(index)];
            const std::string item = entry.label + "   " + shortenMiddle(entry.address, 16, 8);
            ImGui::PushID(index);
            if (ImGui::Selectable(item.c_str())) {
                state.newAddress.fill('\0');
                std::memcpy(state.newAddress.data(), entry.address.data(), std::min<std::size_t>(entry.address.size(), 127));
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::Dummy(ImVec2(0, spacing(ResponsiveLayout.spacingSm)));
    ImGui::TextUnformatted(tr("chat_new_message"));
    ImGui::SetNextItemWidth(-1);
    InputTextKeepingWhatFits("##newm", state.newMessage.data(), state.newMessage.size(), state.newMessageCut);
    TextCutNotice(state.newMessageCut, state.newMessage.size() - 1, ImGui::GetContentRegionAvail().x);
    ImGui::Dummy(ImVec2(0, spacing(ResponsiveLayout.spacingMd)));
    const float gap = spacing(ResponsiveLayout.spacingSm);
    const float width = buttonWidth(tr("chat_new_send"), 24.0f * frame.s, 130.0f * frame.s);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() +
                         std::max(0.0f, (ImGui::GetContentRegionAvail().x - 2.0f * width - gap) / 2.0f));
    const bool canSend = valid && state.newMessage[0] != '\0';
    pushButtonColors(palette.primary);
    ImGui::BeginDisabled(!canSend);
    const bool send = TactileButton(tr("chat_new_send"), ImVec2(width, 0));
    ImGui::EndDisabled();
    ImGui::PopStyleColor(3);
    ImGui::SameLine(0.0f, gap);
    const bool cancel = TactileButton(tr("chat_cancel"), ImVec2(width, 0));
    EndOverlayDialog();
    if (send && canSend) {
        host.startChatConversation(address, std::string(state.newMessage.data()));
        sodium_memzero(state.newAddress.data(), state.newAddress.size());
        sodium_memzero(state.newMessage.data(), state.newMessage.size());
        state.newOpen = false;
    } else if (cancel) {
        state.newOpen = false;
    }
}

void renderSettingsDialog(ChatPageHost& host, const Frame& frame, ChatPageState& state) {
    if (!state.settingsOpen) return;
    if (!BeginOverlayDialog(StandardOverlay(tr("chat_settings_title"), &state.settingsOpen, 800.0f, "chatsettings"))) return;
    // Two columns that take their content's height, so the dialog measures itself.
    const float W = ImGui::GetContentRegionAvail().x;
    const float preview = std::clamp(0.4f * W, 240.0f * frame.s, 340.0f * frame.s);
    ImGui::BeginGroup();
    ImGui::PushID("##chatPreviewCol");
    RenderChatPreviewBubbles(host.settings(), preview);
    ImGui::PopID();
    ImGui::EndGroup();
    ImGui::SameLine(0.0f, 16.0f * frame.s);
    ImGui::BeginGroup();
    ImGui::PushID("##chatControlsCol");
    RenderChatSettingsPanel(host.settings(), std::max(W - preview - 16.0f * frame.s, 300.0f * frame.s), false,
                            [&host] { host.requestFontRebuild(); });
    ImGui::PopID();
    ImGui::EndGroup();
    ImGui::Dummy(ImVec2(0, 8.0f * frame.s));
    const char* done = tr("chat_settings_done");
    const float width = buttonWidth(done, 28.0f * frame.s, 0.0f);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - width) / 2.0f));
    pushButtonColors(GetColorPalette().primary);
    const bool close = TactileButton(done, ImVec2(width, 0), frame.button);
    ImGui::PopStyleColor(3);
    EndOverlayDialog();
    if (close) state.settingsOpen = false;
}

}  // namespace

void exportConversation(ChatPageHost& host, const ChatConversationRow& row) {
    std::vector<chat::ChatMessage> messages = host.chatStore().messages().conversationMessages(row.conversationId);
    std::string text = buildChatExport(row.displayName, row.peerAddress, row.conversationId, messages,
                                       chatUse12HourClock(), tr("chat_you"));
    chat::wipeMessageBodies(messages);
    const std::string path = util::getAppDataDir() + chatExportFileName(row.displayName);
    const bool written = util::writeFileAtomic(path, text);
    sodium_memzero(text.data(), text.size());
    if (written) {
        Notifications::instance().success(std::string(tr("chat_export_done")) + ": " + path);
    } else {
        Notifications::instance().error(tr("chat_export_failed"));
    }
}

void toggleMute(ChatPageHost& host, const std::string& conversationId) {
    Settings* settings = host.settings();
    if (!settings) return;
    auto& muted = settings->muted_chat_cids;
    if (std::find(muted.begin(), muted.end(), conversationId) == muted.end()) {
        muted.push_back(conversationId);
    } else {
        std::erase(muted, conversationId);
    }
    settings->save();
}

void toggleHidden(ChatPageHost& host, ChatPageState& state, const ChatConversationRow& row) {
    Settings* settings = host.settings();
    if (!settings) return;
    if (row.hidden) {
        settings->setChatCidListed(row.conversationId, false);
        settings->save();
    } else {
        host.markChatRead(row.conversationId, row.lastTimestamp);
        settings->setChatCidListed(row.conversationId, true);
        settings->save();
        state.selectedId.clear();
        Notifications::instance().info(tr("chat_hidden_toast"));
    }
    state.listSignature = -1;
}

void commitRename(ChatPageHost& host, const Frame& frame, ChatPageState& state, const ChatConversationRow& row) {
    if (AddressBook* book = host.addressBook()) {
        switch (renameChatContact(*book, frame.walletScope, row.peerAddress, state.rename.data())) {
            case ChatRenameOutcome::Added: Notifications::instance().success(tr("chat_contact_added")); break;
            case ChatRenameOutcome::AlreadyExists: Notifications::instance().error(tr("address_book_exists")); break;
            case ChatRenameOutcome::Renamed: Notifications::instance().success(tr("chat_renamed")); break;
            case ChatRenameOutcome::Nothing: break;
        }
    }
    state.listSignature = -1;
    state.renameTarget.clear();
}

void renderDialogs(ChatPageHost& host, const Frame& frame, ChatPageState& state) {
    renderDeleteDialog(host, frame, state);
    renderBlockedDialog(host, frame, state);
    renderNewDialog(host, frame, state);
    renderSettingsDialog(host, frame, state);
}

}  // namespace chat_page

void retryChatMessage(ChatPageHost& host, const chat::ChatMessage& failed) {
    if (failed.kind == chat::ChatMemoKind::Cont) {
        host.sendChatContactRequest(failed.conversationId, failed.peerAddress, failed.body);
    } else {
        host.sendChatMessage(failed.conversationId, failed.body);
    }
}

void deleteChatConversation(ChatPageHost& host, bool block) {
    ChatPageState& state = chatPageState();
    const std::string id = state.pendingRemovalId;
    if (host.chatStore().deleteConversation(id, block)) {
        if (Settings* settings = host.settings()) {
            if (block) settings->setChatConversationBlocked(id, state.pendingRemovalName, true);
            std::erase(settings->hidden_chat_cids, id);
            settings->save();
        }
        if (!block) host.eraseChatConversationId(id);
        if (state.selectedId == id) state.selectedId.clear();
        Notifications::instance().info(tr(block ? "chat_blocked_toast" : "chat_deleted_toast"));
    } else {
        Notifications::instance().error(tr("chat_delete_failed"));
    }
    state.pendingRemovalId.clear();
    state.pendingRemovalName.clear();
    state.deleteOpen = false;
}

void wipeChatComposerBuffers() {
    ChatPageState& state = chatPageState();
    sodium_memzero(state.composer.data(), state.composer.size());
    sodium_memzero(state.newAddress.data(), state.newAddress.size());
    sodium_memzero(state.newMessage.data(), state.newMessage.size());
    sodium_memzero(state.rename.data(), state.rename.size());
    state.selectedId.clear();
    state.scrollToNewest.clear();
    state.composerOwner.clear();
    state.renameTarget.clear();
    state.pendingRemovalId.clear();
    state.pendingRemovalName.clear();
    state.threadId.clear();
    chat::wipeMessageBodies(state.threadMessages);
    state.threadMessages.clear();
    state.rows.clear();
    state.renameFocus = false;
    state.newOpen = false;
    state.deleteOpen = false;
    state.blockedOpen = false;
    state.settingsOpen = false;
    state.hiddenCount = 0;
    state.listSignature = -1;
    state.threadRevision = -1;
}

}  // namespace zentara::ui
