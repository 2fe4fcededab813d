// The receive page in a real window, driven by mouse and keys: a greyed control looks greyed and
// says why, and the address filter shows in the box an address of the kind it lists.
#include <imgui.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/window_driver.h"
#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "ui/pages/receive_page.h"
#include "ui/theme/color_palette.h"

namespace zentara {
namespace {

std::string tr(const char* key) { return I18n::instance().translate(key); }

constexpr const char* kShielded = "zs1q8d7uyq4w3mzh2jx6l3k0cq9v5tq3n6n4xr2a0v8e6c7fz8y9p2s4h5k6l7m8n9p0q1r2s3t4uv";
constexpr const char* kTransparent = "t1KzZ5n2VcH7x8LrbYbX5Q9cZP7pwq9eWmD";

AddressInfo row(const char* address, double balance, const char* type) {
    AddressInfo info;
    info.address = address;
    info.balance = info.spendable = balance;
    info.type = type;
    return info;
}

// The colour without its alpha, which a greyed control's style lowers.
ImU32 rgb(ImU32 color) { return color & 0x00FFFFFFu; }

class ReceivePageWindowTest : public test::DrivenWindowTest {
protected:
    void SetUp() override {
        test::DrivenWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        app_->settings()->reduce_motion = true;
        WalletState& state = app_->state();
        state.connected = true;
        state.encryptionKnown = true;
        state.syncing = false;
        state.blocks = state.longestChain = 1250;
        state.verificationProgress = 1.0;
        state.shieldedAddresses = {row(kShielded, 1.5, "shielded")};
        state.transparentAddresses = {row(kTransparent, 0.75, "transparent")};
        state.rebuildAddressList();
        app_->setCurrentPage(ui::Receive);
        step(3);
    }

    void shoot(const std::string& name) { test::DrivenWindowTest::shoot("receive_page", name); }
};

// Explorer is off without an explorer address: its label is drawn in the greyed colour Clear
// Request has while off, not in the accent, and hovering it says why.
TEST_F(ReceivePageWindowTest, TheExplorerButtonOffLooksOffAndSaysWhy) {
    app_->settings()->address_explorer_url.clear();
    const std::string explorer = tr("explorer");
    const std::string clear = tr("clear_request");
    watch({explorer, clear});
    ASSERT_EQ(drawn(explorer).size(), 1u);
    ASSERT_EQ(drawn(clear).size(), 1u);
    const ui::ColorPalette& palette = ui::GetColorPalette();
    EXPECT_EQ(rgb(drawn(explorer).front().color), rgb(palette.onSurfaceDisabled));
    EXPECT_NE(rgb(drawn(explorer).front().color), rgb(palette.primaryLight));
    EXPECT_EQ(rgb(drawn(explorer).front().color), rgb(drawn(clear).front().color));
    const ImVec2 at = drawn(explorer).front().centre();
    EXPECT_TRUE(hoverUntilDrawn(at, tr("settings_configure_explorer")));
    shoot("explorer-off");

    app_->settings()->address_explorer_url = "https://explorer.example/address/";
    watch({explorer});
    ASSERT_EQ(drawn(explorer).size(), 1u);
    EXPECT_EQ(rgb(drawn(explorer).front().color), rgb(palette.primaryLight)) << "on, it keeps its accent";
}

// Without a price the toggle to dollars is greyed, does nothing, and says why.
TEST_F(ReceivePageWindowTest, TheGreyedUsdToggleSaysWhy) {
    app_->state().market.priceUsd = 0;
    struct Case {
        bool fetchPrices;
        const char* reason;
    };
    for (const Case& c : {Case{false, "usd_toggle_prices_off"}, Case{true, "usd_toggle_no_price"}}) {
        SCOPED_TRACE(c.reason);
        app_->settings()->fetch_prices = c.fetchPrices;
        watch({"USD"});
        ASSERT_FALSE(drawn("USD").empty());
        const ImVec2 toggle = drawn("USD").front().centre();
        click(toggle);
        EXPECT_FALSE(ui::SharedReceivePage().requestUsdMode) << "the greyed toggle does nothing";
        EXPECT_TRUE(hoverUntilDrawn(toggle, tr(c.reason)));
        shoot(std::string("usd-toggle-") + (c.fetchPrices ? "no-price" : "prices-off"));
        pointAt(ImVec2(20, 700));
    }
}

// The filter "T" lists transparent addresses only, and the box above the list shows one of them,
// not the shielded address chosen before; with none to show it says so.
TEST_F(ReceivePageWindowTest, TheTransparentFilterShowsATransparentAddressInItsBox) {
    const std::string heading = tr("address_upper");
    watch({"[Z]", "[T]", "T", heading});
    ASSERT_FALSE(drawn("[Z]").empty());
    EXPECT_TRUE(drawn("[T]").empty());
    EXPECT_EQ(ui::SharedReceivePage().selectedAddress, kShielded);
    ASSERT_FALSE(drawn(heading).empty());
    // The filter's segments sit on the heading's line, "T" the last of them.
    const test::DrawnBox line = drawn(heading).front();
    std::optional<test::DrawnBox> segment;
    for (const auto& box : drawn("T")) {
        const bool onLine = box.max.y > line.min.y - 8 && box.min.y < line.max.y + 8 && box.min.x > line.max.x;
        if (onLine && (!segment || box.min.x > segment->min.x)) segment = box;
    }
    ASSERT_TRUE(segment);
    click(segment->centre());
    watch({"[Z]", "[T]"});
    shoot("filter-transparent");
    EXPECT_EQ(ui::SharedReceivePage().addressFilter, 2);
    EXPECT_EQ(ui::SharedReceivePage().selectedAddress, kTransparent);
    EXPECT_FALSE(drawn("[T]").empty());
    EXPECT_TRUE(drawn("[Z]").empty());

    app_->state().transparentAddresses.clear();
    app_->state().rebuildAddressList();
    const std::string none = tr("no_addresses_match");
    watch({none, "[Z]"});
    shoot("filter-transparent-none");
    EXPECT_FALSE(drawn(none).empty());
    EXPECT_TRUE(drawn("[Z]").empty());
}

}  // namespace
}  // namespace zentara
