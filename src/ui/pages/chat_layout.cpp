#include "ui/pages/chat_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include "i18n/date_text.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/emoji_text.h"
#include "ui/widgets/no_wallet_offer.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/utf8_text.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

constexpr ImU32 kAvatarColors[8] = {0xFF5053EF, 0xFFBC47AB, 0xFFC06B5C, 0xFFF6B629,
                                    0xFF9AA626, 0xFF6ABB66, 0xFF26A7FF, 0xFF636E8D};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The paragraphs of a body, split at line feeds; a body ending in one has an empty last one.
template <typename Visit>
void forEachParagraph(std::string_view body, Visit&& visit) {
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const std::size_t end = body.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? body.size() : end;
        visit(start, stop, first);
        first = false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

bool localTime(std::int64_t time, std::tm& out) {
    const std::time_t t = static_cast<std::time_t>(time);
    return localtime_r(&t, &out) != nullptr;
}

std::string formatLocal(std::int64_t time, const char* format, std::size_t limit) {
    std::tm tm{};
    if (!localTime(time, tm)) return {};
    std::string out(limit, '\0');
    const std::size_t written = std::strftime(out.data(), out.size(), format, &tm);
    out.resize(written);
    return out;
}

// The end of the longest run from `begin` that fits `wrapWidth`, broken after a word where one
// fits, else inside the word (at least one character).
std::size_t wrapEnd(ImFont* font, float fontSize, std::string_view paragraph, std::size_t begin, float wrapWidth) {
    std::size_t lastBreak = std::string_view::npos;
    std::size_t pos = begin;
    while (pos < paragraph.size()) {
        std::size_t wordEnd = pos;
        while (wordEnd < paragraph.size() && paragraph[wordEnd] != ' ') ++wordEnd;
        if (chatTextWidth(font, fontSize, paragraph.substr(begin, wordEnd - begin)) > wrapWidth) break;
        lastBreak = wordEnd;
        pos = wordEnd;
        while (pos < paragraph.size() && paragraph[pos] == ' ') ++pos;
        if (pos >= paragraph.size()) return paragraph.size();
    }
    if (pos >= paragraph.size()) return paragraph.size();
    if (lastBreak != std::string_view::npos && lastBreak > begin) return lastBreak;
    // One word wider than the line: as many characters as fit, never none.
    std::size_t end = begin;
    std::size_t next = begin;
    DecodeUtf8(paragraph, next);
    end = next;
    while (next < paragraph.size() && paragraph[next] != ' ') {
        std::size_t after = next;
        DecodeUtf8(paragraph, after);
        if (chatTextWidth(font, fontSize, paragraph.substr(begin, after - begin)) > wrapWidth) break;
        end = next = after;
    }
    return end;
}

}  // namespace

float chatTextWidth(ImFont* font, float fontSize, std::string_view text) {
    if (!font || text.empty()) return 0.0f;
    return CalcInlineEmojiTextSize(font, fontSize, text, 0.0f).x;
}

ImVec2 layoutChatBodyRich(ImDrawList* drawList, ImFont* font, float fontSize, std::string_view body, float wrapWidth,
                          float paragraphGap, ImVec2 origin, ImU32 color, ImTextureID coinTexture) {
    const float space = chatTextWidth(font, fontSize, " ");
    const float tile = fontSize;
    float y = 0.0f;
    float widest = 0.0f;
    forEachParagraph(body, [&](std::size_t start, std::size_t stop, bool first) {
        if (!first) y += paragraphGap;
        float x = 0.0f;
        bool firstToken = true;
        std::size_t pos = start;
        while (pos < stop) {
            if (isBlank(body[pos])) {
                ++pos;
                continue;
            }
            const bool isTile = body.substr(pos, stop - pos).starts_with(kCoinShortcode);
            std::size_t end = pos + kCoinShortcode.size();
            float width = tile;
            if (!isTile) {
                end = pos;
                while (end < stop && !isBlank(body[end]) && !body.substr(end, stop - end).starts_with(kCoinShortcode)) {
                    ++end;
                }
                width = chatTextWidth(font, fontSize, body.substr(pos, end - pos));
            }
            if (!firstToken) {
                x += space;
                if (x + width > wrapWidth) {
                    y += fontSize;
                    x = 0.0f;
                }
            }
            // A word longer than a whole line goes on in the lines below, cut between characters.
            if (!isTile && width > wrapWidth) {
                const std::string_view word = body.substr(pos, end - pos);
                std::size_t piece = 0;
                while (true) {
                    const std::size_t cut = std::max(wrapEnd(font, fontSize, word, piece, wrapWidth), Utf8BoundaryAfter(word, piece + 1));
                    const std::string_view part = word.substr(piece, cut - piece);
                    if (drawList) {
                        DrawInlineEmojiText(drawList, font, fontSize, ImVec2(origin.x + x, origin.y + y), color, part, 0.0f);
                    }
                    width = chatTextWidth(font, fontSize, part);
                    if (cut >= word.size()) break;
                    widest = std::max(widest, x + width);
                    y += fontSize;
                    x = 0.0f;
                    piece = cut;
                }
                x += width;
                widest = std::max(widest, x);
                firstToken = false;
                pos = end;
                continue;
            }
            if (drawList) {
                const ImVec2 at(origin.x + x, origin.y + y);
                if (isTile && coinTexture) {
                    drawList->AddImage(coinTexture, at, ImVec2(at.x + tile, at.y + tile));
                } else {
                    DrawInlineEmojiText(drawList, font, fontSize, at, color, body.substr(pos, end - pos), 0.0f);
                }
            }
            x += width;
            widest = std::max(widest, x);
            firstToken = false;
            pos = end;
        }
        y += fontSize;
    });
    return ImVec2(widest, y);
}

std::vector<ChatBodyLineSpan> computeChatBodyLineSpans(ImFont* font, float fontSize, std::string_view body,
                                                       float wrapWidth, float paragraphGap) {
    std::vector<ChatBodyLineSpan> spans;
    float y = 0.0f;
    forEachParagraph(body, [&](std::size_t start, std::size_t stop, bool first) {
        if (!first) y += paragraphGap;
        if (start == stop) {
            spans.push_back({start, start, y});
            y += fontSize;
            return;
        }
        const std::string_view paragraph = body.substr(0, stop);
        std::size_t p = start;
        while (true) {
            std::size_t end = std::min(wrapEnd(font, fontSize, paragraph, p, wrapWidth), stop);
            if (end <= p) end = p + 1;
            spans.push_back({p, end, y});
            y += fontSize;
            if (end >= stop) break;
            p = end;
            while (p < stop && body[p] == ' ') ++p;
            if (p >= stop) break;
        }
    });
    return spans;
}

ImVec2 layoutChatBodyPlain(ImDrawList* drawList, ImFont* font, float fontSize, std::string_view body, float wrapWidth,
                           float paragraphGap, ImVec2 origin, ImU32 color) {
    float widest = 0.0f;
    float bottom = 0.0f;
    for (const ChatBodyLineSpan& span : computeChatBodyLineSpans(font, fontSize, body, wrapWidth, paragraphGap)) {
        const std::string_view line = body.substr(span.begin, span.end - span.begin);
        widest = std::max(widest, chatTextWidth(font, fontSize, line));
        bottom = span.top + fontSize;
        if (drawList && !line.empty()) {
            DrawInlineEmojiText(drawList, font, fontSize, ImVec2(origin.x, origin.y + span.top), color, line, 0.0f);
        }
    }
    return ImVec2(widest, std::max(bottom, fontSize));
}

std::uint64_t hitTestChatBody(ImFont* font, float fontSize, std::string_view body, float wrapWidth,
                              float paragraphGap, ImVec2 origin, ImVec2 point) {
    const std::vector<ChatBodyLineSpan> spans = computeChatBodyLineSpans(font, fontSize, body, wrapWidth, paragraphGap);
    if (spans.empty()) return 0;
    const ChatBodyLineSpan* line = &spans.front();
    for (const ChatBodyLineSpan& span : spans) {
        if (origin.y + span.top <= point.y) line = &span;
    }
    std::uint64_t best = line->begin;
    float bestDistance = 1e9f;
    const float target = point.x - origin.x;
    // Only character boundaries: an emoji or any multi-byte character is never split.
    for (std::size_t at = line->begin; at <= line->end;) {
        const float width = chatTextWidth(font, fontSize, body.substr(line->begin, at - line->begin));
        const float distance = std::fabs(width - target);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = at;
        }
        if (at >= line->end) break;
        DecodeUtf8(body, at);
        at = std::min<std::size_t>(at, line->end);
    }
    return best;
}

namespace {

// Where the composer's caret goes on its next frame.
struct ComposerCaret {
    int cursor = -1;
    bool toEnd = false;
};

}  // namespace

int& chatComposerCursor() { return CurrentPageStates().get<ComposerCaret>().cursor; }

bool chatEnterIsShifted() {
    const ImGuiIO& io = ImGui::GetIO();
    return io.KeyShift && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)));
}

bool& chatComposerCursorToEnd() { return CurrentPageStates().get<ComposerCaret>().toEnd; }

int chatComposerInputCallback(ImGuiInputTextCallbackData* data) {
    if (chatComposerCursorToEnd()) {
        chatComposerCursorToEnd() = false;
        data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
    }
    chatComposerCursor() = data->CursorPos;
    // Without Enter-sends the field adds Shift+Enter's line itself.
    if (data->UserData && !*static_cast<const bool*>(data->UserData)) return 0;
    if (!chatEnterIsShifted()) return 0;
    if (data->BufTextLen <= kChatMessageLimit - 1) {
        data->InsertChars(data->CursorPos, "\n");
        chatComposerCursor() = data->CursorPos;
    }
    return 0;
}

float RenderChatEmptyState(const char* icon, const char* title, const char* hint) {
    return RenderCentredNotice(icon, title, hint);
}

std::string avatarInitial(std::string_view name) {
    std::size_t i = 0;
    while (i < name.size() && static_cast<unsigned char>(name[i]) <= 32) ++i;
    if (i >= name.size()) return "?";
    const auto lead = static_cast<unsigned char>(name[i]);
    if (lead < 0x80) return std::string(1, static_cast<char>(std::toupper(lead)));
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::string(name.substr(i, std::min(length, name.size() - i)));
}

ImU32 avatarColor(std::string_view key) {
    std::uint32_t hash = 0x811C9DC5u;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x01000193u;
    }
    return kAvatarColors[hash & 7u];
}

std::string shortenMiddle(std::string_view text, std::size_t head, std::size_t tail) {
    if (text.size() <= head + tail + 3) return std::string(text);
    return util::joinEnds(text, head, tail);
}

bool containsNoCase(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    if (haystack.size() < needle.size()) return false;
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
        std::size_t j = 0;
        while (j < needle.size() && lower(haystack[i + j]) == lower(needle[j])) ++j;
        if (j == needle.size()) return true;
    }
    return false;
}

std::int64_t localDateKey(std::int64_t time) {
    std::tm tm{};
    if (!localTime(time, tm)) return -1;
    return static_cast<std::int64_t>(tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

bool& chatUse12HourClock() {
    static bool use12Hour = false;
    return use12Hour;
}

std::string formatChatMessageTime(std::int64_t time) {
    if (time <= 0) return {};
    return formatLocal(time, chatUse12HourClock() ? "%I:%M %p" : "%H:%M", 24);
}

std::string chatDaySeparatorLabel(std::int64_t time, std::int64_t now) {
    const std::int64_t key = localDateKey(time);
    if (key < 0) return {};
    if (key == localDateKey(now)) return tr("chat_today");
    if (key == localDateKey(now - 86400)) return tr("chat_yesterday");
    return formatNamedDate(time, NamedDate::MonthDayYear);
}

std::string chatConversationAgeLabel(std::int64_t time, std::int64_t now) {
    if (time < 1) return {};
    const std::int64_t d = now - time;
    if (d <= 44) return tr("chat_time_now");
    if (d < 3600) return formatText(tr("duration_m"), d / 60);
    if (d < 86400) return formatText(tr("duration_h"), d / 3600);
    if (d <= 604799) return formatText(tr("duration_d"), d / 86400);
    return formatNamedDate(time, NamedDate::MonthDay);
}

ImU32 lerpColorU32(ImU32 a, ImU32 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const ImVec4 x = ImGui::ColorConvertU32ToFloat4(a);
    const ImVec4 y = ImGui::ColorConvertU32ToFloat4(b);
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(x.x + (y.x - x.x) * t, x.y + (y.y - x.y) * t, x.z + (y.z - x.z) * t, x.w + (y.w - x.w) * t));
}

ImU32 chatAccentColor(int accent, ImU32 primary) {
    switch (accent) {
        case 1: return 0xFFF48542;
        case 2: return 0xFF53A834;
        case 3: return 0xFFB0279C;
        case 4: return 0xFF26A7FF;
        case 5: return 0xFF7A40EC;
        default: return primary;
    }
}

ImDrawFlags chatBubbleCorners(bool squareStyle, bool outgoing, bool startsGroup, bool endsGroup) {
    if (squareStyle || (startsGroup && endsGroup)) return ImDrawFlags_RoundCornersAll;
    if (outgoing) {
        if (endsGroup) return ImDrawFlags_RoundCornersAll & ~ImDrawFlags_RoundCornersTopRight;
        if (startsGroup) return ImDrawFlags_RoundCornersAll & ~ImDrawFlags_RoundCornersBottomRight;
        return ImDrawFlags_RoundCornersLeft;
    }
    if (endsGroup) return ImDrawFlags_RoundCornersAll & ~ImDrawFlags_RoundCornersTopLeft;
    if (startsGroup) return ImDrawFlags_RoundCornersAll & ~ImDrawFlags_RoundCornersBottomLeft;
    return ImDrawFlags_RoundCornersRight;
}

void sortChatRows(std::vector<ChatConversationRow>& rows) {
    std::sort(rows.begin(), rows.end(), [](const ChatConversationRow& a, const ChatConversationRow& b) {
        return a.lastTimestamp > b.lastTimestamp;
    });
}

float chatBodyFontSize(float chatFontScale, float body2Size, float fontScaleMain, float schemaBody2Size) {
    const float base = body2Size * fontScaleMain;
    return schemaBody2Size > 1.0f ? chatFontScale * base * 18.0f / schemaBody2Size : chatFontScale * base * 18.0f;
}

}  // namespace zentara::ui
