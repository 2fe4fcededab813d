#pragma once

namespace zentara::ui {

// Puts the current Dear ImGui font atlas into a GL texture for the OpenGL3 back-end, building
// the atlas when needed, and then frees the atlas's CPU-side pixels, which nothing reads once
// the texture exists. Glyphs without colour go up as one 8-bit channel that samples as white
// with that alpha, a quarter of the memory of the back-end's RGBA texture; an atlas with colour
// glyphs goes up as RGBA. False (and nothing changed) without a GL context or the back-end.
bool UploadFontAtlas();

}  // namespace zentara::ui
