#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace zentara::ui {

// The faces the program carries. Light and Medium stand for the weights of the type scale;
// Symbols is the monochrome face of the symbol and emoji ranges the atlas can hold (the Basic
// Multilingual Plane); Arrows gives every text font the arrows Noto Sans lacks; ColorEmoji is
// drawn inline from its own textures, never from the atlas.
enum class FontFace { Regular, Light, Medium, Mono, Cjk, Symbols, Arrows, ColorEmoji, Icons };

// The bytes of a face; empty when the program carries none for it.
std::span<const unsigned char> CarriedFontData(FontFace face);
// The file name the face was taken from ("NotoSans-Regular.ttf").
std::string_view CarriedFontFile(FontFace face);

// Whether FreeType opens face `faceIndex` of the blob, and, when `needOutlines`, whether it has
// scalable outlines (what the atlas's rasterisers need; colour bitmap fonts have none). Dear
// ImGui 1.86 aborts the whole atlas on one unreadable font, so every blob passes this first.
bool CanOpenFontBlob(std::span<const unsigned char> blob, int faceIndex, bool needOutlines);

// The face of the CJK collection for a language code: Japanese, Korean, else Simplified Chinese.
int CjkFaceIndexForLanguage(std::string_view languageCode);

// Whether a code point lies in the CJK ranges the type scale merges.
bool IsCjkCodePoint(char32_t cp);

// Collects the CJK code points of the texts; glyph ranges for the atlas come from these only,
// so a static atlas stays inside the GL texture limit.
class CjkGlyphSet {
public:
    void addText(std::string_view utf8);
    bool empty() const { return count_ == 0; }
    std::size_t count() const { return count_; }
    // Zero-terminated [first, last] pairs for ImFontConfig::GlyphRanges; the vector must live
    // until the atlas is built.
    std::vector<ImWchar> ranges() const;

private:
    std::vector<bool> present_ = std::vector<bool>(0x10000, false);
    std::size_t count_ = 0;
};

}  // namespace zentara::ui
