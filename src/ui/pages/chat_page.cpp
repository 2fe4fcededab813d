// The chat page frame: the gate, the conversation list on the left (or the emoji picker), the
// thread with the composer on the right, and the dialogs over both.
#include "ui/pages/chat_page.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "chat/chat_store.h"
#include "data/address_book.h"
#include "data/settings.h"
#include "i18n/i18n.h"
#include "ui/pages/chat_page_parts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/emoji_text.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/no_wallet_offer.h"
#include "ui/widgets/responsive.h"
#include "ui/render/scroll_fade.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/utf8_text.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {

namespace chat_page {

// Gathers the scale and fonts once per call, so the panes drawn from this Frame agree on sizes.
// The two icon fonts fall back to body2 and body1 when their slot is empty; the text fonts have no
// fallback here, which is why the drawing code tests caption and body2 before using them.
Frame makeFrame(ChatPageHost& host) {
    Frame frame;
    const Typography& type = Typography::instance();
    frame.s = type.dpiScale * userFontScale;
    frame.subtitle1 = type.font(TypeStyle::Subtitle1);
    frame.body1 = type.font(TypeStyle::Body1);
    frame.body2 = type.font(TypeStyle::Body2);
    frame.button = type.font(TypeStyle::Button);
    frame.caption = type.font(TypeStyle::Caption);
    frame.iconSmall = type.fonts[FontSlot::IconSmall] ? type.fonts[FontSlot::IconSmall] : frame.body2;
    frame.iconMed = type.fonts[FontSlot::IconMed] ? type.fonts[FontSlot::IconMed] : frame.body1;
    frame.glassRounding = ResponsiveLayout.glassRounding * frame.s;
    frame.walletScope = host.walletScopeId();
    return frame;
}

ImU32 alpha(PackedColor color, int value) { return WithAlpha(color, value); }

std::string glyph(char32_t cp) { return EncodeUtf8(cp); }

// The width comes from chatTextWidth, which counts an emoji as its image, so text with emoji still
// centres on the point. Vertically the font size stands for the line height. A null font draws
// nothing.
void drawCentered(ImDrawList* draw, ImFont* font, ImVec2 centre, ImU32 color, std::string_view text) {
    if (!font) return;
    const float size = font->FontSize;
    const float width = chatTextWidth(font, size, text);
    DrawInlineEmojiText(draw, font, size, ImVec2(centre.x - width * 0.5f, centre.y - size * 0.5f), color, text, 0.0f);
}

namespace {

// Pushes three colours that stay on the ImGui stack; the caller must pop exactly three. The
// hovered state is the full primary colour, while the idle state has alpha 0xCD (205 of 255) and
// the pressed one 0xEB (235 of 255).
void pushPrimaryButtonColors(const ColorPalette& palette) {
    ImGui::PushStyleColor(ImGuiCol_Button, alpha(palette.primary, 0xCD));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, static_cast<ImU32>(palette.primary));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, alpha(palette.primary, 0xEB));
}

// Draws one conversation as a fixed 58-unit row. An invisible button takes the click first and
// everything visible is painted over its rectangle through the draw list, so the painting moves no
// layout cursor. The row id scopes the button, whose label is the same in each row.
void renderRow(ChatPageState& state, const Frame& frame, const ChatConversationRow& row, std::int64_t now) {
    const ColorPalette& palette = GetColorPalette();
    const float s = frame.s;
    const float height = 58.0f * s;
    ImGui::PushID(row.conversationId.c_str());
    const ImVec2 min = ImGui::GetCursorScreenPos();
    // ImGui asserts on an invisible button of zero width, so the button gets at least one pixel
    // even when the pane has no room left.
    const float width = ImGui::GetContentRegionAvail().x;
    if (ImGui::InvisibleButton("##row", ImVec2(std::max(width, 1.0f), height))) {
        state.selectedId = row.conversationId;
        state.scrollToNewest = row.conversationId;
    }
    const bool hovered = ImGui::IsItemHovered();
    // Compared after the click was handled, so a row clicked in this frame is already drawn as
    // selected.
    const bool selected = row.conversationId == state.selectedId;
    const ImVec2 max(min.x + width, min.y + height);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (selected) {
        draw->AddRectFilled(min, max, alpha(palette.primary, 0x2A), 6.0f * s);
        draw->AddRect(min, max, alpha(palette.primary, 0x96), 6.0f * s, 0, 1.6f);
    } else if (hovered) {
        draw->AddRectFilled(min, max, alpha(palette.onSurface, 0x1A), 6.0f * s);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    } else {
        draw->AddRectFilled(min, max, alpha(palette.onSurface, 0x0A), 6.0f * s);
    }
    // With a scale of 1 the radius is 17.4 and the centre lies 29 below the top, half of the
    // 58-unit height. The colour is keyed on the conversation id, not the name, so renaming a
    // contact keeps the avatar's colour.
    const float radius = 0.3f * height;
    const ImVec2 centre(min.x + 10.0f * s + radius, min.y + 29.0f * s);
    draw->AddCircleFilled(centre, radius, avatarColor(row.conversationId), 24);
    const std::string initial = avatarInitial(row.displayName);
    drawCentered(draw, frame.body2, centre, IM_COL32(255, 255, 255, 0xEB), initial);
    const std::string age = chatConversationAgeLabel(row.lastTimestamp, now);
    // Stays 0 when there is no caption font or no age text. The name's right limit below depends
    // on it, so the age has to be measured before the name is drawn.
    float ageWidth = 0.0f;
    if (frame.caption && !age.empty()) {
        ageWidth = frame.caption->CalcTextSizeA(frame.caption->FontSize, FLT_MAX, 0.0f, age.c_str()).x;
        draw->AddText(frame.caption, frame.caption->FontSize, ImVec2(max.x - 10.0f * s - ageWidth, min.y + 11.0f * s),
                      palette.onSurfaceMedium, age.c_str());
    }
    const float nameX = centre.x + radius + 10.0f * s;
    // The name ends 10 units before the age. With scale 1, max.x 300 and an age 40 wide, the age
    // starts at 250 and the name is clipped at 240. The outer max keeps the clip rectangle from
    // turning inside out in a very narrow pane.
    const float clipRight = std::max(nameX, age.empty() ? max.x - 10.0f * s : max.x - 10.0f * s - ageWidth - 10.0f * s);
    if (frame.body2) {
        draw->PushClipRect(ImVec2(nameX, min.y), ImVec2(clipRight, max.y), true);
        DrawInlineEmojiText(draw, frame.body2, frame.body2->FontSize, ImVec2(nameX, min.y + 10.0f * s),
                            row.hidden ? palette.onSurfaceMedium : palette.onSurface, row.displayName, 0.0f);
        draw->PopClipRect();
    }
    if (frame.caption) {
        // Works on a copy, because line breaks become spaces only for this one-line preview;
        // row.lastBody keeps them and the search reads it unchanged.
        std::string preview = row.lastBody;
        std::replace(preview.begin(), preview.end(), '\n', ' ');
        std::replace(preview.begin(), preview.end(), '\r', ' ');
        draw->PushClipRect(ImVec2(nameX, min.y), ImVec2(std::max(nameX, max.x - 10.0f * s), max.y), true);
        DrawInlineEmojiText(draw, frame.caption, frame.caption->FontSize,
                            ImVec2(nameX, max.y - 10.0f * s - frame.caption->FontSize), palette.onSurfaceMedium,
                            preview, 0.0f);
        draw->PopClipRect();
    }
    ImGui::Dummy(ImVec2(0, 3.0f * s));
    ImGui::PopID();
}

// Fills the list child from top to bottom: the new-chat button, the hidden toggle, the search
// field, the blocked list link and then the rows. It only sets flags such as newOpen and
// blockedOpen; renderDialogs runs later in the same frame with the same state.
void renderListPane(ChatPageHost& host, const Frame& frame, ChatPageState& state) {
    const ColorPalette& palette = GetColorPalette();
    const Settings* settings = host.settings();
    // Once nothing is hidden the toggle button is gone, so the flag is cleared here; otherwise it
    // would stay on with no control to turn it off.
    if (state.hiddenCount < 1) state.showHidden = false;
    pushPrimaryButtonColors(palette);
    if (state.hiddenCount < 1) {
        if (TactileButton(tr("chat_new_button"), ImVec2(-1, 0))) {
            state.newOpen = true;
            state.newAddress[0] = '\0';
            state.newMessage[0] = '\0';
            state.newMessageCut = false;
        }
    } else {
        const std::string show = std::string(tr("chat_show_hidden")) + " (" + std::to_string(state.hiddenCount) + ")";
        const char* hide = tr("chat_hide_hidden");
        // Sized for the wider of the two labels, so the buttons keep their widths when the toggle
        // switches its text. The new-chat button takes the rest of the line, but at least 80
        // units.
        const float toggleWidth = std::max(ImGui::CalcTextSize(show.c_str()).x, ImGui::CalcTextSize(hide).x) + 16.0f * frame.s;
        const float newWidth =
            std::max(80.0f * frame.s, ImGui::GetContentRegionAvail().x - toggleWidth - ImGui::GetStyle().ItemSpacing.x);
        if (TactileButton(tr("chat_new_button"), ImVec2(newWidth, 0))) {
            state.newOpen = true;
            state.newAddress[0] = '\0';
            state.newMessage[0] = '\0';
            state.newMessageCut = false;
        }
        ImGui::SameLine();
        if (TactileButton(state.showHidden ? hide : show.c_str(), ImVec2(toggleWidth, 0))) {
            state.showHidden = !state.showHidden;
        }
    }
    ImGui::PopStyleColor(3);
    // The search field is left out only when there are neither rows nor hidden conversations. With
    // every conversation hidden it is still shown.
    if (!(state.rows.empty() && state.hiddenCount < 1)) {
        ImGui::SetNextItemWidth(-1);
        ImGui::InputTextWithHint("##chatsearch", tr("chat_search"), state.search.data(), state.search.size());
    }
    if (settings && !settings->blocked_chat_convs.empty()) {
        const std::string label = std::string(tr("chat_blocked_manage")) + " (" +
                                  std::to_string(settings->blocked_chat_convs.size()) + ")";
        ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImU32>(palette.onSurfaceMedium));
        if (ImGui::SmallButton(label.c_str())) state.blockedOpen = true;
        ImGui::PopStyleColor();
    }
    if (state.rows.empty()) {
        if (frame.caption) ImGui::PushFont(frame.caption);
        ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImU32>(palette.onSurfaceMedium));
        ui::TextWrappedWhole(tr("chat_empty_hint"));
        ImGui::PopStyleColor();
        if (frame.caption) ImGui::PopFont();
    }
    const std::string query = state.search.data();
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    bool any = false;
    // The filter looks at the display name and the newest message only, not at older messages. A
    // click inside renderRow changes the selection but not state.rows, so the loop's reference
    // stays valid.
    for (const ChatConversationRow& row : state.rows) {
        if (!query.empty() && !containsNoCase(row.displayName, query) && !containsNoCase(row.lastBody, query)) continue;
        any = true;
        renderRow(state, frame, row, now);
    }
    // Needs a non-empty query, so an empty list without a search shows just the hint above.
    if (!query.empty() && !any) {
        if (frame.caption) ImGui::PushFont(frame.caption);
        ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImU32>(palette.onSurfaceMedium));
        ImGui::TextUnformatted(tr("chat_no_matches"));
        ImGui::PopStyleColor();
        if (frame.caption) ImGui::PopFont();
    }
}

}  // namespace
}  // namespace chat_page

// Draws the page in two stages. Without a chat identity it shows the wallet offer or the locked
// hint and returns before any row or composer state is touched. Otherwise it first brings the
// state up to date and then draws the list, the thread and the dialogs from it.
void RenderChatTab(ChatPageHost& host) {
    using namespace chat_page;
    ChatPageState& state = chatPageState();
    chat::ChatStore& store = host.chatStore();
    if (!store.hasIdentity()) {
        // Tested before the locked hint, since a missing wallet cannot be unlocked. Both choices
        // are handed to the host, and the rest of the page is skipped for this frame.
        if (host.noWalletMade()) {
            const NoWalletChoice choice = RenderNoWalletOffer("ChatNoWallet");
            if (choice == NoWalletChoice::Create) host.createWallet();
            if (choice == NoWalletChoice::Restore) host.restoreWallet();
            return;
        }
        // The returned y places the button row under the block. The row is drawn only while the
        // wallet is locked, because the && stops before it otherwise; result 0 means its single
        // button was pressed.
        const float below = RenderChatEmptyState(glyph(0xE897).c_str(), tr("chat_locked_hint"), nullptr);
        // The hint asks for an unlock: the page offers it, the passphrase prompt does it.
        if (host.walletLocked() && CentredButtonRow(below, {tr("chat_unlock_wallet")}, "ChatUnlock") == 0) {
            host.requestUnlock();
        }
        return;
    }
    const Frame frame = makeFrame(host);
    // A chat format of 2 forces the 12-hour clock and 0 follows the general time format, where 1
    // means 12-hour; other values give 24-hour. So chat 0 with general 1 sets the flag. Without
    // settings it keeps its last value.
    if (const Settings* settings = host.settings()) {
        chatUse12HourClock() = settings->chat_time_format == 2 || (settings->chat_time_format == 0 && settings->time_format == 1);
    }
    // The order matters: the selection rules need the fresh rows, and the composer check needs the
    // final selection. Swapped, a draft could stay in the composer for a frame under another
    // conversation.
    rebuildChatRows(state, store.messages(), host.addressBook(), host.settings(), frame.walletScope);
    applyChatSelectionRules(state);
    followComposerOwner(state);
    // A rename belongs to the conversation it was started in. When the selection has moved on, the
    // typed name is dropped so that it cannot be applied to the newly selected contact.
    if (!state.renameTarget.empty() && state.renameTarget != state.selectedId) {
        state.renameTarget.clear();
        state.renameFocus = false;
        state.rename[0] = '\0';
    }

    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // chatListWidth works in unscaled units, so the width is divided by the scale and the result
    // multiplied again. With 1500 pixels and scale 1.5 it gets 1000, returns 320, and the list is
    // 480 pixels wide.
    const float listWidth = chatListWidth(avail.x / frame.s) * frame.s;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // Painted into the parent's draw list before the child begins; the child's own background is
    // made transparent below so that this panel shows through.
    DrawGlassPanel(ImGui::GetWindowDrawList(), origin, ImVec2(origin.x + listWidth, origin.y + avail.y),
                   {frame.glassRounding, 20, 34, 1.0f});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10.0f * frame.s, 12.0f * frame.s));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    ImGui::BeginChild("##ChatList", ImVec2(listWidth, avail.y), false,
                      ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollWithMouse);
    ApplySmoothScroll(12.0f);
    if (state.emojiOpen) {
        renderEmojiPicker(host, frame, state);
    } else {
        renderListPane(host, frame, state);
    }
    // ImGui requires EndChild whatever BeginChild returned. The colour and padding pushed for the
    // child are popped after it, one of each.
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    ImGui::SameLine(0.0f, 10.0f * frame.s);
    // The thread takes what the list and the 10-unit gap leave, and at least one pixel so its
    // width never reaches zero or below.
    renderThreadPane(host, frame, state, std::max(1.0f, avail.x - listWidth - 10.0f * frame.s), avail.y);
    renderDialogs(host, frame, state);
}

}  // namespace zentara::ui
