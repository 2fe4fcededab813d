#include "app/frame_loop.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "model/nav_page.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/render/backdrop_layer.h"
#include "ui/render/frame_capture.h"
#include "ui/render/image_decode.h"
#include "ui/theme/skin_manager.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/widget_state.h"
#include "window_fixture.h"

namespace zentara {
namespace {

using FrameLoopTest = test::WindowTest;

TEST_F(FrameLoopTest, DrawsTheShellIntoTheWindow) {
    for (int frame = 0; frame < 3; ++frame) loop_->drawFrame();
    EXPECT_EQ(loop_->drawnFrames(), 3);
    ASSERT_FALSE(pixels_.empty());
    EXPECT_GT(distinctColours(pixels_), 8u);

    // The atlas keeps what it draws from and no more: the carried fonts are read in place (a
    // copy per style would be hundreds of MB), its pixels live only in a one-channel texture.
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ASSERT_FALSE(atlas->ConfigData.empty());
    for (const ImFontConfig& font : atlas->ConfigData) EXPECT_FALSE(font.FontDataOwnedByAtlas) << font.Name;
    EXPECT_EQ(atlas->TexPixelsAlpha8, nullptr);
    EXPECT_EQ(atlas->TexPixelsRGBA32, nullptr);
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(atlas->TexID)));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(format, GL_R8);
}

TEST_F(FrameLoopTest, FrameSavesAsAnOpaqueTopDownPng) {
    const std::string path = (test::makeTempDir("capture") / "frame.png").string();
    bool saved = false;
    loop_->onFrameDrawn = [&] { saved = ui::SaveFramePng(path, platform_.gl.width, platform_.gl.height); };
    loop_->drawFrame();
    ASSERT_TRUE(saved);
    int width = 0, height = 0;
    unsigned char* pixels = ui::DecodeImageFile(path, &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, platform_.gl.width);
    EXPECT_EQ(height, platform_.gl.height);
    std::set<uint32_t> colours;
    bool opaque = true;
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* p = pixels + 4 * i;
        opaque = opaque && p[3] == 255;
        colours.insert(p[0] | p[1] << 8 | p[2] << 16);
    }
    ui::FreeImagePixels(pixels);
    EXPECT_TRUE(opaque);
    EXPECT_GT(colours.size(), 8u);
}

TEST_F(FrameLoopTest, RenderExceptionIsLoggedAndTheNextFramePresents) {
    test::LogCapture log;
    bool thrown = false;
    loop_->render = [this, &thrown] {
        app_->render();
        if (!thrown) {
            thrown = true;
            ImGui::Begin("Unbalanced");
            throw std::runtime_error("boom");
        }
    };
    loop_->drawFrame();
    EXPECT_TRUE(log.has("[Main] app.render() threw: boom"));
    pixels_.clear();
    loop_->drawFrame();
    EXPECT_EQ(loop_->drawnFrames(), 2);
    EXPECT_GT(distinctColours(pixels_), 8u);
}

TEST_F(FrameLoopTest, UnknownEncryptionKeepsTheWalletPagesHidden) {
    test::LogCapture log;
    app_->state().connected = true;
    loop_->update = [this] {
        app_->update();
        ImGui::GetIO().DeltaTime = 0.25f;
    };
    for (int frame = 0; frame < 70; ++frame) loop_->drawFrame();
    int lines = 0;
    for (const std::string& line : log.messages()) {
        lines += line.rfind("[App] Encryption state check timed out after 15s", 0) == 0;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(app_->state().encryptionKnown);
    EXPECT_FALSE(app_->state().encrypted);
}

// Iterations of the real loop for `span`; returns the frames drawn.
int drawnWithin(FrameLoop& loop, std::chrono::milliseconds span) {
    const int before = loop.drawnFrames();
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) loop.iterate();
    return loop.drawnFrames() - before;
}

TEST_F(FrameLoopTest, PresentsThatReturnAtOnceDoNotOutrunTheDisplay) {
    // Xvfb's presents never wait for a vertical blank; this one does not even swap.
    loop_->present = [] { glFlush(); };
    loop_->onFrameDrawn = nullptr;
    loop_->render = [this] {
        app_->render();
        ui::AnimationActive = true;  // something animates: the loop keeps drawing
    };
    loop_->pacer().setRefreshRate(30);
    loop_->drawFrame();
    constexpr int kIterations = 30;
    const int before = loop_->drawnFrames();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kIterations; ++i) loop_->iterate();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int frames = loop_->drawnFrames() - before;
    // It draws continuously, every iteration a frame, however slowly a loaded machine draws them,
    EXPECT_EQ(frames, kIterations);
    // but never faster than 30 Hz + 5 %, with a frame of slack for the first slot.
    EXPECT_LE(frames, static_cast<int>(seconds * 30 * 1.05) + 2) << frames << " frames in " << seconds << " s";
}

TEST_F(FrameLoopTest, InputWakesAnIdleLoopAtOnce) {
    // Nothing animates: no loading overlay, no theme effects, no toast. A low-spec window's idle
    // frame comes every 5 s, far from the input's frame however slowly a loaded machine draws.
    app_->settings()->low_spec_mode = true;
    app_->setCurrentPage(ui::Contacts);
    ui::ThemeEffects::instance().enabled = false;
    ui::Notifications::instance().activeToasts.clear();
    loop_->onFrameDrawn = nullptr;
    // Until the page's fade-in is over and an iteration draws nothing.
    for (int frames = -1; frames != loop_->drawnFrames();) {
        frames = loop_->drawnFrames();
        loop_->iterate();
    }
    // Idle: a frame every 5 s. (Other tests' windows on a shared display may wake it a few
    // times; continuous drawing would show tens of frames.)
    ASSERT_LE(drawnWithin(*loop_, std::chrono::milliseconds(1000)), 6);
    // From the end of an idle frame the next one is 5 s away.
    const int idle = loop_->drawnFrames();
    ASSERT_TRUE(test::waitFor(
        [&] {
            loop_->iterate();
            return loop_->drawnFrames() > idle;
        },
        test::kMustCome));

    std::optional<std::chrono::steady_clock::time_point> seen;
    // A key nothing is bound to, so the frame that saw it can be told apart; seen as the frame
    // starts, before its drawing, which a loaded machine makes slow.
    loop_->update = [this, &seen] {
        if (!seen && ImGui::GetIO().KeysDown[SDL_SCANCODE_F13]) seen = std::chrono::steady_clock::now();
        app_->update();
    };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(platform_.window);
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_F13;
    key.key.keysym.sym = SDLK_F13;
    std::atomic<std::int64_t> pushedNs{0};
    std::thread input([&key, &pushedNs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pushedNs = std::chrono::steady_clock::now().time_since_epoch().count();
        SDL_PushEvent(&key);
    });
    const auto start = std::chrono::steady_clock::now();
    while (!seen && std::chrono::steady_clock::now() - start < test::kMustCome) loop_->iterate();
    input.join();
    ASSERT_TRUE(seen.has_value());
    const std::chrono::steady_clock::time_point pushed{std::chrono::steady_clock::duration(pushedNs.load())};
    // The frame follows the event at once; without it the input would wait for the idle frame,
    // 4.7 s on (a loaded machine gets room for a slow wake).
    EXPECT_LT(*seen - pushed, std::chrono::seconds(2));
}

// A key pressed and let go before the next frame (xdotool's taps, a quick press while a frame is
// slow) is seen down by one frame and up by the next.
TEST_F(FrameLoopTest, AKeyTappedBetweenTwoFramesIsSeenByTheNextFrame) {
    std::vector<bool> seenDown;
    loop_->onFrameDrawn = [&seenDown] { seenDown.push_back(ImGui::GetIO().KeysDown[SDL_SCANCODE_F13]); };
    loop_->drawFrame();
    seenDown.clear();
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event key{};
        key.type = type;
        key.key.windowID = SDL_GetWindowID(platform_.window);
        key.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        key.key.keysym.scancode = SDL_SCANCODE_F13;
        key.key.keysym.sym = SDLK_F13;
        ASSERT_EQ(SDL_PushEvent(&key), 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + test::kMustCome;
    while (seenDown.size() < 2 && std::chrono::steady_clock::now() < deadline) loop_->iterate();
    ASSERT_EQ(seenDown.size(), 2u);
    EXPECT_TRUE(seenDown.front());
    EXPECT_FALSE(seenDown.back()) << "the frame after the tap sees the key up";
}

// Moving theme effects draw continuously only while someone can see them: hidden, the window
// steps them once per rest interval (a second, longer where frames are dear); input draws at once.
TEST_F(FrameLoopTest, ThemeEffectsStepSlowlyWhileTheWindowIsHidden) {
    app_->setCurrentPage(ui::Contacts);
    ui::ThemeEffects& fx = ui::ThemeEffects::instance();
    fx.enabled = true;
    fx.shimmer.enabled = true;
    ui::Notifications::instance().activeToasts.clear();
    loop_->onFrameDrawn = nullptr;
    SDL_HideWindow(platform_.window);
    // The page's fade-in ends first.
    drawnWithin(*loop_, std::chrono::milliseconds(1000));
    // A step per rest interval: three or four in 3.5 intervals, at least one however late a
    // loaded machine wakes the loop or however dear its frames grow (other tests' windows on a
    // shared display may wake it a few times; continuous drawing would show tens).
    const auto step = std::chrono::duration_cast<std::chrono::milliseconds>(loop_->pacer().restInterval());
    const int frames = drawnWithin(*loop_, 3 * step + step / 2);
    EXPECT_LE(frames, 12);
    EXPECT_GE(frames, 1) << "the effects still move";

    int seen = 0;
    loop_->onFrameDrawn = [&seen] {
        if (ImGui::GetIO().KeysDown[SDL_SCANCODE_F13]) ++seen;
    };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(platform_.window);
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_F13;
    key.key.keysym.sym = SDLK_F13;
    SDL_PushEvent(&key);
    const auto start = std::chrono::steady_clock::now();
    while (seen == 0 && std::chrono::steady_clock::now() - start < test::kMustCome) loop_->iterate();
    EXPECT_GT(seen, 0);
    SDL_ShowWindow(platform_.window);
}

// A text box left active draws its caret continuously while someone may look; at rest it waits
// for the idle frame like the rest of the window.
TEST_F(FrameLoopTest, AFieldLeftActiveDoesNotKeepARestingWindowDrawing) {
    app_->setCurrentPage(ui::Contacts);
    ui::ThemeEffects::instance().enabled = false;
    ui::Notifications::instance().activeToasts.clear();
    loop_->onFrameDrawn = nullptr;
    bool active = false;
    bool focusAsked = false;
    loop_->render = [&] {
        app_->render();
        ImGui::SetNextWindowPos(ImVec2(40, 40));
        ImGui::Begin("field", nullptr, ImGuiWindowFlags_NoDecoration);
        if (!focusAsked) ImGui::SetKeyboardFocusHere();
        focusAsked = true;
        static char text[32] = "";
        ImGui::InputText("##text", text, sizeof text);
        ImGui::End();
        active = ImGui::IsAnyItemActive();
    };
    for (int i = 0; i < 3; ++i) loop_->drawFrame();
    ASSERT_TRUE(active) << "the field took the keyboard focus";

    SDL_HideWindow(platform_.window);
    drawnWithin(*loop_, std::chrono::milliseconds(500));
    // The idle frame comes each 2 s (other tests' windows on a shared display may wake it a few
    // times; continuous drawing would show tens).
    EXPECT_LE(drawnWithin(*loop_, std::chrono::milliseconds(1500)), 6);
    SDL_ShowWindow(platform_.window);
}

TEST_F(FrameLoopTest, TheCachedBackdropLooksAsDrawnDirectly) {
    ASSERT_NE(app_->skinBackgroundTexture(), nullptr);
    app_->setCurrentPage(ui::Contacts);
    ui::ThemeEffects::instance().enabled = false;
    ui::Notifications::instance().activeToasts.clear();
    ui::BackdropLayer& layer = ui::BackdropLayer::instance();
    // Past the page's fade-in, so that only the backdrop's way of drawing differs.
    auto settledFrame = [this] {
        for (int frame = 0; frame < 40; ++frame) loop_->drawFrame();
        return pixels_;
    };
    layer.enabled = false;
    const std::vector<uint32_t> direct = settledFrame();
    layer.enabled = true;
    const int renders = layer.renders();
    const std::vector<uint32_t> cached = settledFrame();
    EXPECT_EQ(layer.renders(), renders + 1);  // rendered once, then copied
    ASSERT_EQ(cached.size(), direct.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < cached.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((cached[i] >> shift) & 0xFF);
            const int b = static_cast<int>((direct[i] >> shift) & 0xFF);
            if (std::abs(a - b) > 2) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_LT(differing, cached.size() / 1000) << differing << " of " << cached.size() << " pixels differ";

    // A new size renders it again.
    SDL_SetWindowSize(platform_.window, 1100, 700);
    platform_.gl.resizeBuffers();
    settledFrame();
    EXPECT_EQ(layer.renders(), renders + 2);
}

// Each built-in skin brings its own background picture, found among the carried files
// even when the skins were written out to a folder that holds no pictures.
TEST_F(FrameLoopTest, EveryBuiltInSkinHasItsBackground) {
    ui::SkinManager& skins = ui::SkinManager::instance();
    for (const char* id : {"dark", "light", "dune", "jade", "marble"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(skins.setActiveSkin(id));
        EXPECT_NE(app_->skinBackgroundTexture(), nullptr);
    }
}

TEST_F(FrameLoopTest, CloseRequestEndsTheLoopAfterOneSecond) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(platform_.window);
    SDL_PushEvent(&close);
    const auto start = std::chrono::steady_clock::now();
    while (loop_->keepRunning() && std::chrono::steady_clock::now() - start < test::kMustCome) {
        loop_->iterate();
    }
    EXPECT_TRUE(app_->shuttingDown());
    EXPECT_FALSE(loop_->keepRunning());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace
}  // namespace zentara
