// The program's own words that stayed in English beside the translated texts (units, names,
// the status line, a block), drawn in the two longest languages as a user reads them, and the
// appearance sliders, whose value their grab once covered, in these and in English.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/settings.h"
#include "drawn_lines.h"
#include "english_left.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "local_chain_window.h"
#include "model/nav_page.h"
#include "tools/sim/lightd/local_profile.h"
#include "tools/sim/lightd/server.h"
#include "ui/dialogs/address_label.h"
#include "ui/dialogs/named_icons.h"
#include "ui/pages/light_network_page.h"
#include "ui/pages/mining_rules.h"
#include "ui/pages/settings_page.h"
#include "ui/widgets/utf8_text.h"
#include "window_driver.h"

namespace zentara {
namespace {

std::string tr(const char* key) { return I18n::instance().translate(key); }

// Lines are compared without their spaces: a gap read from glyphs may or may not be one.
std::string compact(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ') out += c;
    }
    return out;
}

std::vector<std::string> drawnLines() {
    std::vector<std::string> lines;
    for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) lines.push_back(compact(line.text));
    return lines;
}

bool anyLine(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::string listed(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
}

// The profile scripts/run --local writes, in the language of the test, with idle mining on so
// that the Mining page shows its wait; no light wallet is open.
class UnitsWindowTest : public test::DrivenWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ASSERT_EQ(sim::lightd::write_local_profile(Settings::getDefaultPath(), server_.uri()), "");
        Settings settings;
        ASSERT_TRUE(settings.load());
        settings.language = GetParam();
        settings.mine_when_idle = true;
        settings.mine_idle_delay = 120;
        adjust(settings);
        ASSERT_TRUE(settings.save());
        test::DrivenWindowTest::SetUp();
    }
    virtual void adjust(Settings&) {}
    void TearDown() override {
        ui::AddressLabelDialog::hide();
        test::DrivenWindowTest::TearDown();
        I18n::instance().loadLanguage("en");
    }

    void shot(const std::string& name) { shoot("translated-units", name + "-" + GetParam()); }

    sim::lightd::LightServer server_;
};

// With no wallet open the status line says so in the language, as the connection segment does.
TEST_P(UnitsWindowTest, TheStatusBarSaysDisconnectedInTheLanguage) {
    ASSERT_EQ(I18n::instance().currentLanguage, GetParam());
    step(4);
    std::vector<std::string> bar;
    const float foot = static_cast<float>(platform_.gl.height) - 40;
    for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) {
        if (line.min.y > foot) bar.push_back(compact(line.text));
    }
    EXPECT_TRUE(anyLine(bar, compact(tr("disconnected")))) << listed(bar);
    EXPECT_FALSE(anyLine(bar, "Disconnected")) << listed(bar);
    shot("status-bar");
}

// The memory figures, the idle wait and the block field in the language's words and units.
TEST_P(UnitsWindowTest, TheMiningPageWritesItsUnitsAndItsBlockInTheLanguage) {
    app_->setCurrentPage(ui::NavPage::Mining);
    step(6);
    const std::vector<std::string> lines = drawnLines();
    EXPECT_TRUE(anyLine(lines, compact(ui::IdleDelayLabel(120)))) << "the idle wait:" << listed(lines);
    const std::string ram = tr("mining_ram_estimate");
    EXPECT_TRUE(anyLine(lines, compact(ram.substr(0, ram.find('%'))))) << "the memory estimate:" << listed(lines);
    EXPECT_FALSE(anyLine(lines, "RAM~")) << listed(lines);
    EXPECT_TRUE(anyLine(lines, compact(tr("block")))) << listed(lines);
    EXPECT_FALSE(anyLine(lines, "Blöcke")) << "one block is no blocks";
    if (std::string(GetParam()) == "ru") {
        EXPECT_FALSE(anyLine(lines, "GB") || anyLine(lines, "MB")) << listed(lines);
        EXPECT_TRUE(anyLine(lines, "ГБ")) << "the memory bar:" << listed(lines);
        EXPECT_FALSE(anyLine(lines, "2m")) << listed(lines);
    }
    shot("mining");
}

// The simulator's card, which the local profile labelled, in the language; its answer time too.
TEST_P(UnitsWindowTest, TheLocalServersCardIsNamedAndTimedInTheLanguage) {
    app_->setCurrentPage(ui::NavPage::LiteNetwork);
    ASSERT_TRUE(stepUntil([&] {
        const auto results = app_->liteServerProbe().results();
        return results.count(server_.uri()) && results.at(server_.uri()).reachable && !app_->liteServerProbe().running();
    }));
    const int latency = app_->liteServerProbe().results().at(server_.uri()).latencyMs;
    step(3);
    const std::vector<std::string> lines = drawnLines();
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), compact(tr("lite_net_local_server"))) != lines.end()) << listed(lines);
    EXPECT_FALSE(anyLine(lines, "Localsimulator")) << listed(lines);
    EXPECT_TRUE(anyLine(lines, compact(ui::LiteLatencyText(latency)))) << listed(lines);
    if (std::string(GetParam()) == "ru") {
        EXPECT_FALSE(anyLine(lines, std::to_string(latency) + "ms")) << listed(lines);
    }
    shot("light-network");
}

// An icon of the label dialog, pointed at, is named in the language, never by its stored name.
TEST_P(UnitsWindowTest, TheLabelDialogsIconsAreNamedInTheLanguage) {
    ui::AddressLabelDialog::show(app_->dialogHost(), "zs1" + std::string(66, 'q') + "units8k", true);
    const int index = ui::FindAddressIcon("currency_exchange");
    ASSERT_GE(index, 0);
    const std::string glyph = ui::NamedIconText(static_cast<std::size_t>(index));
    const std::string name = ui::NamedIconLabel(ui::NamedIcons()[static_cast<std::size_t>(index)]);
    ASSERT_EQ(name, tr("icon_currency_exchange"));
    ASSERT_TRUE(stepUntil([&] {
        watch({glyph});
        return !drawn(glyph).empty();
    }));
    ASSERT_TRUE(hoverUntilDrawn(drawn(glyph).front().centre(), name));
    watch({name, "currency_exchange"});
    EXPECT_TRUE(drawn("currency_exchange").empty());
    shot("label-icon-tooltip");
}

INSTANTIATE_TEST_SUITE_P(LongestLanguages, UnitsWindowTest, ::testing::Values("ru", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Settings, Appearance, the advanced effects open with each slider at the middle of its range,
// where its grab sits: each value stands beside its slider, so the pointer on the value is on no
// slider, and nothing of it is under the grab.
class SliderValueWindowTest : public UnitsWindowTest {
protected:
    void adjust(Settings& settings) override {
        settings.noise_opacity = 0.5f;
        settings.ui_opacity = 0.65f;
        settings.window_opacity = 0.65f;
    }
};

TEST_P(SliderValueWindowTest, NoSlidersGrabCoversItsValue) {
    ui::PageState().advancedEffectsOpen = true;
    app_->setCurrentPage(ui::NavPage::Settings);
    step(4);
    watch({"50%", "65%"});
    std::vector<test::DrawnBox> values = drawn("50%");
    const std::vector<test::DrawnBox> opacities = drawn("65%");
    values.insert(values.end(), opacities.begin(), opacities.end());
    ASSERT_GE(values.size(), 3u) << "the noise, the interface and the window sliders";
    for (const test::DrawnBox& box : values) {
        pointAt(box.centre());
        EXPECT_EQ(GImGui->HoveredId, 0u) << "the value at " << box.min.x << "," << box.min.y << " lies on its slider";
    }
    shoot("translated-units", std::string("sliders-") + GetParam());
}

// The two labels of a row of sliders stand on one line.
TEST_P(SliderValueWindowTest, TheLabelsOfARowStandOnOneLine) {
    ui::PageState().advancedEffectsOpen = true;
    app_->setCurrentPage(ui::NavPage::Settings);
    step(4);
    const std::vector<std::pair<std::string, std::string>> rows = {{tr("acrylic"), tr("noise")},
                                                                   {tr("ui_opacity"), tr("window_opacity")}};
    watch({rows[0].first, rows[0].second, rows[1].first, rows[1].second});
    for (const auto& [left, right] : rows) {
        ASSERT_EQ(drawn(left).size(), 1u) << left;
        ASSERT_EQ(drawn(right).size(), 1u) << right;
        // The boxes hold the glyphs' ink: a breve or an accent stands a pixel above a capital.
        EXPECT_NEAR(drawn(left).front().min.y, drawn(right).front().min.y, 2.0f) << left << " | " << right;
        EXPECT_GT(drawn(right).front().min.x, drawn(left).front().max.x) << left << " | " << right;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SliderValueWindowTest, ::testing::Values("en", "ru", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The local chain's profile in Russian, from the start: a new wallet made on it, then read.
class LocalUnitsWindowTest : public test::LocalChainWindowTest {
protected:
    bool pricesOff() const override { return true; }
    void SetUp() override {
        startChain();
        if (HasFatalFailure()) return;
        Settings settings;
        ASSERT_TRUE(settings.load());
        settings.language = "ru";
        ASSERT_TRUE(settings.save());
        test::DrivenWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(I18n::instance().currentLanguage, "ru");
    }
    void TearDown() override {
        test::LocalChainWindowTest::TearDown();
        I18n::instance().loadLanguage("en");
    }
};

// The console's header and the Node & Security card of the settings.
TEST_F(LocalUnitsWindowTest, TheConsoleHeaderAndTheSecurityCardReadInRussian) {
    ASSERT_NO_FATAL_FAILURE(createSkippingBackup());

    // The console's header: the sync state with its block, no English word.
    app_->setCurrentPage(ui::NavPage::Console);
    const std::string synced = compact(formatText(tr("lite_console_synced_block"), app_->state().blocks));
    ASSERT_TRUE(stepUntil([&] { return anyLine(drawnLines(), synced); })) << listed(drawnLines());
    EXPECT_FALSE(anyLine(drawnLines(), "(block")) << listed(drawnLines());
    shoot("translated-units", "console-header-ru");

    // Node & Security: its three headings in capitals, as every other heading of the page.
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().selectedTab = 3;
    step(4);
    for (const char* key : {"lite_backup_keys", "lite_security", "lite_maintenance"}) {
        const std::string heading = compact(ui::UpperCaseText(tr(key)));
        ASSERT_NE(heading, compact(tr(key)));
        const auto lines = drawnLines();
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), heading) != lines.end()) << key << listed(lines);
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), compact(tr(key))) == lines.end()) << key;
    }
    shoot("translated-units", "node-security-ru");

    // The private keys: each key's opening quote on the key's own line, the key cut at the card.
    const std::string show = tr("lite_show_private_keys");
    watch({show});
    ASSERT_FALSE(drawn(show).empty());
    click(drawn(show).front().centre());
    ASSERT_TRUE(stepUntil([] { return !ui::PageState().lite.revealedSecret.empty(); }));
    const std::string& secret = ui::PageState().lite.revealedSecret;
    const std::size_t start = secret.find("\"secret-extended-key-main1");
    ASSERT_NE(start, std::string::npos);
    const std::string quoted = secret.substr(start, 20);
    watch({quoted});
    ASSERT_FALSE(drawn(quoted).empty());
    const float line = ImGui::GetTextLineHeight();
    for (const test::DrawnBox& box : drawn(quoted)) {
        EXPECT_LT(box.max.y - box.min.y, 1.5f * line) << "the quote stands on a line of its own";
    }
    shoot("translated-units", "private-keys-ru");
}

// The words of a line but those of codes (addresses, keys, hashes): a run of letters inside a
// token that holds a digit reads as a word only by chance.
std::string withoutCodes(const std::string& line) {
    std::string out = line;
    std::size_t start = 0;
    const auto isCode = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    while (start < out.size()) {
        if (!isCode(out[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        bool digit = false;
        for (; end < out.size() && isCode(out[end]); ++end) {
            if (std::isdigit(static_cast<unsigned char>(out[end]))) digit = true;
        }
        if (digit) std::fill(out.begin() + static_cast<std::ptrdiff_t>(start), out.begin() + static_cast<std::ptrdiff_t>(end), ' ');
        start = end;
    }
    return out;
}

// A new wallet on the local chain, as scripts/run --local starts one, read in Russian on every
// page the edition offers and every tab of the settings: no English word of the program's own.
// The console's output is the log and the wallet's replies, which stay as they were written.
TEST_F(LocalUnitsWindowTest, EveryPageOfTheLocalWalletReadsInRussian) {
    ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
    const test::UntranslatedEnglish english = test::untranslatedEnglish({"release"});
    std::vector<std::string> left;
    const auto look = [&](const std::string& where) {
        step(6);
        std::set<std::string> seen;
        for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) {
            const std::string& text = line.text;
            if (!seen.insert(text).second) continue;
            // Paths, links and host names are data in any language.
            if (text.find('/') != std::string::npos || text.find(".org") != std::string::npos) continue;
            if (english.in(withoutCodes(text))) left.push_back(where + ": \"" + text + "\"");
        }
        shoot("translated-units", "local-ru-" + where);
    };
    for (int page = ui::NavPage::Overview; page <= ui::NavPage::LiteNetwork; ++page) {
        if (!ui::isPageOffered(page) || page == ui::NavPage::Console) continue;
        app_->setCurrentPage(page);
        look("page-" + std::to_string(page));
    }
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().advancedEffectsOpen = true;
    for (int tab = 0; tab < 7; ++tab) {
        ui::PageState().selectedTab = tab;
        look("settings-" + std::to_string(tab));
    }
    std::string listed;
    for (const std::string& entry : left) listed += "\n  " + entry;
    EXPECT_TRUE(left.empty()) << left.size() << " lines in English:" << listed;
}

}  // namespace
}  // namespace zentara
