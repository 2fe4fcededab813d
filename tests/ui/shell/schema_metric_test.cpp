#include "ui/shell/schema_metric.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

TEST(SchemaMetric, ScaledAlphaScalesOnlyTheAlphaAndSaturates) {
    struct Case {
        ui::PackedColor color;
        float factor;
        ui::PackedColor expected;
    };
    const Case cases[] = {
        {0xC8411C12, 1.0f, 0xC8411C12},   // unchanged
        {0xC8411C12, 0.5f, 0x64411C12},   // 200 -> 100
        {0xC8411C12, 0.0f, 0x00411C12},   // gone, the colour kept
        {0xFF00DAFF, 0.18f, 0x2D00DAFF},  // 255 x 0.18 = 45.9, cut to 45
        {0x80FFFFFF, 3.0f, 0xFFFFFFFF},   // 384 saturates at 255
        {0x00123456, 0.7f, 0x00123456},   // no alpha stays none
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaledAlpha(c.color, c.factor), c.expected) << std::hex << c.color << " x " << c.factor;
    }
}

}  // namespace
}  // namespace zentara::ui
