/*
 * Draws contact avatars as an image, an icon or a fallback letter, plus a sample list row that
 * shows a chosen avatar shape. Image avatars go through a path-keyed texture cache whose loads are
 * limited by a shared counter; the current frame is then picked from the ImGui clock and cropped
 * to fill its box. Whenever an image or icon can't be shown, drawing falls through to the letter.
 * Drawing an animated frame also raises a flag that takeAnimationActivity later reads and clears.
 */
#include "ui/pages/contacts_avatar.h"

#include <cmath>
#include <unordered_map>

#include "ui/render/image_decode.h"
#include "ui/render/texture_loader.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "ui/dialogs/image_picker.h"
#include "ui/pages/contacts_rules.h"
#include "util/format/text_format.h"

namespace zentara::ui {

// Counts cache misses that went on to decode. avatarTexture only raises it and stops loading at 2,
// so further loads depend on it being reset from outside.
int avatarLoadsThisFrame = 0;

namespace {

std::unordered_map<std::string, AvatarTextureEntry>& cache() {
    static std::unordered_map<std::string, AvatarTextureEntry> entries;
    return entries;
}

// Set when a multi-frame avatar picks a frame by time, and cleared by takeAnimationActivity.
bool avatarAnimationDrawn = false;
bool animateSetting = true;

ImU32 rgb(float r, float g, float b) { return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, 1)); }

// Handles code points up to 0xFFFF, since the longest form written is three bytes. For example,
// 0xE123 becomes EE 84 A3.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// A null font draws nothing. The text is measured at the requested size first, then shifted back
// by half its extent so its middle lands on centre.
void centredText(ImDrawList* draw, ImFont* font, float size, ImVec2 centre, ImU32 color, const std::string& text) {
    if (!font) return;
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    draw->AddText(font, size, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f), color, text.c_str());
}

}  // namespace

// Light surfaces get the darker variant of each hue and dark surfaces the brighter one, which
// keeps the badge readable on both.
PackedColor contactBadgeColor(bool shielded, bool lightSurface) {
    if (shielded) return lightSurface ? rgb(0.10f, 0.55f, 0.38f) : rgb(0.35f, 0.80f, 0.60f);
    return lightSurface ? rgb(0.72f, 0.48f, 0.05f) : rgb(0.95f, 0.72f, 0.30f);
}

bool ContactSurfaceIsLight() { return Luminance(GetColorPalette().surface) > 0.5f; }

// Returns null both for a path that failed to load and for one still waiting for its turn, so
// callers need a fallback. The pointer survives later insertions, because unordered_map keeps
// element addresses on rehash, but not dropAvatarTexture for the same path.
const AvatarTextureEntry* avatarTexture(const std::string& path) {
    auto& entries = cache();
    if (const auto it = entries.find(path); it != entries.end()) return it->second.frames.empty() ? nullptr : &it->second;
    // Nothing is cached here, so a path turned away by the limit is tried again on a later call.
    if (avatarLoadsThisFrame >= 2) return nullptr;
    ++avatarLoadsThisFrame;
    AvatarTextureEntry entry;
    AnimationThumbnails decoded;
    if (DecodeAnimationThumbnails(path, 300, decoded)) {
        for (std::size_t i = 0; i < decoded.frames.size(); ++i) {
            ImTextureID texture = nullptr;
            // A frame whose texture can't be created is skipped along with its delay, which keeps
            // frames and delays the same length. AvatarFrameAt relies on this, as it returns an
            // index into delays that is used on frames.
            if (!CreateRawTexture(decoded.frames[i].data(), decoded.width, decoded.height, &texture)) continue;
            entry.frames.push_back(texture);
            entry.delays.push_back(i < decoded.delays.size() ? decoded.delays[i] : 0.0f);
            entry.totalDuration += entry.delays.back();
        }
        entry.width = decoded.width;
        entry.height = decoded.height;
    }
    // The entry is stored even when it has no frames, so a failed decode isn't repeated on every
    // draw. Only dropping the path allows another attempt.
    const auto [it, inserted] = entries.emplace(path, std::move(entry));
    return it->second.frames.empty() ? nullptr : &it->second;
}

// Wraps the time into one loop and returns the first frame whose running end time lies beyond it.
// With delays 0.5, 0.25 and 0.25, 2.6 seconds wraps to 0.6; the sums 0.5 and 0.75 then select
// frame 1.
std::size_t AvatarFrameAt(const AvatarTextureEntry& entry, double seconds) {
    const double t = std::fmod(seconds, static_cast<double>(entry.totalDuration));
    double sum = 0;
    for (std::size_t i = 0; i < entry.delays.size(); ++i) {
        sum += entry.delays[i];
        if (sum > t) return i;
    }
    return 0;
}

ImTextureID currentAvatarFrame(const AvatarTextureEntry* entry, bool animate) {
    if (!entry || entry->frames.empty()) return nullptr;
    // A still image must return before the activity flag is set. The negated comparison also
    // catches a NaN duration, and a zero one would give fmod no valid divisor.
    if (!animate || entry->frames.size() == 1 || !animateSetting || !(entry->totalDuration > 0)) return entry->frames[0];
    avatarAnimationDrawn = true;
    return entry->frames[AvatarFrameAt(*entry, ImGui::GetTime())];
}

// The map holds bare texture handles, so they are released before the entry that lists them is
// erased. Dropping an unknown path does nothing.
void dropAvatarTexture(const std::string& path) {
    auto& entries = cache();
    const auto it = entries.find(path);
    if (it == entries.end()) return;
    for (ImTextureID texture : it->second.frames) ReleaseTexture(texture);
    entries.erase(it);
}

bool takeAnimationActivity() {
    // Called before the result is combined, so that the picker is queried even when an avatar was
    // animated; inside the || it could be skipped.
    const bool picker = ImagePicker::takeAnimActivity();
    const bool drawn = avatarAnimationDrawn;
    avatarAnimationDrawn = false;
    return drawn || picker;
}

void SetAvatarAnimation(bool enabled) { animateSetting = enabled; }

// Centres the crop so the image fills the box without distortion. A 200x100 image in a square box
// has aspect 2, so u is 0.25 and the middle half, 0.25 to 0.75, is shown. Non-positive sizes leave
// the full range.
void AvatarCropUv(float boxAspect, int width, int height, ImVec2& uv0, ImVec2& uv1) {
    uv0 = ImVec2(0, 0);
    uv1 = ImVec2(1, 1);
    if (width <= 0 || height <= 0) return;
    const float image = static_cast<float>(width) / static_cast<float>(height);
    if (boxAspect >= image) {
        const float v = (1 - image / boxAspect) * 0.5f;
        uv0.y = v;
        uv1.y = 1 - v;
    } else {
        const float u = (1 - boxAspect / image) * 0.5f;
        uv0.x = u;
        uv1.x = 1 - u;
    }
}

void DrawAvatarIconGlyph(ImDrawList* draw, std::string_view name, ImVec2 centre, PackedColor color, ImFont* font,
                         float size) {
    const AvatarIcon* icon = FindAvatarIcon(name);
    if (!icon) return;
    std::string glyph;
    // A zero glyph marks the icon drawn from the Typography icon font, so the font passed in is
    // replaced for it.
    if (icon->glyph == 0) {
        font = Typography::instance().iconFontForSize(size);
        appendUtf8(glyph, kPickaxeGlyph);
    } else {
        appendUtf8(glyph, icon->glyph);
    }
    centredText(draw, font, size, centre, color, glyph);
}

void DrawContactAvatar(ImDrawList* draw, ImVec2 centre, float radius, const AddressBook::Entry& entry, bool shielded,
                       PackedColor badge, bool lightSurface, const AvatarLook& look) {
    ImVec2 min(centre.x - radius, centre.y - radius);
    ImVec2 max(centre.x + radius, centre.y + radius);
    float rounding = radius;
    ImDrawFlags corners = ImDrawFlags_RoundCornersAll;
    if (look.shape == ContactAvatarShape::LeftTab) {
        min = look.tabMin;
        max = look.tabMax;
        // Centre and radius are recomputed from the tab rectangle, so the outline, glyph and
        // letter below follow the tab rather than the arguments.
        centre = ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
        radius = (max.y - min.y) * 0.5f;
        rounding = look.tabRounding;
        corners = ImDrawFlags_RoundCornersLeft;
    } else if (look.shape == ContactAvatarShape::Square) {
        rounding = 0.42f * radius;
    }
    const bool circle = look.shape == ContactAvatarShape::Circle;
    const float g = 0.92f * radius;
    const ImU32 fill = WithAlpha(badge, lightSurface ? 0x2D : 0x3C);
    const ImU32 ring = WithAlpha(badge, 0xBE);
    const float ringWidth = 1.4f * look.scale;
    auto shapeFill = [&] {
        if (circle) {
            draw->AddCircleFilled(centre, radius, fill, 48);
            draw->AddCircle(centre, radius, ring, 48, ringWidth);
        } else {
            draw->AddRectFilled(min, max, fill, rounding, corners);
            draw->AddRect(min, max, ring, rounding, corners, ringWidth);
        }
    };

    if (entry.avatar.rfind("img:", 0) == 0) {
        const AvatarTextureEntry* image = avatarTexture(entry.avatar.substr(4));
        // Null here means the image is unavailable or not loaded yet; control then drops to the
        // letter at the end.
        if (ImTextureID frame = currentAvatarFrame(image, look.animate)) {
            const float h = max.y - min.y;
            // Guards the division when the box has almost no height.
            const float aspect = h > 1 ? (max.x - min.x) / h : 1.0f;
            ImVec2 uv0, uv1;
            AvatarCropUv(aspect, image->width, image->height, uv0, uv1);
            // Rounding by the full radius turns the square box into a circle.
            draw->AddImageRounded(frame, min, max, uv0, uv1, IM_COL32_WHITE, circle ? radius : rounding, corners);
            const ImU32 outline = WithAlpha(GetColorPalette().onSurface, 0x2D);
            if (circle) {
                draw->AddCircle(centre, radius, outline, 48, look.scale);
            } else {
                draw->AddRect(min, max, outline, rounding, corners, look.scale);
            }
            return;
        }
    } else if (entry.avatar.rfind("icon:", 0) == 0) {
        const std::string name = entry.avatar.substr(5);
        // Checked before drawing, so an unknown icon name gets the letter instead of an empty
        // shape.
        if (FindAvatarIcon(name)) {
            shapeFill();
            DrawAvatarIconGlyph(draw, name, centre, badge, look.iconFont, g);
            return;
        }
    }
    shapeFill();
    centredText(draw, look.letterFont, g, centre, badge, shielded ? "Z" : "T");
}

void DrawContactPreviewRow(ImDrawList* draw, ImVec2 topLeft, float width, const AddressBook::Entry& sample,
                           ContactAvatarShape shape, float listScale, float scale, bool lightSurface, int front,
                           int back) {
    const ColorPalette& palette = GetColorPalette();
    Typography& type = Typography::instance();
    const float r = 15 * scale * listScale;
    // Row height is the avatar's diameter plus 8 scaled units above and below: at both scales 1, r
    // is 15 and h is 46.
    const float h = 16 * scale + 2 * r;
    const ImVec2 bottomRight(topLeft.x + width, topLeft.y + h);
    draw->AddRectFilled(topLeft, bottomRight, WithAlpha(palette.onSurface, 0x12), 10 * scale);
    const bool shielded = IsShieldedContact(sample.address);
    AvatarLook look;
    look.scale = scale;
    look.letterFont = type.font(TypeStyle::Subtitle2);
    look.iconFont = type.iconFont(0);
    look.shape = shape;
    look.tabMin = topLeft;
    // The tab is as wide as the row is high, making it square. These bounds matter only for the
    // LeftTab shape.
    look.tabMax = ImVec2(topLeft.x + h, bottomRight.y);
    look.tabRounding = 10 * scale;
    DrawContactAvatar(draw, ImVec2(topLeft.x + 12 * scale + r, topLeft.y + h * 0.5f), r, sample, shielded,
                      contactBadgeColor(shielded, lightSurface), lightSurface, look);
    // At scale 1 the text starts 58 units in beside a tab, and 54 beside the other shapes.
    const float textLeft = shape == ContactAvatarShape::LeftTab ? topLeft.x + h + 12 * scale
                                                                : topLeft.x + 12 * scale + 2 * r + 12 * scale;
    ImFont* labelFont = look.letterFont ? look.letterFont : ImGui::GetFont();
    ImFont* addressFont = type.font(TypeStyle::Caption);
    if (!addressFont) addressFont = ImGui::GetFont();
    const float labelSize = labelFont->FontSize * listScale;
    const float addressSize = addressFont->FontSize * listScale;
    // Centres the label, the gap and the address vertically as one block.
    const float top = topLeft.y + (h - (labelSize + 3 * scale + addressSize)) * 0.5f;
    // Cuts off long labels at the right padding, and must be matched by the PopClipRect below.
    draw->PushClipRect(ImVec2(textLeft, topLeft.y), ImVec2(bottomRight.x - 12 * scale, bottomRight.y), true);
    draw->AddText(labelFont, labelSize, ImVec2(textLeft, top), palette.onSurface, sample.label.c_str());
    const std::string address = util::truncateKeepEnds(sample.address, front, back);
    draw->AddText(addressFont, addressSize, ImVec2(textLeft, top + labelSize + 3 * scale), palette.onSurfaceMedium,
                  address.c_str());
    draw->PopClipRect();
}

}  // namespace zentara::ui
