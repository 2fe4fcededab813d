#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

// The small text and drawing functions of the chat page and its settings preview: body layout
// with word wrapping and the inline coin tile, line spans and the hit test behind selection, the
// composer's input callback, avatars, shortening, time texts and the conversation row order.
// Emoji the atlas cannot hold are drawn as images; every width here counts such an emoji as its
// image, so layout, highlight, hit test and drawing agree. UI thread only.
namespace zentara::ui {

inline constexpr std::string_view kCoinShortcode = ":znta:";
// The message limit of the composer, in bytes.
inline constexpr int kChatMessageLimit = 236;

struct ChatConversationRow {
    std::string conversationId;
    std::string peerAddress;
    std::string peerPublicKeyHex;
    std::string displayName;
    std::string lastBody;
    std::int64_t lastTimestamp = 0;
    std::int32_t messageCount = 0;
    bool hidden = false;
};

struct ChatBodyLineSpan {
    std::uint64_t begin = 0;  // byte offset, inclusive
    std::uint64_t end = 0;    // byte offset, exclusive
    float top = 0.0f;
};

// Width of a run of text without wrapping, emoji as their images.
float chatTextWidth(ImFont* font, float fontSize, std::string_view text);

ImVec2 layoutChatBodyRich(ImDrawList* drawList, ImFont* font, float fontSize, std::string_view body, float wrapWidth,
                          float paragraphGap, ImVec2 origin, ImU32 color, ImTextureID coinTexture);
ImVec2 layoutChatBodyPlain(ImDrawList* drawList, ImFont* font, float fontSize, std::string_view body, float wrapWidth,
                           float paragraphGap, ImVec2 origin, ImU32 color);
std::vector<ChatBodyLineSpan> computeChatBodyLineSpans(ImFont* font, float fontSize, std::string_view body,
                                                       float wrapWidth, float paragraphGap);
std::uint64_t hitTestChatBody(ImFont* font, float fontSize, std::string_view body, float wrapWidth,
                              float paragraphGap, ImVec2 origin, ImVec2 point);

// Records the cursor in the composer cursor; Shift+Enter adds a line while the text is at most
// 235 bytes. Always 0.
int chatComposerInputCallback(ImGuiInputTextCallbackData* data);
// The composer cursor the callback last saw (-1: none, meaning the end).
int& chatComposerCursor();
// Set: the callback's next call puts the cursor at the end of the text (the composer took the
// keyboard back).
bool& chatComposerCursorToEnd();
// Whether the composer should take this frame's Enter as "send": Shift+Enter only adds a line.
bool chatEnterIsShifted();

// Returns the screen y just below the drawn block, where a control may follow.
float RenderChatEmptyState(const char* icon, const char* title, const char* hint);

std::string avatarInitial(std::string_view name);
ImU32 avatarColor(std::string_view key);
std::string shortenMiddle(std::string_view text, std::size_t head, std::size_t tail);
bool containsNoCase(std::string_view haystack, std::string_view needle);

// year * 10000 + month * 100 + day in local time; -1 when the time does not convert.
std::int64_t localDateKey(std::int64_t time);
// The chat page's 12-hour-clock flag, which formatChatMessageTime reads.
bool& chatUse12HourClock();
std::string formatChatMessageTime(std::int64_t time);
std::string chatDaySeparatorLabel(std::int64_t time, std::int64_t now);
std::string chatConversationAgeLabel(std::int64_t time, std::int64_t now);

ImU32 lerpColorU32(ImU32 a, ImU32 b, float t);
// The outgoing bubbles' colour of "chat_bubble_accent" (0 or unknown: the theme's primary).
ImU32 chatAccentColor(int accent, ImU32 primary);
// Which corners of a bubble are rounded: all with the square style or alone in its group, else
// the sender's side squared where the group continues.
ImDrawFlags chatBubbleCorners(bool squareStyle, bool outgoing, bool startsGroup, bool endsGroup);

// Newest last timestamp first.
void sortChatRows(std::vector<ChatConversationRow>& rows);

// The size chat bodies are drawn at: chat_font_scale x body2 size x style font scale x 18 / the
// schema's body2 size (18 alone when that is 1 or less).
float chatBodyFontSize(float chatFontScale, float body2Size, float fontScaleMain, float schemaBody2Size);

}  // namespace zentara::ui
