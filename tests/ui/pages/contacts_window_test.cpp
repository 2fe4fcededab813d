#include <imgui.h>
#include <imgui_internal.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_capture.h"
#include "app/nav_page.h"
#include "app/window_fixture.h"
#include "own_display.h"
#include "ui/dialogs/write_png.h"
#include "support/test_env.h"
#include "ui/pages/contacts_page.h"
#include "ui/widgets/notifications.h"
#include "util/paths.h"

namespace zentara {
namespace {

struct Box {
    ImVec2 min;
    ImVec2 max;
    ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

// Every place `text` was drawn, in any font of the atlas: runs of glyph quads whose texture
// corners are those of the text's glyphs, in order.
std::vector<Box> findDrawnText(const ImDrawData& data, const std::string& text) {
    std::vector<Box> found;
    for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
        std::vector<const ImFontGlyph*> glyphs;
        bool complete = true;
        for (const char* p = text.c_str(); *p;) {
            unsigned int codepoint = 0;
            p += ImTextCharFromUtf8(&codepoint, p, nullptr);
            const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(codepoint));
            if (!glyph) {
                complete = false;
                break;
            }
            if (glyph->Visible) glyphs.push_back(glyph);
        }
        if (!complete || glyphs.empty()) continue;
        const int run = 4 * static_cast<int>(glyphs.size());
        for (int list = 0; list < data.CmdListsCount; ++list) {
            const ImVector<ImDrawVert>& v = data.CmdLists[list]->VtxBuffer;
            for (int start = 0; start + run <= v.Size; ++start) {
                bool match = true;
                for (std::size_t k = 0; match && k < glyphs.size(); ++k) {
                    const ImDrawVert& a = v[start + 4 * static_cast<int>(k)];
                    const ImDrawVert& c = v[start + 4 * static_cast<int>(k) + 2];
                    match = a.uv.x == glyphs[k]->U0 && a.uv.y == glyphs[k]->V0 && c.uv.x == glyphs[k]->U1 &&
                            c.uv.y == glyphs[k]->V1;
                }
                if (!match) continue;
                Box box{ImVec2(1e9f, 1e9f), ImVec2(-1e9f, -1e9f)};
                for (int i = start; i < start + run; ++i) {
                    box.min = ImVec2(std::min(box.min.x, v[i].pos.x), std::min(box.min.y, v[i].pos.y));
                    box.max = ImVec2(std::max(box.max.x, v[i].pos.x), std::max(box.max.y, v[i].pos.y));
                }
                found.push_back(box);
            }
        }
    }
    return found;
}

const std::string kBook = R"({"entries": [
  {"label": "Bob", "address": "zs1bobqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqbob", "scope": "global"},
  {"label": "alice", "address": "t1AliceTransparentAddressXXXXXXXXX", "scope": "global", "notes": "coffee"},
  {"label": "Carol", "address": "zs1carolqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqcarol", "scope": "global", "avatar": "icon:savings"}
]})";

class ContactsWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY")) display_ = std::make_unique<test::OwnDisplay>();
        test::writeFile(util::getAppDataDir() + "addressbook.json", kBook);
        test::WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Kept after the run, for a look at the drawing.
        shots_ = std::filesystem::path(ZENTARA_BINARY_DIR) / "test-shots" / "contacts";
        std::filesystem::create_directories(shots_);
        app_->setCurrentPage(ui::Contacts);
        SDL_RaiseWindow(platform_.window);
        step(3);
    }

    // Draws `count` frames, the last one's draw data searched by the tests.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            SDL_Event wake{};
            wake.type = SDL_USEREVENT;
            SDL_PushEvent(&wake);
            loop_->onFrameDrawn = [&] { texts_ = snapshotTexts(); };
            loop_->iterate();
            loop_->onFrameDrawn = nullptr;
        }
    }

    std::vector<std::pair<std::string, Box>> snapshotTexts() const {
        std::vector<std::pair<std::string, Box>> out;
        for (const std::string& text : watched_) {
            for (const Box& box : findDrawnText(*ImGui::GetDrawData(), text)) out.emplace_back(text, box);
        }
        return out;
    }

    std::vector<Box> drawn(const std::string& text) const {
        std::vector<Box> boxes;
        for (const auto& [t, box] : texts_) {
            if (t == text) boxes.push_back(box);
        }
        return boxes;
    }

    void watch(std::vector<std::string> texts) {
        watched_ = std::move(texts);
        step();
    }

    // Other tests' windows share the display and may lie on top: raise ours and move the pointer
    // until the frame sees it where it was put.
    void pointAt(ImVec2 at) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            SDL_RaiseWindow(platform_.window);
            SDL_WarpMouseInWindow(platform_.window, static_cast<int>(at.x), static_cast<int>(at.y));
            step(2);
            const ImVec2 mouse = ImGui::GetIO().MousePos;
            if (std::abs(mouse.x - at.x) < 2 && std::abs(mouse.y - at.y) < 2) return;
            SDL_Delay(20);
        }
        ADD_FAILURE() << "the pointer did not reach the window";
    }

    // A press that a window lying on top took is let go and made again.
    void click(ImVec2 at) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            pointAt(at);
            SDL_Event down{};
            down.type = SDL_MOUSEBUTTONDOWN;
            down.button.button = SDL_BUTTON_LEFT;
            down.button.state = SDL_PRESSED;
            down.button.clicks = 1;
            down.button.windowID = SDL_GetWindowID(platform_.window);
            down.button.x = static_cast<int>(at.x);
            down.button.y = static_cast<int>(at.y);
            SDL_PushEvent(&down);
            step();
            const ImGuiIO& io = ImGui::GetIO();
            const bool seen = io.MouseDown[0] && std::abs(io.MousePos.x - at.x) < 2 && std::abs(io.MousePos.y - at.y) < 2;
            SDL_Event up = down;
            up.type = SDL_MOUSEBUTTONUP;
            up.button.state = SDL_RELEASED;
            SDL_PushEvent(&up);
            step(2);
            if (seen) return;
            // Far enough apart that the next press is no double click.
            SDL_Delay(400);
            step(2);
        }
        ADD_FAILURE() << "the click did not reach the window";
    }

    void key(SDL_Scancode code) {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.keysym.scancode = code;
        down.key.windowID = SDL_GetWindowID(platform_.window);
        SDL_PushEvent(&down);
        step();
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        SDL_PushEvent(&up);
        step();
    }

    void type(const char* text) {
        SDL_Event input{};
        input.type = SDL_TEXTINPUT;
        input.text.windowID = SDL_GetWindowID(platform_.window);
        SDL_strlcpy(input.text.text, text, sizeof input.text.text);
        SDL_PushEvent(&input);
        step(2);
    }

    void shoot(const std::string& name) {
        const std::string path = (shots_ / (name + ".png")).string();
        bool saved = false;
        loop_->onFrameDrawn = [&] { saved = SaveFramePng(path, platform_.gl.width, platform_.gl.height); };
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
        loop_->iterate();
        loop_->onFrameDrawn = nullptr;
        EXPECT_TRUE(saved) << path;
        std::printf("[ shot ] %s\n", path.c_str());
    }

    static std::string lastToast() {
        const auto& history = ui::Notifications::instance().history;
        return history.empty() ? std::string() : history.back().message;
    }

    void TearDown() override {
        test::WindowTest::TearDown();
        display_.reset();
    }

    std::unique_ptr<test::OwnDisplay> display_;
    std::filesystem::path shots_;
    std::vector<std::string> watched_;
    std::vector<std::pair<std::string, Box>> texts_;
};

TEST_F(ContactsWindowTest, ListsByLabelAndSearchFindsShieldedContacts) {
    watch({"Bob", "alice", "Carol", "Search contacts...", "3 addresses saved"});
    shoot("contacts-cards");
    ASSERT_FALSE(drawn("alice").empty());
    ASSERT_FALSE(drawn("Bob").empty());
    EXPECT_LT(drawn("alice").front().min.y, drawn("Bob").front().min.y);
    EXPECT_LT(drawn("Bob").front().min.y, drawn("Carol").front().min.y);
    EXPECT_FALSE(drawn("3 addresses saved").empty());

    ASSERT_FALSE(drawn("Search contacts...").empty());
    click(drawn("Search contacts...").front().centre());
    type("ZS1");
    watch({"Bob", "alice", "Carol", "3 addresses saved"});
    shoot("contacts-search-zs1");
    EXPECT_FALSE(drawn("Bob").empty());
    EXPECT_FALSE(drawn("Carol").empty());
    EXPECT_TRUE(drawn("alice").empty());
    EXPECT_FALSE(drawn("3 addresses saved").empty());
}

TEST_F(ContactsWindowTest, ListAndTableViewsAndTheLeftTabShape) {
    struct View {
        int mode;
        const char* shot;
    };
    for (const View& view : {View{1, "contacts-list"}, View{2, "contacts-table"}}) {
        app_->settings()->contacts_view_mode = view.mode;
        watch({"alice", "Bob", "Carol"});
        shoot(view.shot);
        ASSERT_EQ(drawn("alice").size(), 1u) << view.shot;
        EXPECT_LT(drawn("alice").front().min.y, drawn("Bob").front().min.y) << view.shot;
    }
    app_->settings()->contacts_view_mode = 0;
    app_->settings()->contacts_avatar_shape = 2;
    app_->settings()->contacts_list_scale = 1.5f;
    watch({"alice"});
    shoot("contacts-left-tab");
    EXPECT_EQ(drawn("alice").size(), 1u);

    ui::openContactsSettings();
    step(6);  // a dialog of automatic height shows once its height holds still
    watch({"Contacts settings", "Node Ops", "Left tab"});
    shoot("contacts-settings");
    EXPECT_FALSE(drawn("Contacts settings").empty());
    EXPECT_FALSE(drawn("Node Ops").empty());
}

TEST_F(ContactsWindowTest, ImportedPictureBecomesTheFormsAvatar) {
    const auto source = test::makeTempDir("camera");
    ASSERT_TRUE(test::WriteSolidPng((source / "portrait.png").string(), 240, 160, 40, 150, 220));
    ASSERT_TRUE(test::WriteSolidPng((source / "other.png").string(), 100, 100, 230, 120, 40));
    ui::openContactAdd();
    ui::importAvatarImage((source / "other.png").string());
    ui::importAvatarImage((source / "portrait.png").string());
    const std::string avatar = ui::ContactFormContents().avatar;
    ASSERT_EQ(avatar.rfind("img:", 0), 0u);
    ui::SetContactFormContents({"Carol", "zs1carolqqqq", "", true, avatar});
    step(4);
    shoot("contacts-form-image");
    EXPECT_TRUE(ui::ContactFormOpen());
}

TEST_F(ContactsWindowTest, TwoDeletesRemoveTheContactOrSayTheBookWasNotSaved) {
    watch({"alice", "Bob", "Confirm delete?"});
    ASSERT_FALSE(drawn("alice").empty());
    click(drawn("alice").front().centre());
    EXPECT_EQ(ui::ContactsSelection().selectedIndex, 1);
    key(SDL_SCANCODE_DELETE);
    watch({"alice", "Bob", "Confirm delete?"});
    shoot("contacts-confirm-delete");
    EXPECT_FALSE(drawn("Confirm delete?").empty());
    key(SDL_SCANCODE_DELETE);
    EXPECT_EQ(lastToast(), "Entry deleted");
    watch({"alice", "Bob", "2 addresses saved"});
    EXPECT_TRUE(drawn("alice").empty());
    EXPECT_FALSE(drawn("2 addresses saved").empty());

    // A folder where the book's file goes makes its save fail.
    const std::string path = util::getAppDataDir() + "addressbook.json";
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    // Bob's row is where alice's was: a click beside the earlier one, not a double click.
    const Box bob = drawn("Bob").front();
    click(ImVec2(bob.max.x + 40, bob.centre().y));
    EXPECT_EQ(ui::ContactsSelection().selectedIndex, 0);
    key(SDL_SCANCODE_DELETE);
    key(SDL_SCANCODE_DELETE);
    EXPECT_EQ(lastToast(), "Could not save the address book");
    shoot("contacts-save-failed");
}

TEST_F(ContactsWindowTest, OneGlobalAddressAddedTwiceIsRefused) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        watch({"Add New"});
        ASSERT_FALSE(drawn("Add New").empty());
        click(drawn("Add New").front().centre());
        ASSERT_TRUE(ui::ContactFormOpen());
        type("Shop");  // the label field has the keyboard
        ui::SetContactFormContents({"Shop", "t1ShopTransparentAddressXXXXXXXXXX", "", true, "icon:storefront"});
        watch({"Add", "Cancel"});
        if (attempt == 0) shoot("contacts-add-form");
        // The form's Add button sits on the Cancel button's row.
        ASSERT_EQ(drawn("Cancel").size(), 1u);
        const float row = drawn("Cancel").front().min.y;
        const std::vector<Box> adds = drawn("Add");
        const auto button = std::find_if(adds.begin(), adds.end(),
                                         [&](const Box& box) { return std::abs(box.min.y - row) < 2; });
        ASSERT_NE(button, adds.end());
        click(button->centre());
        if (attempt == 0) {
            EXPECT_EQ(lastToast(), "Address added to book");
            EXPECT_FALSE(ui::ContactFormOpen());
        } else {
            EXPECT_EQ(lastToast(), "Address already exists in book");
            EXPECT_TRUE(ui::ContactFormOpen());
        }
    }
}

}  // namespace
}  // namespace zentara
