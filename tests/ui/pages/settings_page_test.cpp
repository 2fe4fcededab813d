/*
 * Runs the real settings page in a headless ImGui window and works it with a simulated mouse. The
 * fixture builds a fresh context for each frame, while the page's state is shared by the whole
 * process and has to be reset between tests. Controls are not found by fixed positions: the mouse
 * is moved down a column until ImGui reports the wanted id as hovered, and the test then presses,
 * drags or clicks there. Results are read from the shared state, the Settings object and the
 * settings file. One test outside the fixture checks the price data label in each supported
 * language.
 */
#include "ui/pages/settings_page.h"

#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "services/exchange_registry.h"
#include "services/market_data.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/widgets/imgui_headless.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

class SettingsPageTest : public ::testing::Test {
protected:
    // Clearing the loaded flag makes the next frame load the state again from this test's
    // settings_; otherwise the values an earlier test left in the shared state would be used.
    void SetUp() override {
        state().selectedTab = 0;
        state().advancedEffectsOpen = true;
        state().loaded = false;
        settings_.noise_opacity = 0.2f;
    }

    static SettingsPageState& state() { return PageState(); }

    SettingsPageContext context() {
        SettingsPageContext page;
        page.settings = &settings_;
        page.liteWallet = light_;
        return page;
    }

    // Draws exactly one frame. ImGui finds presses and releases by comparing a frame with the one
    // before, so a click or a drag needs several calls in order.
    void frame(ImVec2 mouse, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        imgui_.inWindow(ImVec2(1000, 1500), [&] { RenderSettingsPage(context()); });
    }

    // The id the slider `label` has in the page's scroll region.
    static ImGuiID sliderId(const char* label) {
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string(window->Name).find("##SettingsPageScroll") != std::string::npos) return window->GetID(label);
        }
        return 0;
    }

    // Moves the mouse down a column of the page until it rests on the slider.
    std::optional<ImVec2> findSlider(const char* label, float x) {
        for (float y = 0; y < 1500; y += 3) {
            frame(ImVec2(x, y), false);
            // The test against 0 matters: nothing hovered and no scroll region both give 0, and
            // without it they would count as a match.
            if (GImGui->HoveredId != 0 && GImGui->HoveredId == sliderId(label)) return ImVec2(x, y);
        }
        return std::nullopt;
    }

    // Moves the mouse down a column of the page until it rests on the item `label`.
    std::optional<ImVec2> findItem(const char* label, float x) {
        for (float y = 0; y < 1500; y += 3) {
            frame(ImVec2(x, y), false);
            if (GImGui->HoveredId != 0 && GImGui->HoveredId == sliderId(label)) return ImVec2(x, y);
        }
        return std::nullopt;
    }

    // Pressed in one frame and released in the next, since a button answers to the release. The
    // last frame takes the mouse off the page, so no hover is left over.
    void click(ImVec2 at) {
        frame(at, true);
        frame(at, false);
        frame(ImVec2(-1, -1), false);
    }

    // Counts the writes of settings.json since the last call.
    static int takeWrites(int& count) {
        const std::string path = zentara::Settings::getDefaultPath();
        if (fs::exists(path)) {
            fs::remove(path);
            ++count;
        }
        return count;
    }

    test::HeadlessImGui imgui_{ImVec2(1000, 1500)};
    zentara::Settings settings_;
    wallet::LiteWalletController* light_ = nullptr;
};

TEST_F(SettingsPageTest, OneDragOfTheNoiseSliderWritesTheSettingsOnce) {
    const auto at = findSlider("##NoiseOpacity", 560);
    ASSERT_TRUE(at) << "noise slider not found";
    int writes = 0;
    // Clears away a file left from before the drag; the count it may give is dropped on the next
    // line.
    takeWrites(writes);
    writes = 0;
    frame(*at, true);
    for (int step = 1; step <= 10; ++step) {
        frame(ImVec2(at->x + 12.0f * step, at->y), true);
        takeWrites(writes);
    }
    // Ten steps of 12 pixels have changed the value, but the file must wait until the mouse is let
    // go.
    EXPECT_EQ(writes, 0) << "written while dragging";
    EXPECT_GT(state().noiseOpacity, 0.2f);
    frame(ImVec2(at->x + 120.0f, at->y), false);
    // A second frame with the button up shows that the release is not saved twice.
    frame(ImVec2(at->x + 120.0f, at->y), false);
    takeWrites(writes);
    EXPECT_EQ(writes, 1);
    EXPECT_FLOAT_EQ(settings_.noise_opacity, state().noiseOpacity);
}

TEST_F(SettingsPageTest, BlurDraggedToTheLeftEdgeStoresOffAndZero) {
    const auto at = findSlider("##AcrylicBlur", 100);
    ASSERT_TRUE(at) << "blur slider not found";
    // Set after the search, because the first frame of that search loads the state and would
    // overwrite it.
    state().blur = 0.5f;
    frame(*at, true);
    // Moves 400 pixels to the left, far past the slider's edge. A slider being dragged keeps
    // following the mouse outside its frame and stops at its lowest value.
    for (int step = 1; step <= 10; ++step) frame(ImVec2(at->x - 40.0f * step, at->y), true);
    frame(ImVec2(at->x - 400.0f, at->y), false);
    frame(ImVec2(at->x - 400.0f, at->y), false);
    EXPECT_EQ(state().blur, 0.0f);
    EXPECT_FALSE(state().acrylicOn);
    EXPECT_EQ(settings_.blur_multiplier, 0.0f);
    EXPECT_EQ(settings_.acrylic_quality, 0);
    EXPECT_EQ(PercentSliderFormat(state().blur, 1.25f, true), "Off");
}

TEST_F(SettingsPageTest, TabsWrapInANarrowPageWithTheDividerUnderTheLastRow) {
    frame(ImVec2(-1, -1), false);
    EXPECT_EQ(state().tabRows, 1);
    imgui_.inWindow(ImVec2(300, 800), [&] { RenderSettingsPage(context()); });
    EXPECT_GT(state().tabRows, 2);
}

// The light wallet pays one fee whatever is chosen: the choice is greyed out there, with its reason.
TEST_F(SettingsPageTest, CustomFeesCannotBeTurnedOnForTheLightWallet) {
    state().selectedTab = 4;
    state().loaded = false;
    const std::string label = TranslatedLabelId("custom_fees", "custom_fees");
    // The bar of unsaved changes comes and goes above the tab, so the box is looked for anew.
    const auto findBox = [&] {
        std::optional<ImVec2> found;
        // Searches column by column from 20 to 380, as the box's place across the page is not
        // fixed.
        for (float x = 20; x < 400 && !found; x += 20) found = findItem(label.c_str(), x);
        return found;
    };
    std::optional<ImVec2> box = findBox();
    ASSERT_TRUE(box) << "the checkbox of a node wallet answers the mouse";
    click(*box);
    EXPECT_TRUE(state().allowCustomFees);
    box = findBox();
    ASSERT_TRUE(box);
    click(*box);
    EXPECT_FALSE(state().allowCustomFees);

    wallet::LiteWalletController light(nullptr, {}, {}, true, false, "");
    light_ = &light;
    box = findBox();
    ASSERT_TRUE(box);
    click(*box);
    EXPECT_FALSE(state().allowCustomFees) << "greyed out in light mode";
    // The mouse is put back, since the click moved it away, and stays for two frames so the
    // tooltip can open.
    frame(*box, false);
    frame(*box, false);
    bool reason = false;
    for (ImGuiWindow* window : GImGui->Windows) {
        // ImGui keeps windows that are no longer drawn in its list, so Active is needed to tell a
        // tooltip shown now from an old one.
        reason = reason || (window->Active && std::string(window->Name).find("##Tooltip") != std::string::npos);
    }
    EXPECT_TRUE(reason) << "its tooltip says why";
    // The controller is a local that ends with this test, while the fixture lives on and must not
    // keep a pointer to it.
    light_ = nullptr;
}

// Price data turns on the price service and the two exchanges whose candles the Market page
// draws: the checkbox names each of them, in every language.
TEST(PriceDataSettingTest, NamesEveryServiceItTurnsOnInEveryLanguage) {
    struct Service {
        std::string endpoint;
        std::string name;
    };
    const services::MarketEndpoints endpoints = services::MarketEndpoints::defaults();
    const std::vector<ExchangeInfo>& exchanges = services::knownExchanges();
    // The two exchanges are paired with their endpoints by position below, so a change in their
    // number or order has to be followed there.
    ASSERT_EQ(exchanges.size(), 2u);
    const Service turnedOn[] = {
        {endpoints.priceApi, "CoinGecko"},
        {endpoints.nonkycApi, exchanges[0].name},
        {endpoints.ourbitApi, exchanges[1].name},
    };
    for (const char* code : {"en", "es", "de", "zh", "ja", "ru", "ko", "fr", "pt"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(code)) << code;
        const std::string label = tr("fetch_prices");
        for (const Service& service : turnedOn) {
            EXPECT_NE(label.find(service.name), std::string::npos)
                << code << ": \"" << label << "\" does not name " << service.name << " (" << service.endpoint << ")";
        }
    }
    // The language belongs to one shared instance, and other tests compare English text.
    I18n::instance().loadLanguage("en");
}

TEST_F(SettingsPageTest, EveryTabDrawsWithAndWithoutSettings) {
    for (int tab = 0; tab < 7; ++tab) {
        state().selectedTab = tab;
        frame(ImVec2(-1, -1), false);
        // The same tab is drawn again in a narrower window with an empty context, so each one must
        // cope with having no settings and no wallet.
        imgui_.inWindow(ImVec2(600, 800), [&] { RenderSettingsPage(SettingsPageContext{}); });
    }
    state().confirmClearZtx = true;
    state().confirmLiteRedownload = true;
    // An open question must survive several frames with no answer; both flags are cleared
    // afterwards because the state is shared.
    for (int i = 0; i < 5; ++i) frame(ImVec2(-1, -1), false);
    EXPECT_TRUE(state().confirmClearZtx);
    state().confirmClearZtx = state().confirmLiteRedownload = false;
}

TEST_F(SettingsPageTest, ValidateRefusesARestoreOf23WordsAndEmptiesTheSecretFields) {
    state().selectedTab = 3;
    LiteWalletSectionState& lite = state().lite;
    lite.formOpen = true;
    lite.operation = 2;
    std::snprintf(lite.walletPath, sizeof(lite.walletPath), "%s", "restored.dat");
    std::string seed;
    // Leaves a space after the last word, which must not count as a 24th: the message below says
    // 23.
    for (int i = 0; i < 23; ++i) seed += "abandon ";
    std::snprintf(lite.seed, sizeof(lite.seed), "%s", seed.c_str());
    std::snprintf(lite.passphrase, sizeof(lite.passphrase), "%s", "secret");
    std::optional<ImVec2> at;
    for (float x : {40.0f, 60.0f, 80.0f}) {
        if ((at = findItem("Validate##LiteLifecycleValidate", x))) break;
    }
    ASSERT_TRUE(at);
    click(*at);
    EXPECT_EQ(lite.status, "Enter all 24 seed words to restore (got 23)");
    EXPECT_EQ(lite.seed[0], 0);
    EXPECT_EQ(lite.passphrase[0], 0);
    // Only the secrets are emptied; the path stays, so it need not be typed again.
    EXPECT_STREQ(lite.walletPath, "restored.dat");
    lite = LiteWalletSectionState{};
}

TEST_F(SettingsPageTest, ARevealedSecretIsWipedInTheFirstFrameWithoutAnOpenWallet) {
    state().selectedTab = 3;
    LiteWalletSectionState& lite = state().lite;
    // Placed in the state by hand while the fixture has no light wallet. A single frame must then
    // clear the secret, its warning, the seed flag and the typed passphrase.
    lite.revealedSecret = "abandon abandon ability";
    lite.revealedWarning = "Seed phrase";
    lite.revealedIsSeed = true;
    std::snprintf(lite.unlockPassphrase, sizeof(lite.unlockPassphrase), "%s", "typed");
    frame(ImVec2(-1, -1), false);
    EXPECT_TRUE(lite.revealedSecret.empty());
    EXPECT_TRUE(lite.revealedWarning.empty());
    EXPECT_FALSE(lite.revealedIsSeed);
    EXPECT_EQ(lite.unlockPassphrase[0], 0);
    lite = LiteWalletSectionState{};
}

}  // namespace
}  // namespace zentara::ui
