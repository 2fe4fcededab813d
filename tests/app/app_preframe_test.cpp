#include <gtest/gtest.h>

#include "app/app.h"
#include "app_context.h"
#include "support/log_capture.h"
#include "ui/shell/display_scale.h"
#include "ui/widgets/typography.h"

namespace zentara {
namespace {

class AppPreFrameTest : public test::ImGuiContextTest {
protected:
    ~AppPreFrameTest() override {
        ui::displayScale() = ui::DisplayScale{};
        ui::setUserZoom(1.0f);
    }
};

int count(const test::LogCapture& log, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : log.messages()) n += line.rfind(prefix, 0) == 0;
    return n;
}

TEST_F(AppPreFrameTest, EachRebuildRequestIsCarriedOutOnce) {
    App app;
    ASSERT_TRUE(app.init());
    test::LogCapture log;
    app.preFrame();
    app.preFrame();
    EXPECT_EQ(count(log, "App: Font atlas rebuilt on request (chat emoji style)"), 1);
    // The first frame's atlas is baked once, with every request of start-up in it.
    EXPECT_EQ(count(log, "Typography: Loading Material Design type scale"), 1);

    ui::setUserZoom(1.25f);
    ui::displayScale().zoomChanged = true;
    app.preFrame();
    app.preFrame();
    EXPECT_EQ(count(log, "App: Font atlas rebuilt after user font-scale change (1.2x)"), 1);
    // The type scale is baked at the new zoom and drawn unscaled.
    EXPECT_FLOAT_EQ(ui::atlasScale, 1.25f);
    EXPECT_FLOAT_EQ(ImGui::GetIO().FontGlobalScale, 1.0f);
    EXPECT_FLOAT_EQ(ui::displayScale().builtZoom, 1.25f);
    app.shutdownSync();
}

}  // namespace
}  // namespace zentara
