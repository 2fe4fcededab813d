#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace zentara::test {

// One line of text as a frame drew it: the glyph quads of one run, left to right on one
// baseline, read back into UTF-8 through their texture corners. A gap wider than a fifth of
// the font's size is a space (spaces draw nothing). A glyph cut on its right by a clip rectangle
// has another right texture edge and ends its line there, so a label cut short reads as a
// shortened text; one cut only at its foot (a descender below a small button) still reads.
struct DrawnLine {
    std::string text;
    ImVec2 min;
    ImVec2 max;
    std::string owner;  // the name of the window whose draw list holds it
};

inline std::vector<DrawnLine> readDrawnLines(const ImDrawData& data) {
    struct Glyph {
        unsigned codepoint;
        float fontSize;
        float width;  // X1 - X0 at the font's own size
        float top;    // Y0: from the line's top to the glyph's
    };
    const auto key = [](float u0, float v0, float u1, float v1) {
        std::uint32_t bits[4];
        std::memcpy(&bits[0], &u0, 4);
        std::memcpy(&bits[1], &v0, 4);
        std::memcpy(&bits[2], &u1, 4);
        std::memcpy(&bits[3], &v1, 4);
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
        return h;
    };
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
        for (const ImFontGlyph& g : font->Glyphs) {
            if (g.Visible && g.U0 != g.U1) glyphs.emplace(key(g.U0, g.V0, g.U1, 0.0f), Glyph{g.Codepoint, font->FontSize, g.X1 - g.X0, g.Y0});
        }
    }
    std::vector<DrawnLine> lines;
    for (int list = 0; list < data.CmdListsCount; ++list) {
        const ImVector<ImDrawVert>& v = data.CmdLists[list]->VtxBuffer;
        DrawnLine line;
        float lastRight = 0;
        float lastTop = 0;
        int lastQuad = -8;
        const char* owner = data.CmdLists[list]->_OwnerName ? data.CmdLists[list]->_OwnerName : "";
        const auto close = [&] {
            if (!line.text.empty()) {
                line.owner = owner;
                lines.push_back(line);
            }
            line = DrawnLine{};
        };
        for (int i = 0; i + 3 < v.Size;) {
            const auto found = glyphs.find(key(v[i].uv.x, v[i].uv.y, v[i + 2].uv.x, 0.0f));
            if (found == glyphs.end()) {
                ++i;
                continue;
            }
            const Glyph& glyph = found->second;
            const ImVec2 a = v[i].pos;
            const ImVec2 c = v[i + 2].pos;
            // Drawn at another size than the font's own, a glyph's offsets scale with it.
            const float scale = glyph.width > 0 ? (c.x - a.x) / glyph.width : 1.0f;
            const float size = glyph.fontSize * scale;
            const float top = a.y - glyph.top * scale;
            const bool follows = i == lastQuad + 4 && std::fabs(top - lastTop) < 0.3f * size &&
                                 a.x >= lastRight - 0.5f * size;
            if (!follows) {
                close();
                line.min = a;
                line.max = c;
            } else if (a.x - lastRight > 0.2f * size) {
                line.text += ' ';
            }
            char utf8[5] = {};
            ImTextCharToUtf8(utf8, glyph.codepoint);
            line.text += utf8;
            line.min = ImVec2(std::fmin(line.min.x, a.x), std::fmin(line.min.y, a.y));
            line.max = ImVec2(std::fmax(line.max.x, c.x), std::fmax(line.max.y, c.y));
            lastRight = c.x;
            lastTop = top;
            lastQuad = i;
            i += 4;
        }
        close();
    }
    return lines;
}

}  // namespace zentara::test
