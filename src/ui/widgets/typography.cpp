/*
 * Loads the program's fonts into one Dear ImGui atlas and gives out fonts, style metrics and
 * styled text. load and reload both end in loadTypeScale, which checks the faces, adds a font for
 * each slot with its merged faces, builds the atlas within the texture limit and uploads it when
 * the OpenGL backend runs. The order matters: merges go to the font added last, and glyph
 * remapping needs a built atlas. The language and user scale of the last build are remembered, so
 * that languageChanged and fontScaleSettled can tell the caller when the atlas is out of date. A
 * reload invalidates every ImFont pointer given out before it.
 */
#include "ui/widgets/typography.h"

#include <imgui_freetype.h>
#include <imgui_internal.h>
#include <imgui_impl_opengl3.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "i18n/i18n.h"
#include "ui/render/font_texture.h"
#include "ui/render/gl.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/atlas_bake.h"
#include "ui/widgets/emoji_text.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/utf8_text.h"
#include "util/logger.h"

namespace zentara::ui {

// The user's scale wanted now, a factor in every font's pixel size. Changing it does nothing to
// the atlas until the next loadTypeScale.
float userFontScale = 1.0f;
// The user scale the present atlas was built with; while it differs from userFontScale, a rebuild
// is due.
float atlasScale = 1.0f;

namespace {

// One row per text style: the name is used in logs and to match kEmojiStyles, the key looks up the
// schema, and the default size is in pixels before scaling. Weight 401 is no real weight but
// selects the monospaced face.
struct StyleInfo {
    const char* name;
    int weight;
    const char* key;
    float defaultSize;
};

// Indexed by TypeStyle, so the rows must stay in the order of its values.
constexpr StyleInfo kStyles[TypeStyle::Count] = {
    {"H1", 300, "h1", 24}, {"H2", 300, "h2", 20}, {"H3", 400, "h3", 18},
    {"H4", 400, "h4", 16}, {"H5", 400, "h5", 14}, {"H6", 500, "h6", 14},
    {"Subtitle1", 400, "subtitle1", 16}, {"Subtitle2", 500, "subtitle2", 14},
    {"Body1", 400, "body1", 14}, {"Body2", 400, "body2", 12}, {"Button", 500, "button", 13},
    {"Caption", 400, "caption", 11}, {"Overline", 400, "overline", 11},
    {"ButtonSm", 500, "button-sm", 10}, {"ButtonLg", 500, "button-lg", 14},
};

// What a style gets for each property its "typography" entry in the schema leaves out.
struct MetricDefaults {
    float letterSpacing;
    float lineHeight;
    bool uppercase;
};

// H1 .. Overline; ButtonSm and ButtonLg take Button's.
constexpr MetricDefaults kMetricDefaults[13] = {
    {-1.0f, 1.167f, false}, {-0.5f, 1.2f, false}, {0.0f, 1.167f, false}, {0.25f, 1.235f, false},
    {0.0f, 1.334f, false},  {0.15f, 1.6f, false}, {0.15f, 1.75f, false}, {0.1f, 1.57f, false},
    {0.5f, 1.5f, false},    {0.25f, 1.43f, false}, {1.25f, 1.75f, true}, {0.4f, 1.66f, false},
    {1.5f, 2.66f, true},
};

// Inclusive pairs ended by 0. Dear ImGui keeps the pointer and reads it at the build, so range
// tables must outlive the call that adds a font.
const ImWchar kTextRanges[] = {
    0x0020, 0x00FF, 0x0100, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x0500, 0x052F,
    0x2000, 0x206F, 0x2190, 0x21FF, 0x2200, 0x22FF, 0x2600, 0x26FF, 0,
};
// Every text font takes its arrows from the arrows face, which lacks only a few of the block.
const ImWchar kArrowRanges[] = {0x2190, 0x21FF, 0};
// The emoji ranges the 16-bit atlas can hold; what they lack, and U+1F000 and above, is drawn
// inline. The arrows here only fill the arrows face's gaps: a merged face never replaces a
// glyph an earlier one gave.
const ImWchar kSymbolRanges[] = {0x2190, 0x21FF, 0x2600, 0x27BF, 0x2B00, 0x2BFF, 0};
const ImWchar kIconRanges[] = {0xE000, 0xF8FF, 0};
// A range of one glyph, which loadTypeScale then makes available under kPickaxeGlyph as well.
const ImWchar kPickaxeRanges[] = {kPickaxeSourceGlyph, kPickaxeSourceGlyph, 0};

// Matched by text against the names in kStyles, so renaming a style there silently takes its
// symbols away. Styles that may share one font, such as Body1 with Subtitle1, must both be listed
// or both be absent, as the shared font is loaded under the first one's name.
constexpr const char* kEmojiStyles[] = {"Body1", "Body2", "Subtitle1", "Subtitle2", "Caption", "Overline",
                                        "Button", "ButtonSm"};

// Gives the schema's raw value; callers take a negative one as not set and use their own default.
float schemaSize(std::string_view section, std::string_view name) {
    return UISchema::instance().element(section, name).size;
}

const char* weightWord(int weight) {
    switch (weight) {
        case 300: return "Light";
        case 500: return "Medium";
        case 401: return "Mono";
        default: return "Regular";
    }
}

// Must agree with weightWord, which names the same face in the font's debug name; an unknown
// weight falls back to Regular in both.
FontFace faceForWeight(int weight) {
    switch (weight) {
        case 300: return FontFace::Light;
        case 500: return FontFace::Medium;
        case 401: return FontFace::Mono;
        default: return FontFace::Regular;
    }
}

// The index into prepared_.textOk, used by prepareFaces to write and by loadTextFont to read.
int textFaceSlot(FontFace face) {
    switch (face) {
        case FontFace::Light: return 1;
        case FontFace::Medium: return 2;
        case FontFace::Mono: return 3;
        default: return 0;
    }
}

// The atlas reads the carried bytes in place: they live as long as the program, so no font
// needs a copy of its own (see addFont).
ImFontConfig configFor(std::span<const unsigned char> blob, float pixelSize) {
    ImFontConfig cfg;
    // The atlas only reads the bytes; the cast is needed because the field is not const.
    cfg.FontData = const_cast<unsigned char*>(blob.data());
    cfg.FontDataSize = static_cast<int>(blob.size());
    cfg.FontDataOwnedByAtlas = false;
    cfg.SizePixels = pixelSize;
    cfg.PixelSnapH = true;
    // Horizontal oversampling sharpens small text only; above 24 px it would just double the
    // glyphs' share of a static atlas that must fit one texture.
    cfg.OversampleH = pixelSize < 24.0f ? 2 : 1;
    cfg.OversampleV = 1;
    return cfg;
}

// Dear ImGui 1.86 copies every font blob it does not own, and the CJK collection alone is
// some 20 MB for each style it is merged into. So the atlas is handed the carried bytes as its
// own, then told they are not, so that clearing it leaves them alone.
ImFont* addFont(ImFontAtlas* atlas, ImFontConfig cfg) {
    cfg.FontDataOwnedByAtlas = true;
    ImFont* font = atlas->AddFont(&cfg);
    // AddFont appends a copy of the config, so the flag has to be cleared in the atlas's own
    // entry. The pointer comparison makes sure it is the entry just added. Left set, clearing the
    // atlas would free bytes that were never allocated.
    if (!atlas->ConfigData.empty() && atlas->ConfigData.back().FontData == cfg.FontData)
        atlas->ConfigData.back().FontDataOwnedByAtlas = false;
    return font;
}

// Guards the OpenGL calls: with another backend, or none, the atlas is still built but no texture
// is touched.
bool isOpenGl3BackendRunning(const ImGuiIO& io) {
    return io.BackendRendererUserData != nullptr && io.BackendRendererName &&
           std::strcmp(io.BackendRendererName, "imgui_impl_opengl3") == 0;
}

// A limit of 0 or less means no limit.
bool fits(const ImFontAtlas* atlas, int limit) {
    return limit <= 0 || (atlas->TexWidth <= limit && atlas->TexHeight <= limit);
}

}  // namespace

Typography& Typography::instance() {
    static Typography typography;
    return typography;
}

// Does nothing once loaded, even for a different scale; a new scale or language needs reload.
bool Typography::load(ImGuiIO& io, float displayScale) {
    if (loaded) {
        DEBUG_LOG("Typography: Already loaded\n");
        return true;
    }
    return loadTypeScale(io, displayScale);
}

bool Typography::reload(ImGuiIO& io, float displayScale) {
    if (loaded) {
        DEBUG_LOG("Typography: Reloading fonts for DPI scale %.2f\n", displayScale);
        // The texture goes first, while the backend still runs. Clear then frees the fonts, so the
        // slots are emptied at once lest font() return a dangling pointer.
        if (isOpenGl3BackendRunning(io)) ImGui_ImplOpenGL3_DestroyFontsTexture();
        io.Fonts->Clear();
        loaded = false;
        fonts.fill(nullptr);
    }
    return loadTypeScale(io, displayScale);
}

// Opens each face once and keeps the verdict, so that the many styles sharing a face need not test
// it again. Must run before any font is added.
void Typography::prepareFaces() {
    prepared_ = Prepared{};
    for (FontFace face : {FontFace::Regular, FontFace::Light, FontFace::Medium, FontFace::Mono})
        prepared_.textOk[textFaceSlot(face)] = CanOpenFontBlob(faceData(face), 0, true);

    // Only the glyphs the loaded language's texts use: a whole CJK block at every style and
    // size would not fit any GL texture.
    CjkGlyphSet glyphs;
    const I18n& i18n = I18n::instance();
    for (const auto& entry : i18n.strings) glyphs.addText(entry.second);
    // The language pickers show every language by its own name, whatever language is loaded.
    for (const auto& language : i18n.languages) glyphs.addText(language.second);
    builtLanguage = i18n.currentLanguage;
    // Kept in a member because the merge configs point into it until the build, and the builds
    // that buildAtlas repeats read it again. It must not change in between.
    cjkRanges_ = glyphs.ranges();
    prepared_.cjkFace = CjkFaceIndexForLanguage(i18n.currentLanguage);
    if (!glyphs.empty()) {
        prepared_.cjk = CanOpenFontBlob(faceData(FontFace::Cjk), prepared_.cjkFace, true);
        DEBUG_LOG("Typography: %zu CJK glyphs for language %s\n", glyphs.count(), i18n.currentLanguage.c_str());
    }
    prepared_.symbols = CanOpenFontBlob(faceData(FontFace::Symbols), 0, true);
    prepared_.arrows = CanOpenFontBlob(faceData(FontFace::Arrows), 0, true);
    prepared_.icons = CanOpenFontBlob(faceData(FontFace::Icons), 0, true);
}

bool Typography::loadTypeScale(ImGuiIO& io, float displayScale) {
    dpiScale = displayScale;
    float schemaScale = schemaSize("fonts", "scale");
    if (schemaScale < 0.0f) schemaScale = 1.0f;
    // All three scales multiply: schema 1.0, display 1.5 and user 1.2 turn a 14 px style into 25.2
    // px.
    const float combined = schemaScale * displayScale * userFontScale;
    DEBUG_LOG("Typography: Loading Material Design type scale (DPI: %.2f, fontScale: %.2f, userFontScale: %.2f, "
              "combined: %.2f)\n",
              displayScale, schemaScale, userFontScale, combined);

    ImFontAtlas* atlas = io.Fonts;
    // The builder has to be chosen before the build, and it decides whether colour glyphs can be
    // rasterised.
    atlas->FontBuilderIO = useColorEmoji ? ImGuiFreeType::GetBuilderForFreeType() : ImFontAtlasGetBuilderForStbTruetype();
    DEBUG_LOG("Typography: font loader = %s\n", useColorEmoji ? "FreeType (color emoji)" : "stb_truetype");
    prepareFaces();

    float sizes[TypeStyle::Count];
    for (int i = 0; i < TypeStyle::Count; ++i) {
        const float size = schemaSize("fonts", kStyles[i].key);
        sizes[i] = size < 0.0f ? kStyles[i].defaultSize : size;
    }
    for (int i = 0; i < TypeStyle::Count; ++i) {
        // Body1 and Button reuse a font of the same weight and size, which saves atlas room. This
        // relies on Subtitle1 and Subtitle2 having been loaded earlier in the loop. With the
        // default sizes (14 against 16, 13 against 14) neither pair shares.
        if (i == TypeStyle::Body1 && sizes[i] == sizes[TypeStyle::Subtitle1]) {
            fonts[i] = fonts[TypeStyle::Subtitle1];
        } else if (i == TypeStyle::Button && sizes[i] == sizes[TypeStyle::Subtitle2]) {
            fonts[i] = fonts[TypeStyle::Subtitle2];
        } else {
            fonts[i] = loadTextFont(io, kStyles[i].weight, sizes[i] * combined, kStyles[i].name);
        }
    }
    const float caption = schemaSize("fonts", "caption");
    fonts[FontSlot::Mono] = loadTextFont(io, 401, (caption < 0.0f ? 11.0f : caption) * combined, "Mono");

    static constexpr float kIconSizes[4] = {14, 18, 24, 40};
    static constexpr const char* kIconNames[4] = {"IconSmall", "IconMed", "IconLarge", "IconXL"};
    static constexpr const char* kPickaxeNames[4] = {"PickaxeSmall", "PickaxeMed", "PickaxeLarge", "PickaxeXL"};
    // Relies on the four icon slots, and the four pickaxe slots, being consecutive and in
    // ascending size.
    for (int i = 0; i < 4; ++i) fonts[FontSlot::IconSmall + i] = loadIconFont(io, kIconSizes[i] * combined, kIconNames[i]);
    for (int i = 0; i < 4; ++i)
        fonts[FontSlot::PickaxeSmall + i] = loadPickaxeFont(io, kIconSizes[i] * combined, kPickaxeNames[i]);

    bool allLoaded = true;
    for (int i = 0; i < TypeStyle::Count; ++i) {
        if (fonts[i]) continue;
        DEBUG_LOG("Typography: Warning - Font for style %d not loaded\n", i);
        // A style without a font borrows the atlas's first one, so text still draws, but the load
        // is reported as incomplete. The Mono, icon and pickaxe slots are not filled this way and
        // may stay null.
        fonts[i] = atlas->Fonts.empty() ? nullptr : atlas->Fonts[0];
        allLoaded = false;
    }

    if (!buildAtlas(io)) allLoaded = false;
    // Only possible after the build, since remapping works on the font's finished lookup table.
    for (int i = FontSlot::PickaxeSmall; i <= FontSlot::PickaxeXL; ++i)
        if (fonts[i]) fonts[i]->AddRemapChar(kPickaxeGlyph, kPickaxeSourceGlyph);

    io.FontDefault = fonts[TypeStyle::Body1];
    // Set even when something failed, so load does not retry; the return value alone tells of the
    // failure.
    loaded = true;
    // The provider looks the font up on each call rather than holding a pointer, so it stays valid
    // across reloads.
    UISchema::instance().setFontProvider([](int style) { return Typography::instance().font(style); });
    atlasScale = userFontScale;
    pendingScale_ = 0.0f;
    DEBUG_LOG("Typography: Loaded %d font styles (default=Body1, atlasScale=%.2f)\n", allLoaded ? 15 : -1,
              atlasScale);
    ReleaseInlineEmoji();
    SetInlineEmojiColor(useColorEmoji);
    if (isOpenGl3BackendRunning(io)) UploadFontAtlas();
    // The rasterisers' scratch memory and the atlas's CPU pixels went back to malloc, partly to
    // the arenas of the threads that baked: hand it to the system rather than keep it resident.
    malloc_trim(0);
    return allLoaded;
}

// Adds the base face, then merges CJK, arrows and, for some styles, symbols into it. Where two
// faces have the same glyph the earlier one wins, so the order of the merges decides the look. A
// failed merge costs only its glyphs; a failed base face gives null.
ImFont* Typography::loadTextFont(ImGuiIO& io, int weight, float pixelSize, const char* name) {
    const FontFace face = faceForWeight(weight);
    const std::span<const unsigned char> blob = faceData(face);
    // Checked before adding, because Dear ImGui opens the face only at the build, where a single
    // unreadable face fails the whole atlas.
    if (!prepared_.textOk[textFaceSlot(face)]) {
        DEBUG_LOG("Typography: Failed to load %s\n", name);
        return nullptr;
    }
    ImFontConfig cfg = configFor(blob, pixelSize);
    cfg.GlyphRanges = kTextRanges;
    std::snprintf(cfg.Name, sizeof(cfg.Name), "Noto %s %.0fpx", weightWord(weight), pixelSize);
    ImFont* font = addFont(io.Fonts, cfg);
    if (!font) {
        DEBUG_LOG("Typography: Failed to load %s\n", name);
        return nullptr;
    }
    DEBUG_LOG("Typography: Loaded %s (%.0fpx) as '%s'\n", name, pixelSize, cfg.Name);

    // A list of one entry can hold no pair, only the terminator: there is nothing to merge.
    if (cjkRanges_.size() > 1) {
        const std::span<const unsigned char> cjk = faceData(FontFace::Cjk);
        const auto bytes = static_cast<unsigned>(cjk.size());
        if (prepared_.cjk) {
            ImFontConfig merge = configFor(cjk, pixelSize);
            // Merge mode adds the glyphs to the font added last, so no other font may be added
            // between the base face and its merges.
            merge.MergeMode = true;
            merge.OversampleH = 1;
            merge.FontNo = prepared_.cjkFace;
            merge.GlyphRanges = cjkRanges_.data();
            // buildAtlas recognises CJK merges by the start of this name; change both together.
            std::snprintf(merge.Name, sizeof(merge.Name), "NotoSansCJK %.0fpx (merge)", pixelSize);
            addFont(io.Fonts, merge);
            DEBUG_LOG("Typography: Merged CJK (%u bytes) into %s OK\n", bytes, name);
        } else {
            DEBUG_LOG("Typography: WARNING \xE2\x80\x94 CJK merge FAILED for %s (size=%u)\n", name, bytes);
        }
    }

    const std::span<const unsigned char> arrows = faceData(FontFace::Arrows);
    if (prepared_.arrows) {
        ImFontConfig merge = configFor(arrows, pixelSize);
        merge.MergeMode = true;
        merge.OversampleH = 1;
        merge.GlyphRanges = kArrowRanges;
        std::snprintf(merge.Name, sizeof(merge.Name), "NotoSansMath %.0fpx (merge)", pixelSize);
        addFont(io.Fonts, merge);
        DEBUG_LOG("Typography: Merged arrows (%u bytes) into %s OK\n", static_cast<unsigned>(arrows.size()), name);
    } else if (!arrows.empty()) {
        DEBUG_LOG("Typography: WARNING \xE2\x80\x94 arrows merge FAILED for %s (size=%u)\n", name,
                  static_cast<unsigned>(arrows.size()));
    }

    const bool takesEmoji = std::any_of(std::begin(kEmojiStyles), std::end(kEmojiStyles),
                                        [&](const char* s) { return std::strcmp(s, name) == 0; });
    if (takesEmoji) {
        const std::span<const unsigned char> symbols = faceData(FontFace::Symbols);
        const auto bytes = static_cast<unsigned>(symbols.size());
        if (prepared_.symbols) {
            ImFontConfig merge = configFor(symbols, pixelSize);
            merge.MergeMode = true;
            merge.OversampleH = 1;
            merge.GlyphRanges = kSymbolRanges;
            std::snprintf(merge.Name, sizeof(merge.Name), "NotoSymbols %.0fpx (merge)", pixelSize);
            addFont(io.Fonts, merge);
            DEBUG_LOG("Typography: Merged %s emoji (%u bytes) into %s OK\n", "mono", bytes, name);
        } else if (!symbols.empty()) {
            DEBUG_LOG("Typography: WARNING \xE2\x80\x94 emoji merge FAILED for %s (size=%u)\n", name, bytes);
        }
    }
    return font;
}

ImFont* Typography::loadIconFont(ImGuiIO& io, float pixelSize, const char* name) {
    if (!prepared_.icons) {
        DEBUG_LOG("Typography: Failed to load icon font %s\n", name);
        return nullptr;
    }
    ImFontConfig cfg = configFor(faceData(FontFace::Icons), pixelSize);
    // One pass of horizontal oversampling: icons are many and sit on whole pixels anyway.
    cfg.OversampleH = 1;
    // Narrow icons still advance by a full em, so icons line up in columns and CalcTextSize gives
    // at least the icon's size.
    cfg.GlyphMinAdvanceX = pixelSize;
    cfg.GlyphRanges = kIconRanges;
    std::snprintf(cfg.Name, sizeof(cfg.Name), "MDIcons %.0fpx", pixelSize);
    ImFont* font = addFont(io.Fonts, cfg);
    if (!font) {
        DEBUG_LOG("Typography: Failed to load icon font %s\n", name);
        return nullptr;
    }
    DEBUG_LOG("Typography: Loaded icon font %s (%.0fpx)\n", name, pixelSize);
    return font;
}

// Uses the same face as the icon fonts but loads a single glyph, into a font of its own for each
// icon size.
ImFont* Typography::loadPickaxeFont(ImGuiIO& io, float pixelSize, const char* name) {
    const std::span<const unsigned char> blob = faceData(FontFace::Icons);
    if (blob.empty()) {
        DEBUG_LOG("Typography: Pickaxe subset font is empty\n");
        return nullptr;
    }
    if (!prepared_.icons) {
        DEBUG_LOG("Typography: Failed to load pickaxe font %s\n", name);
        return nullptr;
    }
    ImFontConfig cfg = configFor(blob, pixelSize);
    cfg.GlyphMinAdvanceX = pixelSize;
    cfg.GlyphRanges = kPickaxeRanges;
    std::snprintf(cfg.Name, sizeof(cfg.Name), "MDIPickaxe %.0fpx", pixelSize);
    ImFont* font = addFont(io.Fonts, cfg);
    if (!font) {
        DEBUG_LOG("Typography: Failed to load pickaxe font %s\n", name);
        return nullptr;
    }
    DEBUG_LOG("Typography: Loaded pickaxe font %s (%.0fpx)\n", name, pixelSize);
    return font;
}

// A limit set in maxTextureSize wins over the driver's. Without the OpenGL backend there is no
// context to ask, and 0 switches the fitting steps off.
int Typography::textureLimit(const ImGuiIO& io) const {
    if (maxTextureSize > 0) return maxTextureSize;
    if (!isOpenGl3BackendRunning(io)) return 0;
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    return limit;
}

// Builds now rather than at the first frame, so the size is known while the fonts can still
// be changed: wider first, then without oversampling, then CJK merges dropped from the largest
// styles down, each step only when the previous atlas still exceeds the texture limit.
bool Typography::buildAtlas(ImGuiIO& io) {
    ImFontAtlas* atlas = io.Fonts;
    const int limit = textureLimit(io);
    // 0 lets the builder choose the width, and undoes a width forced by an earlier build.
    atlas->TexDesiredWidth = 0;
    atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    // The first frame waits for this: the fonts are rasterised on a few threads at once.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // The ordinary single-threaded build takes over if the one in parts fails.
    bool built = BuildAtlasInParts(atlas, threads) || atlas->Build();
    if (built && !fits(atlas, limit)) {
        atlas->TexDesiredWidth = limit;
        built = atlas->Build();
        DEBUG_LOG("Typography: Atlas widened to %d px (GL_MAX_TEXTURE_SIZE %d)\n", limit, limit);
    }
    if (built && !fits(atlas, limit)) {
        for (ImFontConfig& cfg : atlas->ConfigData) cfg.OversampleH = 1;
        built = atlas->Build();
        DEBUG_LOG("Typography: Atlas rebuilt without oversampling (%dx%d)\n", atlas->TexWidth, atlas->TexHeight);
    }
    // Each pass erases one config, so the loop ends at the latest when no CJK merge is left; the
    // check after it then reports an atlas that is still too large.
    while (built && !fits(atlas, limit)) {
        int largest = -1;
        for (int i = 0; i < atlas->ConfigData.Size; ++i) {
            const ImFontConfig& cfg = atlas->ConfigData[i];
            if (!cfg.MergeMode || std::strncmp(cfg.Name, "NotoSansCJK", 11) != 0) continue;
            if (largest < 0 || cfg.SizePixels > atlas->ConfigData[largest].SizePixels) largest = i;
        }
        if (largest < 0) break;
        // Logged before the erase, which shifts the entries behind this index.
        DEBUG_LOG("Typography: Dropped CJK glyphs at %.0fpx to fit the GL texture limit\n",
                  atlas->ConfigData[largest].SizePixels);
        atlas->ConfigData.erase(atlas->ConfigData.Data + largest);
        built = atlas->Build();
    }
    atlasWidth = atlas->TexWidth;
    atlasHeight = atlas->TexHeight;
    if (!built) {
        DEBUG_LOG("Typography: Font atlas build failed\n");
        return false;
    }
    DEBUG_LOG("Typography: Font atlas %dx%d (limit %d)\n", atlasWidth, atlasHeight, limit);
    if (!fits(atlas, limit)) {
        DEBUG_LOG("Typography: Font atlas exceeds GL_MAX_TEXTURE_SIZE %d\n", limit);
        return false;
    }
    return true;
}

// An index out of range or an empty slot gives the atlas's first font. Null comes back only
// without a context or with an empty atlas, so callers must allow for it.
ImFont* Typography::font(int style) const {
    if (style >= 0 && style < TypeStyle::Count && fonts[style]) return fonts[style];
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context) return nullptr;
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    return atlas->Fonts.empty() ? nullptr : atlas->Fonts[0];
}

ImFont* Typography::iconFontForSize(float px) const {
    // Each limit lies between two loaded sizes (14, 18, 24, 40): 16 px takes the 18 px column, 30
    // px the 24 px one.
    const int column = px <= 15.0f ? 0 : px <= 20.0f ? 1 : px <= 32.0f ? 2 : 3;
    static constexpr int kTextFallback[4] = {TypeStyle::Body2, TypeStyle::Body1, TypeStyle::H5, TypeStyle::H3};
    if (ImFont* f = fonts[FontSlot::PickaxeSmall + column]) return f;
    if (ImFont* f = fonts[FontSlot::IconSmall + column]) return f;
    if (ImFont* f = fonts[kTextFallback[column]]) return f;
    return font(-1);
}

ImFont* Typography::iconFont(int column) const {
    static constexpr int kTextFallback[4] = {TypeStyle::Body2, TypeStyle::Body1, TypeStyle::H5, TypeStyle::H3};
    column = std::clamp(column, 0, 3);
    if (ImFont* f = fonts[FontSlot::IconSmall + column]) return f;
    // May be null, unlike iconFontForSize, which goes on to the atlas's first font.
    return fonts[kTextFallback[column]];
}

// Each call needs a matching popFont. Dear ImGui takes a null font as its default one.
void Typography::pushFont(int style) const { ImGui::PushFont(font(style)); }

void Typography::popFont() const { ImGui::PopFont(); }

TypeStyleMetrics Typography::readStyle(UISchema& schema, std::string_view key, float letterSpacing,
                                       float lineHeight, bool uppercase) {
    const SchemaElement& e = schema.element("typography", key);
    TypeStyleMetrics m;
    const auto ls = e.numberProperties.find("letter-spacing");
    m.letterSpacing = ls != e.numberProperties.end() ? ls->second : letterSpacing;
    const auto lh = e.numberProperties.find("line-height");
    m.lineHeight = lh != e.numberProperties.end() ? lh->second : lineHeight;
    const auto tt = e.textProperties.find("text-transform");
    // A text-transform that is present but not "uppercase" turns capitals off, even for a style
    // whose default has them on.
    m.uppercase = tt != e.textProperties.end() ? tt->second == "uppercase" : uppercase;
    return m;
}

// Read anew from the schema on each call, so schema changes show at once. Sizes are unscaled,
// unlike those of the loaded fonts.
std::array<TypeStyleMetrics, TypeStyle::Count> Typography::styleTable() const {
    UISchema& schema = UISchema::instance();
    std::array<TypeStyleMetrics, TypeStyle::Count> table{};
    for (int i = 0; i < TypeStyle::Count; ++i) {
        // kMetricDefaults ends at Overline; a larger index would read past it.
        const MetricDefaults& d = kMetricDefaults[i <= TypeStyle::Overline ? i : TypeStyle::Button];
        const char* key = i <= TypeStyle::Overline ? kStyles[i].key : "button";
        if (i > TypeStyle::Overline) {
            // ButtonSm and ButtonLg have no "typography" entries: Button's metrics apply.
            table[i] = table[TypeStyle::Button];
        } else {
            table[i] = readStyle(schema, key, d.letterSpacing, d.lineHeight, d.uppercase);
        }
        const float size = schema.element("fonts", kStyles[i].key).size;
        // Set after the copy, so ButtonSm and ButtonLg share Button's metrics but keep their own
        // sizes, 10 and 14 by default.
        table[i].size = size < 0.0f ? kStyles[i].defaultSize : size;
    }
    return table;
}

TypeStyleMetrics Typography::style(int index) const {
    const auto table = styleTable();
    if (index < 0 || index >= TypeStyle::Count) return table[TypeStyle::Body1];
    return table[index];
}

namespace {

enum class TextKind { Plain, Wrapped, Colored };

// The common path of text, textWrapped and textColored; color counts only for Colored. The font is
// pushed first because wrapping and drawing use the current font, and each branch reaches the one
// PopFont at the end.
void drawStyledText(const Typography& typography, int style, std::string_view utf8, TextKind kind,
                    PackedColor color) {
    ImFont* font = typography.font(style);
    ImGui::PushFont(font);
    const std::string shown = typography.style(style).uppercase ? UpperCaseText(utf8) : std::string(utf8);
    const ImU32 textColor = kind == TextKind::Colored ? color : ImGui::GetColorU32(ImGuiCol_Text);
    // Tested before the kinds, as glyphs the atlas lacks need the inline drawing whatever the
    // kind; a wrap width of 0 stands for unwrapped text.
    if (HasInlineEmoji(font, shown)) {
        InlineEmojiText(shown, textColor, kind == TextKind::Wrapped ? ImGui::GetContentRegionAvail().x : 0.0f);
    } else if (kind == TextKind::Wrapped) {
        TextWrappedWhole(shown);
    } else if (kind == TextKind::Colored) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(color));
        ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
        ImGui::PopStyleColor();
    } else {
        ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
    }
    ImGui::PopFont();
}

}  // namespace

void Typography::text(int style, std::string_view utf8) const { drawStyledText(*this, style, utf8, TextKind::Plain, 0); }

void Typography::textWrapped(int style, std::string_view utf8) const {
    drawStyledText(*this, style, utf8, TextKind::Wrapped, 0);
}

void Typography::textColored(int style, PackedColor color, std::string_view utf8) const {
    drawStyledText(*this, style, utf8, TextKind::Colored, color);
}

// The atlas holds just the CJK glyphs of the language it was built for, so a change calls for a
// reload. False before the first load.
bool Typography::languageChanged() const { return loaded && builtLanguage != I18n::instance().currentLanguage; }

// Delays the costly rebuild until the scale has rested. With a settle time of 0.3 s, a change at
// 10.0 and another at 10.1 give true from 10.4 on, and on every call after that until a load
// updates atlasScale or the scale moves again.
bool Typography::fontScaleSettled(double nowSeconds, double settleSeconds) {
    if (userFontScale == atlasScale) {
        // Going back to the built scale forgets the wait, so a later change to the same value
        // starts a full one.
        pendingScale_ = 0.0f;
        return false;
    }
    if (userFontScale != pendingScale_) {
        pendingScale_ = userFontScale;
        pendingSince_ = nowSeconds;
        return false;
    }
    return nowSeconds - pendingSince_ >= settleSeconds;
}

}  // namespace zentara::ui
