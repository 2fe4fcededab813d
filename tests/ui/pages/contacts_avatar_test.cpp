/*
 * Checks what contact avatars are drawn from: badge colours, the icon table, animation timing,
 * cropping and image textures. The loading test shares a per-frame counter and a texture cache
 * with the code under test, so it resets the counter by hand to act out new frames and drops its
 * cache entries at the end.
 */
#include "ui/pages/contacts_avatar.h"

#include <gtest/gtest.h>

#include <set>

namespace zentara::ui {
namespace {

TEST(ContactAvatars, BadgeColoursByKindAndSurface) {
    struct Case {
        bool shielded;
        bool light;
        ImVec4 rgb;
    };
    const Case cases[] = {{true, true, {0.10f, 0.55f, 0.38f, 1}},
                          {true, false, {0.35f, 0.80f, 0.60f, 1}},
                          {false, true, {0.72f, 0.48f, 0.05f, 1}},
                          {false, false, {0.95f, 0.72f, 0.30f, 1}}};
    for (const Case& c : cases) {
        // Converting the expected floats with ImGui's own function gives both sides the same
        // rounding.
        EXPECT_EQ(contactBadgeColor(c.shielded, c.light), ImGui::ColorConvertFloat4ToU32(c.rgb));
    }
}

TEST(ContactAvatars, IconTableNamesMatchExactly) {
    const auto& icons = AvatarIcons();
    ASSERT_EQ(icons.size(), 146u);
    std::set<std::string> names;
    for (const AvatarIcon& icon : icons) names.insert(icon.name);
    // As many distinct names as rows, so no name occurs twice.
    EXPECT_EQ(names.size(), 146u);
    struct Case {
        const char* name;
        ImWchar glyph;
    };
    // pickaxe is a real row with glyph 0, so an unknown name is told by the null pointer, not by
    // the glyph.
    for (const Case& c : {Case{"savings", 0xE2EB}, Case{"account_balance", 0xE84F}, Case{"wallet", 0xF8FF},
                          Case{"public", 0xE80B}, Case{"badge", 0xEA67}, Case{"palette", 0xE40A}, Case{"pickaxe", 0}}) {
        const AvatarIcon* icon = FindAvatarIcon(c.name);
        ASSERT_NE(icon, nullptr) << c.name;
        EXPECT_EQ(icon->glyph, c.glyph) << c.name;
    }
    EXPECT_EQ(FindAvatarIcon("PAYMENTS"), nullptr);
    EXPECT_EQ(icons.front().name, std::string("savings"));
    EXPECT_EQ(icons.back().name, std::string("watch"));
}

TEST(ContactAvatars, FramesFollowTheClockAndCropsCentre) {
    AvatarTextureEntry entry;
    // Frames end at 0.1, 0.3 and 0.6 seconds, and time wraps at the total: 0.65 becomes 0.05 in
    // frame 0, and 1.1 becomes 0.5 in frame 2.
    entry.delays = {0.1f, 0.2f, 0.3f};
    entry.totalDuration = 0.6f;
    EXPECT_EQ(AvatarFrameAt(entry, 0.05), 0u);
    EXPECT_EQ(AvatarFrameAt(entry, 0.15), 1u);
    EXPECT_EQ(AvatarFrameAt(entry, 0.65), 0u);
    EXPECT_EQ(AvatarFrameAt(entry, 1.1), 2u);

    ImVec2 uv0, uv1;
    // A square from 200 by 100 keeps 100 / 200 = 0.5 of the width, leaving 0.25 on either side.
    AvatarCropUv(1.0f, 200, 100, uv0, uv1);
    EXPECT_FLOAT_EQ(uv0.x, 0.25f);
    EXPECT_FLOAT_EQ(uv1.x, 0.75f);
    EXPECT_FLOAT_EQ(uv0.y, 0.0f);
    // Here 100 / 400 = 0.25 of the height is kept, from (1 - 0.25) / 2 = 0.375 to 0.625.
    AvatarCropUv(1.0f, 100, 400, uv0, uv1);
    EXPECT_FLOAT_EQ(uv0.y, 0.375f);
    EXPECT_FLOAT_EQ(uv1.y, 0.625f);
    EXPECT_EQ(currentAvatarFrame(nullptr, true), nullptr);
}

TEST(ContactAvatars, MissingImagesLoadTwoPerFrameAndAreNotRetried) {
    avatarLoadsThisFrame = 0;
    // The first two paths use up the frame's loads and are remembered as failed; the other three
    // are not tried yet and give null as well.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(avatarTexture("/nonexistent/avatar" + std::to_string(i) + ".png"), nullptr);
    EXPECT_EQ(avatarLoadsThisFrame, 2);
    avatarLoadsThisFrame = 0;
    EXPECT_EQ(avatarTexture("/nonexistent/avatar0.png"), nullptr);
    EXPECT_EQ(avatarLoadsThisFrame, 0);
    // avatar2 and avatar3 take the two loads, so avatar4 waits for the next frame.
    for (int i = 2; i < 5; ++i) avatarTexture("/nonexistent/avatar" + std::to_string(i) + ".png");
    EXPECT_EQ(avatarLoadsThisFrame, 2);
    avatarLoadsThisFrame = 0;
    avatarTexture("/nonexistent/avatar4.png");
    EXPECT_EQ(avatarLoadsThisFrame, 1);
    for (int i = 0; i < 5; ++i) dropAvatarTexture("/nonexistent/avatar" + std::to_string(i) + ".png");
    EXPECT_FALSE(takeAnimationActivity());
}

}  // namespace
}  // namespace zentara::ui
