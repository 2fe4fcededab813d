#include "ui/widgets/font_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "embedded/ui_fonts.h"
#include "ui/widgets/utf8_text.h"

namespace zentara::ui {

std::string_view CarriedFontFile(FontFace face) {
    switch (face) {
        case FontFace::Regular:
        case FontFace::Light: return "NotoSans-Regular.ttf";
        case FontFace::Medium: return "NotoSans-Bold.ttf";
        case FontFace::Mono: return "NotoMono-Regular.ttf";
        case FontFace::Cjk: return "NotoSansCJK-Regular.ttc";
        case FontFace::Symbols: return "NotoSansSymbols2-Regular.ttf";
        // Noto Sans has no arrows at all and Noto Sans Symbols only the first ten; the math
        // face carries all but a few of U+2190 to U+21FF, drawn to Noto Sans's proportions.
        case FontFace::Arrows: return "NotoSansMath-Regular.ttf";
        case FontFace::ColorEmoji: return "NotoColorEmoji.ttf";
        case FontFace::Icons: return "MaterialIcons-Regular.ttf";
    }
    return {};
}

std::span<const unsigned char> CarriedFontData(FontFace face) {
    const std::string_view file = CarriedFontFile(face);
    for (const std::string& name : embedded::carriedFontNames()) {
        if (name.size() >= file.size() && name.compare(name.size() - file.size(), file.size(), file) == 0) {
            if (auto bytes = embedded::carriedFont(name)) return *bytes;
        }
    }
    return {};
}

bool CanOpenFontBlob(std::span<const unsigned char> blob, int faceIndex, bool needOutlines) {
    if (blob.empty() || faceIndex < 0) return false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Memory_Face(library, blob.data(), static_cast<FT_Long>(blob.size()), faceIndex, &face) == 0;
    if (ok && needOutlines) ok = FT_IS_SCALABLE(face) && face->num_glyphs > 0;
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

int CjkFaceIndexForLanguage(std::string_view languageCode) {
    // Order of the faces in NotoSansCJK-Regular.ttc: JP, KR, SC, TC, HK.
    if (languageCode.starts_with("ja")) return 0;
    if (languageCode.starts_with("ko")) return 1;
    return 2;
}

bool IsCjkCodePoint(char32_t cp) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kRanges[] = {
        {0x2E80, 0x2FDF}, {0x3000, 0x30FF}, {0x3100, 0x312F}, {0x31F0, 0x31FF},
        {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7AF}, {0xFF00, 0xFFEF},
    };
    for (const Range& r : kRanges)
        if (cp >= r.first && cp <= r.last) return true;
    return false;
}

void CjkGlyphSet::addText(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, pos);
        if (IsCjkCodePoint(cp) && !present_[cp]) {
            present_[cp] = true;
            ++count_;
        }
    }
}

std::vector<ImWchar> CjkGlyphSet::ranges() const {
    std::vector<ImWchar> out;
    for (std::size_t cp = 0; cp < present_.size(); ++cp) {
        if (!present_[cp]) continue;
        std::size_t last = cp;
        while (last + 1 < present_.size() && present_[last + 1]) ++last;
        out.push_back(static_cast<ImWchar>(cp));
        out.push_back(static_cast<ImWchar>(last));
        cp = last;
    }
    out.push_back(0);
    return out;
}

}  // namespace zentara::ui
