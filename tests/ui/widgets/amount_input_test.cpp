/*
 * Drives the amount field through simulated mouse and keyboard frames and checks the parsed value,
 * the text kept in the field and the reason shown for refused input. type() builds on frame(),
 * which draws the field once and records where it lies.
 */
#include "ui/widgets/amount_input.h"

#include <imgui.h>

#include <string>

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "ui/widgets/imgui_headless.h"

namespace zentara::ui {
namespace {

// Types `text` into the field by mouse and keys, as a user does, over a few frames.
class AmountInputTest : public ::testing::Test {
protected:
    void frame() {
        imgui.inWindow(ImVec2(400, 200), [&] {
            // The call stands left of `||` so the widget is drawn in every frame, even once
            // `changed` is true.
            changed = AmountInput("##amount", field, value, unit, 200) || changed;
            min = ImGui::GetItemRectMin();
            max = ImGui::GetItemRectMax();
            AmountInputMessage(field);
        });
    }
    // The first frame finds the field's rectangle for the click. Press and release need a frame
    // each, since ImGui reads the mouse state once per frame. Typing again replaces the old text:
    // "0,5" and then "1,5" gives 1.5.
    void type(const char* text) {
        frame();
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
        io.AddInputCharactersUTF8(text);
        frame();
        // Away from the field: the typed text stays as typed.
        io.MousePos = ImVec2(390, 190);
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
    }
    test::HeadlessImGui imgui;
    AmountField field;
    double value = 0;
    AmountUnit unit = AmountUnit::Coin;
    bool changed = false;
    ImVec2 min, max;
};

TEST_F(AmountInputTest, ACommaIsTheDecimalSeparatorNotADroppedCharacter) {
    for (const char* language : {"en", "de"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        field = AmountField{};
        value = 0;
        type("0,5");
        EXPECT_DOUBLE_EQ(value, 0.5) << language;
        EXPECT_STREQ(field.text, "0,5") << language << ": the field keeps what was typed";
        type("1,5");
        EXPECT_DOUBLE_EQ(value, 1.5) << language;
    }
    // The language is shared, and the next tests compare English messages.
    I18n::instance().loadLanguage("en");
}

TEST_F(AmountInputTest, AnythingElseIsRefusedWithItsReasonAndNamesNoAmount) {
    type("2.5");
    ASSERT_DOUBLE_EQ(value, 2.5);
    // Uses both separators. The value drops to 0 and does not stay at the earlier 2.5.
    type("1,000.50");
    EXPECT_DOUBLE_EQ(value, 0.0) << "never an amount the user did not type";
    EXPECT_EQ(AmountFieldMessage(field), "Use one decimal separator and no thousands separators, like 1234.5 or 1234,5");
    // Nine decimals, one more than allowed.
    type("0.000000019");
    EXPECT_DOUBLE_EQ(value, 0.0);
    EXPECT_EQ(AmountFieldMessage(field), "At most 8 digits after the decimal separator");
    type("abc");
    EXPECT_EQ(AmountFieldMessage(field), "Not an amount: use digits and one decimal separator, like 0.5 or 0,5");
}

TEST_F(AmountInputTest, AValueSetElsewhereReplacesTheTextAndItsReason) {
    type("1..5");
    ASSERT_FALSE(AmountFieldMessage(field).empty());
    value = 3.25;  // the Max button, a payment link
    // One frame is enough for the field to notice that `value` no longer matches its text.
    frame();
    EXPECT_STREQ(field.text, "3.25000000");
    EXPECT_TRUE(AmountFieldMessage(field).empty());
    unit = AmountUnit::Usd;
    field = AmountField{};
    value = 12.5;
    frame();
    EXPECT_STREQ(field.text, "$12.50");
    // The dollar sign is accepted in front, and the comma still separates decimals.
    type("$7,25");
    EXPECT_DOUBLE_EQ(value, 7.25);
}

}  // namespace
}  // namespace zentara::ui
