/*
 * Lays out and draws text in which emoji appear as small images between words set in the normal
 * font. Text is cut into tokens, and one layout routine walks them both for measuring and for
 * drawing, so the two agree. Emoji come from a colour font through FreeType, are scaled to the
 * text height and are kept as textures by code point and height. The font and the textures live in
 * one shared object without locks, so these calls belong on one thread.
 */
#include "ui/widgets/emoji_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "ui/render/texture_loader.h"
#include "ui/widgets/font_faces.h"
#include "ui/widgets/utf8_text.h"

namespace zentara::ui {
namespace {

// A null texture records that the emoji could not be made, so it isn't tried again on each frame;
// the aspect then stays 1.
struct EmojiImage {
    ImTextureID texture = nullptr;
    float aspect = 1.0f;
};

// Opens the colour face on first use and holds it until the program ends.
class EmojiRasteriser {
public:
    ~EmojiRasteriser() {
        // The face goes first, because closing the library would destroy it too. The textures are
        // not freed here but by ReleaseInlineEmoji.
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    // Baked into the pixels of every cached image, so it must change through SetInlineEmojiColor,
    // which empties the cache.
    bool color = true;
    std::map<std::pair<char32_t, int>, EmojiImage> images;

    // Glyph index 0 is the face's missing glyph.
    bool has(char32_t cp) { return open() && FT_Get_Char_Index(face_, cp) != 0; }

    // RGBA pixels of the emoji scaled to `height`, or empty when the face lacks it.
    std::vector<unsigned char> rasterise(char32_t cp, int height, int* width) {
        if (!open()) return {};
        if (FT_Load_Char(face_, cp, FT_LOAD_COLOR) != 0) return {};
        const FT_Bitmap& bm = face_->glyph->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return {};
        const int srcW = static_cast<int>(bm.width);
        const int srcH = static_cast<int>(bm.rows);
        const int dstH = std::max(1, height);
        // Keeps the proportions: a source of 136 x 128 at height 20 becomes 21 wide (21.25
        // rounded).
        const int dstW = std::max(1, static_cast<int>(std::lround(static_cast<double>(srcW) * dstH / srcH)));
        // Box filter over the premultiplied source, so edges keep no dark fringe.
        std::vector<unsigned char> out(static_cast<std::size_t>(dstW) * dstH * 4);
        for (int y = 0; y < dstH; ++y) {
            // The source rows that fall into this output row: 128 rows scaled to 20 give 0 to 5,
            // then 6 to 11. At least one row is taken, so enlarging a small image never divides by
            // zero.
            const int y0 = y * srcH / dstH, y1 = std::max(y0 + 1, (y + 1) * srcH / dstH);
            for (int x = 0; x < dstW; ++x) {
                const int x0 = x * srcW / dstW, x1 = std::max(x0 + 1, (x + 1) * srcW / dstW);
                double b = 0, g = 0, r = 0, a = 0;
                for (int sy = y0; sy < y1; ++sy) {
                    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(sy) * bm.pitch;
                    for (int sx = x0; sx < x1; ++sx) {
                        b += row[sx * 4 + 0], g += row[sx * 4 + 1], r += row[sx * 4 + 2], a += row[sx * 4 + 3];
                    }
                }
                const double n = static_cast<double>((y1 - y0) * (x1 - x0));
                unsigned char* px = &out[(static_cast<std::size_t>(y) * dstW + x) * 4];
                const double alpha = a / n;
                double rr = 0, gg = 0, bb = 0;
                // The sums are premultiplied, so dividing by the summed alpha gives the plain
                // colour. One opaque red pixel and one transparent pixel give red 255 at alpha
                // 127, not a darkened red.
                if (alpha > 0) rr = r / a * 255.0, gg = g / a * 255.0, bb = b / a * 255.0;
                // Grey by luminance, worked out on the plain colour, so the transparency stays the
                // same.
                if (!color) rr = gg = bb = 0.299 * rr + 0.587 * gg + 0.114 * bb;
                px[0] = static_cast<unsigned char>(std::clamp(rr, 0.0, 255.0));
                px[1] = static_cast<unsigned char>(std::clamp(gg, 0.0, 255.0));
                px[2] = static_cast<unsigned char>(std::clamp(bb, 0.0, 255.0));
                px[3] = static_cast<unsigned char>(std::clamp(alpha, 0.0, 255.0));
            }
        }
        *width = dstW;
        return out;
    }

private:
    bool open() {
        if (face_) return true;
        if (failed_) return false;
        const auto blob = CarriedFontData(FontFace::ColorEmoji);
        // Set before the attempts, so each early return below counts as a failure for good; only
        // the end of the method clears it.
        failed_ = true;
        if (blob.empty() || FT_Init_FreeType(&library_) != 0) return false;
        // FreeType doesn't copy the font bytes, so they must stay in memory as long as the face is
        // open.
        if (FT_New_Memory_Face(library_, blob.data(), static_cast<FT_Long>(blob.size()), 0, &face_) != 0) {
            face_ = nullptr;
            return false;
        }
        // A colour bitmap face has fixed strikes only; the largest one is scaled down here.
        if (FT_HAS_FIXED_SIZES(face_) && FT_Select_Size(face_, face_->num_fixed_sizes - 1) != 0) {
            FT_Done_Face(face_);
            face_ = nullptr;
            return false;
        }
        failed_ = false;
        return true;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool failed_ = false;
};

EmojiRasteriser& rasteriser() {
    static EmojiRasteriser r;
    return r;
}

// At this many images the whole cache is emptied, and those still in use are made again when next
// asked for.
constexpr std::size_t kMaxImages = 512;

// Variation selectors, the zero-width joiner and the skin tones. They are dropped, so a joined
// sequence appears as its separate emoji in the default tone.
bool isInvisible(char32_t cp) {
    return cp == 0xFE0E || cp == 0xFE0F || cp == 0x200D || (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

// `text` is a view into the caller's string, which must outlive the tokens. `cp` is set for emoji
// only.
struct Token {
    enum Kind { Word, Space, Emoji, Newline } kind;
    std::string_view text;
    char32_t cp = 0;
};

// "Hi", a space, a thumbs-up with a skin tone and a line break become Word, Space, Emoji, Newline.
// Every space is a token of its own, so that a line can break at it.
std::vector<Token> tokenize(const ImFont* font, std::string_view utf8) {
    std::vector<Token> tokens;
    std::size_t pos = 0;
    std::size_t wordStart = std::string_view::npos;
    const auto closeWord = [&](std::size_t end) {
        if (wordStart != std::string_view::npos && end > wordStart)
            tokens.push_back({Token::Word, utf8.substr(wordStart, end - wordStart)});
        wordStart = std::string_view::npos;
    };
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t cp = DecodeUtf8(utf8, pos);
        if (cp == '\n') {
            closeWord(start);
            tokens.push_back({Token::Newline, {}});
        } else if (cp == ' ') {
            closeWord(start);
            tokens.push_back({Token::Space, utf8.substr(start, 1)});
        } else if (isInvisible(cp)) {
            // Ends the current word, so the character's bytes are left out of the text that is
            // drawn.
            closeWord(start);
        } else if (DrawsAsInlineEmoji(font, cp)) {
            closeWord(start);
            tokens.push_back({Token::Emoji, utf8.substr(start, pos - start), cp});
        } else if (wordStart == std::string_view::npos) {
            wordStart = start;
        }
    }
    closeWord(utf8.size());
    return tokens;
}

float emojiWidth(char32_t cp, float size) {
    float aspect = 1.0f;
    // Measuring already creates and caches the texture. Without one the emoji is taken as square.
    if (!InlineEmojiTexture(cp, static_cast<int>(std::lround(size)), &aspect)) aspect = 1.0f;
    return size * aspect;
}

// Walks the laid-out tokens; `place` receives each visible token with its offset.
template <typename Place>
ImVec2 layout(ImFont* font, float size, std::string_view utf8, float wrapWidth, Place&& place) {
    const std::vector<Token> tokens = tokenize(font, utf8);
    float x = 0, y = 0, widest = 0;
    const float lineHeight = size;
    bool lineStart = true;
    for (const Token& t : tokens) {
        if (t.kind == Token::Newline) {
            widest = std::max(widest, x);
            x = 0, y += lineHeight, lineStart = true;
            continue;
        }
        const float w = t.kind == Token::Emoji
                            ? emojiWidth(t.cp, size)
                            : font->CalcTextSizeA(size, FLT_MAX, 0.0f, t.text.data(), t.text.data() + t.text.size()).x;
        // With a wrap width of 100, a word of 60, a space of 5 and a word of 50 reach 115, so the
        // second word moves down and the size is 65 by two lines. The first token of a line is
        // placed even if it is too wide; words are not split.
        if (wrapWidth > 0 && !lineStart && x + w > wrapWidth) {
            if (t.kind == Token::Space) continue;
            widest = std::max(widest, x);
            x = 0, y += lineHeight, lineStart = true;
        }
        // Lines after the first don't begin with spaces, also after a typed line break. Leading
        // spaces of the whole text are kept.
        if (lineStart && t.kind == Token::Space && y > 0) continue;
        place(t, ImVec2(x, y), w);
        x += w;
        lineStart = false;
    }
    widest = std::max(widest, x);
    // An empty text still takes one line of height.
    return ImVec2(widest, y + lineHeight);
}

}  // namespace

// Code points from 0x10000 up skip the font check, since the cast to ImWchar could cut them short.
// Without a font, those below it are never emoji.
bool DrawsAsInlineEmoji(const ImFont* font, char32_t cp) {
    if (cp < 0x20 || isInvisible(cp)) return false;
    // The colour face also maps digits, '#' and '*' (keycap bases): the font's own glyph wins.
    if (cp < 0x10000 && (!font || font->FindGlyphNoFallback(static_cast<ImWchar>(cp)))) return false;
    return rasteriser().has(cp);
}

bool HasInlineEmoji(const ImFont* font, std::string_view utf8) {
    // DecodeUtf8 moves `pos` on, which is what ends this loop.
    for (std::size_t pos = 0; pos < utf8.size();)
        if (DrawsAsInlineEmoji(font, DecodeUtf8(utf8, pos))) return true;
    return false;
}

void SetInlineEmojiColor(bool color) {
    // The same setting again keeps the cache.
    if (rasteriser().color == color) return;
    ReleaseInlineEmoji();
    rasteriser().color = color;
}

// Textures handed out earlier are gone after this, so callers should ask InlineEmojiTexture each
// time instead of storing its result.
void ReleaseInlineEmoji() {
    for (auto& [key, image] : rasteriser().images)
        if (image.texture) ReleaseTexture(image.texture);
    rasteriser().images.clear();
}

ImTextureID InlineEmojiTexture(char32_t cp, int pixelHeight, float* aspect) {
    EmojiRasteriser& r = rasteriser();
    const auto key = std::make_pair(cp, pixelHeight);
    auto found = r.images.find(key);
    if (found == r.images.end()) {
        // Must come before the new entry is added, or the fresh texture would be released with the
        // rest.
        if (r.images.size() >= kMaxImages) ReleaseInlineEmoji();
        EmojiImage image;
        int width = 0;
        const std::vector<unsigned char> rgba = r.rasterise(cp, pixelHeight, &width);
        if (!rgba.empty() && CreateRawTexture(rgba.data(), width, pixelHeight, &image.texture))
            image.aspect = static_cast<float>(width) / static_cast<float>(pixelHeight);
        else
            image.texture = nullptr;
        found = r.images.emplace(key, image).first;
    }
    // Written even when the result is null, so the caller can still reserve a square.
    if (aspect) *aspect = found->second.aspect;
    return found->second.texture;
}

ImVec2 CalcInlineEmojiTextSize(ImFont* font, float size, std::string_view utf8, float wrapWidth) {
    if (!font) return ImVec2(0, 0);
    return layout(font, size, utf8, wrapWidth, [](const Token&, ImVec2, float) {});
}

void DrawInlineEmojiText(ImDrawList* drawList, ImFont* font, float size, ImVec2 pos, ImU32 color,
                         std::string_view utf8, float wrapWidth) {
    if (!font || !drawList) return;
    layout(font, size, utf8, wrapWidth, [&](const Token& t, ImVec2 at, float w) {
        const ImVec2 p(pos.x + at.x, pos.y + at.y);
        if (t.kind == Token::Emoji) {
            float aspect = 1.0f;
            // Rounds the size as emojiWidth does, so it finds the image that was measured and `w`
            // matches its aspect.
            if (ImTextureID tex = InlineEmojiTexture(t.cp, static_cast<int>(std::lround(size)), &aspect)) {
                // The text colour's alpha fades the image with the text it stands in.
                const ImU32 tint = IM_COL32(255, 255, 255, (color >> IM_COL32_A_SHIFT) & 0xFF);
                drawList->AddImage(tex, p, ImVec2(p.x + w, p.y + size), ImVec2(0, 0), ImVec2(1, 1), tint);
            } else {
                // With no image, the emoji's own characters go to the font, which draws them or
                // its fallback glyph.
                drawList->AddText(font, size, p, color, t.text.data(), t.text.data() + t.text.size());
            }
        } else if (t.kind == Token::Word) {
            drawList->AddText(font, size, p, color, t.text.data(), t.text.data() + t.text.size());
        }
    });
}

void InlineEmojiText(std::string_view utf8, ImU32 color, float wrapWidth) {
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const ImVec2 extent = CalcInlineEmojiTextSize(font, size, utf8, wrapWidth);
    DrawInlineEmojiText(ImGui::GetWindowDrawList(), font, size, pos, color, utf8, wrapWidth);
    // Drawing on the list doesn't move the cursor, so the measured area is claimed here for the
    // items that follow.
    ImGui::Dummy(extent);
}

}  // namespace zentara::ui
