#pragma once

#include <imgui.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zentara::ui {

// A QR symbol as pixels: `side` × `side`, RGBA8, rows top to bottom, black modules on white.
struct QrImage {
    int side = 0;
    std::vector<std::uint8_t> rgba;
};

// The layout of `components.qr-code`: pixels per module and quiet-zone modules.
struct QrLayout {
    int scale = 4;
    int border = 2;
};
QrLayout SchemaQrLayout();

// Byte-mode text (or numeric / alphanumeric when it fits) at level Medium with the level boosted
// inside the smallest version that holds it. Nothing for an empty text or a zero scale; a text
// no version holds logs "QR generation failed: ..." once and gives nothing.
std::optional<QrImage> BuildQrImage(std::string_view text, QrLayout layout);

// The QR code of `text` as a texture of the program's GL context, laid out by the schema.
// Null on failure; width and height are written only on success. UI thread only.
ImTextureID CreateQrTexture(const char* text, int* width = nullptr, int* height = nullptr);
// A size × size image at the cursor; without a texture a grey placeholder of the same layout.
void DrawQrTexture(ImTextureID texture, float size);
void ReleaseQrTexture(ImTextureID texture);

// Keeps the QR texture of one text: rebuilt when the text changes, released with the owner.
class QrTextureSlot {
public:
    QrTextureSlot() = default;
    ~QrTextureSlot() { release(); }
    QrTextureSlot(const QrTextureSlot&) = delete;
    QrTextureSlot& operator=(const QrTextureSlot&) = delete;

    void set(const char* text) {
        release();
        texture_ = CreateQrTexture(text, &side_, &side_);
    }
    void release() {
        ReleaseQrTexture(texture_);
        texture_ = nullptr;
    }
    ImTextureID texture() const { return texture_; }
    int side() const { return side_; }

private:
    ImTextureID texture_ = nullptr;
    int side_ = 0;
};

}  // namespace zentara::ui
