#include "app/startup.h"

#include <imgui.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/planted_names.h"
#include "support/test_env.h"
#include "ui/widgets/imgui_headless.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOutsideLayout = "[Window][Read from outside]\nPos=7,7\nSize=70,70\nCollapsed=0\n\n";

void drawWindow(test::HeadlessImGui& context) {
    context.frame([] {
        ImGui::SetNextWindowPos(ImVec2(20, 30));
        ImGui::Begin("Wallet layout");
        ImGui::End();
    });
}

std::string layoutInMemory() { return ImGui::SaveIniSettingsToMemory(); }

// The layout is read from its own plain file only: a link's target, another name's file, a
// FIFO (which never holds up the start) and a folder read as no layout.
TEST(WindowLayout, ReadsOnlyItsOwnPlainFile) {
    const fs::path dir = test::makeTempDir("layout-read");
    const fs::path at = dir / "imgui.ini";
    {
        test::writeFile(at, "[Window][Own]\nPos=5,5\nSize=50,50\nCollapsed=0\n\n");
        test::HeadlessImGui context;
        loadLayoutFile(at.string());
        EXPECT_NE(layoutInMemory().find("[Window][Own]"), std::string::npos);
    }
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, at, dir / "outside");
        for (const auto& entry : fs::directory_iterator(dir / "outside")) {
            if (fs::is_regular_file(entry.path())) test::writeFile(entry.path(), kOutsideLayout);
        }
        test::HeadlessImGui context;
        loadLayoutFile(at.string());
        EXPECT_EQ(layoutInMemory().find("[Window][Read from outside]"), std::string::npos);
        drawWindow(context);
        EXPECT_NE(layoutInMemory().find("[Window][Wallet layout]"), std::string::npos);
    }
}

// The layout is written whole through a temporary file renamed over its name: a link there is
// replaced, never followed, and a folder there is moved aside.
TEST(WindowLayout, NeverWritesThroughWhatStandsAtItsName) {
    const fs::path dir = test::makeTempDir("layout-write");
    const fs::path at = dir / "imgui.ini";
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, at, dir / "outside");
        test::HeadlessImGui context;
        loadLayoutFile(at.string());
        drawWindow(context);
        EXPECT_TRUE(saveLayoutFile(at.string()));
        EXPECT_TRUE(planted.leftAlone());
        EXPECT_TRUE(planted.replacedWith("[Window][Wallet layout]\nPos=20,30\n"));
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace zentara
