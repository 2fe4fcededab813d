/*
 * Moves groups of fonts and their faces into temporary atlases, builds those beside the caller's
 * own, and joins the alpha images under each other in one buffer. Everything turns on which atlas
 * holds a font: the moves must be done before the threads start, and the fonts must be back in the
 * caller's atlas before the pieces are destroyed, since an atlas deletes the fonts it still holds.
 * The success and the failure path after the build therefore both move the fonts back and then
 * relink their faces.
 */
#include "ui/widgets/atlas_bake.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace zentara::ui {

namespace {

// A font's share of the work: its glyphs' area, over every face merged into it.
double fontWeight(const ImFontAtlas* atlas, const ImFont* font) {
    double weight = 0;
    for (const ImFontConfig& cfg : atlas->ConfigData) {
        if (cfg.DstFont != font) continue;
        double glyphs = 0;
        // Ranges are inclusive pairs ended by a zero, so 0x20 to 0x7E counts 95 glyphs, which at
        // 16 px adds 95 * 16 * 16 = 24320. A face without ranges adds nothing.
        for (const ImWchar* range = cfg.GlyphRanges; range && range[0]; range += 2) glyphs += range[1] - range[0] + 1;
        weight += glyphs * cfg.SizePixels * cfg.SizePixels;
    }
    return weight;
}

// Moves `fonts` (in order) and their faces from one atlas to another.
void moveFonts(ImFontAtlas* from, ImFontAtlas* to, const std::vector<ImFont*>& fonts) {
    auto moved = [&fonts](const ImFont* font) { return std::find(fonts.begin(), fonts.end(), font) != fonts.end(); };
    ImVector<ImFontConfig> kept;
    for (const ImFontConfig& cfg : from->ConfigData) {
        if (moved(cfg.DstFont)) {
            to->ConfigData.push_back(cfg);
        } else {
            kept.push_back(cfg);
        }
    }
    // The source lets go of the moved faces here, so font data owned by an atlas keeps one owner
    // and is freed once.
    from->ConfigData.swap(kept);
    ImVector<ImFont*> keptFonts;
    for (ImFont* font : from->Fonts) {
        if (!moved(font)) keptFonts.push_back(font);
    }
    from->Fonts.swap(keptFonts);
    for (ImFont* font : fonts) {
        to->Fonts.push_back(font);
        font->ContainerAtlas = to;
    }
}

// Every font points at its first face in the atlas that holds it now.
void relinkFaces(ImFontAtlas* atlas) {
    for (ImFontConfig& cfg : atlas->ConfigData) {
        // ConfigData can move its elements when it grows, so these pointers hold only if they are
        // set after the last move. Merged faces are skipped because a font begins with its
        // unmerged one.
        if (!cfg.MergeMode) cfg.DstFont->ConfigData = &cfg;
    }
}

void scaleGlyphs(ImFont* font, float uScale, float vScale, float vOffset) {
    for (ImFontGlyph& glyph : font->Glyphs) {
        glyph.U0 *= uScale;
        glyph.U1 *= uScale;
        glyph.V0 = glyph.V0 * vScale + vOffset;
        glyph.V1 = glyph.V1 * vScale + vOffset;
    }
}

}  // namespace

bool BuildAtlasInParts(ImFontAtlas* atlas, int parts) {
    const int fontCount = atlas->Fonts.Size;
    parts = std::min(parts, fontCount);
    if (parts < 2) return false;

    // Contiguous groups of about equal weight keep the fonts' order.
    std::vector<double> weights;
    double total = 0;
    for (const ImFont* font : atlas->Fonts) {
        weights.push_back(fontWeight(atlas, font));
        total += weights.back();
    }
    std::vector<std::vector<ImFont*>> groups(1);
    double sum = 0;
    for (int i = 0; i < fontCount; ++i) {
        const int remainingFonts = fontCount - i;
        const int remainingGroups = parts - static_cast<int>(groups.size());
        // A group closes when the sum reaches its share, or when the fonts left are just enough to
        // give each remaining group one. Weights 6, 1, 1, 4 in two parts total 12: the first font
        // reaches 6 and stands alone, the other three follow. Weights 1, 1, 10 in three parts are
        // split one by one through the second test. No group is left empty.
        if (!groups.back().empty() && remainingGroups > 0 &&
            (sum >= total * static_cast<double>(groups.size()) / parts || remainingFonts <= remainingGroups)) {
            groups.emplace_back();
        }
        groups.back().push_back(atlas->Fonts[i]);
        sum += weights[static_cast<std::size_t>(i)];
    }

    // The first group stays in `atlas` with the mouse cursors and the baked lines.
    const int desiredWidth = atlas->TexDesiredWidth;
    // Every piece gets the same desired width, so that the stacked images waste little space at
    // the right. The caller's own setting is put back if the build fails.
    const int width = desiredWidth > 0 ? desiredWidth : 2048;
    atlas->TexDesiredWidth = width;
    std::vector<std::unique_ptr<ImFontAtlas>> pieces;
    for (std::size_t g = 1; g < groups.size(); ++g) {
        auto piece = std::make_unique<ImFontAtlas>();
        piece->FontBuilderIO = atlas->FontBuilderIO;
        piece->FontBuilderFlags = atlas->FontBuilderFlags;
        piece->Flags = atlas->Flags | ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoBakedLines;
        piece->TexDesiredWidth = width;
        piece->TexGlyphPadding = atlas->TexGlyphPadding;
        moveFonts(atlas, piece.get(), groups[g]);
        pieces.push_back(std::move(piece));
    }

    ImGuiContext* context = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(nullptr);
    // One char per piece, not vector<bool>: packed bits would let two threads write the same byte.
    std::vector<char> built(pieces.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        threads.emplace_back([&built, &pieces, p] { built[p] = pieces[p]->Build(); });
    }
    // The calling thread builds the first group itself, so n groups need n - 1 extra threads. All
    // of them are joined before any piece is read.
    const bool firstBuilt = atlas->Build();
    for (std::thread& thread : threads) thread.join();
    ImGui::SetCurrentContext(context);

    // Colour pieces (RGBA only) are not stacked here: the plain Build takes them.
    bool ok = firstBuilt && atlas->TexPixelsAlpha8 && !atlas->TexPixelsUseColors;
    int height = atlas->TexHeight;
    int texWidth = atlas->TexWidth;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        ok = ok && built[p] && pieces[p]->TexPixelsAlpha8 && !pieces[p]->TexPixelsUseColors;
        height += pieces[p]->TexHeight;
        texWidth = std::max(texWidth, pieces[p]->TexWidth);
    }
    if (!ok) {
        for (auto& piece : pieces) {
            // The list is copied because moveFonts replaces piece->Fonts. Taking the pieces in
            // turn restores the original font order.
            std::vector<ImFont*> fonts(piece->Fonts.begin(), piece->Fonts.end());
            moveFonts(piece.get(), atlas, fonts);
        }
        relinkFaces(atlas);
        atlas->ClearTexData();
        atlas->TexReady = false;
        atlas->TexDesiredWidth = desiredWidth;
        return false;
    }

    // Allocated with IM_ALLOC because the atlas takes the buffer over and frees it with its own
    // allocator. Zeroing leaves the margin beside a narrower piece transparent.
    auto* pixels = static_cast<unsigned char*>(IM_ALLOC(static_cast<std::size_t>(texWidth) * height));
    std::memset(pixels, 0, static_cast<std::size_t>(texWidth) * height);
    auto place = [&](const ImFontAtlas* piece, int top) {
        // Row by row, since a piece may be narrower than the joined texture.
        for (int y = 0; y < piece->TexHeight; ++y) {
            std::memcpy(pixels + static_cast<std::size_t>(top + y) * texWidth,
                        piece->TexPixelsAlpha8 + static_cast<std::size_t>(y) * piece->TexWidth,
                        static_cast<std::size_t>(piece->TexWidth));
        }
    };
    const float fullHeight = static_cast<float>(height);
    const float fullWidth = static_cast<float>(texWidth);
    place(atlas, 0);
    const float uFirst = static_cast<float>(atlas->TexWidth) / fullWidth;
    const float vFirst = static_cast<float>(atlas->TexHeight) / fullHeight;
    for (ImFont* font : atlas->Fonts) scaleGlyphs(font, uFirst, vFirst, 0);
    auto scaleUv = [&](ImVec2& uv) {
        uv.x *= uFirst;
        uv.y *= vFirst;
    };
    // The white pixel and the line coordinates lie in the first piece at the top, so they are
    // scaled but not shifted.
    scaleUv(atlas->TexUvWhitePixel);
    for (ImVec4& line : atlas->TexUvLines) {
        line.x *= uFirst;
        line.z *= uFirst;
        line.y *= vFirst;
        line.w *= vFirst;
    }
    int top = atlas->TexHeight;
    for (auto& piece : pieces) {
        place(piece.get(), top);
        const float u = static_cast<float>(piece->TexWidth) / fullWidth;
        const float v = static_cast<float>(piece->TexHeight) / fullHeight;
        // For a piece 512 high placed at row 1024 of 1536, v is 1/3 and the offset 2/3: V 0.5
        // becomes 0.8333, which is row 1280, or 1024 + 256.
        const float offset = static_cast<float>(top) / fullHeight;
        std::vector<ImFont*> fonts(piece->Fonts.begin(), piece->Fonts.end());
        for (ImFont* font : fonts) scaleGlyphs(font, u, v, offset);
        moveFonts(piece.get(), atlas, fonts);
        top += piece->TexHeight;
    }
    relinkFaces(atlas);
    // Frees the first piece's own pixels, so it must come before the joined buffer is stored and
    // after the last copy from them.
    atlas->ClearTexData();
    atlas->TexPixelsAlpha8 = pixels;
    atlas->TexWidth = texWidth;
    atlas->TexHeight = height;
    // The size of one texel in the joined texture; the mouse cursor coordinates are worked out
    // from it.
    atlas->TexUvScale = ImVec2(1.0f / fullWidth, 1.0f / fullHeight);
    atlas->TexReady = true;
    return true;
}

}  // namespace zentara::ui
