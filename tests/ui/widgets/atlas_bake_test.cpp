/*
 * Builds the same fonts twice, once with ImFontAtlas::Build and once with BuildAtlasInParts, and
 * compares the fonts glyph by glyph. Texture positions may differ between the two atlases, so the
 * comparison reads the pixels under each glyph and not its coordinates. Every test runs for both
 * values of the builder parameter.
 */
#include "ui/widgets/atlas_bake.h"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_freetype.h>

#include <cmath>
#include <vector>

#include "support/imgui_context.h"
#include "ui/widgets/font_faces.h"

namespace zentara::ui {
namespace {

// Pairs of first and last code point, ended by 0. ImGui keeps only the pointer until the build, so
// these arrays have to outlive the atlas setup.
const ImWchar kLatin[] = {0x0020, 0x024F, 0};
const ImWchar kIcons[] = {0xE000, 0xE2FF, 0};
const ImWchar kArrows[] = {0x2190, 0x21FF, 0};

// Eight fonts of the carried faces, one with a merged face, as the type scale adds them.
void addFonts(ImFontAtlas& atlas) {
    auto add = [&atlas](FontFace face, float size, const ImWchar* ranges, bool merge) {
        const auto blob = CarriedFontData(face);
        ImFontConfig cfg;
        cfg.FontData = const_cast<unsigned char*>(blob.data());
        cfg.FontDataSize = static_cast<int>(blob.size());
        // The bytes belong to the carried font data; with ownership the atlas would try to free
        // them.
        cfg.FontDataOwnedByAtlas = false;
        cfg.SizePixels = size;
        cfg.GlyphRanges = ranges;
        cfg.MergeMode = merge;
        atlas.AddFont(&cfg);
    };
    // Nine calls give eight fonts: Arrows is merged into the font added just before it, so it must
    // directly follow Regular. The atlas thus has nine configs for eight fonts.
    add(FontFace::Light, 30, kLatin, false);
    add(FontFace::Regular, 14, kLatin, false);
    add(FontFace::Arrows, 14, kArrows, true);
    add(FontFace::Medium, 13, kLatin, false);
    add(FontFace::Mono, 11, kLatin, false);
    for (float size : {14.0f, 18.0f, 24.0f, 40.0f}) add(FontFace::Icons, size, kIcons, false);
}

// The alpha values under a glyph's texture rectangle.
std::vector<unsigned char> glyphPixels(const ImFontAtlas& atlas, const ImFontGlyph& glyph) {
    // Texture coordinates times the atlas size give texel edges. Rounding is needed because a
    // product such as 11.9999 would be cut to 11 and shift the rectangle by one.
    const int x0 = static_cast<int>(std::lround(glyph.U0 * atlas.TexWidth));
    const int x1 = static_cast<int>(std::lround(glyph.U1 * atlas.TexWidth));
    const int y0 = static_cast<int>(std::lround(glyph.V0 * atlas.TexHeight));
    const int y1 = static_cast<int>(std::lround(glyph.V1 * atlas.TexHeight));
    std::vector<unsigned char> pixels;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) pixels.push_back(atlas.TexPixelsAlpha8[y * atlas.TexWidth + x]);
    return pixels;
}

// The parameter chooses the rasteriser: true sets the FreeType builder, false leaves the atlas as
// it is.
class AtlasBakeTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { test::CreateImGuiContext(); }
    void TearDown() override { ImGui::DestroyContext(); }

    // Both atlases of a comparison must go through this, as other flags, width or font order would
    // make their glyphs incomparable.
    void prepare(ImFontAtlas& atlas) const {
        if (GetParam()) atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
        atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
        atlas.TexDesiredWidth = 1024;
        addFonts(atlas);
    }
};

TEST_P(AtlasBakeTest, PiecesBuiltApartDrawAsOneBuild) {
    ImFontAtlas whole;
    prepare(whole);
    ASSERT_TRUE(whole.Build());
    ImFontAtlas parts;
    prepare(parts);
    // The context is checked further down because ImGui's current context is a global that the
    // build has to restore.
    ASSERT_TRUE(BuildAtlasInParts(&parts, 3));

    ASSERT_TRUE(parts.IsBuilt());
    ASSERT_EQ(parts.Fonts.Size, whole.Fonts.Size);
    ASSERT_EQ(parts.ConfigData.Size, whole.ConfigData.Size);
    EXPECT_EQ(ImGui::GetCurrentContext() != nullptr, true);  // set back after the threads
    for (int f = 0; f < whole.Fonts.Size; ++f) {
        const ImFont* expected = whole.Fonts[f];
        const ImFont* font = parts.Fonts[f];
        EXPECT_EQ(font->ContainerAtlas, &parts);
        EXPECT_EQ(font->FontSize, expected->FontSize);
        EXPECT_EQ(font->ConfigDataCount, expected->ConfigDataCount);
        // The config pointer must lie in this atlas's own array. One still pointing into a
        // separately built piece would dangle once that piece is gone.
        ASSERT_GE(font->ConfigData, parts.ConfigData.begin());
        ASSERT_LT(font->ConfigData, parts.ConfigData.end());
        EXPECT_EQ(font->ConfigData->DstFont, font);
        ASSERT_EQ(font->Glyphs.Size, expected->Glyphs.Size) << f;
        for (int g = 0; g < font->Glyphs.Size; ++g) {
            const ImFontGlyph& glyph = font->Glyphs[g];
            // Stops at the first differing code point, since comparing pixels of unrelated glyphs
            // would say nothing.
            ASSERT_EQ(glyph.Codepoint, expected->Glyphs[g].Codepoint);
            EXPECT_EQ(glyph.AdvanceX, expected->Glyphs[g].AdvanceX);
            EXPECT_EQ(glyphPixels(parts, glyph), glyphPixels(whole, expected->Glyphs[g]))
                << "font " << f << " glyph U+" << std::hex << glyph.Codepoint;
        }
    }
    // The white pixel and the baked lines still land on their own texels.
    const int wx = static_cast<int>(parts.TexUvWhitePixel.x * parts.TexWidth);
    const int wy = static_cast<int>(parts.TexUvWhitePixel.y * parts.TexHeight);
    EXPECT_EQ(parts.TexPixelsAlpha8[wy * parts.TexWidth + wx], 0xFF);
    // Entry 1 is the line one pixel wide, stored as left, top, right and bottom coordinates.
    // Sampling halfway between left and right hits the line itself and not its empty padding.
    const ImVec4 line = parts.TexUvLines[1];
    const int ly = static_cast<int>(line.y * parts.TexHeight);
    const int lx = static_cast<int>((line.x + line.z) * 0.5f * parts.TexWidth);
    EXPECT_EQ(parts.TexPixelsAlpha8[ly * parts.TexWidth + lx], 0xFF);
}

TEST_P(AtlasBakeTest, TooFewFontsForPartsLeavesThemForOneBuild) {
    ImFontAtlas atlas;
    prepare(atlas);
    // A refusal must leave the atlas untouched: not built, still with its eight fonts, and ready
    // for the ordinary Build() below.
    EXPECT_FALSE(BuildAtlasInParts(&atlas, 1));
    EXPECT_FALSE(atlas.IsBuilt());
    EXPECT_EQ(atlas.Fonts.Size, 8);
    EXPECT_TRUE(atlas.Build());
}

// Names the two runs in the test output, so a failure shows which builder caused it.
INSTANTIATE_TEST_SUITE_P(Builders, AtlasBakeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "FreeType" : "Stb"; });

}  // namespace
}  // namespace zentara::ui
