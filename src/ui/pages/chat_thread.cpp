// The right pane of the chat page: the conversation's header with its actions, and its messages
// as bubbles grouped by day and sender, with delivery marks, retry, selection and copying.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "chat/chat_store.h"
#include "data/address_book.h"
#include "data/settings.h"
#include "ui/pages/chat_page.h"
#include "ui/pages/chat_page_parts.h"
#include "ui/render/scroll_fade.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/emoji_text.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"

namespace zentara::ui::chat_page {

namespace {

// Draws the open conversation anew each frame from ChatPageState, which carries the cached
// messages, the text selection, the rename field and the scroll flags between frames.
// renderThreadPane reserves room for the composer, opens the pane, and shows either an empty state
// or the header followed by the messages. Header actions can change the selection, so it is looked
// up again before the messages and before the composer. Within the message list, layout comes
// first; retry, clearing the selection and scrolling are settled after the loop.
struct Look {
    float rounding = 9.0f;
    int incomingAlpha = 0x16;
    int outgoingAlpha = 0x2E;
    float padding = 9.0f;
    float groupGap = 7.0f;
    float gapUnit = 3.0f;
    bool square = false;
    ImU32 accent = 0;
    float fontScale = 1.0f;
};

// Scales the bubble measures once per frame. Without settings it yields the rounded style,
// comfortable density, accent 0 and font scale 1. Style 2 keeps the round corners and only lowers
// the fill alphas. fontScale is not multiplied by frame.s, as it goes to chatBodyFontSize
// separately.
Look lookFor(const Settings* settings, const Frame& frame) {
    Look look;
    const ColorPalette& palette = GetColorPalette();
    const int style = settings ? settings->chat_bubble_style : 0;
    const bool compact = settings && settings->chat_density == 1;
    look.square = style == 1;
    look.rounding = (style == 1 ? 2.0f : 9.0f) * frame.s;
    look.incomingAlpha = style == 2 ? 0x0E : 0x16;
    look.outgoingAlpha = style == 2 ? 0x1A : 0x2E;
    look.padding = (compact ? 6.0f : 9.0f) * frame.s;
    look.groupGap = (compact ? 4.0f : 7.0f) * frame.s;
    look.gapUnit = (compact ? 2.0f : 3.0f) * frame.s;
    look.accent = chatAccentColor(settings ? settings->chat_bubble_accent : 0, palette.primary);
    look.fontScale = settings ? settings->chat_font_scale : 1.0f;
    return look;
}

// Without settings nothing counts as muted.
bool isMuted(const Settings* settings, const std::string& id) {
    return settings && std::find(settings->muted_chat_cids.begin(), settings->muted_chat_cids.end(), id) !=
                           settings->muted_chat_cids.end();
}

// The buttons are placed first, from the right edge, because their number decides how much width
// the name and address get. Everything is positioned by screen coordinates, so the cursor is set
// below the header at the end. Opening the delete or settings dialog only raises a flag in the
// state.
void renderHeader(ChatPageHost& host, const Frame& frame, ChatPageState& state, const ChatConversationRow& row) {
    const ColorPalette& palette = GetColorPalette();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float right = origin.x + ImGui::GetContentRegionAvail().x;
    const float T = frame.subtitle1 ? frame.subtitle1->FontSize : 16.0f;
    const float h = 8.0f * frame.s + T;
    const ImVec2 centre(origin.x + 0.62f * T, origin.y + h / 2.0f);
    draw->AddCircleFilled(centre, 0.62f * T, avatarColor(row.conversationId), 24);
    drawCentered(draw, frame.subtitle1, centre, IM_COL32(255, 255, 255, 0xEB), avatarInitial(row.displayName));
    const float x1 = origin.x + 1.24f * T + 10.0f * frame.s;

    const bool hasAddress = !row.peerAddress.empty();
    // A conversation without a peer address has no rename button. This count must match the
    // button() calls below, or the row would not end at the right edge. With h 28 and gap 3, six
    // buttons take 6 * 28 + 5 * 3 = 183.
    const int buttons = hasAddress ? 6 : 5;
    const float gap = 3.0f * frame.s;
    const float firstButton = right - buttons * h - (buttons - 1) * gap;
    AddressBook* book = host.addressBook();
    // A negative index means this wallet sees no contact for the address.
    const bool inBook = book && hasAddress && findVisibleContact(*book, row.peerAddress, frame.walletScope) >= 0;
    Settings* settings = host.settings();
    const bool muted = isMuted(settings, row.conversationId);

    float x = firstButton;
    // Each call advances x, so the order of the calls is the order on screen. A colour of 0 for
    // `color` or `hover` picks the palette's default.
    auto button = [&](const char* id, char32_t icon, const char* tip, PackedColor hover, PackedColor idle,
                      PackedColor color) {
        ImGui::SetCursorScreenPos(ImVec2(x, origin.y));
        IconButtonStyle style;
        style.textColor = color ? color : palette.onSurfaceMedium;
        style.hoverTextColor = hover ? hover : palette.onSurface;
        style.hoverFillColor = alpha(palette.onSurface, 0x1E);
        style.fillColor = idle;
        style.rounding = 7.0f * frame.s;
        style.tooltip = tip;
        const bool pressed = IconButton(id, glyph(icon).c_str(), frame.iconMed, ImVec2(h, h), style);
        x += h + gap;
        return pressed;
    };
    // The address test comes first: when it fails the button is not called, x stays put, and the
    // export button takes the first place.
    if (hasAddress && button("##hdr_rename", inBook ? 0xE3C9 : 0xE7FE, tr(inBook ? "chat_rename" : "chat_add_contact"), 0,
                             0, 0)) {
        state.renameTarget = row.conversationId;
        // Clearing the whole buffer removes an earlier name and leaves zeros after the copied
        // label. A peer not yet in the book starts with an empty field.
        state.rename.fill('\0');
        if (inBook) {
            const std::string& label =
                book->entries[static_cast<std::size_t>(findVisibleContact(*book, row.peerAddress, frame.walletScope))].label;
            // At most 127 of the 128 bytes are filled, so the text stays terminated for InputText.
            std::memcpy(state.rename.data(), label.data(), std::min<std::size_t>(label.size(), 127));
        }
        state.renameFocus = true;
    }
    if (button("##hdr_export", 0xE2C4, tr("chat_export_warn"), 0, 0, 0)) exportConversation(host, row);
    if (button("##hdr_mute", muted ? 0xE7F6 : 0xE7F4, tr(muted ? "chat_unmute" : "chat_mute"), muted ? palette.primary : 0,
               0, muted ? palette.primary : 0)) {
        toggleMute(host, row.conversationId);
    }
    if (button("##hdr_hide", row.hidden ? 0xE8F4 : 0xE8F5, tr(row.hidden ? "chat_unhide" : "chat_hide"), 0, 0, 0)) {
        toggleHidden(host, state, row);
    }
    if (button("##hdr_delete", 0xE92E, tr("chat_delete"), palette.error, 0, 0)) {
        // Nothing is deleted here. The id and name are copied into the state, so they do not
        // depend on the row that was selected at the click.
        state.pendingRemovalId = row.conversationId;
        state.pendingRemovalName = row.displayName;
        state.deleteOpen = true;
    }
    if (button("##hdr_settings", 0xE8B8, tr("chat_settings_tip"), 0, alpha(palette.onSurface, 0x16), 0)) {
        state.settingsOpen = true;
    }

    // The rename is tied to one conversation id, so another selected conversation shows its normal
    // title.
    const bool renaming = state.renameTarget == row.conversationId;
    const std::string shortAddress = shortenMiddle(row.peerAddress, 10, 6);
    const float captionSize = frame.caption ? frame.caption->FontSize : 12.0f;
    const float addressWidth = hasAddress && frame.caption
                                   ? frame.caption->CalcTextSizeA(captionSize, FLT_MAX, 0.0f, shortAddress.c_str()).x
                                   : 0.0f;
    const bool keyKnown = !row.peerPublicKeyHex.empty();
    const std::string keyIcon = glyph(0xE897);
    const float keyWidth = frame.iconSmall ? frame.iconSmall->CalcTextSizeA(frame.iconSmall->FontSize, FLT_MAX, 0.0f,
                                                                            keyIcon.c_str()).x
                                           : 0.0f;
    const char* waiting = tr("chat_awaiting_key");
    const float waitingText = frame.caption ? frame.caption->CalcTextSizeA(captionSize, FLT_MAX, 0.0f, waiting).x : 0.0f;
    // Width kept free for the address and its key mark. At scale 1, with an address of 100, a key
    // icon of 14 takes 100 + 14 + 5 + 12 = 131; a waiting text of 90 takes 100 + 14 + 90 + 8 + 12
    // = 224, where 14 is the pill's side padding and 8 the gap before it.
    float subline = 0.0f;
    if (hasAddress) {
        subline = addressWidth + (keyKnown ? keyWidth + 5.0f * frame.s : 14.0f * frame.s + waitingText + 8.0f * frame.s) +
                  12.0f * frame.s;
    }
    // The title keeps at least 40 scaled units, however little the buttons and address leave.
    const float titleSpace = std::max(40.0f * frame.s, firstButton - 3.0f * frame.s - x1 - subline);

    if (renaming) {
        ImGui::SetCursorScreenPos(ImVec2(x1, origin.y + (h - ImGui::GetFrameHeight()) / 2.0f));
        if (frame.subtitle1) ImGui::PushFont(frame.subtitle1);
        // The address is not drawn during a rename, so the field may run up to the buttons.
        ImGui::SetNextItemWidth(std::max(60.0f * frame.s, firstButton - 3.0f * frame.s - x1));
        // Focus is requested just before the field, as ImGui gives it to the next widget. The flag
        // is used up at once; asking each frame would keep pulling the keyboard back to the field.
        if (state.renameFocus) {
            ImGui::SetKeyboardFocusHere();
            state.renameFocus = false;
        }
        const bool entered = ImGui::InputTextWithHint("##renamepeer", tr("chat_rename_hint"), state.rename.data(),
                                                      state.rename.size(), ImGuiInputTextFlags_EnterReturnsTrue);
        // With EnterReturnsTrue the field reports true only on Enter. Leaving it any other way,
        // such as Escape or a click elsewhere, ends the rename and stores nothing.
        if (entered) {
            commitRename(host, frame, state, row);
        } else if (ImGui::IsItemDeactivated()) {
            state.renameTarget.clear();
        }
        if (frame.subtitle1) ImGui::PopFont();
    } else {
        // The address follows right after a short name; a long one is cut at titleSpace by the
        // clip rectangle, so it cannot run under the address.
        const float titleWidth = std::min(titleSpace, chatTextWidth(frame.subtitle1, T, row.displayName));
        draw->PushClipRect(ImVec2(x1, origin.y), ImVec2(x1 + titleSpace, origin.y + h), true);
        DrawInlineEmojiText(draw, frame.subtitle1, T, ImVec2(x1, origin.y + (h - T) / 2.0f), palette.onSurface,
                            row.displayName, 0.0f);
        draw->PopClipRect();
        if (hasAddress && frame.caption) {
            float sx = x1 + titleWidth + 12.0f * frame.s;
            if (keyKnown && frame.iconSmall) {
                const float iy = origin.y + (h - frame.iconSmall->FontSize) / 2.0f;
                draw->AddText(frame.iconSmall, frame.iconSmall->FontSize, ImVec2(sx, iy), alpha(palette.primary, 0xDC),
                              keyIcon.c_str());
                ImGui::SetCursorScreenPos(ImVec2(sx, iy));
                // The drawn icon is not an ImGui item; this invisible button gives it a hover area
                // for the key tooltip. The minimum width of 1 avoids ImGui's assert on zero sizes.
                ImGui::InvisibleButton("##hdr_key", ImVec2(std::max(1.0f, keyWidth + 5.0f * frame.s), frame.iconSmall->FontSize));
                if (ImGui::IsItemHovered()) {
                    ThemedTooltip("%s\n%s", tr("chat_verify_key"), formatChatKeyForTooltip(row.peerPublicKeyHex).c_str());
                }
                sx += keyWidth + 5.0f * frame.s;
            }
            const float ay = origin.y + (h - captionSize) / 2.0f;
            ImGui::SetCursorScreenPos(ImVec2(sx, ay));
            const bool clicked = ImGui::InvisibleButton("##hdr_copyaddr", ImVec2(std::max(1.0f, addressWidth), captionSize));
            const bool hovered = ImGui::IsItemHovered();
            draw->AddText(frame.caption, captionSize, ImVec2(sx, ay), hovered ? palette.onSurface : palette.onSurfaceMedium,
                          shortAddress.c_str());
            if (hovered) {
                ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
                ThemedTooltip("%s", tr("chat_copy_address_tip"));
            }
            if (clicked) {
                // The full address is copied, not the shortened text on screen.
                ImGui::SetClipboardText(row.peerAddress.c_str());
                Notifications::instance().success(tr("copied"));
            }
            if (!keyKnown) {
                // The pill stands in when the peer's key is not known yet. Its offset of 8 and
                // padding of 7 on each side are the amounts counted in subline.
                const float px = sx + addressWidth + 8.0f * frame.s;
                const float ph = captionSize + 4.0f * frame.s;
                const float py = origin.y + (h - ph) / 2.0f;
                draw->AddRectFilled(ImVec2(px, py), ImVec2(px + waitingText + 14.0f * frame.s, py + ph),
                                    alpha(palette.primary, 0x26), ph / 2.0f);
                draw->AddText(frame.caption, captionSize, ImVec2(px + 7.0f * frame.s, py + 2.0f * frame.s),
                              alpha(palette.primary, 0xE6), waiting);
            }
        }
    }
    // The calls above moved the cursor about freely; this puts the separator under the header at
    // the left edge.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + h + 4.0f * frame.s));
    ImGui::Separator();
}

// Reads wheel and scroll position first, refreshes the message copy when needed, then measures and
// draws each message in turn. Actions that could change the list or the scroll position wait until
// the loop is done.
void renderMessages(ChatPageHost& host, const Frame& frame, ChatPageState& state, const ChatConversationRow& row) {
    const ColorPalette& palette = GetColorPalette();
    const Settings* settings = host.settings();
    const Look look = lookFor(settings, frame);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4.0f * frame.s, 8.0f * frame.s));
    // Vertical item spacing is zero, so the Dummy heights below are the exact gaps between
    // messages.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    ImGui::BeginChild("##ChatMessages", ImVec2(0, 0), false,
                      ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollWithMouse);
    ApplySmoothScroll(12.0f);
    const ImGuiIO& io = ImGui::GetIO();
    const bool hoveredWindow = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    // Scrolling up stops the view from following new messages. The pause of 0.3 s, counted down by
    // frame time, keeps the end test further down from switching that back on while the view is
    // still within 4 units of the end.
    if (hoveredWindow && io.MouseWheel > 0.0f) {
        state.stickToNewest = false;
        state.wheelPause = 0.3f - io.DeltaTime;
    } else if (state.wheelPause > 0.0f) {
        state.wheelPause -= io.DeltaTime;
    }
    // ImGui works out the scroll range from the content of the frame before. A message that
    // arrives now does not count yet, so a reader at the end is still seen as at the end and the
    // view follows. Content without a scroll range counts as at the end too.
    const float maxScroll = ImGui::GetScrollMaxY();
    const bool wasAtEnd = maxScroll <= 0.0f || ImGui::GetScrollY() >= maxScroll - 4.0f;

    chat::ChatMessageList& list = host.chatStore().messages();
    // The thread is copied only when the conversation or the list's revision changes, not on each
    // frame. The old bodies are wiped before the assignment, which by itself would release or
    // reuse their memory without clearing it.
    if (state.threadId != state.selectedId || state.threadRevision != static_cast<std::int64_t>(list.revision())) {
        chat::wipeMessageBodies(state.threadMessages);
        state.threadMessages = list.conversationMessages(state.selectedId);
        state.threadId = state.selectedId;
        state.threadRevision = static_cast<std::int64_t>(list.revision());
    }
    const std::vector<chat::ChatMessage>& messages = state.threadMessages;
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImFont* bodyFont = frame.body2;
    // The same size, wrap width and paragraph gap go to measuring, hit testing and drawing. If one
    // differed, the bubble, the highlight and the text would no longer line up.
    const float bodySize = chatBodyFontSize(look.fontScale, bodyFont ? bodyFont->FontSize : 14.0f,
                                            io.FontGlobalScale, ChatBodyFontSize());
    const float paragraphGap = 0.35f * bodySize;
    const float captionSize = frame.caption ? frame.caption->FontSize : 12.0f;
    // Set when a left click hits selectable text or the copy button; any other click inside the
    // list clears the selection after the loop.
    bool clickLanded = false;
    const bool clicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    // A retry is only noted here and carried out after the loop, so it cannot alter the messages
    // while they are being drawn.
    std::string retryId;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const chat::ChatMessage& message = messages[i];
        // The index keeps the equally named popup and retry button of different messages apart.
        ImGui::PushID(static_cast<int>(i));
        const float W = ImGui::GetContentRegionAvail().x;
        const bool out = message.direction == chat::ChatDirection::Outgoing;
        const bool failed = out && message.delivery == chat::ChatDeliveryState::Failed;
        const bool starts = chatMessageStartsGroup(messages, i);
        const bool ends = chatMessageEndsGroup(messages, i);
        // A bubble takes up to 72% of the row, at most 560 and at least 140 scaled units. At scale
        // 1 a row of 600 allows 432, one of 1000 allows 560, and one of 150 allows 140.
        const float maxWidth = 140.0f * frame.s > 0.72f * W ? 140.0f * frame.s : std::min(560.0f * frame.s, 0.72f * W);
        const float wrap = maxWidth - 2.0f * look.padding;
        // The first message gets a day label in any case; testing i == 0 first also keeps
        // messages[i - 1] in range.
        if (i == 0 || localDateKey(message.timestamp) != localDateKey(messages[i - 1].timestamp)) {
            if (i > 0) ImGui::Dummy(ImVec2(0, 4.0f * frame.s + look.groupGap));
            const std::string label = chatDaySeparatorLabel(message.timestamp, now);
            if (frame.caption) {
                const float tw = frame.caption->CalcTextSizeA(captionSize, FLT_MAX, 0.0f, label.c_str()).x;
                const ImVec2 at = ImGui::GetCursorScreenPos();
                const float textX = at.x + std::max((W - tw) / 2.0f, 0.0f);
                const float ph = captionSize + 4.0f * frame.s;
                draw->AddRectFilled(ImVec2(textX - 9.0f * frame.s, at.y), ImVec2(textX + tw + 9.0f * frame.s, at.y + ph),
                                    alpha(palette.onSurface, 0x18), ph / 2.0f);
                draw->AddText(frame.caption, captionSize, ImVec2(textX, at.y + 2.0f * frame.s), palette.onSurfaceMedium,
                              label.c_str());
                ImGui::Dummy(ImVec2(0, ph + 4.0f * frame.s));
            }
        } else if (starts && i > 0) {
            // Used only when no day label was drawn, since that label brings its own larger gap.
            ImGui::Dummy(ImVec2(0, look.groupGap));
        }
        if (starts && frame.caption) {
            std::string header = out ? tr("chat_you") : row.displayName;
            const std::string time = formatChatMessageTime(message.timestamp);
            if (!time.empty()) header += "  " + time;
            if (message.kind == chat::ChatMemoKind::Cont) header += std::string("  [") + tr("chat_contact_request") + "]";
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const float hw = chatTextWidth(frame.caption, captionSize, header);
            // Outgoing headers end at the right edge; incoming ones start 28 units in, clear of
            // the avatar column.
            const float hx = out ? at.x + W - hw : at.x + 28.0f * frame.s;
            DrawInlineEmojiText(draw, frame.caption, captionSize, ImVec2(hx, at.y), palette.onSurfaceMedium, header, 0.0f);
            ImGui::Dummy(ImVec2(0, 3.0f * frame.s + captionSize));
        }
        // Bodies with the coin shortcode take the rich layout, which draws an image within the
        // text. Selection, hit testing and highlighting are done for plain bodies only.
        const bool rich = message.body.find(kCoinShortcode) != std::string::npos;
        const ImTextureID coin = host.coinTexture();
        // Without a draw list the layout only measures. The bubble has to be painted before its
        // text, so the size is needed first, and the same function draws later with the same
        // inputs.
        const ImVec2 text = rich ? layoutChatBodyRich(nullptr, bodyFont, bodySize, message.body, wrap, paragraphGap,
                                                      ImVec2(0, 0), 0, coin)
                                 : layoutChatBodyPlain(nullptr, bodyFont, bodySize, message.body, wrap, paragraphGap,
                                                       ImVec2(0, 0), 0);
        const float bw = std::min(text.x + 2.0f * look.padding, maxWidth);
        const float bh = text.y + 2.0f * look.padding;
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float bx = out ? at.x + W - bw : at.x + 28.0f * frame.s;
        const ImVec2 bmin(bx, at.y);
        const ImVec2 bmax(bx + bw, at.y + bh);
        // A failed message takes the error tint whatever the accent. For other outgoing ones the
        // mask keeps the accent's three colour bytes and the shift puts the style's alpha, such as
        // 0x2E, into the top byte.
        const ImU32 fill = failed ? alpha(palette.error, 0x28)
                           : out  ? ((look.accent & 0x00FFFFFFu) | (static_cast<ImU32>(look.outgoingAlpha) << 24))
                                  : alpha(palette.onSurface, look.incomingAlpha);
        draw->AddRectFilled(bmin, bmax, fill, look.rounding, chatBubbleCorners(look.square, out, starts, ends));
        const ImVec2 textOrigin(bmin.x + look.padding, bmin.y + look.padding);
        // IsMouseHoveringRect tests only the geometry. The window check keeps a popup or another
        // window on top from passing its clicks through to the bubble.
        const bool hoverBubble = ImGui::IsMouseHoveringRect(bmin, bmax) && hoveredWindow;
        if (!rich) {
            ChatTextSelection& selection = state.selection;
            if (hoverBubble && clicked) {
                clickLanded = true;
                selection.conversationId = state.selectedId;
                selection.messageKey = chat::dedupKey(message);
                // A press sets both ends to the same offset, which is an empty selection and
                // replaces any earlier one.
                selection.anchor = selection.caret =
                    hitTestChatBody(bodyFont, bodySize, message.body, wrap, paragraphGap, textOrigin, io.MousePos);
                selection.dragging = true;
            } else if (chatSelectionOn(selection, state.selectedId, message) && selection.dragging) {
                // While dragging, the caret follows the mouse even outside the bubble, because the
                // branch tests which message owns the selection and not the hover. Releasing the
                // button ends the drag but keeps the selection.
                if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
                    selection.caret =
                        hitTestChatBody(bodyFont, bodySize, message.body, wrap, paragraphGap, textOrigin, io.MousePos);
                } else {
                    selection.dragging = false;
                }
            }
            if (chatSelectionOn(selection, state.selectedId, message) && selection.anchor != selection.caret) {
                const std::uint64_t size = message.body.size();
                // The caret may lie before the anchor after a backward drag, so the two are
                // ordered and limited to the body. Anchor 12 and caret 5 in a body of 9 bytes give
                // 5 to 9.
                const std::uint64_t from = std::min<std::uint64_t>(std::min(selection.anchor, selection.caret), size);
                const std::uint64_t to = std::min<std::uint64_t>(std::max(selection.anchor, selection.caret), size);
                for (const ChatBodyLineSpan& span :
                     computeChatBodyLineSpans(bodyFont, bodySize, message.body, wrap, paragraphGap)) {
                    // Cuts the selection to the part on this line. A selection of 5 to 20 gives 5
                    // to 12 on a line spanning 0 to 12, and 12 to 20 on one spanning 12 to 25.
                    const std::uint64_t a = std::max(from, span.begin);
                    const std::uint64_t b = std::min(to, span.end);
                    // Skips lines the selection does not touch; it also keeps the substring
                    // lengths below from going negative and wrapping around.
                    if (a >= b) continue;
                    const std::string_view body = message.body;
                    const float x0 = chatTextWidth(bodyFont, bodySize, body.substr(span.begin, a - span.begin));
                    const float x1 = chatTextWidth(bodyFont, bodySize, body.substr(span.begin, b - span.begin));
                    draw->AddRectFilled(ImVec2(textOrigin.x + x0, textOrigin.y + span.top),
                                        ImVec2(textOrigin.x + x1, textOrigin.y + span.top + bodySize),
                                        alpha(palette.primary, 0x50));
                }
            }
            // Drawn after the highlight, so the text stays on top of it.
            layoutChatBodyPlain(draw, bodyFont, bodySize, message.body, wrap, paragraphGap, textOrigin, palette.onSurface);
        } else {
            // A click on a rich bubble does not count as landed, so it clears a selection made
            // elsewhere.
            if (hoverBubble && clicked) clickLanded = false;
            layoutChatBodyRich(draw, bodyFont, bodySize, message.body, wrap, paragraphGap, textOrigin, palette.onSurface,
                               coin);
        }
        // The avatar stands once per incoming group, level with the bottom of its last bubble.
        if (!out && ends) {
            const ImVec2 centre(at.x + 11.0f * frame.s, bmax.y - 11.0f * frame.s);
            draw->AddCircleFilled(centre, 11.0f * frame.s, avatarColor(row.conversationId), 20);
            drawCentered(draw, frame.caption, centre, IM_COL32(255, 255, 255, 0xEB), avatarInitial(row.displayName));
        }
        // The bubble was only painted; this claims its height at full row width, so the next
        // message starts below it.
        ImGui::Dummy(ImVec2(W, bh));
        if (hoverBubble && frame.caption) {
            const std::string time = formatChatMessageTime(message.timestamp);
            const float tw = frame.caption->CalcTextSizeA(captionSize, FLT_MAX, 0.0f, time.c_str()).x;
            const float ty = bmin.y + (bh - captionSize) / 2.0f;
            // The time goes on the side facing the middle of the pane: left of outgoing bubbles,
            // right of incoming ones.
            draw->AddText(frame.caption, captionSize, ImVec2(out ? bmin.x - 6.0f * frame.s - tw : bmax.x + 6.0f * frame.s, ty),
                          alpha(palette.onSurface, 0x78), time.c_str());
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) ImGui::OpenPopup("##msgmenu");
        }
        // Kept outside the hover test, so the menu stays open when the mouse leaves the bubble. It
        // shares the ID scope of the OpenPopup call above, which ties it to this message.
        if (ImGui::BeginPopup("##msgmenu")) {
            if (ImGui::MenuItem(tr("copy"))) ImGui::SetClipboardText(message.body.c_str());
            ImGui::EndPopup();
        }
        // The copy button appears only beside the message that owns a non-empty selection. The
        // menu above copies the whole body, this button just the selected bytes.
        if (chatSelectionOn(state.selection, state.selectedId, message) && state.selection.caret != state.selection.anchor) {
            const float side = 22.0f * frame.s;
            const float cx = out ? bmin.x - 4.0f * frame.s - side : bmax.x + 4.0f * frame.s;
            const ImVec2 cmin(cx, bmin.y);
            const ImVec2 cmax(cx + side, bmin.y + side);
            const bool over = ImGui::IsMouseHoveringRect(cmin, cmax);
            draw->AddRectFilled(cmin, cmax, over ? static_cast<ImU32>(palette.primary) : alpha(palette.primary, 0xD2),
                                5.0f * frame.s);
            if (frame.iconSmall) {
                const std::string copy = glyph(0xE14D);
                const float size = frame.iconSmall->FontSize * 0.78f;
                const ImVec2 cs = frame.iconSmall->CalcTextSizeA(size, FLT_MAX, 0.0f, copy.c_str());
                draw->AddText(frame.iconSmall, size, ImVec2(cx + (side - cs.x) / 2.0f, bmin.y + (side - cs.y) / 2.0f),
                              IM_COL32(255, 255, 255, 0xEB), copy.c_str());
            }
            if (over) {
                ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
                if (clicked) {
                    // Without this the click would count as one on empty space and clear the
                    // selection.
                    clickLanded = true;
                    ImGui::SetClipboardText(chatSelectionText(state.selection, messages).c_str());
                }
            }
        }
        const ChatDeliveryMark mark = chatDeliveryMark(messages, i);
        if (mark != ChatDeliveryMark::None && frame.iconSmall) {
            const std::string icon = glyph(mark == ChatDeliveryMark::Sending ? 0xE8B5 : 0xE876);
            const float size = frame.iconSmall->FontSize * 0.82f;
            const float iw = frame.iconSmall->CalcTextSizeA(size, FLT_MAX, 0.0f, icon.c_str()).x;
            draw->AddText(frame.iconSmall, size, ImVec2(bmax.x - iw, bmax.y + 1.0f * frame.s),
                          alpha(palette.onSurface, mark == ChatDeliveryMark::Sending ? 0x5F : 0x87), icon.c_str());
            // The mark hangs below the bubble, so its height is added to the row.
            ImGui::Dummy(ImVec2(0, 2.0f * frame.s + size));
        }
        if (failed) {
            ImGui::Dummy(ImVec2(0, 1.0f * frame.s));
            const char* notSent = tr("chat_send_failed");
            const char* retry = tr("chat_retry");
            const float tw = frame.caption ? frame.caption->CalcTextSizeA(captionSize, FLT_MAX, 0.0f, notSent).x : 0.0f;
            const float rw = ImGui::CalcTextSize(retry).x + 2.0f * ImGui::GetStyle().FramePadding.x;
            // Pushes the notice and the retry button to the right edge. When they are wider than
            // the row the shift is zero, so they start at the left and are not moved out of view.
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(W - tw - rw - 8.0f * frame.s, 0.0f));
            if (frame.caption) ImGui::PushFont(frame.caption);
            ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImU32>(palette.error));
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(notSent);
            ImGui::PopStyleColor();
            if (frame.caption) ImGui::PopFont();
            ImGui::SameLine();
            if (ImGui::SmallButton(retry)) retryId = chat::dedupKey(message);
        }
        // The last message of a group is followed by the full gap unit, the others by half: 3
        // against 1.5 at scale 1 with comfortable density.
        ImGui::Dummy(ImVec2(0, ends ? look.gapUnit : look.gapUnit / 2.0f));
        ImGui::PopID();
    }
    for (const chat::ChatMessage& message : messages) {
        // The key is looked up again after drawing; an empty retryId means no retry button was
        // pressed.
        if (retryId.empty() || chat::dedupKey(message) != retryId) continue;
        state.scrollToNewest = state.selectedId;
        // Retrying gets its own copy, so it does not depend on an element of the list it may
        // change. The break then leaves the loop without touching the vector again.
        const chat::ChatMessage failed = message;
        retryChatMessage(host, failed);
        break;
    }
    const float max = ImGui::GetScrollMaxY();
    const bool atEnd = max <= 0.0f || ImGui::GetScrollY() >= max - 4.0f;
    const ImVec2 winMin = ImGui::GetWindowPos();
    const ImVec2 winSize = ImGui::GetWindowSize();
    // Measured from the window's corner and not from the content, so the pill stays put while the
    // messages scroll.
    const ImVec2 pillMin(winMin.x + winSize.x - 88.0f * frame.s, winMin.y + winSize.y - 34.0f * frame.s);
    const ImVec2 pillMax(pillMin.x + 78.0f * frame.s, pillMin.y + 26.0f * frame.s);
    const bool overPill = !atEnd && ImGui::IsMouseHoveringRect(pillMin, pillMax);
    // A click on the pill is left out, so jumping to the newest message keeps the selection.
    if (clicked && hoveredWindow && !clickLanded && !overPill) state.selection = {};
    // SetScrollHereY aims at the current cursor position, so this has to run after the last
    // message was laid out. A request is matched by conversation id; otherwise the view moves only
    // if it was following and at the end.
    if (state.scrollToNewest == state.selectedId) {
        ImGui::SetScrollHereY(1.0f);
        state.scrollToNewest.clear();
    } else if (state.stickToNewest && wasAtEnd) {
        ImGui::SetScrollHereY(1.0f);
        state.scrollToNewest.clear();
    }
    // Reaching the end turns following back on, once the pause after an upward scroll has run out.
    if (atEnd && state.wheelPause <= 0.0f) state.stickToNewest = true;
    if (!atEnd) {
        ImDrawList* fg = ImGui::GetWindowDrawList();
        // The full-screen clip keeps the child window's clip rectangle from cutting the pill;
        // being added last, it covers the messages.
        fg->PushClipRectFullScreen();
        fg->AddRectFilled(pillMin, pillMax, overPill ? static_cast<ImU32>(palette.primary) : alpha(palette.primary, 0xDC),
                          13.0f * frame.s);
        const char* latest = tr("chat_jump_latest");
        const ImVec2 ts = ImGui::CalcTextSize(latest);
        fg->AddText(ImVec2(pillMin.x + (pillMax.x - pillMin.x - ts.x) / 2.0f, pillMin.y + (pillMax.y - pillMin.y - ts.y) / 2.0f),
                    IM_COL32(255, 255, 255, 0xEB), latest);
        fg->PopClipRect();
        if (overPill) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            if (clicked) {
                // This frame's scroll step has already run, so the request takes effect on the
                // next frame. Following is switched on and the pause dropped, so new messages keep
                // the view at the end afterwards.
                state.scrollToNewest = state.selectedId;
                state.stickToNewest = true;
                state.wheelPause = 0.0f;
            }
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
}

}  // namespace

// Lays out the pane and the composer as one ImGui group, with the composer's area taken off the
// height first. Without a selected row it shows one of two empty states and no composer.
void renderThreadPane(ChatPageHost& host, const Frame& frame, ChatPageState& state, float width, float height) {
    const ChatConversationRow* row = selectedChatRow(state);
    const float area = composerArea(frame, state, row != nullptr);
    // At least 1, since ImGui reads a child size of zero or less as relative to the remaining
    // space.
    const float paneHeight = std::max(1.0f, height - area);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    DrawGlassPanel(ImGui::GetWindowDrawList(), origin, ImVec2(origin.x + width, origin.y + paneHeight),
                   {frame.glassRounding, 12, 34, 1.0f});
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12.0f * frame.s, 10.0f * frame.s));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    ImGui::BeginChild("##ChatThread", ImVec2(width, paneHeight), false,
                      ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollbar |
                          ImGuiWindowFlags_NoScrollWithMouse);
    // BeginChild has already read the padding and background, so both are restored here and do not
    // reach the windows nested inside.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (!row) {
        if (state.rows.empty()) {
            RenderChatEmptyState(glyph(0xE0BF).c_str(), tr("chat_empty_title"), tr("chat_empty_start"));
        } else {
            RenderChatEmptyState(glyph(0xE0CB).c_str(), tr("chat_select_hint"), nullptr);
        }
    } else {
        host.markChatRead(row->conversationId, row->lastTimestamp);
        // The row is copied because header actions such as hiding receive the state and can change
        // its rows, which would leave a reference into them dangling.
        const ChatConversationRow current = *row;
        renderHeader(host, frame, state, current);
        // A header action may have ended the selection, so it is looked up again before the
        // messages are drawn.
        if (selectedChatRow(state)) renderMessages(host, frame, state, current);
    }
    ImGui::EndChild();
    // `row` may point at replaced data by now, so it is only tested for null; the second call asks
    // the state afresh. The composer starts 10 scaled units below the pane.
    if (row && selectedChatRow(state)) renderComposer(host, frame, state, origin.x, origin.x + width, origin.y + paneHeight + 10.0f * frame.s);
    ImGui::EndGroup();
}

}  // namespace zentara::ui::chat_page
