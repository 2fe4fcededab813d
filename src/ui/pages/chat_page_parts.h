#pragma once

#include <string>
#include <string_view>

#include <imgui.h>

#include "i18n/i18n.h"
#include "ui/pages/chat_page_host.h"
#include "ui/pages/chat_page_state.h"
#include "ui/theme/color_palette.h"

// What the chat page's sources share: the scale, fonts and colours of the frame, and the pieces
// drawn from RenderChatTab in order.
namespace zentara::ui::chat_page {

struct Frame {
    float s = 1.0f;  // DPI scale x user font scale
    ImFont* subtitle1 = nullptr;
    ImFont* body1 = nullptr;
    ImFont* body2 = nullptr;
    ImFont* button = nullptr;
    ImFont* caption = nullptr;
    ImFont* iconSmall = nullptr;
    ImFont* iconMed = nullptr;
    float glassRounding = 8.0f;
    std::string walletScope;
};

Frame makeFrame(ChatPageHost& host);

// A palette role with its alpha byte replaced.
ImU32 alpha(PackedColor color, int value);
// UTF-8 of one code point.
std::string glyph(char32_t cp);
// Text (emoji as images) centred on a point, in the font's own size.
void drawCentered(ImDrawList* draw, ImFont* font, ImVec2 centre, ImU32 color, std::string_view text);

// The composer's height for this frame (eased toward its target) and the area it takes.
float composerArea(const Frame& frame, ChatPageState& state, bool selected);

void renderThreadPane(ChatPageHost& host, const Frame& frame, ChatPageState& state, float width, float height);
void renderComposer(ChatPageHost& host, const Frame& frame, ChatPageState& state, float left, float right, float top);
void renderEmojiPicker(ChatPageHost& host, const Frame& frame, ChatPageState& state);
void renderDialogs(ChatPageHost& host, const Frame& frame, ChatPageState& state);

// Header actions.
void exportConversation(ChatPageHost& host, const ChatConversationRow& row);
void toggleMute(ChatPageHost& host, const std::string& conversationId);
void toggleHidden(ChatPageHost& host, ChatPageState& state, const ChatConversationRow& row);
void commitRename(ChatPageHost& host, const Frame& frame, ChatPageState& state, const ChatConversationRow& row);

}  // namespace zentara::ui::chat_page
