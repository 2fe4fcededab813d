#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/render/frame_capture.h"
#include "ui/render/image_decode.h"
#include "ui/theme/carried_skins.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/typography.h"
#include "util/paths.h"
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
        restartWithSettings("\"language\": \"" + language + "\"");
        ASSERT_EQ(I18n::instance().currentLanguage, language);
    }

    // The same with `members` (JSON object members) as the saved settings.
    void restartWithSettings(const std::string& members) {
        restartApp([&] {
            // Light mode off: no first-run prompt covers the sidebar.
            test::writeFile(Settings::getDefaultPath(),
                            "{\n    \"chat_emoji_color\": false,\n    \"lite_wallet\": {\"rollout_override\": \"force_off\"},\n    " +
                                members + "\n}\n");
        });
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
            saved = ui::SaveFramePng(path, platform_.gl.width, platform_.gl.height);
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

// A user skin in the application folder's themes folder.
void writeUserSkin(const std::string& id, const std::string& text) {
    test::writeFile(std::filesystem::path(util::getConfigDir()) / "themes" / id / "theme.toml", text);
}

std::size_t warningsNaming(const std::string& text) {
    std::size_t count = 0;
    for (const auto& entry : ui::Notifications::instance().history) {
        count += entry.level == ui::NotificationLevel::Warning && entry.message.find(text) != std::string::npos;
    }
    return count;
}

// The sidebar's active row around its label: the icon sits left of the label.
Box activeItem(const Box& label) {
    Box item = label;
    item.add(ImVec2(label.min.x - 3 * (label.max.y - label.min.y), label.min.y));
    return item;
}

// Pixels of `area` in the colour (r, g, b) at 35 % brightness or more (text fades in, and
// anti-aliasing blends it with the dark row behind).
int pixelsTinted(const Shot& shot, const Box& area, int r, int g, int b) {
    const ImVec2 scale = shot.framebufferScale;
    const int top = std::max(0, static_cast<int>(area.min.y * scale.y));
    const int bottom = std::min(shot.height, static_cast<int>(area.max.y * scale.y));
    const int left = std::max(0, static_cast<int>(area.min.x * scale.x));
    const int right = std::min(shot.width, static_cast<int>(area.max.x * scale.x));
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const unsigned char* p = &shot.rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4];
            const double k = static_cast<double>(p[0] + p[1] + p[2]) / (r + g + b);
            const bool tinted =
                std::abs(p[0] - k * r) < 14 && std::abs(p[1] - k * g) < 14 && std::abs(p[2] - k * b) < 14;
            count += k >= 0.35 && tinted;
        }
    }
    return count;
}

// Pixels that differ by more than a faint shade (a missing background texture differs by more).
int clearlyDifferingPixels(const Shot& a, const Shot& b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return -1;
    int count = 0;
    for (std::size_t at = 0; at < a.rgba.size(); at += 4) {
        const int distance = std::abs(a.rgba[at] - b.rgba[at]) + std::abs(a.rgba[at + 1] - b.rgba[at + 1]) +
                             std::abs(a.rgba[at + 2] - b.rgba[at + 2]);
        count += distance > 12;
    }
    return count;
}

// A start whose saved skin is a junk file: the first App of the process meets it.
class JunkSkinAtStartTest : public AppPreFrameWindowTest {
protected:
    void SetUp() override {
        writeUserSkin("junk", "this is = not [ a theme\n\x01\x02");
        test::writeFile(Settings::getDefaultPath(),
                        R"({"chat_emoji_color": false, "theme_effects_enabled": false, "skin_id": "junk"})");
        AppPreFrameWindowTest::SetUp();
    }
    test::LogCapture log_;  // from before the start
};

TEST_F(JunkSkinAtStartTest, ShowsTheBaseSkinWithOneWarning) {
    EXPECT_EQ(warningsNaming("junk"), 1u);
    EXPECT_TRUE(log_.has("[SkinManager] Saved skin 'junk' could not be activated; the base skin is used for this run"));
    ui::Notifications::instance().activeToasts.clear();  // the base run below has no toast to compare
    const Shot fallback = shoot("junk");
    for (std::size_t i = 0; i < fallback.labels.size(); ++i) {
        EXPECT_TRUE(fallback.drawn[i]) << "\"" << fallback.labels[i] << "\" not drawn";
    }
    app_->shutdownSync();
    EXPECT_NE(test::readFile(Settings::getDefaultPath()).find("\"skin_id\": \"junk\""), std::string::npos);

    restartWithSettings("\"theme_effects_enabled\": false, \"skin_id\": \"zentara\"");
    const Shot base = shoot("base");
    // Background, sidebar and header as the base skin draws them; only the spinner moves.
    const int differing = clearlyDifferingPixels(fallback, base);
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, base.width * base.height / 250);  // without the fallback: over a tenth
}

TEST_F(AppPreFrameWindowTest, ASkinWithIntegerColoursStillDrawsTheActiveItemsIconAndLabel) {
    const auto& dark = ui::carriedSkins()[2].bytes;
    std::string skin(reinterpret_cast<const char*>(dark.data()), dark.size());
    const std::string primary = "--primary = \"#BB86FC\"";
    const std::size_t at = skin.find(primary);
    ASSERT_NE(at, std::string::npos);
    writeUserSkin("strings", skin);
    writeUserSkin("integers", skin.replace(at, primary.size(), "--primary = 12289788"));

    test::LogCapture log;
    restartWithSettings("\"skin_id\": \"integers\"");
    EXPECT_TRUE(log.has("[UISchema] " + util::getConfigDir() +
                        "/themes/integers/theme.toml: theme.palette.--primary is a number where the base has a text; "
                        "the base value stays\n"));
    const Shot integers = shoot("integers");
    restartWithSettings("\"skin_id\": \"strings\"");
    const Shot strings = shoot("strings");

    // The active page's label (Subtitle2) and, left of it, its icon, in the primary colour: the
    // base's where the skin's value was refused.
    ASSERT_TRUE(integers.drawn[0] && strings.drawn[0]);
    EXPECT_GT(pixelsTinted(integers, activeItem(*integers.drawn[0]), 0xF6, 0x47, 0x40), 40);
    EXPECT_GT(pixelsTinted(strings, activeItem(*strings.drawn[0]), 0xBB, 0x86, 0xFC), 40);
}

}  // namespace
}  // namespace zentara
