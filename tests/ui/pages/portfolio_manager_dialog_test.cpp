// The manage dialog driven with the mouse, headless: the two-click delete, switching groups
// stores the edit, and the icon grid sets the icon.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <imgui_internal.h>

#include "data/settings.h"
#include "ui/pages/market_page.h"
#include "ui/pages/portfolio_model.h"
#include "ui/widgets/imgui_headless.h"

namespace zentara::ui {
namespace {

class Host : public MarketPageHost {
public:
    const WalletState& state() const override { return state_; }
    Settings* settings() const override { return settings_; }
    std::string walletHash() const override { return "hash"; }
    std::string addressLabel(const std::string&) const override { return {}; }
    void refreshExchanges() override {}
    void refreshMarketChart() override {}
    void refreshExchangeChart() override {}
    void refreshMarket() override {}
    bool chartRequestInFlight() const override { return false; }

    WalletState state_;
    Settings* settings_ = nullptr;
};

class PortfolioDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        PortfolioEdit() = PortfolioEditState{};
        host_.settings_ = &settings_;
        for (const char* name : {"Savings", "Trading"}) {
            Settings::PortfolioEntry entry;
            entry.label = name;
            entry.addresses = {std::string("zs1") + name};
            settings_.portfolio_entries.push_back(entry);
        }
        OpenPortfolioManager(settings_, "hash", 0);
        frame();
        frame();
    }
    void frame() {
        imgui_.inWindow(ImVec2(1400, 900), [this] { RenderPortfolioManager(host_); });
    }
    // The screen rectangle of the child window whose name holds `id`.
    static ImRect windowRect(const char* id) {
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string(window->Name).find(id) != std::string::npos && window->Active) return window->Rect();
        }
        ADD_FAILURE() << "no window " << id;
        return ImRect();
    }
    void click(ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
    }
    // The delete glyph of group row `row`: 46 px rows, the glyph an md gap (8 px) from the right
    // edge in the default 13 px font.
    ImVec2 deleteGlyph(int row) {
        const ImRect list = windowRect("##pfMasterList");
        const float rowTop = list.Min.y + static_cast<float>(row) * (46 + ImGui::GetStyle().ItemSpacing.y);
        return ImVec2(list.Max.x - 8 - 6.5f, rowTop + 23);
    }

    test::HeadlessImGui imgui_{ImVec2(1400, 900)};
    Settings settings_;
    Host host_;
};

TEST_F(PortfolioDialogTest, DeleteTakesTwoClicksAndEmptySpaceDisarms) {
    click(deleteGlyph(1));
    EXPECT_EQ(PortfolioEdit().pendingDelete, 1);
    EXPECT_EQ(PortfolioEdit().selected, 0);  // arming does not select
    ASSERT_EQ(settings_.portfolio_entries.size(), 2u);

    const ImRect list = windowRect("##pfMasterList");
    click(ImVec2(list.Min.x + 40, list.Max.y - 20));  // below the rows
    EXPECT_EQ(PortfolioEdit().pendingDelete, -1);

    click(deleteGlyph(1));
    click(deleteGlyph(1));
    ASSERT_EQ(settings_.portfolio_entries.size(), 1u);
    EXPECT_EQ(settings_.portfolio_entries[0].label, "Savings");
    EXPECT_EQ(PortfolioEdit().pendingDelete, -1);
    EXPECT_EQ(PortfolioEdit().selected, 0);
}

TEST_F(PortfolioDialogTest, SwitchingGroupsStoresAValidEditAndDropsAnInvalidOne) {
    std::snprintf(PortfolioEdit().name, sizeof PortfolioEdit().name, "  Rainy day ");
    const ImRect list = windowRect("##pfMasterList");
    const ImVec2 secondRow(list.Min.x + 60, deleteGlyph(1).y);
    click(secondRow);
    EXPECT_EQ(PortfolioEdit().selected, 1);
    EXPECT_EQ(settings_.portfolio_entries[0].label, "Rainy day");

    PortfolioEdit().name[0] = '\0';  // a cleared name cannot be stored
    click(ImVec2(list.Min.x + 60, deleteGlyph(0).y));
    EXPECT_EQ(PortfolioEdit().selected, 0);
    EXPECT_EQ(settings_.portfolio_entries[1].label, "Trading");
}

TEST_F(PortfolioDialogTest, TheIconGridSetsAndClearsTheIcon) {
    PortfolioEdit().section = 0;
    frame();
    const ImRect grid = windowRect("##pfIconGrid_i");
    const float inset = 4;  // the inner margin, an sm gap
    click(ImVec2(grid.Min.x + inset + 70, grid.Min.y + inset + 10));  // the second cell of the first row
    EXPECT_EQ(PortfolioEdit().icon, "savings");
    click(ImVec2(grid.Min.x + inset + 10, grid.Min.y + inset + 10));  // the no-icon cell
    EXPECT_EQ(PortfolioEdit().icon, "");

    std::snprintf(PortfolioEdit().iconSearch, sizeof PortfolioEdit().iconSearch, "pie");
    frame();
    click(ImVec2(grid.Min.x + inset + 10, grid.Min.y + inset + 10));  // no "none" cell: the first match
    EXPECT_EQ(PortfolioEdit().icon, "pie_chart");
}

}  // namespace
}  // namespace zentara::ui
