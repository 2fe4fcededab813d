#pragma once

#include <string_view>

#include <imgui.h>

namespace zentara::ui {

// Emoji above U+FFFF cannot live in Dear ImGui 1.86's 16-bit atlas, and some of the Basic
// Multilingual Plane (U+2705 and its like) exist in no monochrome face the atlas could take.
// Both are rasterised with FreeType from the carried colour emoji face into small textures, one
// per emoji and pixel size, and drawn as images between the runs of ordinary text. Variation
// selectors and zero-width joiners take no room. UI thread only; textures need the program's
// GL context (without one an emoji is drawn as the font's fallback glyph).

// Whether `cp`, in a text set in `font`, is drawn as an image: the colour emoji face has it
// and it lies above U+FFFF or `font` has no glyph for it. What the font has stays text.
bool DrawsAsInlineEmoji(const ImFont* font, char32_t cp);
// Whether the text holds a character DrawsAsInlineEmoji draws as an image.
bool HasInlineEmoji(const ImFont* font, std::string_view utf8);

// Size of the laid-out text; lines break at spaces when wrapWidth > 0, and at line feeds.
ImVec2 CalcInlineEmojiTextSize(ImFont* font, float size, std::string_view utf8, float wrapWidth);
void DrawInlineEmojiText(ImDrawList* drawList, ImFont* font, float size, ImVec2 pos, ImU32 color,
                         std::string_view utf8, float wrapWidth);
// One item at the cursor in the current font.
void InlineEmojiText(std::string_view utf8, ImU32 color, float wrapWidth);

// Colour images when true, greyscale otherwise (the user's chat emoji style).
void SetInlineEmojiColor(bool color);
// Frees every emoji texture (the fonts were rebuilt or the GL context is going away).
void ReleaseInlineEmoji();

// The emoji's image at `pixelHeight`, or 0 when it cannot be made; width / height of the image
// in *aspect.
ImTextureID InlineEmojiTexture(char32_t cp, int pixelHeight, float* aspect);

}  // namespace zentara::ui
