#pragma once

#include <imgui.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/address_book.h"
#include "ui/dialogs/named_icons.h"
#include "ui/schema/color_value.h"

namespace zentara::ui {

enum class ContactAvatarShape : int { Circle = 0, Square = 1, LeftTab = 2 };

// Contact avatars pick from the same 146 named icons as address labels.
using AvatarIcon = NamedIcon;
inline const std::vector<AvatarIcon>& AvatarIcons() { return NamedIcons(); }
inline const AvatarIcon* FindAvatarIcon(std::string_view name) { return FindNamedIcon(name); }

// Letter-badge colours of shielded and transparent contacts on light and dark surfaces.
PackedColor contactBadgeColor(bool shielded, bool lightSurface);

// Image avatars: one texture per decoded frame, kept until dropped; a path that failed is kept
// as an entry without frames. At most two new paths are decoded per frame.
struct AvatarTextureEntry {
    std::vector<ImTextureID> frames;
    std::vector<float> delays;
    float totalDuration = 0;
    int width = 0;
    int height = 0;
};
extern int avatarLoadsThisFrame;
const AvatarTextureEntry* avatarTexture(const std::string& path);
ImTextureID currentAvatarFrame(const AvatarTextureEntry* entry, bool animate);
// The frame shown at `seconds` of the UI clock.
std::size_t AvatarFrameAt(const AvatarTextureEntry& entry, double seconds);
void dropAvatarTexture(const std::string& path);
// Whether an animated avatar was drawn since the last call; clears it. The frame loop keeps
// drawing while it is true.
bool takeAnimationActivity();
// The contacts page copies the setting here every frame.
void SetAvatarAnimation(bool enabled);

struct AvatarLook {
    float scale = 1;
    ImFont* letterFont = nullptr;
    ImFont* iconFont = nullptr;
    bool animate = true;
    ContactAvatarShape shape = ContactAvatarShape::Circle;
    ImVec2 tabMin{};
    ImVec2 tabMax{};
    float tabRounding = 0;
};
void DrawContactAvatar(ImDrawList* draw, ImVec2 centre, float radius, const AddressBook::Entry& entry, bool shielded,
                       PackedColor badge, bool lightSurface, const AvatarLook& look);
void DrawAvatarIconGlyph(ImDrawList* draw, std::string_view name, ImVec2 centre, PackedColor color, ImFont* font,
                         float size);
// One sample card of the contacts settings preview.
void DrawContactPreviewRow(ImDrawList* draw, ImVec2 topLeft, float width, const AddressBook::Entry& sample,
                           ContactAvatarShape shape, float listScale, float scale, bool lightSurface, int front,
                           int back);

// The centre-crop texture rectangle of an image of width/height into a box of aspect `boxAspect`.
void AvatarCropUv(float boxAspect, int width, int height, ImVec2& uv0, ImVec2& uv1);

// Whether the current surface colour is light (luma above one half).
bool ContactSurfaceIsLight();

}  // namespace zentara::ui
