/*
 * Runs initConfigDir on a throwaway folder tree and checks the files, their permissions and the
 * log lines it leaves. The fixture starts from the default layout, points its paths into a
 * temporary folder and dates the program file an hour back, so that a theme written during a test
 * is newer than the program. Tests that need an update move that date an hour ahead before they
 * start the set-up again. The theme text from makeExampleTheme is also checked on its own, and the
 * last test runs with the default layout itself.
 */
#include "util/config_setup.h"

#include <filesystem>


#include <gtest/gtest.h>

#include "embedded/res_base.h"
#include "support/log_capture.h"
#include "support/planted_names.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara::util {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// The lines carry no line ends: the header test adds "\n" to each and one blank line after the
// last, and that blank line is part of the expected text.
const char* const kHeader[] = {
    "# === Zentara Wallet Theme File ===",
    "# Copy this entire folder into the 'themes' folder to use it.",
    "# The folder name becomes the theme ID.",
    "#",
    "# === Images ===",
    "# Place image files in the 'img' subfolder.",
    "# Specify custom filenames below, or use the defaults:",
    "#   backgrounds/gradient/dark_gradient.png    - background gradient overlay",
    "#   logos/logo_VantorMorvel_dark.png - sidebar logo (128x128 recommended)",
    "#",
    "# === Colors ===",
    "# Colors use CSS-style formats: #RRGGBB, #RRGGBBAA, or rgba(r,g,b,a)",
    "# Palette variables can be referenced elsewhere with var(--name)",
};

// Bare names, as the images stand in the theme's img folder. The subfolders of their sources, such
// as logos/, are not kept there.
const char* const kImages[] = {"dark_gradient.png", "logo_VantorMorvel_dark.png", "logo_VantorMorvel_light.png"};

// Gives a carried resource as a string, so that it compares directly with readFile. The size is
// passed along because image bytes may contain zeros, which would end a C string early. A name
// that is not carried gives an empty string.
std::string carried(const std::string& name) {
    const auto bytes = res::baseFile(name);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string();
}

class ConfigSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The defaults supply the base schema and the source of carried images; only the three
        // paths are replaced below.
        layout_ = defaultConfigDirLayout();
        const fs::path root = test::makeTempDir("config");
        layout_.configDir = (root / "VantorMorvelLite").string();
        // Nothing creates this folder here, so images come from the carried resources unless a
        // test writes a file into it.
        layout_.imageSourceDir = (root / "program" / "res" / "img").string();
        layout_.programFile = (root / "program" / "vantormorvellite").string();
        writeFile(layout_.programFile, "program");
        // Without this the program file and the theme would be dated almost the same moment, and
        // whether a second start rewrites the theme would depend on timing.
        ageProgram(-3600);
    }

    // Moves the program file's modification time `seconds` away from now.
    void ageProgram(int seconds) {
        // The offset counts from now, not from the date the file had: ageProgram(3600) after
        // ageProgram(-3600) leaves the file one hour ahead, not back at the present. The clock has
        // to be the file clock, whose epoch may differ from that of system_clock.
        fs::last_write_time(layout_.programFile, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }

    fs::path example() const { return fs::path(layout_.configDir) / "example" / "example_theme"; }
    fs::path themeFile() const { return example() / "theme.toml"; }
    fs::path image(const char* name) const { return example() / "img" / name; }

    // GoogleTest builds a new fixture object for each test, so a test may change the layout
    // freely.
    ConfigDirLayout layout_;
};

TEST_F(ConfigSetupTest, FirstStartWritesTheExampleTheme) {
    test::LogCapture log;
    initConfigDir(layout_);

    EXPECT_TRUE(fs::is_directory(fs::path(layout_.configDir) / "themes"));
    // Folders are open to their owner only, and the theme file below is readable and writable by
    // its owner only.
    EXPECT_EQ(test::fileMode(fs::path(layout_.configDir) / "themes"), 0700u);
    EXPECT_EQ(test::fileMode(example()), 0700u);
    ASSERT_TRUE(fs::exists(themeFile()));
    EXPECT_EQ(test::fileMode(themeFile()), 0600u);
    EXPECT_EQ(readFile(image("dark_gradient.png")), carried("img/backgrounds/gradient/dark_gradient.png"));
    EXPECT_EQ(readFile(image("logo_VantorMorvel_dark.png")), carried("img/logos/logo_VantorMorvel_dark.png"));
    EXPECT_EQ(readFile(image("logo_VantorMorvel_light.png")), carried("img/logos/logo_VantorMorvel_light.png"));
    // The whole list is compared, so the order counts too: folder, theme, then the three images. A
    // message added to the set-up fails this test.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "VantorMorvel: Config directory: " + layout_.configDir + "\n",
                                  "VantorMorvel: Created example theme: " + themeFile().string() + "\n",
                                  "VantorMorvel: Copied dark_gradient.png to example theme\n",
                                  "VantorMorvel: Copied logo_VantorMorvel_dark.png to example theme\n",
                                  "VantorMorvel: Copied logo_VantorMorvel_light.png to example theme\n",
                              }));
}

// The theme is newer than the program file, which is dated an hour back, so the edits stay. The
// images are already in place, which leaves the folder line as the whole log.
TEST_F(ConfigSetupTest, SecondStartOnlyLogsTheFolder) {
    initConfigDir(layout_);
    writeFile(themeFile(), "user's edits");
    test::LogCapture log;
    initConfigDir(layout_);
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"VantorMorvel: Config directory: " + layout_.configDir + "\n"});
    EXPECT_EQ(readFile(themeFile()), "user's edits");
}

TEST_F(ConfigSetupTest, NewerProgramRewritesTheThemeButNotTheImages) {
    initConfigDir(layout_);
    writeFile(themeFile(), "user's edits");
    writeFile(image("dark_gradient.png"), "a different picture");
    // Has to come after the edits: the program must be newer than the theme file just written for
    // the rewrite to happen.
    ageProgram(3600);
    test::LogCapture log;
    initConfigDir(layout_);
    EXPECT_EQ(readFile(themeFile()), makeExampleTheme(layout_.baseSchema));
    EXPECT_EQ(readFile(image("dark_gradient.png")), "a different picture");
    // One line for the folder and one more; the three images add none because they already exist.
    EXPECT_EQ(log.messages().size(), 2u);
}

// Rewritten after an update, the example theme never goes through what stands at its name: a
// link's target, a file's other name and a FIFO's reader get nothing, and the program's own
// file takes the name.
TEST_F(ConfigSetupTest, ARewriteNeverGoesThroughWhatStandsAtTheThemesName) {
    // A first start makes the folders, so that each round below plants its object at a name inside
    // a finished example theme.
    initConfigDir(layout_);
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, themeFile(), fs::path(layout_.configDir) / "outside");
        // Each round needs the program newer than what stands at the theme's name, otherwise the
        // set-up would have no cause to write there.
        ageProgram(3600);
        test::LogCapture log;
        initConfigDir(layout_);
        EXPECT_TRUE(planted.leftAlone());
        // The first line of the header is enough to recognise the program's own file.
        EXPECT_TRUE(planted.replacedWith("# === Zentara Wallet Theme File ==="));
        // The log line is expected for a folder with a file in it and must be absent for the other
        // kinds, so one comparison checks both directions.
        EXPECT_EQ(log.has("Kept the folder that stood at " + themeFile().string()),
                  kind.kind == test::Planted::FolderWithFile);
        ageProgram(-3600);
    }
}

TEST_F(ConfigSetupTest, MissingProgramFileNeverRewrites) {
    initConfigDir(layout_);
    writeFile(themeFile(), "user's edits");
    // No file stands at this path, so there is no modification time to compare with the theme's,
    // and the existing theme is kept.
    layout_.programFile = layout_.programFile + ".renamed";
    initConfigDir(layout_);
    EXPECT_EQ(readFile(themeFile()), "user's edits");
}

TEST_F(ConfigSetupTest, ThemeFileIsTheHeaderAndTheRenamedBaseSchema) {
    const std::string base = std::string(builtInUiSchema());
    const std::string theme = makeExampleTheme(base);

    std::string header;
    for (const char* line : kHeader) header += std::string(line) + "\n";
    header += "\n";
    ASSERT_EQ(theme.compare(0, header.size(), header), 0) << theme.substr(0, header.size());

    // The base schema follows with its own comment block; only the two values differ.
    std::string expected = base;
    // Replaces the first match only. A failed ASSERT_NE returns from the lambda, not from the
    // test; the comparison at the end still runs.
    const auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("name = \"Zentara\"", "name = \"Example Theme\"");
    // The base schema's author is read from the text, so the test does not depend on who is named
    // there. The 10 skips author = " up to the start of the value: with the value A the closing
    // quote is at offset 11, and the length 11 + 1 = 12 includes it.
    const std::size_t authorAt = base.find("author = \"");
    const std::string author = base.substr(authorAt, base.find('"', authorAt + 10) - authorAt + 1);
    replace(author, "author = \"Your Name\"");
    EXPECT_EQ(theme.substr(header.size()), expected);
    EXPECT_EQ(theme.substr(header.size(), 2), "# ");
}

// Eighty spaces separate the name key from its value, so the value is not taken as belonging to
// the key. The author value directly follows its key and is still replaced, which shows that each
// key is handled by itself.
TEST_F(ConfigSetupTest, ValuesFarFromTheirKeysAreLeftAlone) {
    const std::string base = "[theme]\nname = " + std::string(80, ' ') + "\"Zentara\"\nauthor = \"A\"\n";
    const std::string theme = makeExampleTheme(base);
    EXPECT_NE(theme.find(std::string(80, ' ') + "\"Zentara\""), std::string::npos);
    EXPECT_NE(theme.find("author = \"Your Name\""), std::string::npos);
}

// Guards the text that the renaming relies on. If a key were missing, find would give npos and
// substr would throw std::out_of_range, which also fails the test.
TEST_F(ConfigSetupTest, BuiltInSchemaHasTheThemeKeys) {
    const std::string_view base = builtInUiSchema();
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(base.substr(0, 2), "# ");
    EXPECT_EQ(base.substr(base.find("name = "), 16), "name = \"Zentara\"");
    EXPECT_EQ(base.substr(base.find("author = "), 10), "author = \"");
    // Line ends are plain "\n", like those of the header put in front of the schema.
    EXPECT_EQ(base.find('\r'), std::string_view::npos);
}

// The source is chosen for each image separately: one file in the program folder wins over its
// carried copy, while the light logo, absent there, still comes from the carried resources.
TEST_F(ConfigSetupTest, ImagesComeFromTheProgramFolderFirst) {
    writeFile(fs::path(layout_.imageSourceDir) / "logos" / "logo_VantorMorvel_dark.png", "from the res folder");
    initConfigDir(layout_);
    EXPECT_EQ(readFile(image("logo_VantorMorvel_dark.png")), "from the res folder");
    EXPECT_EQ(readFile(image("logo_VantorMorvel_light.png")), carried("img/logos/logo_VantorMorvel_light.png"));
}

TEST_F(ConfigSetupTest, MissingSourceSkipsThatImageOnly) {
    // The set-up asks for names relative to the img folder, such as "logos/...", while
    // res::baseFile wants them with "img/" in front. Returning nullopt makes one image
    // unavailable, as the program folder does not have it either.
    layout_.carriedImage = [](std::string_view name) -> std::optional<std::span<const unsigned char>> {
        if (name == "logos/logo_VantorMorvel_light.png") return std::nullopt;
        return res::baseFile("img/" + std::string(name));
    };
    test::LogCapture log;
    initConfigDir(layout_);
    EXPECT_TRUE(fs::exists(image("dark_gradient.png")));
    EXPECT_TRUE(fs::exists(image("logo_VantorMorvel_dark.png")));
    EXPECT_FALSE(fs::exists(image("logo_VantorMorvel_light.png")));
    // The folder, the theme and two copied images; the skipped image adds no line of its own.
    EXPECT_EQ(log.messages().size(), 4u);
}

TEST_F(ConfigSetupTest, ExistingImageIsNeverReplaced) {
    // Placed before the first start, when there is no theme.toml yet: writing a new example theme
    // must not replace an image that is already there.
    writeFile(image("logo_VantorMorvel_dark.png"), "the user's own logo");
    initConfigDir(layout_);
    EXPECT_EQ(readFile(image("logo_VantorMorvel_dark.png")), "the user's own logo");
}

TEST_F(ConfigSetupTest, UnreadableStatusDoesNotEndTheSetUp) {
    // Symbolic links that point at themselves: their status cannot be read at all.
    fs::create_directories(example() / "img");
    // The target is relative to the link's own folder, so the link leads to itself. Asking for its
    // status fails with an error other than "not found", and the std::filesystem calls without an
    // error_code throw in that case.
    fs::create_symlink("theme.toml", themeFile());
    fs::create_symlink("dark_gradient.png", image("dark_gradient.png"));
    test::LogCapture log;
    EXPECT_NO_THROW(initConfigDir(layout_));
    EXPECT_TRUE(fs::is_symlink(themeFile()));
    EXPECT_TRUE(fs::is_symlink(image("dark_gradient.png")));
    EXPECT_TRUE(fs::exists(image("logo_VantorMorvel_dark.png")));
    EXPECT_TRUE(fs::exists(image("logo_VantorMorvel_light.png")));
    // The folder line and the two logos. Neither the theme nor the gradient may be reported as
    // written.
    EXPECT_EQ(log.messages().size(), 3u);
}

TEST_F(ConfigSetupTest, FolderThatCannotBeMadeIsReported) {
    // With a regular file at this path, folders below it cannot be made, and the system answers
    // "Not a directory". The warning is then the only line: the folder is not announced as well.
    writeFile(layout_.configDir, "a file where the folder belongs");
    test::LogCapture log;
    initConfigDir(layout_);
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"Warning: Could not create VantorMorvel directories: Not a directory\n"});
}

TEST_F(ConfigSetupTest, DefaultLayoutUsesTheApplicationFolder) {
    const ConfigDirLayout layout = defaultConfigDirLayout();
    EXPECT_EQ(layout.configDir, getConfigDir());
    EXPECT_EQ(layout.imageSourceDir, getExecutableDir() + "/res/img");
    EXPECT_EQ(layout.baseSchema, builtInUiSchema());
    // Without an argument the set-up must use the default layout, so this test looks in
    // getConfigDir() and not in the temporary folder of the fixture.
    initConfigDir();
    const fs::path theme = fs::path(getConfigDir()) / "example" / "example_theme" / "theme.toml";
    EXPECT_TRUE(fs::exists(theme));
    for (const char* name : kImages) EXPECT_TRUE(fs::exists(theme.parent_path() / "img" / name)) << name;
}

}  // namespace
}  // namespace zentara::util
