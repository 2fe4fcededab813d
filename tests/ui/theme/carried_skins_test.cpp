/*
 * Pins down the nine skins whose TOML text is carried in the program as bytes. Some tests read the
 * bytes directly, others write them to a temporary folder first, because validation and overlay
 * merging take a file path. A skin is checked both as a complete schema of its own and as an
 * overlay on the built-in base schema. The extract and update tests then check which files get
 * written to disk and when. UISchema::instance(), ThemeEffects::instance() and the logger callback
 * are shared by the whole process, so tests reload or reset them around their use.
 */
#include "ui/theme/carried_skins.h"

#include <filesystem>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "support/test_env.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/skin_manager.h"
#include "ui/theme/theme_effects.h"
#include "util/config_setup.h"
#include "util/logger.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

// The length is passed explicitly, so the bytes need no terminating zero and a zero byte inside
// them would not cut the text short.
std::string text(const CarriedSkin& skin) {
    return std::string(reinterpret_cast<const char*>(skin.bytes.data()), skin.bytes.size());
}

// The order is part of the contract: tests below reach dark.toml as index 2 and vantor.toml as
// index 8.
TEST(CarriedSkins, NineInTableOrder) {
    const char* const expected[] = {"color-pop-dark.toml", "color-pop-light.toml", "dark.toml",
                                    "dune.toml",           "iridescent.toml",      "jade.toml",
                                    "light.toml",          "marble.toml",          "vantor.toml"};
    // Fatal on purpose, since the loop indexes up to 8 and would run past the end of a shorter
    // table.
    ASSERT_EQ(carriedSkins().size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(carriedSkins()[i].fileName, expected[i]);
}

TEST(CarriedSkins, EveryCarriedSkinValidatesAndIsDistinct) {
    const fs::path dir = test::makeTempDir("skins");
    // A set drops duplicates, so it reaches nine entries only if no two skins share the same text.
    std::set<std::string> texts;
    for (const CarriedSkin& skin : carriedSkins()) {
        const fs::path path = dir / skin.fileName;
        test::writeFile(path, text(skin));
        const SkinManager::ValidationResult result = SkinManager::validateThemeFile(path.string());
        EXPECT_TRUE(result.valid) << skin.fileName << ": " << result.error;
        texts.insert(text(skin));
    }
    EXPECT_EQ(texts.size(), 9u);
}

TEST(CarriedSkins, EveryCarriedSkinKeepsTheBaseTypes) {
    const fs::path dir = test::makeTempDir("kinds");
    // The files must be on disk before the loop, as mergeOverlay reads them by path.
    ASSERT_EQ(extractBundledThemes(dir.string()), 9);
    for (const CarriedSkin& skin : carriedSkins()) {
        // A fresh schema for each skin keeps values merged from one skin from hiding a type clash
        // in the next.
        UISchema schema;
        ASSERT_TRUE(schema.loadFromString(util::builtInUiSchema(), "embedded"));
        std::vector<std::string> lines;
        // A value whose type differs from the base does not have to make the merge fail, so the
        // return value alone is not enough. The log is collected too and searched for the message
        // that a base value was kept.
        util::Logger::instance().setCallback([&](const std::string& line) { lines.push_back(line); });
        EXPECT_TRUE(schema.mergeOverlay((dir / skin.fileName).string()));
        // The callback holds a reference to lines, which dies at the end of this iteration, so it
        // has to be detached before then.
        util::Logger::instance().setCallback(nullptr);
        for (const std::string& line : lines) EXPECT_EQ(line.find("the base value stays"), std::string::npos) << line;
    }
}

TEST(CarriedSkins, HeadsOfTheCarriedSkins) {
    struct Case {
        const char* file;
        const char* name;
        bool dark;
        const char* background;
        const char* logo;
    };
    const Case cases[] = {
        {"color-pop-dark.toml", "Color Pop Dark", true, "backgrounds/texture/pop-dark_bg.png", "logos/logo_VantorMorvel_dark.png"},
        {"color-pop-light.toml", "Color Pop Light", false, "backgrounds/texture/pop-light_bg.png", "logos/logo_VantorMorvel_light.png"},
        {"dark.toml", "Dark", true, "backgrounds/texture/dark_bg.png", "logos/logo_VantorMorvel_dark.png"},
        {"dune.toml", "Dune", false, "backgrounds/texture/dune_bg.png", "logos/logo_VantorMorvel_light.png"},
        {"iridescent.toml", "Iridescent", false, "backgrounds/texture/iridescent_bg.png", "logos/logo_VantorMorvel_light.png"},
        {"jade.toml", "Jade", true, "backgrounds/texture/jade_bg.png", "logos/logo_VantorMorvel_dark.png"},
        {"light.toml", "Light", false, "backgrounds/texture/light_bg.png", "logos/logo_VantorMorvel_light.png"},
        {"marble.toml", "Marble", false, "backgrounds/texture/marble_bg.png", "logos/logo_VantorMorvel_light.png"},
        {"vantor.toml", "Vantor", true, "backgrounds/texture/vantor_bg.png", "logos/logo_VantorMorvel_dark.png"},
    };
    UISchema base;
    ASSERT_TRUE(base.loadFromString(util::builtInUiSchema(), "embedded"));
    for (const Case& c : cases) {
        // Stays null when the table has no such name, and the fatal check after the search then
        // stops the test before the pointer is used.
        const CarriedSkin* skin = nullptr;
        for (const CarriedSkin& s : carriedSkins()) {
            if (s.fileName == c.file) skin = &s;
        }
        ASSERT_NE(skin, nullptr) << c.file;
        UISchema schema;
        // The skin is loaded alone here, not merged over the base. Otherwise the base would fill
        // any gaps and the counts below would prove nothing about the skin itself.
        ASSERT_TRUE(schema.loadFromString(text(*skin), c.file));
        EXPECT_EQ(schema.themeName(), c.name);
        EXPECT_EQ(schema.dark(), c.dark) << c.file;
        EXPECT_EQ(schema.backgroundImage(), c.background);
        EXPECT_EQ(schema.logo(), c.logo);
        // Complete: every element path of the base schema (and the settings of its own effects).
        EXPECT_GE(schema.elementCount(), base.elementCount()) << c.file;
        // Palette variables must match the base in number exactly, while elements may exceed it
        // because a skin can bring settings for its own effects.
        EXPECT_EQ(schema.paletteVars().size(), base.paletteVars().size()) << c.file;
    }
}

TEST(CarriedSkins, EffectsEachSkinEnables) {
    struct Case {
        const char* file;
        bool rainbow, shimmer, glow, ember, gradient, glare, sand, wash, vignette, hue, positional;
    };
    const Case cases[] = {
        {"color-pop-dark.toml", true, false, false, false, false, false, false, true, true, true, false},
        {"color-pop-light.toml", true, false, false, false, false, false, false, true, true, true, false},
        {"dark.toml", false, false, true, false, false, false, false, false, true, false, false},
        {"light.toml", false, false, true, false, false, false, false, false, true, false, false},
        {"dune.toml", false, true, true, false, false, false, true, true, true, false, false},
        {"iridescent.toml", true, true, false, false, false, false, false, true, true, true, true},
        {"jade.toml", false, false, false, true, true, false, false, true, true, false, false},
        {"marble.toml", false, true, true, false, false, false, false, false, true, false, false},
        {"vantor.toml", false, false, false, false, true, true, false, true, true, false, false},
        {"", true, false, true, true, false, false, false, true, true, true, true},  // the base schema
    };
    // loadFromSchema takes no schema argument, so the overlay has to be merged into the shared
    // instance rather than a local one.
    UISchema& schema = UISchema::instance();
    ThemeEffects& e = ThemeEffects::instance();
    for (const Case& c : cases) {
        // Reloading the base for every row removes the previous overlay. Without it, the rainbow
        // border from color-pop-dark could still be on when a later skin that leaves it out is
        // checked.
        ASSERT_TRUE(schema.loadFromString(util::builtInUiSchema(), "embedded"));
        for (const CarriedSkin& s : carriedSkins()) {
            // A row whose name matches no carried skin merges nothing and so measures the base
            // schema by itself.
            if (s.fileName != c.file) continue;
            const fs::path path = test::makeTempDir("fx") / s.fileName;
            test::writeFile(path, text(s));
            ASSERT_TRUE(schema.mergeOverlay(path.string()));
        }
        // Has to follow the merge, because the flags compared below are the ones read from the
        // schema at this call.
        e.loadFromSchema();
        EXPECT_EQ(e.rainbowBorder.enabled, c.rainbow) << c.file;
        EXPECT_EQ(e.shimmer.enabled, c.shimmer) << c.file;
        EXPECT_EQ(e.glowPulse.enabled, c.glow) << c.file;
        EXPECT_EQ(e.emberRise.enabled, c.ember) << c.file;
        EXPECT_EQ(e.gradientBorder.enabled, c.gradient) << c.file;
        EXPECT_EQ(e.specularGlare.enabled, c.glare) << c.file;
        EXPECT_EQ(e.sandstorm.enabled, c.sand) << c.file;
        EXPECT_EQ(e.viewportWash.enabled, c.wash) << c.file;
        EXPECT_EQ(e.vignette.enabled, c.vignette) << c.file;
        EXPECT_EQ(e.hueCycle.enabled, c.hue) << c.file;
        EXPECT_EQ(e.positionalHue.enabled, c.positional) << c.file;
        // The edge trace is off in every row, so it has no column in the table.
        EXPECT_FALSE(e.edgeTrace.enabled) << c.file;
    }
}

// The return value is the number of files written, not the number of skins: 9 into a new folder, 0
// when nothing differs, 1 after one file was edited.
TEST(CarriedSkins, ExtractWritesOnlyWhatDiffersAndKeepsItPrivate) {
    // The extra path level is not created here, so the extraction has to make the folder itself,
    // and the mode check below covers a folder it made.
    const fs::path dir = test::makeTempDir("extract") / "bundled";
    std::vector<std::string> lines;
    util::Logger::instance().setCallback([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(extractBundledThemes(dir.string()), 9);
    // Taken after the first extraction and compared after two more. An equal time shows that a
    // file with matching content was left alone rather than rewritten with the same bytes.
    const auto written = fs::last_write_time(dir / "jade.toml");
    EXPECT_EQ(extractBundledThemes(dir.string()), 0);
    test::writeFile(dir / "vantor.toml", "edited");
    EXPECT_EQ(extractBundledThemes(dir.string()), 1);
    util::Logger::instance().setCallback(nullptr);
    EXPECT_EQ(fs::last_write_time(dir / "jade.toml"), written);
    // Only the owner may list or enter the folder, and only the owner may read or write the files
    // in it.
    EXPECT_EQ(test::fileMode(dir), 0700u);
    EXPECT_EQ(test::fileMode(dir / "jade.toml"), 0600u);
    EXPECT_EQ(test::readFile(dir / "vantor.toml"), text(carriedSkins()[8]));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 9);  // no temporaries
    // One line for each file written, 9 + 0 + 1 = 10, so skipped files are silent. The check is
    // fatal because lines[0] is read next.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_NE(lines[0].find("[INFO] EmbeddedResources: Extracted theme: color-pop-dark.toml (" +
                            std::to_string(carriedSkins()[0].bytes.size()) + " bytes)"),
              std::string::npos);
    EXPECT_EQ(test::readFile(dir / "dark.toml"), text(carriedSkins()[2]));
}

// A regular file stands where a parent folder is needed, so the folder cannot be created. The
// failure shows up as a count of 0, not as an exception.
TEST(CarriedSkins, ExtractReportsAFolderThatCannotBeMade) {
    const fs::path dir = test::makeTempDir("extract");
    test::writeFile(dir / "file", "x");
    EXPECT_EQ(extractBundledThemes((dir / "file" / "bundled").string()), 0);
}

TEST(CarriedSkins, UpdateRewritesOnlyMissingOrDifferentFiles) {
    const fs::path dir = test::makeTempDir("stale");
    // Unlike extraction, an update does not create a missing folder; it reports 0 and leaves the
    // disk as it was.
    EXPECT_EQ(updateStaleThemes((dir / "absent").string()), 0);
    EXPECT_FALSE(fs::exists(dir / "absent"));

    ASSERT_EQ(extractBundledThemes(dir.string()), 9);
    std::string sameSize = text(carriedSkins()[2]);
    // Changes one byte and keeps the length, so a comparison by file size alone would miss the
    // edit. The update must compare content to return 1.
    sameSize[sameSize.size() - 2] = '#';
    test::writeFile(dir / "dark.toml", sameSize);
    EXPECT_EQ(updateStaleThemes(dir.string()), 1);
    EXPECT_EQ(test::readFile(dir / "dark.toml"), text(carriedSkins()[2]));
    EXPECT_EQ(updateStaleThemes(dir.string()), 0);

    // One file differs and another is gone; both count as stale, which gives 2.
    test::writeFile(dir / "dark.toml", "edited");
    fs::remove(dir / "jade.toml");
    EXPECT_EQ(updateStaleThemes(dir.string()), 2);
    EXPECT_EQ(test::readFile(dir / "dark.toml"), text(carriedSkins()[2]));
    EXPECT_TRUE(fs::exists(dir / "jade.toml"));
}

}  // namespace
}  // namespace zentara::ui

namespace zentara::ui {
namespace {

TEST(CarriedSkins, BackgroundPicturesByFileName) {
    for (const char* name : {"pop-dark_bg.png", "pop-light_bg.png", "dark_bg.png", "dune_bg.png", "iridescent_bg.png",
                             "jade_bg.png", "light_bg.png", "marble_bg.png", "vantor_bg.png"}) {
        const auto bytes = carriedSkinImage(name);
        ASSERT_TRUE(bytes.has_value()) << name;
        ASSERT_GT(bytes->size(), 8u);
        // A PNG file starts with an eight-byte signature whose bytes 1 to 3 spell "PNG", hence the
        // offset of one. The size check before it makes sure there is more than the signature.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()) + 1, 3), "PNG") << name;
    }
    EXPECT_TRUE(carriedSkinImage("gradient_jade_bg.png").has_value());
    EXPECT_TRUE(carriedSkinImage("light_gradient.png").has_value());
    // The lookup takes a bare file name. The same picture with its folder in front is not found,
    // so callers must strip the path first.
    EXPECT_FALSE(carriedSkinImage("backgrounds/texture/dark_bg.png").has_value());
    EXPECT_FALSE(carriedSkinImage("nothing.png").has_value());
}

}  // namespace
}  // namespace zentara::ui
