#include "ui/widgets/memo_input.h"

#include <array>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "imgui_headless.h"

namespace zentara::ui {
namespace {

// The clipboard a paste reads, without a window system.
std::string& clipboard() {
    static std::string text;
    return text;
}

const char* readClipboard(void*) { return clipboard().c_str(); }

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A field of `N` bytes focused, then `text` pasted into it with Ctrl+V as a user pastes, in a
// context of its own so no field's state carries over.
template <std::size_t N>
void paste(std::array<char, N>& buffer, bool& cut, const std::string& text) {
    test::HeadlessImGui imgui;
    ImGuiIO& io = ImGui::GetIO();
    io.GetClipboardTextFn = readClipboard;
    io.KeyMap[ImGuiKey_V] = 'V';
    clipboard() = text;
    bool focused = false;
    const auto field = [&] {
        imgui.inWindow(ImVec2(600, 200), [&] {
            if (!focused) ImGui::SetKeyboardFocusHere();
            focused = true;
            InputTextKeepingWhatFits("##field", buffer.data(), buffer.size(), cut);
        });
    };
    field();
    field();
    io.KeyCtrl = true;
    io.KeysDown['V'] = true;
    field();
    io.KeysDown['V'] = false;
    io.KeyCtrl = false;
    field();
}

// A paste longer than the field keeps the whole characters that fit, and says it was cut; one
// that fits is taken whole and clears what was said.
TEST(KeepingField, APasteKeepsWhatFitsWithoutCuttingACharacter) {
    struct Case {
        std::string pasted;
        std::string kept;
        bool cut;
    };
    const std::string zhe = "\xD0\xB6";                 // two bytes
    const std::string euro = "\xE2\x82\xAC";             // three
    const Case cases[] = {
        {repeated(zhe, 256), repeated(zhe, 127), true},  // 512 bytes into 255: 254 kept
        {repeated(zhe, 127), repeated(zhe, 127), false},
        {"a" + repeated(zhe, 127), "a" + repeated(zhe, 127), false},  // exactly 255
        {"ab" + repeated(zhe, 127), "ab" + repeated(zhe, 126), true},
        {repeated(euro, 86), repeated(euro, 85), true},   // 258 bytes: 255 kept
        {"a" + repeated(euro, 85), "a" + repeated(euro, 84), true},  // 256 bytes: 253 kept
        {std::string(300, 'm'), std::string(255, 'm'), true},
        {"hello", "hello", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.size());
        std::array<char, 256> buffer{};
        bool cut = !c.cut;
        paste(buffer, cut, c.pasted);
        EXPECT_EQ(std::string(buffer.data()), c.kept);
        EXPECT_EQ(cut, c.cut);
    }
}

}  // namespace
}  // namespace zentara::ui
