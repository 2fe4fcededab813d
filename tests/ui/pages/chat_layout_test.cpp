/*
 * Tests the chat page's text helpers and the layout of message bodies. The helpers need no ImGui
 * context; the layout tests build a real font atlas in the fixture, because wrapping and hit
 * testing depend on glyph widths. Expected sizes are made from measured widths, `kSize` and
 * `kGap`, so they hold for whatever font is carried. The central rule is that measuring, line
 * spans and hit testing agree on where each line begins and ends.
 */
#include "ui/pages/chat_layout.h"

#include <cmath>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui.h>

#include "i18n/i18n.h"
#include "support/imgui_context.h"
#include "ui/widgets/font_faces.h"

namespace zentara::ui {
namespace {

constexpr float kSize = 18.0f;
// The extra space between paragraphs, 0.35 × 18 = 6.3 pixels; lines wrapped inside one paragraph
// do not get it.
constexpr float kGap = 0.35f * kSize;
constexpr const char* kGrin = "\xF0\x9F\x98\x80";  // U+1F600

// The carried text face at one size; emoji come from the colour face as images.
class ChatLayoutTest : public ::testing::Test {
protected:
    // The order matters: the context has to exist before its font list is used, and the atlas has
    // to be built before any width can be measured.
    void SetUp() override {
        test::CreateImGuiContext();
        // Static because ImGui keeps the pointer and reads the ranges only when the atlas is
        // built.
        static const ImWchar kLatin[] = {0x0020, 0x024F, 0};
        const auto blob = CarriedFontData(FontFace::Regular);
        ImFontConfig cfg;
        cfg.FontData = const_cast<unsigned char*>(blob.data());
        cfg.FontDataSize = static_cast<int>(blob.size());
        // The bytes belong to the program, so the atlas must not free them when the context is
        // destroyed.
        cfg.FontDataOwnedByAtlas = false;
        cfg.SizePixels = kSize;
        cfg.GlyphRanges = kLatin;
        font_ = ImGui::GetIO().Fonts->AddFont(&cfg);
        ASSERT_NE(font_, nullptr);
        ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
    }
    void TearDown() override { ImGui::DestroyContext(); }

    float width(const std::string& text) { return chatTextWidth(font_, kSize, text); }
    // With a null draw list the body is measured and not drawn; x is the width of the widest line
    // and y the full height.
    ImVec2 rich(const std::string& body, float wrap = 1000.0f) {
        return layoutChatBodyRich(nullptr, font_, kSize, body, wrap, kGap, ImVec2(0, 0), 0, nullptr);
    }

    ImFont* font_ = nullptr;
};

TEST(ChatLayoutText, AvatarsShorteningAndSearch) {
    EXPECT_EQ(avatarInitial("  bob"), "B");
    EXPECT_EQ(avatarInitial(""), "?");
    EXPECT_EQ(avatarInitial(" \t "), "?");
    // The first character is taken as a whole UTF-8 sequence; cutting after one byte would leave
    // invalid text.
    EXPECT_EQ(avatarInitial("\xC3\x89mile"), "\xC3\x89");
    // The colour depends on the text alone, so a conversation keeps its colour between runs; the
    // exact values guard against a changed rule.
    EXPECT_EQ(avatarColor(""), 0xFF6ABB66u);
    EXPECT_EQ(avatarColor("demo-1"), 0xFF5053EFu);

    const std::string text21(21, 'x');
    // 12 + 6 characters and 3 dots make 21, so shortening a text of 21 would save nothing; 22 is
    // the first length to be cut.
    EXPECT_EQ(shortenMiddle(text21, 12, 6), text21);
    const std::string text22 = "abcdefghijklmnopqrstuv";
    EXPECT_EQ(shortenMiddle(text22, 12, 6), "abcdefghijkl...qrstuv");

    EXPECT_TRUE(containsNoCase("hello World", "WORLD"));
    // An empty search text matches everything, so an empty search box hides nothing.
    EXPECT_TRUE(containsNoCase("", ""));
    EXPECT_FALSE(containsNoCase("", "a"));
}

TEST(ChatLayoutText, BubbleCornersAndAccents) {
    // The first flag rounds every corner. Otherwise the second picks the side, right when true,
    // and a false third or fourth flag squares that side's top or bottom corner; with all four
    // false both left corners are square.
    EXPECT_EQ(chatBubbleCorners(true, true, false, false), ImDrawFlags_RoundCornersAll);
    EXPECT_EQ(chatBubbleCorners(false, true, true, true), ImDrawFlags_RoundCornersAll);
    EXPECT_EQ(chatBubbleCorners(false, true, false, true), ImDrawFlags_RoundCornersAll & ~ImDrawFlags_RoundCornersTopRight);
    EXPECT_EQ(chatBubbleCorners(false, false, true, false),
              ImDrawFlags_RoundCornersAll & ~ImDrawFlags_RoundCornersBottomLeft);
    EXPECT_EQ(chatBubbleCorners(false, false, false, false), ImDrawFlags_RoundCornersRight);
    EXPECT_EQ(chatAccentColor(1, 0xFF000001), 0xFFF48542u);
    // An index beyond the accents gives the fallback colour passed as the second argument.
    EXPECT_EQ(chatAccentColor(7, 0xFF000001), 0xFF000001u);
    // The factor 2 is held at 1; unclamped, the channels would run past 255 and spill into one
    // another.
    EXPECT_EQ(lerpColorU32(0xFF000000, 0xFFFFFFFF, 2.0f), 0xFFFFFFFFu);
}

TEST(ChatLayoutText, AgeLabelsStepFromNowToADate) {
    const std::int64_t now = 1700000000;
    struct Case {
        std::int64_t ago;
        std::string label;
    };
    // Ages are cut down and not rounded: 45 / 60 gives "0m", 3599 / 60 gives "59m", and 604799 is
    // one second short of seven days, so "6d". A negative age, a message from slightly in the
    // future, reads "now".
    for (const Case& c : std::vector<Case>{{-30, "now"}, {44, "now"}, {45, "0m"}, {3599, "59m"}, {3600, "1h"},
                                           {86399, "23h"}, {604799, "6d"}}) {
        EXPECT_EQ(chatConversationAgeLabel(now - c.ago, now), c.label) << c.ago;
    }
    // Exactly seven days switches to a date: 14 November minus 7 days.
    EXPECT_EQ(chatConversationAgeLabel(now - 604800, now), "Nov 7");
    EXPECT_EQ(chatConversationAgeLabel(0, now), "");
    // The units and the month are the user's language's.
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_EQ(chatConversationAgeLabel(now - 3599, now), "59 мин");
    EXPECT_EQ(chatConversationAgeLabel(now - 3600, now), "1 ч");
    EXPECT_EQ(chatConversationAgeLabel(now - 604799, now), "6 д");
    EXPECT_EQ(chatConversationAgeLabel(now - 604800, now), "7 нояб.");
    EXPECT_EQ(chatDaySeparatorLabel(now - 3 * 86400, now), "11 нояб. 2023");
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    EXPECT_EQ(chatDaySeparatorLabel(now - 3 * 86400, now), "11. Nov. 2023");
    I18n::instance().loadLanguage("en");
}

TEST(ChatLayoutText, TimesAndDays) {
    const std::int64_t now = 1700000000;  // 2023-11-14 22:13:20 UTC (tests run in UTC)
    // The key is year × 10000 + month × 100 + day, so two times fall on the same day exactly when
    // their keys are equal.
    EXPECT_EQ(localDateKey(now), 20231114);
    EXPECT_EQ(chatDaySeparatorLabel(now, now), "Today");
    EXPECT_EQ(chatDaySeparatorLabel(now - 86400, now), "Yesterday");
    EXPECT_EQ(chatDaySeparatorLabel(now - 3 * 86400, now), "Nov 11, 2023");
    // The function returns a reference to a shared flag, so assigning to it changes the format for
    // later calls too; it is set back to false below.
    chatUse12HourClock() = false;
    EXPECT_EQ(formatChatMessageTime(now), "22:13");
    chatUse12HourClock() = true;
    EXPECT_EQ(formatChatMessageTime(now), "10:13 PM");
    chatUse12HourClock() = false;
    EXPECT_EQ(formatChatMessageTime(0), "");
    // Only the last argument differs between these two calls, and the size falls as it grows: 18
    // at 12 and 12 times as much, 216, at 1.
    EXPECT_EQ(chatBodyFontSize(1.0f, 12.0f, 1.0f, 12.0f), 18.0f);
    EXPECT_EQ(chatBodyFontSize(1.0f, 12.0f, 1.0f, 1.0f), 216.0f);
}

TEST_F(ChatLayoutTest, RichLayoutCountsParagraphsBlanksAndCoinTiles) {
    EXPECT_EQ(rich("").x, 0.0f);
    // An empty body still takes one line's height, so a bubble never collapses.
    EXPECT_EQ(rich("").y, kSize);
    // The empty paragraph counts as a line: 3 × 18 + 2 × 6.3 = 66.6.
    EXPECT_FLOAT_EQ(rich("a\n\nb").y, 3 * kSize + 2 * kGap);
    // Spaces at the ends are dropped and each run inside becomes one space.
    EXPECT_FLOAT_EQ(rich("  two \t  words  ").x, width("two words"));
    EXPECT_FLOAT_EQ(rich(":znta:").x, kSize);
    EXPECT_FLOAT_EQ(rich(":znta:").y, kSize);
    // Two codes written without a space are separate tokens, so one space's width is put between
    // the tiles.
    EXPECT_FLOAT_EQ(rich(":znta::znta:").x, 2 * kSize + width(" "));
    // The code is matched in lower case and with both colons; anything else stays ordinary text.
    EXPECT_FLOAT_EQ(rich(":ZNTA:").x, width(":ZNTA:"));
    EXPECT_FLOAT_EQ(rich(":znta").x, width(":znta"));

    // A token that ends exactly at the wrap width stays on its line; one past it moves down.
    const float exact = width("aa bb");
    EXPECT_FLOAT_EQ(rich("aa bb", exact).y, kSize);
    // Half a pixel too narrow moves "bb" down. The height is exactly two lines, because no
    // paragraph gap is added at a wrap.
    EXPECT_FLOAT_EQ(rich("aa bb", exact - 0.5f).y, 2 * kSize);
    // A word wider than the line goes on in the lines below, cut between its characters, so
    // no line runs past the bubble: a memo of one long word is read whole.
    const ImVec2 cut = rich("supercalifragilistic", 20.0f);
    EXPECT_LE(cut.x, 20.0f);
    EXPECT_GE(cut.y, 3 * kSize);
    EXPECT_FLOAT_EQ(rich("supercalifragilistic", 1000.0f).y, kSize);
    std::string cyrillic;
    // Each letter takes two bytes, so a cut at any byte would break one apart.
    for (int i = 0; i < 256; ++i) cyrillic += "\xD0\xB6";
    const ImVec2 whole = rich(cyrillic, 120.0f);
    EXPECT_LE(whole.x, 120.0f);
    // The ideal count is the total width divided by 120, rounded up. One line more or less is
    // allowed because each line ends at a whole character.
    EXPECT_NEAR(whole.y / kSize, std::ceil(width(cyrillic) / 120.0f), 1.0f);
}

TEST_F(ChatLayoutTest, AnEmojiIsAsWideAsItsImageInLayoutSpansAndHitTest) {
    const std::string body = std::string("ok ") + kGrin;
    const float image = chatTextWidth(font_, kSize, kGrin);
    EXPECT_GT(image, 0.0f);
    EXPECT_FLOAT_EQ(width(body), width("ok ") + image);
    const ImVec2 plain = layoutChatBodyPlain(nullptr, font_, kSize, body, 1000.0f, kGap, ImVec2(0, 0), 0);
    EXPECT_FLOAT_EQ(plain.x, width(body));
    // Right of the emoji: the offset after its four bytes; inside it never.
    EXPECT_EQ(hitTestChatBody(font_, kSize, body, 1000.0f, kGap, ImVec2(0, 0), ImVec2(500, 5)), body.size());
    const std::uint64_t middle = hitTestChatBody(font_, kSize, body, 1000.0f, kGap, ImVec2(0, 0),
                                                 ImVec2(width("ok ") + image * 0.4f, 5));
    // "ok " is 3 bytes and the emoji 4, so the offsets around it are 3 and 7. Both are accepted,
    // as the test does not fix which side a point inside goes to, only that it is not 4, 5 or 6.
    EXPECT_TRUE(middle == 3 || middle == body.size()) << middle;
    // A point above and left of the text gives the first offset, so dragging out of the bubble
    // still selects from the start.
    EXPECT_EQ(hitTestChatBody(font_, kSize, body, 1000.0f, kGap, ImVec2(0, 0), ImVec2(-50, -50)), 0u);
}

TEST_F(ChatLayoutTest, SpansAreTheLinesTheBodyIsDrawnOn) {
    const std::string body = std::string("alpha beta ") + kGrin + " gamma delta epsilon " + kGrin + " zeta eta";
    // Just wide enough for the first emoji to stay on the first line; the extra pixel absorbs
    // rounding. The second line therefore begins at "gamma".
    const float wrap = width("alpha beta ") + chatTextWidth(font_, kSize, kGrin) + 1.0f;
    const auto spans = computeChatBodyLineSpans(font_, kSize, body, wrap, kGap);
    ASSERT_GE(spans.size(), 3u);
    float top = 0.0f;
    std::string joined;
    for (const ChatBodyLineSpan& span : spans) {
        const std::string line = body.substr(span.begin, span.end - span.begin);
        EXPECT_LE(width(line), wrap) << line;
        EXPECT_FLOAT_EQ(span.top, top);
        top += kSize;
        // A span leaves out the space at which the line was broken. Putting one space back between
        // spans must give the body again, which proves that no byte is lost or repeated.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, body);
    const ImVec2 plain = layoutChatBodyPlain(nullptr, font_, kSize, body, wrap, kGap, ImVec2(0, 0), 0);
    EXPECT_FLOAT_EQ(plain.y, spans.size() * kSize);
    // A point on the second line lands inside the second span.
    const std::uint64_t hit =
        hitTestChatBody(font_, kSize, body, wrap, kGap, ImVec2(0, 0), ImVec2(width("gam"), kSize + 2));
    // The point lies 2 pixels into the second row and three letters into "gamma", so the offset
    // must belong to that row's span and not to the first.
    EXPECT_GE(hit, spans[1].begin);
    EXPECT_LE(hit, spans[1].end);
    // Empty paragraphs give empty spans below a paragraph gap.
    const auto blank = computeChatBodyLineSpans(font_, kSize, "a\n\nb", 1000.0f, kGap);
    ASSERT_EQ(blank.size(), 3u);
    EXPECT_EQ(blank[1].begin, blank[1].end);
    // Two lines and two paragraph gaps lie above "b": 2 × 18 + 2 × 6.3 = 48.6.
    EXPECT_FLOAT_EQ(blank[2].top, 2 * kSize + 2 * kGap);
}

}  // namespace
}  // namespace zentara::ui
