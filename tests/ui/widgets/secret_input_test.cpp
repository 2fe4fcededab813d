// Secret fields and Dear ImGui's copies of what they edit: typed, pasted, left in every way a
// field is left, and the clipboard's clear.
#include "ui/widgets/secret_input.h"

#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/memory_scan.h"
#include "ui/widgets/imgui_headless.h"

namespace zentara::ui {
namespace {

const ImVec2 kWindow(400, 200);
constexpr const char* kSecret = "hunter2-correct-horse";

// Whether `bytes` hold `text` as UTF-8 or as Dear ImGui's 16-bit characters.
bool holds(const void* bytes, std::size_t size, std::string_view text) {
    std::string wide;
    for (char c : text) wide.append({c, '\0'});
    const std::string_view all(static_cast<const char*>(bytes), size);
    return all.find(text) != std::string_view::npos || all.find(wide) != std::string_view::npos;
}

template <typename T>
bool holds(const ImVector<T>& vector, std::string_view text) {
    return vector.Data && holds(vector.Data, static_cast<std::size_t>(vector.Capacity) * sizeof(T), text);
}

// Anywhere Dear ImGui keeps a text being edited: the edit state with its undo history, and the
// characters typed.
bool imguiHolds(std::string_view text) {
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    const ImGuiInputTextState& edit = context.InputTextState;
    return holds(edit.TextW, text) || holds(edit.TextA, text) || holds(edit.InitialTextA, text) ||
           holds(&edit.Stb, sizeof edit.Stb, text) || holds(context.IO.InputQueueCharacters, text);
}

const char* g_clipboard = "";

// The clipboard as the App's watch reads it: the read is noted for the field being edited.
const char* noteAndRead(void*) {
    NoteClipboardRead();
    return g_clipboard;
}

class SecretInputTest : public ::testing::Test {
protected:
    SecretInputTest() {
        ImGuiIO& io = ImGui::GetIO();
        io.GetClipboardTextFn = noteAndRead;
        io.KeyMap[ImGuiKey_V] = 'V';
        io.KeyMap[ImGuiKey_A] = 'A';
        io.KeyMap[ImGuiKey_Backspace] = kBackspace;
    }
    static constexpr int kBackspace = 8;

    // `key` (with Ctrl held when `ctrl`) pressed in one frame and let go in the next.
    void press(int key, bool ctrl, const std::function<void()>& build) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = ctrl;
        io.KeysDown[key] = true;
        draw(build);
        io.KeysDown[key] = false;
        io.KeyCtrl = false;
        draw(build);
    }
    ~SecretInputTest() override { g_clipboard = ""; }

    // `build` once with the keyboard given to the field it draws first, then once more.
    void focusAndDraw(const std::function<void()>& focus, const std::function<void()>& rest = {}) {
        ui_.inWindow(kWindow, [&] {
            ImGui::SetKeyboardFocusHere();
            focus();
            if (rest) rest();
        });
        draw([&] {
            focus();
            if (rest) rest();
        });
    }
    void draw(const std::function<void()>& build) { ui_.inWindow(kWindow, build); }
    void type(const char* text, const std::function<void()>& build) {
        ImGui::GetIO().AddInputCharactersUTF8(text);
        draw(build);
        draw(build);
    }
    void pasteInto(const char* text, const std::function<void()>& build) {
        g_clipboard = text;
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = true;
        io.KeysDown['V'] = true;
        draw(build);
        io.KeysDown['V'] = false;
        io.KeyCtrl = false;
        draw(build);
    }

    test::HeadlessImGui ui_;
};

TEST_F(SecretInputTest, DearImGuisCopyOfATypedSecretIsWipedOnceTheFieldIsLeft) {
    char secret[64] = {};
    const auto field = [&] { ImGui::InputText("##secret", secret, sizeof secret); };
    focusAndDraw(field);
    ASSERT_NE(ImGui::GetCurrentContext()->ActiveId, 0u) << "the field is being edited";
    type("hunter2", field);
    ASSERT_STREQ(secret, "hunter2");
    ImGuiInputTextState& edit = ImGui::GetCurrentContext()->InputTextState;
    ASSERT_EQ(edit.CurLenA, 7);

    wipeImGuiEditCopy();
    EXPECT_EQ(edit.CurLenA, 7) << "a field being edited keeps its text";

    ImGui::ClearActiveID();
    wipeImGuiEditCopy();
    EXPECT_EQ(edit.ID, 0u);
    for (int i = 0; i < edit.TextW.Capacity; ++i) ASSERT_EQ(edit.TextW.Data[i], 0) << i;
    for (int i = 0; i < edit.InitialTextA.Capacity; ++i) ASSERT_EQ(edit.InitialTextA.Data[i], 0) << i;
    const auto* undo = reinterpret_cast<const unsigned char*>(&edit.Stb);
    EXPECT_TRUE(std::all_of(undo, undo + sizeof edit.Stb, [](unsigned char b) { return b == 0; }));

    // The next field starts afresh.
    char other[16] = "abc";
    focusAndDraw([&] { ImGui::InputText("##other", other, sizeof other); });
    EXPECT_EQ(edit.CurLenA, 3);
}

// However the field is left, Dear ImGui keeps none of what it edited once the frame settles; the
// field drawn after it or before it that takes the keyboard keeps its own text.
TEST_F(SecretInputTest, ASecretFieldLeftInAnyWayLeavesNoCopyOfItsText) {
    struct Case {
        const char* name;
        bool otherFirst;  // the field that takes the keyboard is drawn before the secret's
        bool drawnAfter;  // the secret's field is drawn on
    };
    for (const Case c : {Case{"to a field below", false, true}, Case{"to a field above", true, true},
                         Case{"its dialog closed", false, false}}) {
        SCOPED_TRACE(c.name);
        char secret[64] = {};
        char other[32] = "a contact's label";
        const auto secretField = [&] { InputSecret("##secret", secret, sizeof secret); };
        const auto otherField = [&] { ImGui::InputText("##other", other, sizeof other); };
        focusAndDraw(secretField, otherField);
        type(kSecret, [&] {
            secretField();
            otherField();
        });
        ASSERT_STREQ(secret, kSecret);
        ASSERT_TRUE(imguiHolds(kSecret));

        // The same order in every frame: a field asked for the keyboard takes it in the next.
        const auto frame = [&](bool focusOther) {
            if (!c.drawnAfter) {
                otherField();
                return;
            }
            if (!c.otherFirst) secretField();
            if (focusOther) ImGui::SetKeyboardFocusHere();
            otherField();
            if (c.otherFirst) secretField();
        };
        draw([&] { frame(true); });
        draw([&] { frame(false); });
        draw([&] { frame(false); });
        SettleSecretFields();
        EXPECT_FALSE(imguiHolds(kSecret));
        if (c.drawnAfter) {
            EXPECT_STREQ(secret, kSecret) << "the field keeps its own text";
        } else {
            EXPECT_TRUE(std::all_of(secret, secret + sizeof secret, [](char b) { return b == 0; }))
                << "a field whose dialog closed keeps its text";
        }
        if (c.drawnAfter) {
            EXPECT_EQ(ImGui::GetCurrentContext()->InputTextState.CurLenA, static_cast<int>(std::strlen(other)));
            EXPECT_TRUE(imguiHolds(other)) << "the field now edited keeps its copy";
        }
        ImGui::ClearActiveID();
        draw([] {});
    }
}

// A field that takes no secret keeps its copy for the next edit.
// Drawing a secret field, shown as dots or being typed into, moves its text through the UI
// thread's vector registers; a thread started later in the frame (a link opened, a file probe)
// would take them along and save them onto its stack.
TEST_F(SecretInputTest, ASecretFieldLeavesItsTextInNoVectorRegister) {
    test::MemoryNeedle needle;
    char* secret = const_cast<char*>(needle.hold("a made-up passphrase long enough to fill the registers, 0123456789"));
    const std::size_t size = std::strlen(secret) + 1;
    for (const ImGuiInputTextFlags flags : {ImGuiInputTextFlags(ImGuiInputTextFlags_Password), ImGuiInputTextFlags(0)}) {
        SCOPED_TRACE(flags ? "shown as dots" : "shown");
        std::vector<std::string> found;
        const auto field = [&] {
            InputSecret("##secret", secret, size, flags);
            found = needle.findInVectorRegisters();
        };
        draw(field);
        EXPECT_TRUE(found.empty()) << "drawn: " << found.size() << " registers, the first " << found.front();
        focusAndDraw(field);
        ASSERT_NE(ImGui::GetCurrentContext()->ActiveId, 0u) << "the field is being edited";
        EXPECT_TRUE(found.empty()) << "edited: " << found.size() << " registers, the first " << found.front();
        ImGui::ClearActiveID();
        draw(field);
    }
}

TEST_F(SecretInputTest, AFieldOfNoSecretKeepsItsCopyWhenLeft) {
    char text[64] = {};
    const auto field = [&] { ImGui::InputText("##label", text, sizeof text); };
    focusAndDraw(field);
    type(kSecret, field);
    ImGui::ClearActiveID();
    draw(field);
    SettleSecretFields();
    EXPECT_TRUE(imguiHolds(kSecret));
    EXPECT_EQ(ImGui::GetCurrentContext()->InputTextState.CurLenA, static_cast<int>(std::strlen(kSecret)));
}

// The clipboard's clear empties the secret fields a paste reached, by Ctrl+V or a Paste button,
// the one being edited too, and leaves a typed one as it is.
TEST_F(SecretInputTest, TheClipboardsClearEmptiesTheFieldsAPasteReached) {
    char pasted[64] = {};
    char button[64] = {};
    char typed[64] = {};
    const auto fields = [&] {
        InputSecret("##pasted", pasted, sizeof pasted);
        InputSecret("##button", button, sizeof button);
        InputSecret("##typed", typed, sizeof typed);
    };
    focusAndDraw([&] { InputSecret("##typed", typed, sizeof typed); },
                 [&] {
                     InputSecret("##pasted", pasted, sizeof pasted);
                     InputSecret("##button", button, sizeof button);
                 });
    type("typed by hand", fields);
    std::strcpy(button, kSecret);
    NoteSecretPasted(button);
    ImGui::ClearActiveID();
    focusAndDraw([&] { InputSecret("##pasted", pasted, sizeof pasted); },
                 [&] {
                     InputSecret("##button", button, sizeof button);
                     InputSecret("##typed", typed, sizeof typed);
                 });
    pasteInto(kSecret, fields);
    ASSERT_STREQ(pasted, kSecret) << "the paste did not land";
    ASSERT_NE(ImGui::GetCurrentContext()->ActiveId, 0u) << "the field is being edited";
    ImGui::SetClipboardText(kSecret);

    ForgetPastedSecrets();
    EXPECT_EQ(ImGui::GetCurrentContext()->ActiveId, 0u) << "the field let go of the keyboard";
    EXPECT_TRUE(std::all_of(pasted, pasted + sizeof pasted, [](char b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(button, button + sizeof button, [](char b) { return b == 0; }));
    EXPECT_STREQ(typed, "typed by hand");
    EXPECT_FALSE(imguiHolds(kSecret));
    // Without a platform clipboard Dear ImGui's own store is the clipboard, which its owner clears.
    EXPECT_STREQ(ImGui::GetClipboardText(), kSecret);

    // Told once: a field typed into since is left alone at the next clear.
    draw(fields);
    std::strcpy(pasted, "typed again");
    ForgetPastedSecrets();
    EXPECT_STREQ(pasted, "typed again");
}

// Typed, then selected and deleted while the field keeps the keyboard (a console line taken back
// before Enter): neither the undo history nor the field's own buffer beyond its text keeps it.
TEST_F(SecretInputTest, ASecretTypedAndDeletedLeavesNoCopyWhileTheFieldIsEdited) {
    char secret[64] = {};
    const auto field = [&] { InputSecret("##secret", secret, sizeof secret); };
    focusAndDraw(field);
    type(kSecret, field);
    ASSERT_STREQ(secret, kSecret);
    press('A', true, field);
    press(kBackspace, false, field);
    ASSERT_STREQ(secret, "") << "the text was not deleted";
    ASSERT_NE(ImGui::GetCurrentContext()->ActiveId, 0u) << "the field is still being edited";
    SettleSecretFields();
    EXPECT_FALSE(imguiHolds(kSecret));
    EXPECT_FALSE(holds(secret, sizeof secret, kSecret)) << "left beyond the field's text";
    EXPECT_FALSE(holds(secret, sizeof secret, std::string_view(kSecret).substr(1)));

    // Ctrl+Z brings nothing back.
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Z] = 'Z';
    press('Z', true, field);
    EXPECT_STREQ(secret, "");
}

// A field whose page or dialog is no longer drawn is emptied at the next settling; one still
// drawn, one whose buffer another field still shows, one in a child scrolled out of sight and
// one its page keeps while it shows the work it started keep theirs.
TEST_F(SecretInputTest, ASecretLeftInAFieldIsEmptiedOnceItsPageIsLeft) {
    struct Case {
        const char* name;
        bool drawn;        // the field is drawn on
        bool sharedDrawn;  // another field of the same buffer is drawn instead
        bool hiddenChild;  // drawn inside a child scrolled out of its window
        bool kept;         // not drawn, but kept by its page
        bool emptied;
    };
    for (const Case c : {Case{"its page left", false, false, false, false, true},
                         Case{"drawn on", true, false, false, false, false},
                         Case{"another field of its buffer drawn", false, true, false, false, false},
                         Case{"out of sight in a child", false, false, true, false, false},
                         Case{"kept by its page", false, false, false, true, false}}) {
        SCOPED_TRACE(c.name);
        char secret[64] = {};
        std::strcpy(secret, kSecret);
        const auto field = [&] { InputSecret("##secret", secret, sizeof secret); };
        bool skipped = false;
        const auto child = [&](bool hidden) {
            if (hidden) ImGui::SetCursorPos(ImVec2(0, 1000));
            ImGui::BeginChild("##section", ImVec2(200, 60));
            skipped = ImGui::GetCurrentWindowRead()->SkipItems;
            InputSecret("##inchild", secret, sizeof secret);
            ImGui::EndChild();
        };
        const auto after = [&] {
            if (c.drawn) field();
            if (c.sharedDrawn) InputSecret("##other", secret, sizeof secret);
            if (c.hiddenChild) child(true);
            if (c.kept) KeepSecretField(secret);
        };
        draw([&] {
            if (c.hiddenChild) {
                child(false);
            } else {
                field();
            }
        });
        draw(after);
        draw(after);
        SettleSecretFields();
        if (c.hiddenChild) {
            ASSERT_TRUE(skipped) << "the child still draws its items";
        }
        const bool empty = std::all_of(secret, secret + sizeof secret, [](char b) { return b == 0; });
        EXPECT_EQ(empty, c.emptied) << secret;
        ImGui::ClearActiveID();
        draw([] {});
        SettleSecretFields();
    }
}

}  // namespace
}  // namespace zentara::ui
