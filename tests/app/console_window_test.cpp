// The console page drawn in a real window: after help, with a folded JSON result, with a filter
// and its highlights, and the command reference window, in a dark and a light skin.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "model/nav_page.h"
#include "support/test_env.h"
#include "ui/render/frame_capture.h"
#include "ui/theme/skin_manager.h"
#include "window_driver.h"
#include "window_fixture.h"

namespace zentara {
namespace {

// ZENTARA_CAPTURE_DIR keeps the shots in a folder of the caller's choice, which is created if
// needed and may already exist. Without the variable they go to a temporary folder.
std::filesystem::path captureDir() {
    if (const char* dir = std::getenv("ZENTARA_CAPTURE_DIR")) {
        std::filesystem::create_directories(dir);
        return dir;
    }
    return test::makeTempDir("console-shots");
}

class ConsoleWindowTest : public test::WindowTest {
protected:
    // The first frame lets a change made just before the call reach the screen. The second is
    // saved from the onFrameDrawn hook, while its pixels are still there to be read.
    void shoot(const std::filesystem::path& path) {
        loop_->drawFrame();
        bool saved = false;
        loop_->onFrameDrawn = [&] { saved = ui::SaveFramePng(path.string(), platform_.gl.width, platform_.gl.height); };
        loop_->drawFrame();
        // The hook refers to locals of this function, so it must be gone before the function
        // returns and another frame is drawn.
        loop_->onFrameDrawn = nullptr;
        EXPECT_TRUE(saved) << path;
        // A blank frame, or one with a few flat areas, has too few colours and fails here even
        // though its PNG was saved.
        EXPECT_GT(distinctColours(pixels_), 8u);
    }
};

// The indentation matters: the test finds the block to fold by comparing a whole line, its four
// leading spaces included, with the opening line of the tx array.
const char* kBlockInfo =
    "{\n"
    "    \"hash\": \"00000000a1b2c3d4e5f60718293a4b5c6d7e8f90112233445566778899aabbccdd\",\n"
    "    \"height\": 1250,\n"
    "    \"tx\": [\n"
    "        \"9f8e7d6c5b4a39281706f5e4d3c2b1a0ffeeddccbbaa99887766554433221100\",\n"
    "        \"0011223344556677889900aabbccddeeff00112233445566778899aabbccddee\"\n"
    "    ],\n"
    "    \"size\": 1774,\n"
    "    \"confirmations\": 3,\n"
    "    \"chainwork\": null\n"
    "}";

TEST_F(ConsoleWindowTest, HelpResultsFilterAndReferenceInDarkAndLightSkins) {
    app_->settings()->reduce_motion = true;
    app_->setCurrentPage(ui::Console);
    for (int i = 0; i < 3; ++i) loop_->drawFrame();
    ASSERT_EQ(app_->currentPage(), ui::Console);
    // The pointer is dereferenced just below, so a null one has to end the test here.
    ASSERT_NE(app_->consoleBackEnd(), nullptr);
    ui::ConsoleTab& console = app_->console();
    ui::ConsoleCommandExecutor& backEnd = *app_->consoleBackEnd();
    console.submitConsoleCommand(backEnd, "help");
    console.submitConsoleCommand(backEnd, "getblock 1250");
    // The answer is put in by hand, so the shots show a known JSON block whatever the back end
    // does with the command.
    console.appendResult(kBlockInfo, false);
    console.submitConsoleCommand(backEnd, "walletpassphrase hunter2 60");
    console.addLine("[WARN] Peer sent an unexpected reply", ui::ConsoleChannel::Warning);
    console.addLine("Sync failed: server unreachable", ui::ConsoleChannel::Error);
    loop_->drawFrame();
    // The passphrase command was submitted above; its secret argument must not turn up in the text
    // of any line, the echo of the command included.
    for (const ui::ConsoleLine& line : console.lines()) EXPECT_EQ(line.text.find("hunter2"), std::string::npos);

    const std::filesystem::path dir = captureDir();
    for (const char* skin : {"dark", "light"}) {
        ASSERT_TRUE(ui::SkinManager::instance().setActiveSkin(skin));
        console.filter().showRpcTrace = true;  // nothing hidden: the JSON blocks fold
        shoot(dir / (std::string(skin) + "-console.png"));
        // Folding outlives the skin change, so in the light round the block is already collapsed.
        // Without the check on collapsed, toggleFold would open it again just before the folded
        // shot.
        for (std::size_t i = 0; i < console.lines().size(); ++i)
            if (console.lines()[i].text == "    \"tx\": [" && !console.lines()[i].collapsed) console.toggleFold(i);
        shoot(dir / (std::string(skin) + "-console-folded.png"));
        console.setFilterText("ERR");
        shoot(dir / (std::string(skin) + "-console-filter.png"));
        EXPECT_FALSE(console.visible().empty());
        console.setFilterText("");
        console.referenceOpen() = true;
        shoot(dir / (std::string(skin) + "-console-reference.png"));
        EXPECT_TRUE(console.referenceOpen());
        console.referenceOpen() = false;
        // A frame without the reference window closes the round, so the next skin's first shot
        // starts from the plain console.
        loop_->drawFrame();
    }
}

// The scanline effect stripes the output by rows: against the same frame without it, a column
// right of the text is lighter on some rows and darker on others.
TEST_F(ConsoleWindowTest, ScanlinesStripeTheOutputRowByRow) {
    app_->settings()->reduce_motion = true;
    app_->setCurrentPage(ui::Console);
    ui::ConsoleTab& console = app_->console();
    for (int i = 0; i < 3; ++i) loop_->drawFrame();
    ASSERT_TRUE(ui::SkinManager::instance().setActiveSkin("dark"));
    // Returns the brightness of one pixel column, 60 pixels from the right edge, for 360 rows. Two
    // frames are drawn after the switch so that the pixels read belong to the new setting.
    const auto column = [&](bool scanline) {
        console.scanline = scanline;
        loop_->drawFrame();
        loop_->drawFrame();
        std::vector<int> sums;
        const int x = platform_.gl.width - 60;
        for (int row = 160; row < 520; ++row) {  // from the top of the window
            // The frame is stored bottom row first, so the row is turned round: in a window 800
            // high, row 160 from the top is stored row 639.
            const uint32_t p = pixels_[static_cast<std::size_t>(platform_.gl.height - 1 - row) * platform_.gl.width + x];
            // Adds the three low bytes, giving 0 to 765; the top byte, alpha, is left out.
            sums.push_back(static_cast<int>((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)));
        }
        return sums;
    };
    const std::vector<int> plain = column(false);
    const std::vector<int> striped = column(true);
    int lighter = 0;
    int darker = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Each comparison adds 0 or 1, and a row of equal brightness counts for neither side.
        // Darkening the whole column evenly would leave lighter at 0, so the two checks together
        // ask for real stripes.
        lighter += striped[i] > plain[i];
        darker += striped[i] < plain[i];
    }
    EXPECT_GT(lighter, 40);
    EXPECT_GT(darker, 40);
}

// The wheel scrolls the window under the pointer: over the command reference, the output
// behind it stays where it is.
class ConsoleWheelTest : public test::DrivenWindowTest {
protected:
    // ImGui builds a child window's full name from its parent's name and an id, hence the search
    // for a part of it. Its list also keeps windows that are no longer drawn, so WasActive picks
    // one from the latest frame.
    static ImGuiWindow* outputWindow() {
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string(window->Name).find("ConsoleOutput") != std::string::npos && window->WasActive) return window;
        }
        return nullptr;
    }
    // Sends a real SDL wheel event to the App's window, so it takes the same path as a user's.
    // Positive notches scroll up, and the frames after it let the scrolling play out.
    void wheel(int notches) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = SDL_GetWindowID(platform_.window);
        event.wheel.y = notches;
        SDL_PushEvent(&event);
        step(15);
    }
};

TEST_F(ConsoleWheelTest, TheReferenceWindowTakesTheWheelOverTheOutput) {
    app_->settings()->reduce_motion = true;
    app_->setCurrentPage(ui::Console);
    step(3);
    ui::ConsoleTab& console = app_->console();
    // 300 lines are more than the output can show at once; without the overflow there would be
    // nothing to scroll.
    for (int i = 0; i < 300; ++i) console.addLine("line " + std::to_string(i), ui::ConsoleChannel::Info);
    step(10);
    ImGuiWindow* output = outputWindow();
    ASSERT_NE(output, nullptr);
    const ImVec2 middle(output->Pos.x + output->Size.x * 0.5f, output->Pos.y + output->Size.y * 0.5f);
    pointAt(middle);
    // Switched off only now, when the output has followed its last line to the bottom. Left on, it
    // could pull the output down again and hide the effect of the wheel.
    console.autoScroll() = false;
    const float bottom = output->Scroll.y;
    ASSERT_GT(bottom, 0.0f);
    wheel(3);
    ASSERT_NE(outputWindow(), nullptr);
    EXPECT_LT(outputWindow()->Scroll.y, bottom) << "over the output the wheel scrolls it";

    const float before = outputWindow()->Scroll.y;
    console.referenceOpen() = true;
    step(5);
    // The same point as before, but the reference window is now open over it; the output's offset
    // must not change at all.
    pointAt(middle);
    wheel(3);
    ASSERT_NE(outputWindow(), nullptr);
    EXPECT_FLOAT_EQ(outputWindow()->Scroll.y, before) << "over the reference window the output stays";
    console.referenceOpen() = false;
    step(2);
}

}  // namespace
}  // namespace zentara
