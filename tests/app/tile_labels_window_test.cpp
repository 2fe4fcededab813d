// The Settings page's action tiles in every carried language, in a real window at its usual
// size and at a narrow one: each tile's label is drawn whole inside its tile, every glyph of it
// within the tile's clip rectangle (a glyph past it is drawn, then cut by the scissor, which a
// read-back of the glyphs alone would never see).
#include <imgui.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "ui/pages/settings_page_state.h"
#include "window_driver.h"

namespace zentara {
namespace {

std::string tr(const char* key) { return I18n::instance().translate(key); }

std::string withoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\n') out += c;
    }
    return out;
}

// Every glyph the frame drew, in drawing order, as UTF-8 without spaces, and for each byte of
// it whether its glyph reached past the clip rectangle of its draw command.
struct DrawnGlyphs {
    std::string text;
    std::vector<bool> cut;
};

DrawnGlyphs readGlyphs(const ImDrawData& data) {
    const auto key = [](float u0, float v0, float u1) {
        std::uint32_t bits[3];
        std::memcpy(&bits[0], &u0, 4);
        std::memcpy(&bits[1], &v0, 4);
        std::memcpy(&bits[2], &u1, 4);
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
        return h;
    };
    std::unordered_map<std::uint64_t, unsigned> glyphs;
    for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
        for (const ImFontGlyph& g : font->Glyphs) {
            if (g.Visible && g.U0 != g.U1) glyphs.emplace(key(g.U0, g.V0, g.U1), g.Codepoint);
        }
    }
    DrawnGlyphs out;
    for (int list = 0; list < data.CmdListsCount; ++list) {
        const ImDrawList& dl = *data.CmdLists[list];
        for (const ImDrawCmd& cmd : dl.CmdBuffer) {
            if (cmd.UserCallback) continue;
            // A glyph is a quad of six indices: its corners are the first and the third.
            for (unsigned i = 0; i + 5 < cmd.ElemCount; i += 6) {
                const ImDrawVert& a = dl.VtxBuffer[dl.IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset];
                const ImDrawVert& c = dl.VtxBuffer[dl.IdxBuffer[cmd.IdxOffset + i + 2] + cmd.VtxOffset];
                const auto found = glyphs.find(key(a.uv.x, a.uv.y, c.uv.x));
                if (found == glyphs.end() || found->second == ' ') continue;
                char utf8[5] = {};
                ImTextCharToUtf8(utf8, found->second);
                const bool cut = c.pos.x > cmd.ClipRect.z + 0.5f || a.pos.x < cmd.ClipRect.x - 0.5f ||
                                 c.pos.y > cmd.ClipRect.w + 0.5f || a.pos.y < cmd.ClipRect.y - 0.5f;
                out.text += utf8;
                out.cut.insert(out.cut.end(), std::strlen(utf8), cut);
            }
        }
    }
    return out;
}

struct TabTiles {
    int tab;
    std::vector<const char*> keys;
};

class TileLabelsWindowTest : public test::DrivenWindowTest {
protected:
    void TearDown() override {
        I18n::instance().loadLanguage("en");
        test::DrivenWindowTest::TearDown();
    }
};

TEST_F(TileLabelsWindowTest, EveryTileLabelIsDrawnWholeInsideItsTileInEveryLanguage) {
    const std::vector<TabTiles> tabs = {
        {1,
         {"settings_open_log_folder", "settings_copy_diagnostics", "settings_address_book", "settings_validate_address",
          "settings_request_payment", "settings_shield_mining", "settings_merge_to_address", "settings_clear_ztx"}},
        {2,
         {"settings_import_key", "settings_import_viewkey", "settings_backup", "seed_migrate_button",
          "settings_export_key", "settings_export_all", "settings_export_csv"}},
    };
    std::vector<std::string> codes;
    for (const auto& language : I18n::instance().languages) codes.push_back(language.first);
    ASSERT_EQ(codes.size(), 9u);
    app_->setCurrentPage(ui::NavPage::Settings);
    for (const int width : {1200, 960}) {
        SDL_SetWindowSize(platform_.window, width, 720);
        platform_.gl.resizeBuffers();
        for (const std::string& code : codes) {
            ASSERT_TRUE(I18n::instance().loadLanguage(code)) << code;
            for (const TabTiles& tiles : tabs) {
                SCOPED_TRACE(code + " at " + std::to_string(width) + ", tab " + std::to_string(tiles.tab));
                ui::PageState().selectedTab = tiles.tab;
                DrawnGlyphs glyphs;
                loop_->onFrameDrawn = [&] { glyphs = readGlyphs(*ImGui::GetDrawData()); };
                for (int i = 0; i < 3; ++i) loop_->drawFrame();
                loop_->onFrameDrawn = nullptr;
                for (const char* key : tiles.keys) {
                    const std::string label = withoutSpaces(tr(key));
                    const std::size_t at = glyphs.text.find(label);
                    ASSERT_NE(at, std::string::npos) << key << ": \"" << tr(key) << "\" is not drawn whole";
                    std::size_t cutBytes = 0;
                    for (std::size_t b = at; b < at + label.size(); ++b) cutBytes += glyphs.cut[b] ? 1 : 0;
                    EXPECT_EQ(cutBytes, 0u) << key << ": \"" << tr(key) << "\" runs past its tile";
                }
            }
            if (code == "de" && width == 960) {
                ui::PageState().selectedTab = 1;
                shoot("settings-shots", "wallet-tiles-de-960");
            }
        }
    }
}

}  // namespace
}  // namespace zentara
