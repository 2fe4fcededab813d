/*
 * Drives the settings screens of a running app with scripted input and checks what ends up on
 * screen, in the live settings and in settings.json. The first test only draws tabs and overlays,
 * while the driven ones loop through the same path: set the page and tab, name the texts to look
 * for with `watch`, read their boxes with `drawn`, and click at a box's centre. A change is then
 * followed from the page's own state to `app_->settings()` and, in several tests, to the stored
 * file or a restarted app. Page state, language and zoom are reached through free functions or
 * singletons, not through the fixture, so tests that change the zoom set it back.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "ui/pages/faq_window.h"
#include "ui/pages/settings_page.h"
#include "ui/render/frame_capture.h"
#include "ui/shell/display_scale.h"
#include "ui/widgets/typography.h"
#include "util/format/time_format.h"
#include "window_driver.h"

namespace zentara {
namespace {

using SettingsWindowTest = test::WindowTest;

// The steps share one app and run in order, so an overlay opened here is still in the app's state
// when the next is drawn over it. The snapshot names tell which tab each `selectedTab` number
// stands for: 0 appearance, 1 wallet, 3 security, 4 explorer, 6 about.
TEST_F(SettingsWindowTest, SettingsPageTabsAndOverlaysDraw) {
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().selectedTab = 0;
    ui::PageState().advancedEffectsOpen = true;
    drawAndSave("settings_appearance");
    EXPECT_TRUE(windowDrawn("##SettingsPageScroll"));
    EXPECT_EQ(ui::PageState().tabRows, 1);
    // A blank or single-colour picture would have only a colour or two, so more than eight shows
    // that real content was painted.
    EXPECT_GT(distinctColours(pixels_), 8u);

    ui::PageState().selectedTab = 1;
    drawAndSave("settings_wallet");
    ui::PageState().selectedTab = 3;
    drawAndSave("settings_security");
    ui::PageState().selectedTab = 4;
    drawAndSave("settings_explorer");

    ui::PageState().selectedTab = 6;
    drawAndSave("settings_about");
    EXPECT_TRUE(windowDrawn("##SettingsPageScroll"));

    app_->openSettingsWindow();
    drawAndSave("settings_window");
    // Either window name is accepted, so the check holds whether the tab area or the window around
    // it is the one found.
    EXPECT_TRUE(windowDrawn("SettingsTabs") || windowDrawn("Settings"));

    app_->openAboutDialog();
    drawAndSave("about_dialog");

    // The FAQ lies over the About dialog: it is drawn after it.
    app_->openFaq();
    drawAndSave("faq");
    EXPECT_TRUE(app_->isFaqOpen());
    // The search text is written straight into the buffer the FAQ reads, with no typing, and
    // emptied again below so the filter does not outlast this test.
    std::strcpy(ui::FaqState().search, "pin");
    drawAndSave("faq_search_pin");
    ui::FaqState().search[0] = '\0';

}

using SettingsPageDrivenTest = test::DrivenWindowTest;

// "Fetch price data" on the Explorer tab waits for "Save Settings": until then a bar over every
// tab says nothing is saved yet, and saves or discards right there.
TEST_F(SettingsPageDrivenTest, AControlThatWaitsForTheSaveSaysSoUntilSavedOrDiscarded) {
    const std::string notice = "Unsaved changes: they take effect once saved.";
    const std::string option = "Fetch prices from CoinGecko and exchange charts from NonKYC.io and OurBit";
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().selectedTab = 4;
    watch({option, notice});
    ASSERT_FALSE(drawn(option).empty());
    EXPECT_TRUE(drawn(notice).empty());
    // The test works relative to the value found here, so it does not depend on what the default
    // is.
    const bool before = app_->settings()->fetch_prices;

    click(drawn(option).front().centre());
    watch({notice, "Save Settings", "Discard"});
    ASSERT_FALSE(drawn(notice).empty()) << "the page does not say that nothing is saved yet";
    shoot("settings", "unsaved-bar");
    // The click reaches only the page's own copy; the app's settings must keep the old value until
    // the save.
    EXPECT_EQ(app_->settings()->fetch_prices, before);
    ui::PageState().selectedTab = 0;  // the bar stays on every tab
    watch({notice, "Save Settings"});
    ASSERT_FALSE(drawn(notice).empty());
    ASSERT_TRUE(clickText("Save Settings"));
    watch({notice});
    EXPECT_TRUE(drawn(notice).empty());
    // A separate object loaded from disk shows that the save reached the file and not just memory.
    Settings stored;
    ASSERT_TRUE(stored.loadFrom(Settings::getDefaultPath()));
    EXPECT_EQ(stored.fetch_prices, !before);

    ui::PageState().selectedTab = 4;
    // Second round, this time thrown away. If `before` was true, the save stored false, this click
    // sets the page to true, and Discard must bring it back to false, which is `!before` and not
    // `before`.
    ASSERT_TRUE(clickText(option));
    watch({notice, "Discard"});
    ASSERT_FALSE(drawn("Discard").empty());
    click(drawn("Discard").front().centre());
    watch({notice});
    EXPECT_TRUE(drawn(notice).empty());
    EXPECT_EQ(ui::PageState().fetchPrices, !before);
    EXPECT_EQ(app_->settings()->fetch_prices, !before);
}

// Appearance's clock set to 12-hour, then Reset to Defaults on the About tab: the clock is back
// to 24-hour on screen, in settings.json and after a restart, with the rest of the page's look.
TEST_F(SettingsPageDrivenTest, ResetToDefaultsGivesBackTheTwentyFourHourClock) {
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().selectedTab = 0;
    watch({"24-hour"});
    ASSERT_FALSE(drawn("24-hour").empty());
    click(drawn("24-hour").front().centre());
    // The texts are watched again inside the condition, so each try looks at what is drawn by
    // then; the list may need more than one frame to appear.
    ASSERT_TRUE(stepUntil([&] {
        watch({"12-hour"});
        return !drawn("12-hour").empty();
    })) << "the clock list did not open";
    click(drawn("12-hour").front().centre());
    step(3);
    // In the settings 1 means the 12-hour clock and 0 the 24-hour one. The next check covers the
    // formatter, which has its own view of the choice.
    ASSERT_EQ(app_->settings()->time_format, 1);
    EXPECT_TRUE(util::uses12HourClock());
    // These two are moved off their defaults and saved by hand, so the reset has more than the
    // clock to undo in the file. The checks after the reset expect true and false again.
    app_->settings()->animate_avatars = false;
    app_->settings()->console_auto_focus = true;
    ASSERT_TRUE(app_->settings()->save());
    shoot("settings", "clock-12-hour");

    ui::PageState().selectedTab = 6;
    // An ASSERT inside a helper only leaves the helper; this wrapper makes the test itself stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(askResetToDefaults());
    const auto resets = drawn("Reset");
    // This must hold before the next step, since `max_element` on an empty list gives the end
    // iterator, which may not be dereferenced.
    ASSERT_FALSE(resets.empty());
    // Several texts reading "Reset" may be on screen. The one whose top edge is lowest is taken as
    // the confirming button.
    click(std::max_element(resets.begin(), resets.end(), [](const auto& a, const auto& b) {
              return a.min.y < b.min.y;
          })->centre());
    ASSERT_TRUE(stepUntil([&] { return toastShown("Settings reset to defaults"); })) << lastToast();
    EXPECT_FALSE(util::uses12HourClock()) << "still the 12-hour clock on screen";
    ui::PageState().selectedTab = 0;
    // A closed combo shows only its current choice, so "12-hour" must now be nowhere on the page.
    watch({"24-hour", "12-hour"});
    EXPECT_FALSE(drawn("24-hour").empty());
    EXPECT_TRUE(drawn("12-hour").empty());
    shoot("settings", "clock-after-reset");
    Settings stored;
    ASSERT_TRUE(stored.loadFrom(Settings::getDefaultPath()));
    EXPECT_EQ(stored.time_format, 0);
    EXPECT_TRUE(stored.animate_avatars);
    EXPECT_FALSE(stored.console_auto_focus);

    ASSERT_NO_FATAL_FAILURE(restartApp());
    step(3);
    EXPECT_EQ(app_->settings()->time_format, 0);
    EXPECT_FALSE(util::uses12HourClock()) << "the 12-hour clock came back with the restart";
}

// The zoom of a window at the UI scale it was last rebuilt for, with no change waiting.
bool zoomSettledAt(float zoom) {
    const ui::DisplayScale& scale = ui::displayScale();
    // The zoom counts as settled only when all its holders agree: the wanted zoom, the one last
    // built for, and the type scale. `FontGlobalScale` has to be 1.0 because ImGui multiplies text
    // by it, so any other value would scale the text a second time. Floats are compared within
    // 0.001.
    return std::fabs(scale.userZoom - zoom) < 0.001f && std::fabs(scale.builtZoom - zoom) < 0.001f &&
           !scale.zoomChanged && std::fabs(ui::userFontScale - zoom) < 0.001f &&
           std::fabs(ImGui::GetIO().FontGlobalScale - 1.0f) < 0.001f;
}

// Alt+scroll to 1.10x, then Reset to Defaults: the pages are back at 1.0x on screen at once, as
// settings.json says, and stay there.
TEST_F(SettingsPageDrivenTest, ResetToDefaultsBringsTheFontScaleBackOnScreen) {
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().selectedTab = 6;
    watch({"Reset to Defaults"});
    ASSERT_FALSE(drawn("Reset to Defaults").empty());
    // The drawn width of this text at 1.0x is the yardstick for the rest of the test, because it
    // shows what is on screen whatever the zoom variables say.
    const float plain = drawn("Reset to Defaults").front().max.x - drawn("Reset to Defaults").front().min.x;

    pointAt(ImVec2(platform_.gl.width * 0.6f, platform_.gl.height * 0.5f));
    // SDL keeps the modifier state globally. It has to stay set through the `step` that handles
    // the wheel events and be cleared afterwards, or later input would count as Alt too.
    SDL_SetModState(KMOD_LALT);
    // Two notches must land on 1.10. Steps of 5 percent multiplied together would give 1.1025,
    // which misses the 0.001 tolerance.
    for (int notch = 0; notch < 2; ++notch) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = 1;
        wheel.wheel.windowID = SDL_GetWindowID(platform_.window);
        SDL_PushEvent(&wheel);
    }
    step();
    SDL_SetModState(KMOD_NONE);
    ASSERT_TRUE(stepUntil([&] { return zoomSettledAt(1.10f) && app_->settings()->font_scale > 1.09f; }, 60))
        << "zoom " << ui::displayScale().userZoom << ", built for " << ui::displayScale().builtZoom;
    watch({"Reset to Defaults"});
    ASSERT_FALSE(drawn("Reset to Defaults").empty());
    const float zoomed = drawn("Reset to Defaults").front().max.x - drawn("Reset to Defaults").front().min.x;
    // At 1.10x the text should be about a tenth wider; asking for only 5 percent leaves room for
    // glyph widths rounded to whole pixels.
    ASSERT_GT(zoomed, plain * 1.05f) << "the zoom did not reach the page";

    ASSERT_NO_FATAL_FAILURE(askResetToDefaults());
    const auto resets = drawn("Reset");
    click(std::max_element(resets.begin(), resets.end(), [](const auto& a, const auto& b) {
              return a.min.y < b.min.y;
          })->centre());
    ASSERT_TRUE(stepUntil([&] { return toastShown("Settings reset to defaults"); }, 60)) << lastToast();
    EXPECT_FLOAT_EQ(app_->settings()->font_scale, 1.0f);
    EXPECT_TRUE(stepUntil([&] { return zoomSettledAt(1.0f); }, 60))
        << "zoom " << ui::displayScale().userZoom << ", built for " << ui::displayScale().builtZoom;
    // Ten more frames are watched one by one, so an old zoom that returns late, from a pending
    // rebuild for instance, is caught with its frame number.
    for (int frame = 0; frame < 10; ++frame) {
        watch({"Reset to Defaults"});
        EXPECT_TRUE(zoomSettledAt(1.0f)) << frame << " frames on";
        ASSERT_FALSE(drawn("Reset to Defaults").empty());
        EXPECT_NEAR(drawn("Reset to Defaults").front().max.x - drawn("Reset to Defaults").front().min.x, plain, 1.0f)
            << frame << " frames on";
    }
    shoot("settings", "font-scale-after-reset");
    // The zoom is not part of the fixture, so it is put back for tests that run later in the same
    // process.
    ui::setUserZoom(1.0f);
}

// Appearance's Font Scale slider, pressed at three fifths of its track: the scale it was left at
// is the one on screen, not the one before, and settings.json has it.
TEST_F(SettingsPageDrivenTest, TheFontScaleSliderPutsItsScaleOnScreen) {
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().selectedTab = 0;
    std::optional<test::DrawnBox> label;
    std::optional<test::DrawnBox> value;
    // Scrolls down one notch per try until label and value are both in view. Both are searched for
    // afresh every time, since scrolling moves them.
    for (int tries = 0; tries < 40 && !(label && value); ++tries) {
        watch({"Font Scale", "1.00x"});
        const auto inside = [&](const std::vector<test::DrawnBox>& boxes) -> std::optional<test::DrawnBox> {
            for (const test::DrawnBox& box : boxes) {
                // Boxes within 80 pixels of the window's top or bottom are passed over, so the
                // click does not land on a row at the very edge. In a window 800 high, a box must
                // lie between 80 and 720.
                if (box.min.y > 80 && box.max.y < platform_.gl.height - 80) return box;
            }
            return std::nullopt;
        };
        label = inside(drawn("Font Scale"));
        value = inside(drawn("1.00x"));
        if (label && value) break;
        pointAt(ImVec2(platform_.gl.width * 0.6f, platform_.gl.height * 0.5f));
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = -1;
        wheel.wheel.windowID = SDL_GetWindowID(platform_.window);
        SDL_PushEvent(&wheel);
        step(3);
    }
    ASSERT_TRUE(label && value) << "the slider was not found";
    // The track is taken to run from the label's left edge to the value's left edge. With those at
    // 300 and 700 the press falls at 540, on the height of the value text.
    click(ImVec2(label->min.x + 0.6f * (value->min.x - label->min.x), value->centre().y));
    // The exact scale depends on the layout, so the test asks only for one clearly above 1.0 and
    // that everything else has settled on it.
    ASSERT_TRUE(stepUntil([&] { return ui::displayScale().userZoom > 1.15f && zoomSettledAt(ui::displayScale().userZoom); },
                          60))
        << "zoom " << ui::displayScale().userZoom << ", built for " << ui::displayScale().builtZoom << ", type scale "
        << ui::userFontScale;
    const float zoom = ui::displayScale().userZoom;
    // Ten frames give a wrong fallback to the earlier scale time to show before the zoom is
    // compared again.
    step(10);
    EXPECT_TRUE(zoomSettledAt(zoom)) << "the scale went back to " << ui::displayScale().userZoom;
    EXPECT_FLOAT_EQ(app_->settings()->font_scale, zoom);
    shoot("settings", "font-scale-slider");
    ui::setUserZoom(1.0f);
}

// Nine languages: the list opens with every one of them whole, whichever is chosen, on the
// settings page as in the settings window.
TEST_F(SettingsPageDrivenTest, TheLanguageListOpensWithEveryLanguageWhole) {
    std::vector<std::string> names;
    // The names are kept in the order of iteration, because `languageIndex` is used below as an
    // index into this list.
    for (const auto& language : I18n::instance().languages) names.push_back(language.second);
    ASSERT_EQ(names.size(), 9u);
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().selectedTab = 0;
    // First, last and middle of the nine entries: the cases where a list that scrolls to its
    // choice could cut a row at the bottom, the top or either end.
    for (const int chosen : {0, 8, 4}) {
        ui::PageState().languageIndex = chosen;
        watch({names[static_cast<std::size_t>(chosen)]});
        const auto preview = drawn(names[static_cast<std::size_t>(chosen)]);
        // Exactly one match means the list is closed and only the combo's preview shows the name,
        // so the click goes to the right place.
        ASSERT_EQ(preview.size(), 1u) << names[static_cast<std::size_t>(chosen)];
        click(preview.front().centre());
        watch(names);
        ImGuiWindow* list = nullptr;
        for (ImGuiWindow* window : GImGui->Windows) {
            // ImGui names combo popups with this prefix and keeps window objects after they close,
            // so `Active` is needed to pick the one open now.
            if (std::string(window->Name).rfind("##Combo_", 0) == 0 && window->Active) list = window;
        }
        ASSERT_NE(list, nullptr) << "the list did not open";
        shoot("settings", "language-list-" + std::to_string(chosen));
        for (const std::string& name : names) {
            const auto boxes = drawn(name);
            // The list's own row, not the closed combo's text above it.
            const auto inside = std::find_if(boxes.begin(), boxes.end(), [&](const test::DrawnBox& box) {
                // Sideways the whole box must fit, but vertically only its centre. A row cut at
                // the top or bottom is thus still found here and reported by the two checks below,
                // not as missing.
                return box.min.x >= list->Pos.x && box.max.x <= list->Pos.x + list->Size.x &&
                       box.centre().y > list->Pos.y && box.centre().y < list->Pos.y + list->Size.y;
            });
            ASSERT_NE(inside, boxes.end()) << name << " is not in the list";
            EXPECT_GE(inside->min.y, list->InnerClipRect.Min.y) << name << " is cut at the top, chosen " << chosen;
            EXPECT_LE(inside->max.y, list->InnerClipRect.Max.y) << name << " is cut at the bottom, chosen " << chosen;
        }
        // The list must be closed before the next round, or the chosen name would be drawn twice
        // and the count above would fail.
        key(SDL_SCANCODE_ESCAPE);
        step(2);
    }
}

// The price checkbox names the three services it turns on. In the longest languages it stays in
// the page, clear of the checkbox before it and of the Block Explorer button after it.
TEST_F(SettingsPageDrivenTest, ThePriceDataCheckboxFitsItsCardInTheLongestLanguages) {
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().selectedTab = 4;
    // Boxes that merely touch do not overlap: with one ending at x 200 and the other starting
    // there, 200 < 200 is false.
    const auto overlap = [](const test::DrawnBox& a, const test::DrawnBox& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    // English comes last, so the shared `I18n` instance is left in it when the loop ends.
    for (const char* code : {"de", "ru", "fr", "es", "pt", "en"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(code)) << code;
        // The texts are looked up after the language is loaded, since `tr` answers in the current
        // one.
        const std::string prices = tr("fetch_prices");
        const std::string fees = tr("custom_fees");
        const std::string button = tr("block_explorer");
        watch({prices, fees, button});
        ASSERT_EQ(drawn(prices).size(), 1u) << code;
        ASSERT_FALSE(drawn(fees).empty()) << code;
        ASSERT_FALSE(drawn(button).empty()) << code;
        const test::DrawnBox label = drawn(prices).front();
        ImGuiWindow* page = nullptr;
        for (ImGuiWindow* window : GImGui->Windows) {
            // ImGui puts the parent's name in front of a child window's name, so the search is for
            // a part of it.
            if (std::string(window->Name).find("##SettingsPageScroll") != std::string::npos && window->Active) page = window;
        }
        ASSERT_NE(page, nullptr);
        EXPECT_LE(label.max.x, page->InnerClipRect.Max.x) << code << ": \"" << prices << "\" runs out of the page";
        EXPECT_FALSE(overlap(label, drawn(fees).front())) << code;
        EXPECT_FALSE(overlap(label, drawn(button).front())) << code;
        shoot("settings", std::string("explorer-options-") + code);
    }
}

}  // namespace
}  // namespace zentara
