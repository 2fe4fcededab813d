#include "ui/widgets/text_widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imgui_headless.h"
#include "support/imgui_context.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/utf8_text.h"

namespace zentara::ui {
namespace {

// A font whose every glyph is 7 px wide at size 13: widths are character counts times 7.
ImFont* sevenPixelFont() {
    static ImFont font;
    font.FontSize = 13.0f;
    font.FallbackAdvanceX = 7.0f;
    return &font;
}

TEST(TextWidgetsTest, InsertsASpaceAfterEveryGroup) {
    struct Case {
        std::string text;
        int group;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"ABCDEFGH", 3, "ABC DEF GH"},
        {"ABCDEFGH", 4, "ABCD EFGH"},
        {"ABCDEFGH", 8, "ABCDEFGH"},
        {"ABCDEFGH", 0, "ABCDEFGH"},
        {"ABCDEFGH", -2, "ABCDEFGH"},
        {"", 3, ""},
        // Groups count characters: the two-byte letters stay whole.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(InsertGroupSpaces(c.text, c.group), c.expected) << c.text << " " << c.group;
}

// Each character one unit wide: the lines as texts.
std::vector<std::string> brokenAt(const std::string& text, float width) {
    std::vector<std::string> lines;
    for (const TextLine& line : BreakTextLines(text, width, [](char32_t) { return 1.0f; })) {
        lines.push_back(text.substr(line.begin, line.end - line.begin));
    }
    return lines;
}

TEST(TextWidgetsTest, BreaksLinesAtSpacesAndLongWordsAtTheEdge) {
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"one two three", 8, {"one two", "three"}},
        {"one two three", 20, {"one two three"}},
        {"one\ntwo", 20, {"one", "two"}},
        // A key's opening quote stays with the key, which is cut where the line ends.
        {"    \"key\": \"abcdefghijklmnopqrst\"", 12, {"    \"key\":", "\"abcdefghijk", "lmnopqrst\""}},
        {"[\n  {\n    \"private_key\": \"secret-extended-key-main1qqqq\"\n  }\n]", 20,
         {"[", "  {", "    \"private_key\":", "\"secret-extended-key", "-main1qqqq\"", "  }", "]"}},
        // A path has no spaces: it is cut at the edge, and nothing of it is lost.
        {"/home/user/.local/share/x.dat", 10, {"/home/user", "/.local/sh", "are/x.dat"}},
        // Indentation alone is no place to break a word that does not fit.
        {"  abcdefgh", 6, {"  abcd", "efgh"}},
        // Even a line too narrow for one character takes one.
        {"ab", 0.5f, {"a", "b"}},
        {"", 5, {""}},
        // Characters, not bytes, are measured and kept whole.
        {"\xD0\x9A\xD0\xBE\xD0\xBF\xD0\xB8\xD0\xB8", 3, {"\xD0\x9A\xD0\xBE\xD0\xBF", "\xD0\xB8\xD0\xB8"}},
    };
    for (const Case& c : cases) EXPECT_EQ(brokenAt(c.text, c.width), c.lines) << c.text << " at " << c.width;
}

// An amount at the end of a line goes to the next whole, with its unit: never "0." on one line
// and its places on the next, as a break after every point would give.
TEST(TextWidgetsTest, AnAmountIsNeverBrokenInsideItsNumberOrFromItsUnit) {
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    const std::string ru = "\xD0\xB5\xD1\x91 0.03010000 ZNTA \xD0\xB2\xD0\xB5\xD1\x80\xD0\xBD\xD1\x83\xD0\xBB\xD0\xB8\xD1\x81\xD1\x8C";
    const std::string yeyo = "\xD0\xB5\xD1\x91";
    const std::string returned = "\xD0\xB2\xD0\xB5\xD1\x80\xD0\xBD\xD1\x83\xD0\xBB\xD0\xB8\xD1\x81\xD1\x8C";
    const std::vector<Case> cases = {
        // "её 0.03010000 ZNTA вернулись": the amount and its unit move to the next line together.
        {ru, 16, {yeyo, "0.03010000 ZNTA", returned}},
        {ru, 18, {yeyo + " 0.03010000 ZNTA", returned}},
        {ru, 12, {yeyo, "0.03010000", "ZNTA", returned}},  // the unit alone on a line only when the pair cannot fit one
        {ru, 30, {ru}},
        // German, with the amount's point and a comma where a sentence goes on.
        {"Ihre 1.25000000 ZNTA sind wieder da", 20, {"Ihre 1.25000000 ZNTA", "sind wieder da"}},
        {"Ihre 1.25000000 ZNTA sind wieder da", 19, {"Ihre", "1.25000000 ZNTA", "sind wieder da"}},
        {"Gesamt: 1,200.50 ZNTA.", 18, {"Gesamt:", "1,200.50 ZNTA."}},
        {"Gebühr 0.0001 ZNTA, Betrag 2 ZNTA", 19, {"Gebühr 0.0001 ZNTA,", "Betrag 2 ZNTA"}},
        {"Gebühr 0.0001 ZNTA, Betrag 2 ZNTA", 17, {"Gebühr", "0.0001 ZNTA,", "Betrag 2 ZNTA"}},
        {"Fortschritt 12 %", 14, {"Fortschritt", "12 %"}},
        {"kostet $0.04 USD heute", 10, {"kostet", "$0.04 USD", "heute"}},
        // A word after a number that is no unit is an ordinary place to break.
        {"Block 1250 erreicht", 12, {"Block 1250", "erreicht"}},
        {"Block 1250 erreicht", 8, {"Block", "1250", "erreicht"}},
    };
    for (const Case& c : cases) EXPECT_EQ(brokenAt(c.text, c.width), c.lines) << c.text << " at " << c.width;
}

// The line of each glyph `draw` puts in the window's draw list, in the order drawn (a space and a
// line feed draw none): the line its quad's middle falls in.
std::vector<int> glyphRows(test::HeadlessImGui& imgui, float width, const std::function<void()>& draw) {
    std::vector<int> rows;
    imgui.inWindow(ImVec2(400, 300), [&] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        ImGui::PushTextWrapPos(width);
        draw();
        ImGui::PopTextWrapPos();
        const float line = ImGui::GetTextLineHeight();
        for (int v = before; v + 3 < list->VtxBuffer.Size; v += 4) {
            const float middle = (list->VtxBuffer[v].pos.y + list->VtxBuffer[v + 2].pos.y) / 2.0f;
            rows.push_back(static_cast<int>(middle / line));
        }
    });
    return rows;
}

// Where Dear ImGui's own wrapping breaks an amount after its point, the wrapped text keeps the
// number whole with its unit on the next line, at the same wrap position.
TEST(TextWidgetsTest, WrappedTextKeepsAnAmountWholeWhereDearImGuiWouldBreakIt) {
    test::HeadlessImGui imgui;
    constexpr const char* kText = "back: 0.03010000 ZNTA";  // glyphs 0-4 "back:", 5-14 the number, 15-18 the unit
    const float width = 15.5f * 7.0f;                      // 15 and a half of the font's 7 px glyphs
    const std::vector<int> theirs = glyphRows(imgui, width, [&] { ImGui::TextUnformatted(kText); });
    ASSERT_EQ(theirs.size(), 19u);
    EXPECT_LT(theirs[6], theirs[7]) << "Dear ImGui breaks after the point, which this guards against";

    const std::vector<int> ours = glyphRows(imgui, width, [&] { TextWrappedWhole(kText); });
    ASSERT_EQ(ours.size(), 19u);
    EXPECT_LT(ours[4], ours[5]) << "the amount starts the second line";
    for (std::size_t g = 5; g < ours.size(); ++g) EXPECT_EQ(ours[g], ours[5]) << "glyph " << g;

    const std::vector<int> unwrapped = glyphRows(imgui, 400.0f, [&] { TextWrappedWhole(kText); });
    for (int row : unwrapped) EXPECT_EQ(row, unwrapped.front()) << "a text that fits stays on one line";
}

TEST(TextWidgetsTest, TruncatesInTheMiddleUntilItFits) {
    test::CreateImGuiContext();
    ImFont* font = sevenPixelFont();
    const std::string letters = "ABCDEFGHIJKLMNOPQRST";
    struct Case {
        std::string text;
        float width;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {letters, 140.0f, letters},
        {letters, 139.0f, "ABCDEFGHI...NOPQRST"},
        {letters, 147.0f, letters},
        {letters, 10.0f, "ABC...RST"},       // nothing fits: three and three
        {"ABCDEF", 10.0f, "ABCDEF"},         // six characters come back whole
        {"ABCDE", 1.0f, "ABCDE"},
        {letters, 0.0f, letters},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncateToWidth(c.text, font, 13.0f, c.width), c.expected) << c.width;
    EXPECT_EQ(TruncateToWidth(letters, nullptr, 13.0f, 10.0f), letters);
    ImGui::DestroyContext();
}

TEST(TextWidgetsTest, TruncationCutsBetweenCharacters) {
    test::CreateImGuiContext();
    // Twenty two-byte letters: every cut must fall on a character start.
    std::string text;
    for (int i = 0; i < 20; ++i) text += "\xC3\xA9";
    const std::string cut = TruncateToWidth(text, sevenPixelFont(), 13.0f, 139.0f);
    EXPECT_EQ(Utf8Length(cut), 19u);
    for (std::size_t pos = 0; pos < cut.size();) EXPECT_NE(DecodeUtf8(cut, pos), U'\uFFFD');
    EXPECT_EQ(cut.substr(18, 3), "...");
    ImGui::DestroyContext();
}

TEST(TextWidgetsTest, ShadowOnlyWithTheBackdrop) {
    test::HeadlessImGui imgui;
    for (bool backdrop : {false, true}) {
        SetBackdropActive(backdrop);
        int commands = 0;
        imgui.frame([&] {
            ImDrawList* dl = ImGui::GetForegroundDrawList();
            const int before = dl->VtxBuffer.Size;
            DrawTextWithShadow(dl, ImGui::GetFont(), 13.0f, ImVec2(10, 10), 0xFFFFFFFF, "A");
            commands = (dl->VtxBuffer.Size - before) / 4;
        });
        EXPECT_EQ(commands, backdrop ? 2 : 1);
    }
    SetBackdropActive(false);
}

TEST(TextWidgetsTest, CopyableBoxReportsThePress) {
    test::HeadlessImGui imgui;
    ImGuiIO& io = ImGui::GetIO();
    bool clicked = false;
    const auto draw = [&] {
        ImGui::SetCursorScreenPos(ImVec2(0, 0));
        clicked = CopyableTextBox("##key", "secret-free text to copy", 200.0f, 40.0f, true);
    };
    io.MousePos = ImVec2(50, 20);
    imgui.inWindow(ImVec2(300, 300), draw);
    EXPECT_FALSE(clicked);
    io.MouseDown[0] = true;
    imgui.inWindow(ImVec2(300, 300), draw);
    EXPECT_TRUE(clicked);
}

}  // namespace
}  // namespace zentara::ui
