/*
 * Checks how text becomes a QR picture and how that picture, or its placeholder, takes up room in
 * a window. SchemaQrLayout reads scale and border from the shared UISchema, which SetUp fills
 * before each test. BuildQrImage turns text and a layout into RGBA pixels, which are then
 * inspected or decoded back to the text.
 */
#include "ui/dialogs/qr_texture.h"

#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.h"
#include "ui/dialogs/qr_decode.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/imgui_headless.h"

namespace zentara::ui {
namespace {

const std::string kShielded = "zs1" + std::string(70, 'q') + "8f3a2";

class QrTexture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UISchema::instance().loadFromString(
            "[components.qr-code]\nmodule-scale = { size = 4.0 }\nborder-modules = { size = 2.0 }\n", "qr-test"));
    }
};

TEST_F(QrTexture, ShippedLayoutSizesAndReadsBack) {
    ASSERT_EQ(kShielded.size(), 78u);
    struct Case {
        std::string text;
        int side;
    };
    // The side is scale * (modules + 2 * border): "hello" needs 21 modules, so 4 * (21 + 4) = 100,
    // and 164 means 37 modules. A side of -1 skips the size check.
    for (const Case& c : {Case{"hello", 100}, Case{kShielded, 164}, Case{"znta:t1abc?amount=1.50000000", -1}}) {
        const auto image = BuildQrImage(c.text, SchemaQrLayout());
        ASSERT_TRUE(image) << c.text;
        if (c.side > 0) {
            EXPECT_EQ(image->side, c.side) << c.text;
        }
        ASSERT_EQ(image->rgba.size(), static_cast<std::size_t>(image->side) * image->side * 4);
        EXPECT_EQ(test::DecodeQr(image->rgba, image->side), c.text);
    }
}

TEST_F(QrTexture, PixelsAreBlackModulesOnWhiteWithQuietZone) {
    const auto image = BuildQrImage("hello", QrLayout{4, 2});
    ASSERT_TRUE(image);
    auto pixel = [&](int x, int y) { return image->rgba.data() + (static_cast<std::size_t>(y) * image->side + x) * 4; };
    // A border of 2 modules at 4 pixels each is 8 pixels wide, so 0 to 7 on the diagonal are
    // white.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pixel(i, i)[0], 255) << "quiet zone at " << i;
    }
    // The finder pattern's corner module sits just inside the two-module border.
    EXPECT_EQ(pixel(8, 8)[0], 0);
    EXPECT_EQ(pixel(11, 11)[3], 255);
    // No pixel may be a blend: the red channel is 0 or 255, and alpha is opaque.
    for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
        ASSERT_TRUE(image->rgba[i] == 0 || image->rgba[i] == 255);
        ASSERT_EQ(image->rgba[i + 3], 255);
    }
}

TEST_F(QrTexture, LayoutFromSchema) {
    struct Case {
        const char* toml;
        int scale;
        int border;
    };
    // A scale of 2.9 is cut to 2, and a negative one falls back to 4. A border of 0 is kept as a
    // real choice, while a missing one becomes 2.
    const Case cases[] = {
        {"[components.qr-code]\nmodule-scale = { size = 2.9 }\n", 2, 2},
        {"[components.qr-code]\nmodule-scale = { size = -1.0 }\nborder-modules = { size = 0.0 }\n", 4, 0},
        {"[fonts]\n", 4, 2},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(UISchema::instance().loadFromString(c.toml, "qr-layout"));
        const QrLayout layout = SchemaQrLayout();
        EXPECT_EQ(layout.scale, c.scale) << c.toml;
        EXPECT_EQ(layout.border, c.border) << c.toml;
    }
    const auto bare = BuildQrImage("hello", QrLayout{1, 0});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->side, 21);
    // A scale of 0 would give a picture without pixels, so it is refused.
    EXPECT_FALSE(BuildQrImage("hello", QrLayout{0, 2}));
}

TEST_F(QrTexture, CapacityLimitAndEmptyText) {
    test::LogCapture log;
    // 2331 bytes still fit the largest QR size of 177 modules; one more must fail.
    const std::string fits(2331, 'a');
    const auto image = BuildQrImage(fits, QrLayout{2, 4});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->side, 2 * (177 + 8));
    EXPECT_EQ(test::DecodeQr(image->rgba, image->side), fits);
    EXPECT_TRUE(log.messages().empty());

    EXPECT_FALSE(BuildQrImage(std::string(2332, 'a'), QrLayout{4, 2}));
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_TRUE(log.has("QR generation failed: "));

    // Text that is too long is logged once, but empty text is quietly refused.
    log.clear();
    EXPECT_FALSE(BuildQrImage("", QrLayout{4, 2}));
    EXPECT_EQ(CreateQrTexture(nullptr), nullptr);
    EXPECT_EQ(CreateQrTexture(""), nullptr);
    EXPECT_TRUE(log.messages().empty());
    ReleaseQrTexture(nullptr);
}

TEST_F(QrTexture, PlaceholderReservesTheSameLayoutAsAnImage) {
    test::HeadlessImGui imgui;
    float placeholderAdvance = 0;
    float imageAdvance = 0;
    imgui.inWindow(ImVec2(600, 600), [&] {
        // With no item spacing the cursor moves by exactly the item's height.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
        const float top = ImGui::GetCursorPosY();
        DrawQrTexture(nullptr, 200);
        placeholderAdvance = ImGui::GetCursorPosY() - top;
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, 200);
        const float second = ImGui::GetCursorPosY();
        // The 7 is just a non-null handle; ImGui records it without reading a texture.
        DrawQrTexture(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(7)), 200);
        imageAdvance = ImGui::GetCursorPosY() - second;
        ImGui::PopStyleVar();
    });
    EXPECT_FLOAT_EQ(placeholderAdvance, 200);
    // Equal heights keep the window from jumping when the image replaces the placeholder.
    EXPECT_FLOAT_EQ(imageAdvance, placeholderAdvance);
}

}  // namespace
}  // namespace zentara::ui
