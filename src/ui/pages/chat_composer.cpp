// The composer under the thread (a growing multi-line field, the length ring, Send and the emoji
// toggle) and the emoji picker that takes the conversation list's place while it is open.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <sodium.h>

#include "data/settings.h"
#include "ui/pages/chat_emoji_table.h"
#include "ui/pages/chat_page_parts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/emoji_text.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/text_widgets.h"

namespace zentara::ui::chat_page {

namespace {

constexpr float kPi = 3.14159265358979f;

// Colour of the length ring for a filled share `f`: plain below 0.75 and from 1 on, blended
// between. `u` stretches that last quarter to 0..1, its first half going from success to warning
// and its second from warning to error. At 0.8, `u` is 0.2 and the colour is 40% of the way to
// warning; at 0.875 it is exactly warning.
ImU32 ringColor(float f) {
    const ColorPalette& palette = GetColorPalette();
    if (f < 0.75f) return palette.success;
    if (f >= 1.0f) return palette.error;
    const float u = (f - 0.75f) * 4.0f;
    return u < 0.5f ? lerpColorU32(palette.success, palette.warning, 2.0f * u)
                    : lerpColorU32(palette.warning, palette.error, 2.0f * u - 1.0f);
}

// Clears the search along with the flag, so the picker opens unfiltered the next time.
void closePicker(ChatPageState& state) {
    state.emojiOpen = false;
    state.emojiSearch[0] = '\0';
}

}  // namespace

// Eases the composer's shown height towards the target that renderComposer measured on its last
// run, and returns the height to reserve, 0 without a selected conversation. Call it before
// renderComposer in a frame, which takes its bottom edge from `composerShown`.
float composerArea(const Frame& frame, ChatPageState& state, bool selected) {
    const float lambda = ImGui::GetFontSize();
    const float target = state.composerTarget > 0.0f ? state.composerTarget : 16.0f * frame.s + lambda;
    // Zero or less means no height has been shown yet: it starts at the target instead of growing
    // from nothing. Sending a message resets it to this state.
    if (state.composerShown <= 0.0f) state.composerShown = target;
    // The exponential makes the easing independent of the frame rate: a frame of 1/60 s covers
    // about 23% of the distance, and a long frame approaches the target but cannot pass it.
    state.composerShown += (1.0f - std::exp(-16.0f * ImGui::GetIO().DeltaTime)) * (target - state.composerShown);
    // Easing alone would creep towards the target without end, so the last half pixel is skipped.
    if (std::fabs(state.composerShown - target) < 0.5f) state.composerShown = target;
    return selected ? 10.0f * frame.s + state.composerShown : 0.0f;
}

void renderComposer(ChatPageHost& host, const Frame& frame, ChatPageState& state, float left, float right, float top) {
    const ChatConversationRow* row = selectedChatRow(state);
    if (!row) return;
    const ColorPalette& palette = GetColorPalette();
    const float lambda = ImGui::GetFontSize();
    const float bottom = top + state.composerShown;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Without the peer's public key there is no field, only a notice. The target goes back to one
    // row, so a tall draft from another conversation does not keep the area high.
    if (row->peerPublicKeyHex.empty()) {
        ImGui::SetCursorScreenPos(ImVec2(left, top + 8.0f * frame.s));
        if (frame.caption) ImGui::PushFont(frame.caption);
        ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImU32>(palette.onSurfaceMedium));
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(tr("chat_waiting_reply"));
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        if (frame.caption) ImGui::PopFont();
        state.composerTarget = 16.0f * frame.s + lambda;
        return;
    }
    const Settings* settings = host.settings();
    // Without settings, Enter sends.
    const bool enterSends = !settings || settings->chat_enter_sends;
    const float r = std::max(0.42f * lambda, 7.0f);
    // Width kept free inside the panel, right of the field, for the ring and its margins; the text
    // would otherwise run under it.
    const float ringReserve = 1.6f * 9.0f * frame.s + 2.0f * r;
    const float panelLeft = left + 28.0f * frame.s + 6.0f * frame.s;
    // What is left after the toggle (28), two gaps of 6 and the Send button (80): at scale 1, a
    // width of 600 leaves 480. The lower bound keeps a usable field in a narrow window, where the
    // row may then exceed `right`; the upper one stops the panel at 720.
    float panelWidth = right - left - 28.0f * frame.s - 12.0f * frame.s - 80.0f * frame.s;
    panelWidth = std::min(std::max(panelWidth, 48.0f * frame.s + ringReserve), 720.0f * frame.s);
    const float inputWidth = std::max(panelWidth - ringReserve, 40.0f * frame.s);
    const float rowHeight = 16.0f * frame.s + lambda;

    // Centred in the bottom text row, so the toggle stays level with Send while the field grows
    // upwards.
    ImGui::SetCursorScreenPos(ImVec2(left, bottom - rowHeight + (rowHeight - 28.0f * frame.s) / 2.0f));
    IconButtonStyle toggle;
    toggle.textColor = palette.onSurfaceMedium;
    toggle.hoverFillColor = alpha(palette.onSurface, 0x1E);
    toggle.fillColor = state.emojiOpen ? alpha(palette.primary, 0x2E) : 0;
    toggle.rounding = 8.0f * frame.s;
    // The atlas holds no glyph above U+FFFF: the button draws the emoji as its image.
    const ImVec2 toggleMin = ImGui::GetCursorScreenPos();
    const float toggleSide = 28.0f * frame.s;
    if (IconButton("##emojitoggle", "", frame.subtitle1, ImVec2(toggleSide, toggleSide), toggle)) {
        state.emojiOpen = !state.emojiOpen;
        state.emojiSearch[0] = '\0';
    }
    drawCentered(draw, frame.subtitle1, ImVec2(toggleMin.x + toggleSide / 2.0f, toggleMin.y + toggleSide / 2.0f),
                 palette.onSurfaceMedium, glyph(0x1F642));

    const float panelRight = panelLeft + panelWidth;
    // Drawn before the field, whose frame colours are made transparent below, so the glass shows
    // behind the text.
    DrawGlassPanel(draw, ImVec2(panelLeft, top), ImVec2(panelRight, bottom), {frame.glassRounding, 16, 34, 1.0f});
    ImGui::SetCursorScreenPos(ImVec2(panelLeft, top));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f * frame.s, 8.0f * frame.s));
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackAlways;
    // By default Enter adds a line in a multi-line field; these flags make it end the input and
    // leave the new line to Ctrl+Enter.
    if (enterSends) flags |= ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CtrlEnterForNewLine;
    bool shiftLine = enterSends;
    // ImGui gives the focus to the next item submitted, so the request has to come right before
    // the field. Clearing the flag makes it happen once instead of pulling the focus back every
    // frame.
    if (state.focusComposer) {
        ImGui::SetKeyboardFocusHere();
        chatComposerCursorToEnd() = true;
        state.focusComposer = false;
    }
    // The extra byte is for the terminating zero, and `composer` must hold at least that many.
    // Without EnterReturnsTrue the result means the text was edited, not that Enter was pressed,
    // which is why the send test below also asks for `enterSends`.
    const bool entered = ImGui::InputTextMultiline("##compose", state.composer.data(), kChatMessageLimit + 1,
                                                   ImVec2(inputWidth, state.composerShown), flags,
                                                   chatComposerInputCallback, &shiftLine);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(3);
    // Dear ImGui ends the field on Shift+Enter as on Enter: the callback added the line, so the
    // field stays the user's and nothing is sent.
    const bool shifted = entered && ImGui::GetIO().KeyShift;
    if (shifted) state.focusComposer = true;

    // Counts bytes, not characters: an emoji such as U+1F642 takes four of the limit in UTF-8.
    const std::size_t textLength = std::strlen(state.composer.data());
    {
        const std::string_view text(state.composer.data(), textLength);
        float height = lambda;
        if (!text.empty() && frame.body2) {
            // The wrap width leaves out the frame padding of 12 on both sides, so that lines break
            // here about where the field breaks them.
            height = ImGui::CalcTextSize(text.data(), text.data() + text.size(), false,
                                         std::max(inputWidth - 24.0f * frame.s, 1.0f)).y;
        }
        // CalcTextSize does not count the empty line after a final newline, yet the caret already
        // stands on it.
        if (!text.empty() && text.back() == '\n') height += lambda;
        height = std::min(height, 6.0f * lambda);
        state.composerTarget = height > lambda ? height + 16.0f * frame.s : 16.0f * frame.s + lambda;
    }

    const float f = static_cast<float>(textLength) / static_cast<float>(kChatMessageLimit);
    const float thickness = std::max(2.4f * frame.s, 2.0f);
    const ImVec2 centre(panelRight - 9.0f * frame.s - r, bottom - 9.0f * frame.s - r);
    const ImU32 colour = ringColor(f);
    draw->AddCircle(centre, r, alpha(palette.onSurface, 0x2A), 48, thickness);
    if (f > 0.0001f) {
        // Angles start at the top and run clockwise, as y points down: a quarter full ends at the
        // rightmost point. The small disc at `end` rounds the tip of the arc.
        const float start = -kPi / 2.0f;
        const float end = start + 2.0f * kPi * std::min(f, 1.0f);
        draw->PathArcTo(centre, r, start, end, 48);
        draw->PathStroke(colour, 0, thickness);
        draw->AddCircleFilled(ImVec2(centre.x + r * std::cos(end), centre.y + r * std::sin(end)), 0.6f * thickness, colour,
                              10);
    }
    const bool over = textLength > static_cast<std::size_t>(kChatMessageLimit);
    if (ImGui::IsMouseHoveringRect(ImVec2(centre.x - r - thickness, centre.y - r - thickness),
                                   ImVec2(centre.x + r + thickness, centre.y + r + thickness))) {
        if (over) {
            ThemedTooltip("%s   %zu / %d", tr("chat_len_over"), textLength, kChatMessageLimit);
        } else {
            ThemedTooltip("%zu / %d", textLength, kChatMessageLimit);
        }
    }

    ImGui::SetCursorScreenPos(ImVec2(panelRight + 6.0f * frame.s, bottom - rowHeight));
    ImGui::PushStyleColor(ImGuiCol_Button, alpha(palette.primary, 0xCD));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, static_cast<ImU32>(palette.primary));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, alpha(palette.primary, 0xEB));
    const bool disabled = over || textLength == 0;
    ImGui::BeginDisabled(disabled);
    const bool pressed = TactileButton(tr("chat_send"), ImVec2(80.0f * frame.s, rowHeight));
    ImGui::EndDisabled();
    ImGui::PopStyleColor(3);
    // A disabled item does not count as hovered unless this flag is given.
    if (over && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ThemedTooltip("%s  %zu / %d", tr("chat_len_over"), textLength, kChatMessageLimit);
    }

    if (pressed || (enterSends && entered && !shifted)) {
        // The length is checked again because Enter does not pass through the disabled button. The
        // text is copied into a string here, before the composer is wiped.
        if (textLength > 0 && !over) host.sendChatMessage(state.selectedId, std::string(state.composer.data(), textLength));
        wipeComposer(state);
        state.scrollToNewest = state.selectedId;
        state.emojiOpen = false;
        state.composerShown = 0.0f;
        state.emojiSearch[0] = '\0';
        // Enter keeps the keyboard in the composer for the next message.
        if (!pressed) state.focusComposer = true;
    }
}

// Draws the search line and a grid of clickable tiles in the space left; a click inserts the
// tile's text at the composer's shared cursor position.
void renderEmojiPicker(ChatPageHost& host, const Frame& frame, ChatPageState& state) {
    const ColorPalette& palette = GetColorPalette();
    if (ImGui::SmallButton(tr("chat_cancel"))) {
        closePicker(state);
        return;
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##emojisearch", tr("chat_emoji_search"), state.emojiSearch.data(), state.emojiSearch.size());
    ImGui::Separator();
    const std::string query = state.emojiSearch.data();
    ImGui::BeginChild("##emojigrid", ImVec2(0, 0), false);
    const float tile = 30.0f * frame.s;
    const float baseGap = 5.0f * frame.s;
    const float w = ImGui::GetContentRegionAvail().x;
    // As many tiles as fit with the smallest gap; adding one gap to the width accounts for the
    // last tile having none after it. At scale 1 a width of 300 gives floor(305 / 35) = 8.
    int columns = static_cast<int>(std::floor((baseGap + w) / (tile + baseGap)));
    float gap = baseGap;
    if (columns > 1) {
        // Spreads the leftover width over the gaps, between 5 and 15 at scale 1: 8 tiles in 300
        // leave 60 for 7 gaps, about 8.6 each. A single column has no gap to divide by, hence the
        // test above.
        const float spare = (w - columns * tile) / static_cast<float>(columns - 1);
        gap = baseGap > spare ? baseGap : std::min(15.0f * frame.s, spare);
    } else {
        columns = 1;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(gap, gap));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    int& cursor = chatComposerCursor();
    int number = 0;
    // The coin tile comes first and obeys the search like the others. When shown, it counts as
    // tile 1, so the row breaks below stay right.
    if (query.empty() || containsNoCase(kCoinTileKeywords, query)) {
        ImGui::PushID("zntatile");
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const bool clicked = ImGui::InvisibleButton("##znta", ImVec2(tile, tile));
        const ImVec2 max(min.x + tile, min.y + tile);
        if (ImGui::IsItemHovered()) {
            draw->AddRectFilled(min, max, alpha(palette.onSurface, 0x22), 8.0f * frame.s);
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        }
        if (ImTextureID coin = host.coinTexture()) {
            draw->AddImage(coin, min, max);
        } else if (frame.subtitle1) {
            DrawInlineEmojiText(draw, frame.subtitle1, frame.subtitle1->FontSize, min, palette.onSurface, glyph(0x1F409), 0.0f);
        }
        if (clicked) insertIntoComposer(state, cursor, kCoinShortcode);
        ImGui::PopID();
        number = 1;
        if (columns > 1) ImGui::SameLine();
    }
    for (const ChatEmoji& emoji : kChatEmoji) {
        if (!query.empty() && !containsNoCase(emoji.keywords, query)) continue;
        // The running number keeps the IDs of the tiles apart, since they share one button label.
        ImGui::PushID(number);
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const bool clicked = ImGui::InvisibleButton("##em", ImVec2(tile, tile));
        if (ImGui::IsItemHovered()) {
            draw->AddRectFilled(min, ImVec2(min.x + tile, min.y + tile), alpha(palette.onSurface, 0x22), 8.0f * frame.s);
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        }
        const std::string text = glyph(emoji.cp);
        drawCentered(draw, frame.subtitle1, ImVec2(min.x + tile / 2.0f, min.y + tile / 2.0f), palette.onSurfaceMedium, text);
        if (clicked) insertIntoComposer(state, cursor, text);
        ImGui::PopID();
        ++number;
        // Stays on the line until a row is full: with 8 columns the eighth tile skips SameLine and
        // the ninth starts a new row. With one column the remainder is always 0, so each tile gets
        // its own row.
        if (number % columns != 0) ImGui::SameLine();
    }
    // Closes a last row that SameLine left open.
    ImGui::NewLine();
    ImGui::PopStyleVar();
    ImGui::EndChild();
}

}  // namespace zentara::ui::chat_page
