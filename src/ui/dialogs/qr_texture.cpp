/*
 * Turns a text into a QR code texture: textSegments picks the encoding, BuildQrImage paints the
 * modules into a pixel buffer, and CreateQrTexture uploads it with the schema's layout. Failure
 * travels up as an empty optional or a null texture. The caller owns the texture and gives it back
 * through ReleaseQrTexture.
 */
#include "ui/dialogs/qr_texture.h"

#include <qrcodegen/QrCode.hpp>
#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "ui/render/texture_loader.h"
#include "ui/schema/ui_schema.h"
#include "util/logger.h"

namespace zentara::ui {

namespace {

// Non-finite and negative sizes give the fallback, and fractions are dropped, so 4.9 becomes 4.
// Zero is kept: a zero border is usable, and a zero scale makes BuildQrImage return nothing.
int schemaCount(const char* name, int fallback) {
    const float size = UISchema::instance().element("components.qr-code", name).size;
    if (!std::isfinite(size) || size < 0) return fallback;
    return static_cast<int>(size);
}

// The segments encodeText would choose. A key is never all digits or all capitals: its bytes go
// into one buffer of their length, wiped once the segment holds them.
std::vector<qrcodegen::QrSegment> textSegments(std::string_view text) {
    const auto capital = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || std::string_view(" $%*+-./:").find(c) != std::string_view::npos;
    };
    const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Digits also pass the capital test, so the numeric case is chosen first; it packs them
    // tighter.
    if (digits || std::all_of(text.begin(), text.end(), capital)) {
        // The segment makers read a C string, and a string_view need not end in a zero byte.
        const std::string owned(text);
        return {digits ? qrcodegen::QrSegment::makeNumeric(owned.c_str())
                       : qrcodegen::QrSegment::makeAlphanumeric(owned.c_str())};
    }
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    std::vector<qrcodegen::QrSegment> segments{qrcodegen::QrSegment::makeBytes(bytes)};
    // A plain memset could be dropped by the compiler, as the buffer is destroyed right after.
    sodium_memzero(bytes.data(), bytes.size());
    return segments;
}

}  // namespace

QrLayout SchemaQrLayout() { return QrLayout{schemaCount("module-scale", 4), schemaCount("border-modules", 2)}; }

std::optional<QrImage> BuildQrImage(std::string_view text, QrLayout layout) {
    if (text.empty()) return std::nullopt;
    try {
        const qrcodegen::QrCode code = qrcodegen::QrCode::encodeSegments(textSegments(text), qrcodegen::QrCode::Ecc::MEDIUM);
        const int n = code.getSize();
        const int side = layout.scale * (n + 2 * layout.border);
        // Also keeps a zero scale from reaching the divisions below.
        if (side <= 0) return std::nullopt;
        QrImage image;
        image.side = side;
        // Starts opaque white, so only dark modules need writing and alpha is left alone. For 21
        // modules, scale 4 and border 2, side is 4 × 25 = 100 and the buffer 40000 bytes.
        image.rgba.assign(static_cast<std::size_t>(side) * side * 4, 255);
        for (int y = 0; y < side; ++y) {
            // With scale 4 and border 2, pixel rows 0 to 7 give -2 and -1, which are border, and
            // pixel row 8 starts module row 0.
            const int row = y / layout.scale - layout.border;
            if (row < 0 || row >= n) continue;
            std::uint8_t* pixel = image.rgba.data() + static_cast<std::size_t>(y) * side * 4;
            for (int x = 0; x < side; ++x, pixel += 4) {
                const int column = x / layout.scale - layout.border;
                if (column < 0 || column >= n || !code.getModule(column, row)) continue;
                pixel[0] = pixel[1] = pixel[2] = 0;
            }
        }
        return image;
    } catch (const std::exception& e) {
        DEBUG_LOG("QR generation failed: %s\n", e.what());
        return std::nullopt;
    }
}

ImTextureID CreateQrTexture(const char* text, int* width, int* height) {
    // Null must be caught before the text is converted to a string_view, which would read through
    // it.
    if (!text || !*text) return nullptr;
    const std::optional<QrImage> image = BuildQrImage(text, SchemaQrLayout());
    if (!image) return nullptr;
    ImTextureID texture = nullptr;
    if (!CreateRawTexture(image->rgba.data(), image->side, image->side, &texture)) return nullptr;
    if (width) *width = image->side;
    if (height) *height = image->side;
    return texture;
}

void DrawQrTexture(ImTextureID texture, float size) {
    if (texture) {
        ImGui::Image(texture, ImVec2(size, size), ImVec2(0, 0), ImVec2(1, 1));
        return;
    }
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + size, min.y + size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, IM_COL32(200, 200, 200, 255));
    draw->AddRect(min, max, IM_COL32(100, 100, 100, 255), 0.0f, 0, 1.0f);
    // Draw list calls don't move the cursor, so this reserves the space an image would take.
    ImGui::Dummy(ImVec2(size, size));
}

// Null is accepted, so QrTextureSlot can release when it holds nothing.
void ReleaseQrTexture(ImTextureID texture) {
    if (texture) ReleaseTexture(texture);
}

}  // namespace zentara::ui
