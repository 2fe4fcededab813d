#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_capture.h"
#include "data/settings.h"
#include "i18n/i18n.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/render/image_decode.h"
#include "ui/widgets/typography.h"
#include "window_fixture.h"

namespace zentara {
namespace {

// The labels of the sidebar's page buttons that the shell offers.
constexpr const char* kSidebarKeys[] = {"overview", "contacts", "chat",    "mining",  "market",  "console",
                                        "network",  "send",     "receive", "history", "settings"};

struct Box {
    ImVec2 min{1e9f, 1e9f};
    ImVec2 max{-1e9f, -1e9f};

    void add(const ImVec2& point) {
        min = ImVec2(std::min(min.x, point.x), std::min(min.y, point.y));
        max = ImVec2(std::max(max.x, point.x), std::max(max.y, point.y));
    }
    void add(const Box& other) {
        add(other.min);
        add(other.max);
    }
};

// Where `text` was drawn in `font`: a run of consecutive glyph quads in one draw list whose
// texture corners are those of the text's glyphs, in order. Nothing when the atlas lacks one of
// its glyphs (the text would show the fallback glyph) or no draw list holds the run.
std::optional<Box> findDrawnText(const ImDrawData& data, const ImFont& font, const std::string& text) {
    std::vector<const ImFontGlyph*> glyphs;
    for (const char* p = text.c_str(); *p;) {
        unsigned int codepoint = 0;
        p += ImTextCharFromUtf8(&codepoint, p, nullptr);
        const ImFontGlyph* glyph = font.FindGlyphNoFallback(static_cast<ImWchar>(codepoint));
        if (!glyph) return std::nullopt;
        if (glyph->Visible) glyphs.push_back(glyph);
    }
    if (glyphs.empty()) return std::nullopt;
    const int quadVertices = 4;
    const int runVertices = quadVertices * static_cast<int>(glyphs.size());
    for (int list = 0; list < data.CmdListsCount; ++list) {
        const ImVector<ImDrawVert>& vertices = data.CmdLists[list]->VtxBuffer;
        for (int start = 0; start + runVertices <= vertices.Size; ++start) {
            bool match = true;
            for (std::size_t k = 0; match && k < glyphs.size(); ++k) {
                const ImDrawVert& first = vertices[start + quadVertices * static_cast<int>(k)];
                const ImDrawVert& third = vertices[start + quadVertices * static_cast<int>(k) + 2];
                match = first.uv.x == glyphs[k]->U0 && first.uv.y == glyphs[k]->V0 && third.uv.x == glyphs[k]->U1 &&
                        third.uv.y == glyphs[k]->V1;
            }
            if (!match) continue;
            Box box;
            for (int i = start; i < start + runVertices; ++i) box.add(vertices[i].pos);
            return box;
        }
    }
    return std::nullopt;
}

// The sidebar draws the current page's label in Subtitle2 and the others in Body2.
std::optional<Box> findSidebarLabel(const ImDrawData& data, const std::string& text) {
    const ui::Typography& typography = ui::Typography::instance();
    for (int style : {ui::TypeStyle::Body2, ui::TypeStyle::Subtitle2}) {
        if (const ImFont* font = typography.font(style)) {
            if (auto box = findDrawnText(data, *font, text)) return box;
        }
    }
    return std::nullopt;
}

struct Shot {
    std::vector<std::string> labels;
    std::vector<std::optional<Box>> drawn;
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
    ImVec2 framebufferScale{1, 1};

    // Where every label that was found lies.
    Box labelArea() const {
        Box area;
        for (const auto& box : drawn) {
            if (box) area.add(*box);
        }
        return area;
    }
};

class AppPreFrameWindowTest : public test::WindowTest {
protected:
    void TearDown() override {
        test::WindowTest::TearDown();
        std::filesystem::remove(Settings::getDefaultPath());
        I18n::instance().loadLanguage("en");
    }

    // Quits the running App and starts another whose saved settings name `language`, the way a
    // user's earlier choice in the settings page comes back. Monochrome emoji, so that no emoji
    // request rebuilds the atlas on the first frame and only the language can.
    void restartWith(const std::string& language) {
        loop_.reset();
        app_->shutdownSync();
        app_.reset();
        test::writeFile(Settings::getDefaultPath(),
                        "{\n    \"chat_emoji_color\": false,\n    \"language\": \"" + language + "\"\n}\n");
        app_ = std::make_unique<App>();
        ASSERT_TRUE(app_->init());
        ASSERT_EQ(I18n::instance().currentLanguage, language);
        loop_ = std::make_unique<FrameLoop>(platform_.window, platform_.gl, *app_, platform_.backdropActive);
    }

    // Draws one frame, noting where each sidebar label was drawn and saving the frame as a PNG.
    Shot shoot(const std::string& name) {
        Shot shot;
        const std::string path = (test::makeTempDir("shots") / (name + ".png")).string();
        bool saved = false;
        loop_->onFrameDrawn = [&] {
            const ImDrawData& data = *ImGui::GetDrawData();
            for (const char* key : kSidebarKeys) {
                shot.labels.emplace_back(I18n::instance().translate(key));
                shot.drawn.push_back(findSidebarLabel(data, shot.labels.back()));
            }
            shot.framebufferScale = data.FramebufferScale;
            saved = SaveFramePng(path, platform_.gl.width, platform_.gl.height);
        };
        loop_->drawFrame();
        loop_->onFrameDrawn = nullptr;
        EXPECT_TRUE(saved);
        unsigned char* pixels = ui::DecodeImageFile(path, &shot.width, &shot.height);
        if (pixels) {
            shot.rgba.assign(pixels, pixels + static_cast<std::size_t>(shot.width) * shot.height * 4);
            ui::FreeImagePixels(pixels);
        }
        return shot;
    }

    static int differingPixels(const Shot& a, const Shot& b, const Box& area) {
        if (a.width != b.width || a.height != b.height || a.rgba.empty() || b.rgba.empty()) return 0;
        const ImVec2 scale = a.framebufferScale;
        const auto clampX = [&](float x) { return std::clamp(static_cast<int>(x * scale.x), 0, a.width); };
        const auto clampY = [&](float y) { return std::clamp(static_cast<int>(y * scale.y), 0, a.height); };
        int count = 0;
        for (int y = clampY(area.min.y); y < clampY(area.max.y); ++y) {
            for (int x = clampX(area.min.x); x < clampX(area.max.x); ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 4;
                count += a.rgba[at] != b.rgba[at] || a.rgba[at + 1] != b.rgba[at + 1] ||
                         a.rgba[at + 2] != b.rgba[at + 2];
            }
        }
        return count;
    }
};

TEST_F(AppPreFrameWindowTest, SavedLanguageDrawsTranslatedSidebarLabels) {
    restartWith("en");
    const Shot english = shoot("en");
    for (std::size_t i = 0; i < english.labels.size(); ++i) {
        EXPECT_TRUE(english.drawn[i]) << "\"" << english.labels[i] << "\" not drawn";
    }

    for (const char* language : {"de", "ja"}) {
        SCOPED_TRACE(language);
        restartWith(language);
        const Shot shot = shoot(language);
        for (std::size_t i = 0; i < shot.labels.size(); ++i) {
            EXPECT_NE(shot.labels[i], english.labels[i]) << kSidebarKeys[i] << " is not translated";
            EXPECT_TRUE(shot.drawn[i]) << "\"" << shot.labels[i] << "\" not drawn";
        }
        Box area = english.labelArea();
        area.add(shot.labelArea());
        EXPECT_GT(differingPixels(english, shot, area), 500);
    }
}

TEST_F(AppPreFrameWindowTest, LanguageSwitchShowsOnTheNextFrame) {
    const ImWchar gai = 0x6982;  // 概 of 概要, the Japanese "overview"
    loop_->drawFrame();
    EXPECT_EQ(ui::Typography::instance().font(ui::TypeStyle::Subtitle2)->FindGlyphNoFallback(gai), nullptr);

    test::LogCapture log;
    ASSERT_TRUE(I18n::instance().loadLanguage("ja"));
    const Shot shot = shoot("switched");
    for (std::size_t i = 0; i < shot.labels.size(); ++i) {
        EXPECT_TRUE(shot.drawn[i]) << "\"" << shot.labels[i] << "\" not drawn";
    }
    EXPECT_NE(ui::Typography::instance().font(ui::TypeStyle::Subtitle2)->FindGlyphNoFallback(gai), nullptr);
    loop_->drawFrame();
    int rebuilds = 0;
    for (const std::string& line : log.messages()) {
        rebuilds += line.rfind("App: Font atlas rebuilt after language change (ja)", 0) == 0;
    }
    EXPECT_EQ(rebuilds, 1);
}

}  // namespace
}  // namespace zentara
