/*
 * Drives the settings page's logic without drawing anything: loading stored settings into the
 * page's own copies, saving them back, and the small rules its controls use. Most tests follow one
 * path: a Settings object is filled, LoadSettingsPageState copies it into a SettingsPageState, the
 * copies are edited, and SaveSettingsPageState puts them back and writes the file at the default
 * path. Loading also reaches process-wide values such as the theme effects and the font scale,
 * which outlive a test. The remaining tests feed plain values to helpers for slider text, tab
 * layout, switch placement and lock times, and compare the results with fixed tables.
 */
#include "ui/pages/settings_page_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "support/test_env.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/schema/color_value.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

// Reads the file back from disk, so a check on it covers what was really written and not just the
// Settings object in memory. The parser throws on empty or broken text, so call this only after a
// save that has been asserted to succeed.
nlohmann::json savedFile() {
    return nlohmann::json::parse(test::readFile(zentara::Settings::getDefaultPath()));
}

TEST(SettingsPageState, LoadTakesTheSettingsAndAppliesThem) {
    zentara::Settings settings;
    settings.language = "de";
    settings.blur_multiplier = 2.0f;
    settings.ui_opacity = 0.6f;
    settings.low_spec_mode = false;
    settings.theme_effects_enabled = false;
    settings.scanline_enabled = false;
    settings.font_scale = 1.7f;
    // Longer than the page's fixed text buffer: of the 300 characters, 255 are kept, and the check
    // on the length below also shows that the copy still ends in a null.
    settings.tx_explorer_url = std::string(300, 'x');
    bool scanline = true;
    bool rebuild = false;
    // The load brings the font scale to 1.5, which differs from this starting value, and the
    // rebuild flag is expected to be raised.
    atlasScale = 1.0f;
    SettingsPageState state;
    SettingsPageContext context;
    context.settings = &settings;
    context.fontRebuildRequested = &rebuild;
    context.consoleScanline = &scanline;
    LoadSettingsPageState(state, context);

    EXPECT_TRUE(state.loaded);
    // The state holds a position in the language list and not the code, so the check goes back
    // through the list to find "de".
    EXPECT_EQ(I18n::instance().languages[static_cast<std::size_t>(state.languageIndex)].first, "de");
    EXPECT_FLOAT_EQ(state.blur, 1.25f);  // capped to the slider's range
    EXPECT_TRUE(state.acrylicOn);
    EXPECT_EQ(std::strlen(state.txExplorerUrl), 255u);
    EXPECT_FALSE(scanline);
    EXPECT_FALSE(ThemeEffects::instance().enabled);
    // The stored 1.7 is above the largest font scale and comes out as 1.5.
    EXPECT_FLOAT_EQ(userFontScale, 1.5f);
    EXPECT_TRUE(rebuild);
    // Both are globals that this load has changed. Without putting them back, later tests in the
    // same process would start with the effects off and larger text.
    ThemeEffects::instance().enabled = true;
    userFontScale = 1.0f;
}

// A context without settings is a valid input: the load leaves the state marked as not loaded, and
// the save returns false before any file appears at the default path.
TEST(SettingsPageState, NoSettingsLoadsAndSavesNothing) {
    SettingsPageState state;
    LoadSettingsPageState(state, {});
    EXPECT_FALSE(state.loaded);
    EXPECT_FALSE(SaveSettingsPageState(state, nullptr));
    EXPECT_FALSE(fs::exists(zentara::Settings::getDefaultPath()));
}

TEST(SettingsPageState, SaveWritesTheCopiesBackClamped) {
    zentara::Settings settings;
    settings.skin_id = "obsidian";
    SettingsPageState state;
    state.blur = 0.0f;
    // Both opacities are put outside their range on purpose. The file must hold 0.3 for the 0.1
    // set here and 1.0 for the 2.0 below, while the font scale of 1.25 is in range and passes
    // unchanged.
    state.uiOpacity = 0.1f;
    state.windowOpacity = 2.0f;
    state.fontScale = 1.25f;
    state.useTor = true;
    ASSERT_TRUE(SaveSettingsPageState(state, &settings));
    const nlohmann::json file = savedFile();
    EXPECT_EQ(file["acrylic_quality"], 0);
    EXPECT_FLOAT_EQ(file["ui_opacity"].get<float>(), 0.3f);
    EXPECT_FLOAT_EQ(file["window_opacity"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(file["font_scale"].get<float>(), 1.25f);
    EXPECT_EQ(file["use_tor"], true);
    // The skin's id is also written under the "theme" key, although the test sets only skin_id.
    EXPECT_EQ(file["theme"], "obsidian");

    // The stored quality follows the blur: 0 gives quality 0, and a blur above zero turns it to 1.
    // Saving a second time with the same object shows that the earlier 0 does not stick.
    state.blur = 0.5f;
    ASSERT_TRUE(SaveSettingsPageState(state, &settings));
    EXPECT_EQ(savedFile()["acrylic_quality"], 1);
}

TEST(SettingsPageState, SaveOverAFolderReportsTheFailure) {
    const std::string path = zentara::Settings::getDefaultPath();
    // A folder standing where the file belongs makes the write fail without depending on file
    // permissions.
    fs::create_directories(path);
    zentara::Settings settings;
    SettingsPageState state;
    EXPECT_FALSE(SaveSettingsPageState(state, &settings));
    EXPECT_STREQ(SaveToastKey(false), "settings_save_failed");
    EXPECT_STREQ(I18n::instance().translate("settings_save_failed"), "Could not save the settings");
    // A failed save must not clear away what stands at the path.
    EXPECT_TRUE(fs::is_directory(path));
}

// Turning low spec on stores the current effects in lowSpecBackup before flattening them, and
// turning it off restores them from there. No settings are passed, so the values that return can
// only come from the backup.
TEST(SettingsPageState, LowSpecOnThenOffBringsTheEffectsBack) {
    SettingsPageState state;
    state.blur = 0.8f;
    state.uiOpacity = 0.5f;
    state.windowOpacity = 0.7f;
    state.themeEffects = true;
    state.consoleScanline = true;
    SyncLowSpec(state, true, nullptr);
    EXPECT_TRUE(state.lowSpec);
    EXPECT_FALSE(state.acrylicOn);
    // These are assigned constants and not computed values, so exact comparison is right here.
    EXPECT_EQ(state.blur, 0.0f);
    EXPECT_EQ(state.uiOpacity, 1.0f);
    EXPECT_EQ(state.windowOpacity, 1.0f);
    EXPECT_FALSE(state.themeEffects);
    EXPECT_FALSE(state.consoleScanline);

    SyncLowSpec(state, false, nullptr);
    EXPECT_FLOAT_EQ(state.blur, 0.8f);
    EXPECT_TRUE(state.acrylicOn);
    EXPECT_FLOAT_EQ(state.uiOpacity, 0.5f);
    EXPECT_FLOAT_EQ(state.windowOpacity, 0.7f);
    EXPECT_TRUE(state.themeEffects);
    EXPECT_TRUE(state.consoleScanline);
    // The backup is used up by the restore. If it stayed valid, a later switch could bring back
    // values that are out of date.
    EXPECT_FALSE(state.lowSpecBackup.valid);
}

TEST(SettingsPageState, LowSpecOffWithoutBackupTakesTheSettings) {
    zentara::Settings settings;
    settings.blur_multiplier = 0.0f;
    settings.ui_opacity = 0.4f;
    SettingsPageState state;
    // Set directly and not through SyncLowSpec, so no backup was taken, as when the mode was
    // already on at loading. Switching off then falls back to the stored settings: a blur of 0
    // leaves acrylic off, and the opacity becomes 0.4.
    state.lowSpec = true;
    SyncLowSpec(state, false, &settings);
    EXPECT_FALSE(state.acrylicOn);
    EXPECT_FLOAT_EQ(state.uiOpacity, 0.4f);
}

TEST(SettingsPageState, SliderRules) {
    // Blur below 0.05 snaps to zero, and 0.05 itself is kept, so the slider has no faint blur just
    // above its off position.
    EXPECT_EQ(SnapBlur(0.04f), 0.0f);
    EXPECT_EQ(SnapBlur(0.05f), 0.05f);
    EXPECT_EQ(SnapBlur(0.0f), 0.0f);
    // Font scales move in steps and stay from 1.0 to 1.5: 1.23 goes to the nearest step at 1.25,
    // 1.6 is cut to 1.5 and 0.9 is raised to 1.0.
    EXPECT_FLOAT_EQ(StepFontScale(1.23f), 1.25f);
    EXPECT_FLOAT_EQ(StepFontScale(1.6f), 1.5f);
    EXPECT_FLOAT_EQ(StepFontScale(0.9f), 1.0f);
    struct Case {
        float value;
        float full;
        bool offBelow;
        const char* format;
    };
    // The percentage is the value's share of the full range, so 1.0 of 1.25 reads 80. The text is
    // handed to a printf-style format, which is why the percent sign is doubled. With offBelow
    // set, a value near zero reads "Off"; without it the same 0.005 reads as 0 percent.
    for (const Case& c : {Case{0.005f, 1.25f, true, "Off"}, Case{1.0f, 1.25f, true, "80%%"},
                          Case{0.005f, 1.0f, false, "0%%"}, Case{0.3f, 1.0f, false, "30%%"}}) {
        EXPECT_EQ(PercentSliderFormat(c.value, c.full, c.offBelow), c.format) << c.value;
    }
}

TEST(SettingsPageState, TabsWrapWhenTheRowIsFull) {
    const std::vector<float> labels(7, 60.0f);  // each tab 80 wide with padding 10
    const auto wide = LayoutTabs(labels, 1000.0f, 30.0f, 6.0f, 10.0f);
    for (const TabRect& tab : wide) EXPECT_EQ(tab.y, 0.0f);
    // Each tab advances by its width of 80 plus the gap of 6, so the seventh starts at 6 * 86 =
    // 516, well inside the row of 1000.
    EXPECT_FLOAT_EQ(wide[6].x, 6 * 86.0f);

    // Three tabs take 3 * 80 + 2 * 6 = 252 of the 300, and a fourth would end at 338, so it wraps.
    // Seven tabs make rows of three, three and one. Rows are 30 high with a gap of 6, which puts
    // the second at 36 and the third at 72.
    const auto narrow = LayoutTabs(labels, 300.0f, 30.0f, 6.0f, 10.0f);
    EXPECT_EQ(narrow[2].y, 0.0f);
    EXPECT_EQ(narrow[3].x, 0.0f);
    EXPECT_FLOAT_EQ(narrow[3].y, 36.0f);
    EXPECT_FLOAT_EQ(narrow[6].y, 72.0f);

    // A tab wider than the row still gets a row of its own, never an empty one before it.
    const auto tooWide = LayoutTabs({500.0f}, 300.0f, 30.0f, 6.0f, 10.0f);
    EXPECT_EQ(tooWide[0].x, 0.0f);
    EXPECT_EQ(tooWide[0].y, 0.0f);
}

TEST(SettingsPageState, ClearingTheHistoryLooksFirst) {
    const fs::path dir = test::makeTempDir("ztx");
    const fs::path file = dir / "ztx_history.json";
    // Nothing is there yet, and that has its own result, so the page can tell "nothing to clear"
    // from a failed removal.
    EXPECT_EQ(ClearZtxHistory(file.string()), ClearHistoryResult::NotFound);

    test::writeFile(file, "{}");
    EXPECT_EQ(ClearZtxHistory(file.string()), ClearHistoryResult::Cleared);
    EXPECT_FALSE(fs::exists(file));

    // The file was removed above, so its name is free for a folder. With another folder inside it,
    // a plain remove refuses, which gives the Failed result and must leave the folder in place.
    fs::create_directories(file / "inside");
    EXPECT_EQ(ClearZtxHistory(file.string()), ClearHistoryResult::Failed);
    EXPECT_TRUE(fs::exists(file));

    // Only the end of the path is compared, since the part before it depends on where the test
    // runs.
    EXPECT_TRUE(ZtxHistoryPath().ends_with("/Pellin/ZENTARA/ztx_history.json")) << ZtxHistoryPath();
}

// The index is the position in the list of choices, or -1 for a stored time that is not on it. The
// preview still shows such a time: 120 seconds reads "2 min", while 90 is no whole number of
// minutes and stays "90 s".
TEST(SettingsPageState, AutoLockShowsTheStoredValueEvenOffTheList) {
    struct Case {
        int seconds;
        int index;
        const char* preview;
    };
    for (const Case& c : {Case{0, 0, "Off"}, Case{3600, 5, "1 hour"}, Case{900, 3, "15 min"}, Case{120, -1, "2 min"},
                          Case{90, -1, "90 s"}}) {
        const AutoLockChoice choice = DescribeAutoLock(c.seconds);
        EXPECT_EQ(choice.index, c.index) << c.seconds;
        EXPECT_EQ(choice.preview, c.preview) << c.seconds;
    }
}

TEST(SettingsPageState, ReloadBringsTheStoredExplorerUrlBack) {
    zentara::Settings settings;
    settings.tx_explorer_url = "https://blocks.example/tx/";
    SettingsPageContext context;
    context.settings = &settings;
    SettingsPageState state;
    LoadSettingsPageState(state, context);
    // Typed into the page's copy only; the settings still hold the first address, so a second load
    // must overwrite the edit.
    std::strcpy(state.txExplorerUrl, "https://elsewhere.example/tx/");
    LoadSettingsPageState(state, context);
    EXPECT_STREQ(state.txExplorerUrl, "https://blocks.example/tx/");
    // PageState() is the page's shared state and not the local one loaded above. This test never
    // touches it, and it is expected to hold the default address.
    EXPECT_STREQ(PageState().addressExplorerUrl, "https://explorer.zentara.org/address/");
}

// Every control that waits for "Save Settings" makes the page say that nothing is saved yet,
// until the save or a reload; the controls that save at once never do.
TEST(SettingsPageState, ControlsWaitingForTheSaveAreUnsavedUntilSaved) {
    zentara::Settings settings;
    // The buffer keeps 255 of these 300 characters. The comparison must allow for that cut, or the
    // page would claim unsaved changes right after loading.
    settings.tx_explorer_url = std::string(300, 'u');  // longer than the buffer keeps
    SettingsPageContext context;
    context.settings = &settings;
    SettingsPageState state;
    EXPECT_FALSE(HasUnsavedSettings(state, settings)) << "nothing is loaded yet";
    LoadSettingsPageState(state, context);
    EXPECT_FALSE(HasUnsavedSettings(state, settings));

    // Flipping a switch always differs from the stored value, and each address is used by one edit
    // only. So every edit is a real change, also after the earlier rounds have saved theirs.
    const std::function<void(SettingsPageState&)> edits[] = {
        [](SettingsPageState& s) { s.fetchPrices = !s.fetchPrices; },
        [](SettingsPageState& s) { s.allowCustomFees = !s.allowCustomFees; },
        [](SettingsPageState& s) { s.saveShieldedHistory = !s.saveShieldedHistory; },
        [](SettingsPageState& s) { s.autoShield = !s.autoShield; },
        [](SettingsPageState& s) { s.useTor = !s.useTor; },
        [](SettingsPageState& s) { std::strcpy(s.txExplorerUrl, "https://other.example/tx/"); },
        [](SettingsPageState& s) { std::strcpy(s.addressExplorerUrl, "https://other.example/a/"); },
    };
    // Each edit is made twice from the same stored value: the first is dropped by a reload, the
    // second is kept by a save. Both must end with nothing unsaved.
    for (const auto& edit : edits) {
        edit(state);
        EXPECT_TRUE(HasUnsavedSettings(state, settings));
        LoadSettingsPageState(state, context);
        EXPECT_FALSE(HasUnsavedSettings(state, settings));
        edit(state);
        ASSERT_TRUE(SaveSettingsPageState(state, &settings));
        EXPECT_FALSE(HasUnsavedSettings(state, settings));
    }
    // Changes that do not wait for the button must not count, even though the state now differs
    // from the settings.
    state.noiseOpacity = 0.1f;  // a slider saves by itself
    state.verboseLogging = !state.verboseLogging;
    EXPECT_FALSE(HasUnsavedSettings(state, settings));
}

// "Reset to Defaults" gives every setting the page's copies hold its default value and leaves
// the language, the wallets, the light servers and the security settings alone.
TEST(SettingsPageState, ResetGivesThePagesSettingsTheirDefaultsAndKeepsTheRest) {
    // Switches are set to the opposite of their default and not to a fixed value, so the test
    // keeps its force if a default changes.
    const zentara::Settings defaults;
    zentara::Settings settings;
    settings.save_ztxs = !defaults.save_ztxs;
    settings.allow_custom_fees = !defaults.allow_custom_fees;
    settings.auto_shield = !defaults.auto_shield;
    settings.fetch_prices = !defaults.fetch_prices;
    settings.use_tor = !defaults.use_tor;
    settings.tx_explorer_url = "https://other.example/tx/";
    settings.address_explorer_url = "https://other.example/address/";
    settings.acrylic_enabled = !defaults.acrylic_enabled;
    settings.acrylic_quality = 0;
    settings.blur_multiplier = 1.2f;
    settings.noise_opacity = 0.05f;
    settings.ui_opacity = 0.31f;
    settings.window_opacity = 0.32f;
    settings.balance_layout = "minimal";
    settings.scanline_enabled = !defaults.scanline_enabled;
    settings.theme_effects_enabled = !defaults.theme_effects_enabled;
    settings.gradient_background = !defaults.gradient_background;
    settings.low_spec_mode = !defaults.low_spec_mode;
    settings.reduce_motion = !defaults.reduce_motion;
    settings.font_scale = 1.45f;
    settings.verbose_logging = !defaults.verbose_logging;
    // Stored by the Appearance tab as it is edited.
    settings.skin_id = settings.theme = "obsidian";
    settings.time_format = 1;
    settings.animate_avatars = !defaults.animate_avatars;
    settings.console_line_accents = !defaults.console_line_accents;
    settings.console_text_color = !defaults.console_text_color;
    settings.console_auto_focus = !defaults.console_auto_focus;
    // Kept.
    settings.language = "ru";
    settings.auto_lock_timeout = 60;
    settings.active_wallet_file = "other.dat";
    settings.lite_wallet.sticky_server_url = "http://127.0.0.1:9067";
    settings.chat_font_scale = 1.3f;
    settings.chat_time_format = 2;

    // A copy is reset, because the altered settings are needed again for the expected values and
    // for the local wallet below.
    zentara::Settings reset = settings;
    ResetPageSettings(reset, false);
    // Built from the defaults plus the kept settings alone, so this list is what the reset
    // promises to leave untouched.
    zentara::Settings expected = defaults;
    expected.language = "ru";
    expected.auto_lock_timeout = 60;
    expected.active_wallet_file = "other.dat";
    expected.lite_wallet = settings.lite_wallet;
    expected.chat_font_scale = 1.3f;
    expected.chat_time_format = 2;
    // Written out, the two files say the same: every key compared, those the reset leaves too.
    const fs::path folder = test::makeTempDir("reset");
    ASSERT_TRUE(reset.saveTo((folder / "reset.json").string()));
    ASSERT_TRUE(expected.saveTo((folder / "expected.json").string()));
    // A setting is only tested if it was given a value other than its default above. When adding
    // one to the page, alter it there too; otherwise both files agree even if the reset forgets
    // it.
    EXPECT_EQ(test::readFile(folder / "reset.json"), test::readFile(folder / "expected.json"));

    // A wallet kept on this computer keeps its price data off, which reads outside services.
    zentara::Settings local = settings;
    local.fetch_prices = false;
    ResetPageSettings(local, true);
    EXPECT_FALSE(local.fetch_prices);
    // Shows that the flag holds back price data alone: the blur of 1.2 still returns to its
    // default.
    EXPECT_EQ(local.blur_multiplier, defaults.blur_multiplier);
}

// The light edition runs no full node: the tiles that would need one are greyed out with their
// reason; the tiles the light wallet serves have none.
TEST(SettingsPageState, TheLightEditionGreysOutTheFullNodeTilesWithTheirReasons) {
    struct Case {
        const char* tile;
        const char* reason;
    };
    const Case cases[] = {
        {"##wmerge", "settings_needs_full_node"},       {"##wclear", "settings_ztx_light_none"},
        {"##imp_key", "settings_light_keys_elsewhere"}, {"##imp_vk", "settings_light_keys_elsewhere"},
        {"##backup", "settings_needs_full_node"},       {"##migrate_seed", "settings_light_has_seed"},
        {"##exp_key", "settings_light_keys_elsewhere"}, {"##wval", nullptr},
        {"##wshield", nullptr},                         {"##exp_all", nullptr},
        {"##exp_csv", nullptr},                         {"##wdiag", nullptr},
        {"save_ztx", "settings_needs_full_node"},       {"auto_shld", "settings_needs_full_node"},
        {"tor", "settings_needs_full_node"},            {"verbose", nullptr},
    };
    for (const Case& c : cases) {
        const char* reason = LightEditionTileReason(c.tile);
        if (c.reason) {
            EXPECT_STREQ(reason, c.reason) << c.tile;
            // Catches a reason key without a text of its own, for which tr would hand back the key
            // itself.
            EXPECT_STRNE(tr(reason), reason) << "untranslated " << c.reason;
        } else {
            EXPECT_EQ(reason, nullptr) << c.tile;
        }
    }
}

// The options card's switches stand on a grid of two columns; a label wider than its column takes
// the row's right place too, so no label runs into the next switch.
TEST(SettingsPageState, AnOptionTooWideForItsColumnKeepsItsRowToItself) {
    // Widths go in as the switches are listed. For 100, 250, 100, 100 the second does not fit
    // beside the first, so it moves down to row 1 and fills it, and the last two share row 2. A
    // label of exactly 200 still fits its column.
    struct Case {
        std::vector<float> widths;
        std::vector<std::pair<float, float>> places;  // column (0 or 1) and row
    };
    const Case cases[] = {
        {{100, 100, 100, 100}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {{250, 100, 100, 100}, {{0, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {{100, 250, 100, 100}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
        {{250, 250, 250, 250}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {{200, 100, 100, 200}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    };
    const float column = 200;
    const float gap = 12;
    const float rowStep = 30;
    for (const Case& c : cases) {
        const std::vector<OptionPlace> places = PlaceOptionSwitches(c.widths, column, gap, rowStep);
        ASSERT_EQ(places.size(), c.places.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            // Columns start 200 + 12 = 212 apart and rows 30 apart, so the table can name whole
            // columns and rows.
            EXPECT_EQ(places[i].x, c.places[i].first * (column + gap)) << i << " of " << c.widths[0];
            EXPECT_EQ(places[i].y, c.places[i].second * rowStep) << i << " of " << c.widths[0];
        }
    }
}

// A wallet that has not said whether it is encrypted (one opened while its server is away, say)
// is not told to encrypt itself first.
TEST(SettingsPageState, PinGateAdvisesEncryptionOnlyForAWalletKnownToBePlain) {
    struct Case {
        bool encrypted;
        bool known;
        const char* key;
    };
    // All four combinations are listed. Only a wallet that is not encrypted and has said so gets
    // the advice; an unknown state gives no note, whatever the encrypted flag holds.
    const Case cases[] = {
        {false, true, "settings_encrypt_first_pin"},
        {false, false, nullptr},
        {true, true, nullptr},
        {true, false, nullptr},
    };
    for (const auto& c : cases) {
        const char* key = PinGateNoteKey(c.encrypted, c.known);
        if (c.key) {
            EXPECT_STREQ(key, c.key) << c.encrypted << c.known;
        } else {
            EXPECT_EQ(key, nullptr) << c.encrypted << c.known;
        }
    }
}

}  // namespace
}  // namespace zentara::ui
