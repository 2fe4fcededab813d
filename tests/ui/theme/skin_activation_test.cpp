/*
 * Runs SkinManager from end to end: finding, activating, importing and removing skins in temporary
 * program and user folders. Activation merges a skin file over the base in the shared UISchema,
 * from where the palette and effects are updated, and then reports the background and logo through
 * onImagesChanged. Skins written to disk by a test become visible after refresh(), while imports
 * and removals update the list themselves. Outcomes are read from the shared singletons, the
 * collected log lines and the recorded image reports.
 */
#include <filesystem>

#include <imgui.h>

#include <gtest/gtest.h>

#include "support/imgui_context.h"
#include "support/test_env.h"
#include "ui/schema/acrylic_capture.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/imgui_style.h"
#include "ui/theme/skin_manager.h"
#include "ui/theme/theme_effects.h"
#include "util/config_setup.h"
#include "util/logger.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

// Name, primary and background are enough for a valid skin. The logo climbs out of the skin folder
// on purpose, and bg.png is a bare name to be looked up in the skin's img folder.
const char* kUserSkin = "[theme]\nname = \"Mine\"\n[theme.palette]\n--primary = \"#112233\"\n"
                        "--background = \"#0A0A0A\"\n[theme.images]\nbackground_image = \"bg.png\"\n"
                        "logo = \"../../../etc/hostname\"\n";

class SkinActivationTest : public ::testing::Test {
protected:
    fs::path root = test::makeTempDir("activation");
    fs::path program = root / "program";
    fs::path config = root / "config";
    fs::path themes = program / "res" / "themes";
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> images;
    // Members are initialised in the order they are declared, so program and config must stay
    // above this line.
    SkinManager m{program.string(), config.string()};
    int invalidations = 0;

    void SetUp() override {
        test::CreateImGuiContext();
        // The fixture writes only ui.toml. Files such as dark.toml, which tests later expect
        // beside it, are put there by the code under test.
        test::writeFile(themes / "ui.toml", std::string(util::builtInUiSchema()));
        ASSERT_TRUE(UISchema::instance().load((themes / "ui.toml").string()));
        ConnectThemeToSchema();
        SetAcrylicCaptureInvalidator([this] { ++invalidations; });
        util::Logger::instance().setCallback([this](const std::string& line) { lines.push_back(line); });
        m.onImagesChanged = [this](const std::string& bg, const std::string& logo) { images.emplace_back(bg, logo); };
        // Comes last, so that the base schema is loaded and the callbacks are in place before the
        // manager looks for skins.
        m.refresh();
    }
    void TearDown() override {
        // The logger and the invalidator outlive the fixture and their callbacks capture this, so
        // leaving them set would let later calls reach a destroyed object.
        util::Logger::instance().setCallback(nullptr);
        SetAcrylicCaptureInvalidator(nullptr);
        ImGui::DestroyContext();
    }
    // Matches any part of a line, so a needle can leave out a trailing path that changes from run
    // to run.
    bool logged(const std::string& needle) const {
        for (const auto& line : lines) {
            if (line.find(needle) != std::string::npos) return true;
        }
        return false;
    }
    // The folder name is the skin's id, and its text has to be called theme.toml. The manager
    // learns of it at the next refresh().
    void userSkin(const std::string& id, const std::string& text) {
        test::writeFile(config / "themes" / id / "theme.toml", text);
    }
};

TEST_F(SkinActivationTest, ActivatingABuiltInSkinMergesItOverTheBase) {
    ASSERT_TRUE(m.setActiveSkin("dark"));
    UISchema& schema = UISchema::instance();
    EXPECT_EQ(m.activeSkinId, "dark");
    EXPECT_EQ(schema.overlayPath(), (themes / "dark.toml").string());
    EXPECT_EQ(schema.themeName(), "Dark");
    EXPECT_EQ(GetColorPalette().primary, packColor(0xBB, 0x86, 0xFC));
    EXPECT_TRUE(ThemeEffects::instance().glowPulse.enabled);
    EXPECT_TRUE(logged("[SkinManager] Activated skin: dark (Dark)"));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].first, "backgrounds/texture/dark_bg.png");
    EXPECT_EQ(images[0].second, "logos/logo_VantorMorvel_dark.png");
    // A lower bound, because the number of invalidations per activation is not fixed here.
    EXPECT_GE(invalidations, 1);

    // zentara stands for the base schema itself, so activating it leaves no overlay path behind.
    ASSERT_TRUE(m.setActiveSkin("zentara"));
    EXPECT_TRUE(schema.overlayPath().empty());
    EXPECT_EQ(schema.themeName(), "Zentara");
    EXPECT_EQ(GetColorPalette().primary, packColor(0xF6, 0x47, 0x40));
}

TEST_F(SkinActivationTest, UnknownAndInvalidSkinsChangeNothing) {
    userSkin("broken", "[theme]\nname = \"\"\n");
    m.refresh();
    // An unchanged generation shows that the schema was not touched at all, which is stronger than
    // finding the same values after a reload.
    const auto generation = UISchema::instance().generation();
    EXPECT_FALSE(m.setActiveSkin("nope"));
    EXPECT_TRUE(logged("[SkinManager] Skin not found: nope"));
    EXPECT_FALSE(m.setActiveSkin("broken"));
    EXPECT_TRUE(logged("[SkinManager] Skin is invalid: broken (theme.name must be a non-empty string)"));
    EXPECT_EQ(UISchema::instance().generation(), generation);
    EXPECT_EQ(m.activeSkinId, "zentara");
}

TEST_F(SkinActivationTest, AFailedActivationLeavesThePreviousSkinActive) {
    userSkin("mine", kUserSkin);
    m.refresh();
    ASSERT_TRUE(m.setActiveSkin("jade"));
    const PackedColor jadePrimary = GetColorPalette().primary;
    // Deleted after refresh(), so the manager still lists the skin as valid and the failure comes
    // only when the file is loaded. That is the point at which jade has to remain in force or be
    // put back.
    fs::remove(config / "themes" / "mine" / "theme.toml");
    EXPECT_FALSE(m.setActiveSkin("mine"));
    EXPECT_TRUE(logged("[SkinManager] Failed to load skin: mine"));
    EXPECT_EQ(m.activeSkinId, "jade");
    EXPECT_EQ(UISchema::instance().themeName(), "Jade");
    EXPECT_EQ(UISchema::instance().overlayPath(), (themes / "jade.toml").string());
    EXPECT_EQ(GetColorPalette().primary, jadePrimary);
}

// Differs from setActiveSkin, which keeps the previous skin on failure: a saved id that cannot be
// used ends at the base skin.
TEST_F(SkinActivationTest, ASavedSkinThatCannotBeActivatedLeavesTheBaseSkinActive) {
    struct Case {
        const char* id;
        const char* text;  // nullptr: no skin folder at all
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"junk", "not = [ toml"},
        {"empty", ""},
        {"nameless", "[theme]\nname = \"\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.text) userSkin(c.id, c.text);
        m.refresh();
        // Starting from jade makes the fallback visible; if the base were already active, doing
        // nothing would pass as well.
        ASSERT_TRUE(m.setActiveSkin("jade"));
        images.clear();
        lines.clear();
        EXPECT_FALSE(m.activateSavedSkin(c.id));
        EXPECT_EQ(m.activeSkinId, "zentara");
        EXPECT_EQ(UISchema::instance().themeName(), "Zentara");
        EXPECT_EQ(GetColorPalette().primary, packColor(0xF6, 0x47, 0x40));
        // The one report belongs to the base skin, so the failed attempt must not send one of its
        // own.
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].first, "backgrounds/gradient/dark_gradient.png");  // the base schema's own
        int fallbacks = 0;
        // Counts lines that begin with this text; the comparison yields 0 or 1. Exactly one
        // message is expected per failed start.
        for (const auto& line : lines) fallbacks += line.find("[SkinManager] Saved skin '") == 0;
        EXPECT_EQ(fallbacks, 1);
    }
    EXPECT_TRUE(m.activateSavedSkin("dark"));
    EXPECT_EQ(m.activeSkinId, "dark");
}

TEST_F(SkinActivationTest, ImageNamesStayInsideTheSkinFolder) {
    userSkin("mine", kUserSkin);
    test::writeFile(config / "themes" / "mine" / "img" / "bg.png", "png");
    m.refresh();
    ASSERT_TRUE(m.setActiveSkin("mine"));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].first, (config / "themes" / "mine" / "img" / "bg.png").string());
    // A rejected name becomes an empty string and the activation still succeeds. The stored skin
    // entry is emptied too, so the outside path cannot come back from there.
    EXPECT_EQ(images[0].second, "");
    EXPECT_TRUE(logged("[SkinManager] Ignoring image outside the skin folder: ../../../etc/hostname"));
    EXPECT_EQ(m.findSkin("mine")->logo, "");
}

// The files are created in reverse order of preference, so each new one takes over from the last.
// With no file on disk the relative gradient name is returned; then dark_gradient.png is used;
// finally gradient_dark_bg.png, built from the texture's own name, wins over it.
TEST_F(SkinActivationTest, GradientBackgrounds) {
    const fs::path img = root / "img";
    EXPECT_EQ(m.gradientBackgroundPath("backgrounds/texture/dark_bg.png", img.string(), true),
              "backgrounds/gradient/gradient_dark_bg.png");
    test::writeFile(img / "backgrounds/gradient/dark_gradient.png", "png");
    EXPECT_EQ(m.gradientBackgroundPath("backgrounds/texture/dark_bg.png", img.string(), true),
              (img / "backgrounds/gradient/dark_gradient.png").string());
    test::writeFile(img / "backgrounds/gradient/gradient_dark_bg.png", "png");
    EXPECT_EQ(m.gradientBackgroundPath("backgrounds/texture/dark_bg.png", img.string(), true),
              (img / "backgrounds/gradient/gradient_dark_bg.png").string());

    ASSERT_TRUE(m.setActiveSkin("dark"));
    images.clear();
    // The option is already off, so nothing changes and no report is sent. Switching it on
    // resolves the images of the active skin again without a new activation.
    m.setGradientBackground(false);
    EXPECT_TRUE(images.empty());
    m.setGradientBackground(true);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].first, "backgrounds/gradient/gradient_dark_bg.png");
    EXPECT_TRUE(logged("[SkinManager] Resolved images (gradient=on)"));
}

TEST_F(SkinActivationTest, BaseSkinWithoutAFileReloadsTheBase) {
    // This program folder holds no ui.toml, so the base skin has no path to load from. No
    // onImagesChanged is set either, and activation must cope with that.
    SkinManager bundled((root / "elsewhere").string(), config.string());
    bundled.refresh();
    ASSERT_TRUE(bundled.findSkin("zentara")->themePath.empty());
    ASSERT_TRUE(bundled.setActiveSkin("dark"));
    EXPECT_EQ(UISchema::instance().themeName(), "Dark");
    ASSERT_TRUE(bundled.setActiveSkin("zentara"));
    EXPECT_EQ(UISchema::instance().themeName(), "Zentara");
    EXPECT_TRUE(UISchema::instance().overlayPath().empty());
}

TEST_F(SkinActivationTest, SkinWithoutImagesReportsTwoEmptyNames) {
    ASSERT_TRUE(UISchema::instance().loadFromString("[theme]\nname = \"Bare\"\n", "bare"));
    // Without a skin the image names come from the schema, which has none here. The report is
    // still sent, so a listener can clear pictures it was showing.
    m.resolveImages(nullptr, (root / "img").string());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0], std::make_pair(std::string(), std::string()));

    SkinManager empty(program.string(), config.string());
    int calls = 0;
    empty.onImagesChanged = [&](const std::string&, const std::string&) { ++calls; };
    // This manager was never refreshed and has no skin activated, so the choice is stored for
    // later and nothing is reported.
    empty.setGradientBackground(true);
    EXPECT_TRUE(empty.gradientBackground);
    EXPECT_EQ(calls, 0);
}

TEST_F(SkinActivationTest, BundledSkinsCannotBeRemoved) {
    EXPECT_FALSE(m.removeSkin("dark"));
    EXPECT_TRUE(logged("[SkinManager] Cannot remove bundled skin: dark"));
    EXPECT_TRUE(fs::exists(themes / "dark.toml"));
    EXPECT_FALSE(m.removeSkin("nope"));
    EXPECT_TRUE(logged("[SkinManager] Skin not found: nope"));
}

TEST_F(SkinActivationTest, RemovingTheActiveUserSkinActivatesTheBase) {
    userSkin("mine", kUserSkin);
    m.refresh();
    ASSERT_TRUE(m.setActiveSkin("mine"));
    EXPECT_TRUE(m.removeSkin("mine"));
    EXPECT_TRUE(logged("[SkinManager] Removed skin: mine"));
    EXPECT_EQ(m.activeSkinId, "zentara");
    // No refresh() is called here, so removeSkin has to drop the entry from the list as well as
    // delete the folder.
    EXPECT_EQ(m.findSkin("mine"), nullptr);
    EXPECT_FALSE(fs::exists(config / "themes" / "mine"));
}

TEST_F(SkinActivationTest, ImportingSkins) {
    const fs::path source = root / "source";
    test::writeFile(source / "single.toml", kUserSkin);
    // A single file becomes a folder named after its stem: single.toml turns into
    // single/theme.toml with the id "single".
    EXPECT_TRUE(m.importSkin((source / "single.toml").string()));
    EXPECT_TRUE(fs::exists(config / "themes" / "single" / "theme.toml"));
    ASSERT_NE(m.findSkin("single"), nullptr);
    EXPECT_FALSE(m.findSkin("single")->builtIn);
    EXPECT_TRUE(logged("[SkinManager] Imported skin file as folder: "));

    test::writeFile(source / "folder" / "theme.toml", kUserSkin);
    test::writeFile(source / "folder" / "img" / "bg.png", "png");
    EXPECT_TRUE(m.importSkin((source / "folder").string()));
    EXPECT_TRUE(fs::exists(config / "themes" / "folder" / "img" / "bg.png"));
    EXPECT_TRUE(logged("[SkinManager] Imported theme folder: "));

    test::writeFile(source / "nobg" / "theme.toml", "[theme]\nname = \"X\"\n[theme.palette]\n--primary = \"#FFF\"\n");
    // Validation comes before copying, so a refused import leaves no folder behind.
    EXPECT_FALSE(m.importSkin((source / "nobg").string()));
    EXPECT_TRUE(logged("[SkinManager] Import validation failed: Palette missing required '--background' color"));
    EXPECT_FALSE(fs::exists(config / "themes" / "nobg"));

    fs::create_directories(source / "empty");
    EXPECT_FALSE(m.importSkin((source / "empty").string()));
    EXPECT_TRUE(logged("[SkinManager] Import folder has no theme.toml: "));
}

// The id is taken from the last part of the path, so a path ending in "..", "." or a slash gives
// none. Joined to the user themes folder, such a name would point at that folder or its parent
// instead of a new one inside it.
TEST_F(SkinActivationTest, ImportRefusesNamesThatAreNoSkinAndIdsInUse) {
    const fs::path source = root / "source";
    // Makes source itself a folder with a valid theme.toml, so the first two paths can be refused
    // for their name alone and not for missing content.
    test::writeFile(source / "theme.toml", kUserSkin);
    test::writeFile(source / "dark.toml", kUserSkin);
    test::writeFile(source / "again" / "theme.toml", kUserSkin);
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {(source / "again" / "..").string(), "does not name a skin"},
        {source.string() + "/", "does not name a skin"},
        {(source / "again" / ".").string(), "does not name a skin"},
        {(source / "dark.toml").string(), "a skin with the id 'dark' already exists"},
    };
    for (const Case& c : cases) {
        lines.clear();
        EXPECT_FALSE(m.importSkin(c.path)) << c.path;
        EXPECT_TRUE(logged(c.message)) << c.path;
    }
    // The same folder written plainly is accepted once. The second attempt finds the id taken and
    // must not overwrite the first copy.
    EXPECT_TRUE(m.importSkin((source / "again").string()));
    lines.clear();
    EXPECT_FALSE(m.importSkin((source / "again").string()));
    EXPECT_TRUE(logged("a skin with the id 'again' already exists"));
    // Nothing was written over the user folder itself.
    EXPECT_FALSE(fs::exists(config / "themes" / "theme.toml"));
}

}  // namespace
}  // namespace zentara::ui
