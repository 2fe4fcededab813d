#include "app/startup.h"

#include <imgui.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/imgui_context.h"
#include "support/planted_names.h"
#include "support/test_env.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOutsideLayout = "[Window][Read from outside]\nPos=7,7\nSize=70,70\nCollapsed=0\n\n";

// A context without a renderer that has drawn one window, so that its layout has something in it.
class LayoutContext {
public:
    LayoutContext() {
        test::CreateImGuiContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800, 600);
        io.DeltaTime = 1.0f / 60.0f;
        io.Fonts->AddFontDefault();
        io.Fonts->Build();
    }
    ~LayoutContext() { ImGui::DestroyContext(); }
    LayoutContext(const LayoutContext&) = delete;
    LayoutContext& operator=(const LayoutContext&) = delete;

    void drawWindow() {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(20, 30));
        ImGui::Begin("Wallet layout");
        ImGui::End();
        ImGui::Render();
    }

    static std::string layout() { return ImGui::SaveIniSettingsToMemory(); }
};

// The layout is read from its own plain file only: a link's target, another name's file, a
// FIFO (which never holds up the start) and a folder read as no layout.
TEST(WindowLayout, ReadsOnlyItsOwnPlainFile) {
    const fs::path dir = test::makeTempDir("layout-read");
    const fs::path at = dir / "imgui.ini";
    {
        test::writeFile(at, "[Window][Own]\nPos=5,5\nSize=50,50\nCollapsed=0\n\n");
        LayoutContext context;
        loadLayoutFile(at.string());
        EXPECT_NE(LayoutContext::layout().find("[Window][Own]"), std::string::npos);
    }
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, at, dir / "outside");
        for (const auto& entry : fs::directory_iterator(dir / "outside")) {
            if (fs::is_regular_file(entry.path())) test::writeFile(entry.path(), kOutsideLayout);
        }
        LayoutContext context;
        loadLayoutFile(at.string());
        EXPECT_EQ(LayoutContext::layout().find("[Window][Read from outside]"), std::string::npos);
        context.drawWindow();
        EXPECT_NE(LayoutContext::layout().find("[Window][Wallet layout]"), std::string::npos);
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
        LayoutContext context;
        loadLayoutFile(at.string());
        context.drawWindow();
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
