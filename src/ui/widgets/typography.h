#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "ui/schema/color_value.h"
#include "ui/widgets/font_faces.h"

namespace zentara::ui {

class UISchema;

// The fifteen text styles of the type scale (Material Design names), as font-slot indices.
struct TypeStyle {
    enum : int {
        H1 = 0, H2, H3, H4, H5, H6, Subtitle1, Subtitle2, Body1, Body2, Button, Caption, Overline,
        ButtonSm, ButtonLg,
        Count
    };
};

// Font slots past the text styles.
struct FontSlot {
    enum : int {
        Mono = 15,
        IconSmall, IconMed, IconLarge, IconXL,
        PickaxeSmall, PickaxeMed, PickaxeLarge, PickaxeXL,
        Count
    };
};

// The glyph the pickaxe fonts draw, and the Material Icons glyph ("hardware") behind it.
inline constexpr ImWchar kPickaxeGlyph = 0xE001;
inline constexpr ImWchar kPickaxeSourceGlyph = 0xEA59;

// Per style: the size in unscaled pixels and the metrics of the schema's "typography" table.
struct TypeStyleMetrics {
    float size = 0.0f;
    float letterSpacing = 0.0f;
    float lineHeight = 1.0f;
    bool uppercase = false;
};

// The user's text-size factor (1.0 to 1.5; the zoom gesture and the settings pages write it)
// and the factor the current fonts were built with.
extern float userFontScale;
extern float atlasScale;

// The type scale as Dear ImGui fonts. Dear ImGui 1.86 has a static atlas of 16-bit glyphs, so
// every style is baked at its final pixel size (schema size x schema scale x display scale x
// user font scale), CJK glyphs are limited to those the loaded language's texts use, and a
// scale change rebuilds the atlas between frames and re-creates the GL font texture.
// UI thread only.
class Typography {
public:
    static Typography& instance();

    // Loads once; a second call only logs.
    bool load(ImGuiIO& io, float displayScale);
    // Clears the atlas when loaded, then loads afresh. Every font handle changes.
    bool reload(ImGuiIO& io, float displayScale);

    bool loadTypeScale(ImGuiIO& io, float displayScale);
    ImFont* loadTextFont(ImGuiIO& io, int weight, float pixelSize, const char* name);
    ImFont* loadIconFont(ImGuiIO& io, float pixelSize, const char* name);
    ImFont* loadPickaxeFont(ImGuiIO& io, float pixelSize, const char* name);

    // The style's font; outside 0..14 or empty: the atlas's first font, or null.
    ImFont* font(int style) const;
    // Icon font 0..3 (IconSmall .. IconXL), else the text font of its size (Body2, Body1, H5,
    // H3); null when neither is loaded.
    ImFont* iconFont(int column) const;
    // The font to draw the pickaxe glyph with at `px`.
    ImFont* iconFontForSize(float px) const;
    void pushFont(int style) const;
    void popFont() const;

    // Re-read from the schema on every call (no cache), so hot reloads show at once.
    std::array<TypeStyleMetrics, TypeStyle::Count> styleTable() const;
    // The record of a style; Body1's above 14.
    TypeStyleMetrics style(int index) const;
    static TypeStyleMetrics readStyle(UISchema& schema, std::string_view key, float letterSpacing, float lineHeight,
                                      bool uppercase);

    // One text item in the style's font, in capitals (ASCII letters) when the style says so.
    // Texts with emoji the atlas cannot hold are laid out with the inline emoji images.
    void text(int style, std::string_view utf8) const;
    void textWrapped(int style, std::string_view utf8) const;
    void textColored(int style, PackedColor color, std::string_view utf8) const;

    // True once the user font scale has differed from atlasScale and held still for
    // `settleSeconds`: a zoom gesture rebuilds the atlas once, not per notch.
    bool fontScaleSettled(double nowSeconds, double settleSeconds = 0.25);

    // The atlas holds the CJK glyphs of one language's texts: after a language switch the shell
    // reloads the fonts when this is true.
    bool languageChanged() const;

    bool loaded = false;
    std::string builtLanguage;
    float dpiScale = 1.0f;
    bool useColorEmoji = false;
    std::array<ImFont*, FontSlot::Count> fonts{};

    // Where the faces' bytes come from; the carried fonts unless a test puts others here.
    std::function<std::span<const unsigned char>(FontFace)> faceData = CarriedFontData;
    // The largest texture edge the atlas may have; 0 asks GL when the OpenGL3 back-end runs
    // (and leaves the atlas unchecked without one).
    int maxTextureSize = 0;
    // Size of the last atlas built, for the log and for tests.
    int atlasWidth = 0;
    int atlasHeight = 0;

private:
    Typography() = default;

    struct Prepared {
        bool textOk[4] = {};  // Regular, Light, Medium, Mono
        bool cjk = false;
        int cjkFace = 2;
        bool symbols = false;
        bool arrows = false;
        bool icons = false;
    };
    void prepareFaces();
    bool buildAtlas(ImGuiIO& io);
    int textureLimit(const ImGuiIO& io) const;

    Prepared prepared_;
    std::vector<ImWchar> cjkRanges_;
    float pendingScale_ = 0.0f;
    double pendingSince_ = 0.0;
};

}  // namespace zentara::ui
