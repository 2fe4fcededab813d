/*
 * Runs SkinManager against temporary program and config folders and checks which skins refresh()
 * lists, in what order, with which image paths and which log lines. A scanning test writes its
 * theme files first, then builds a manager and refreshes it, because the result depends on what is
 * on disk by then. Log output arrives through the shared logger's callback and is searched in the
 * fixture's `lines`. The validator and the ordering are static functions, so their tests need no
 * scan.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_env.h"
#include "ui/theme/skin_manager.h"
#include "util/config_setup.h"
#include "util/logger.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

// Holds what validateThemeFile asks for: a non-empty name and a palette with both --primary and
// --background. `dark = false` places it among the light skins when sorted.
const char* kValidSkin = "[theme]\nname = \"Mine\"\ndark = false\n[theme.palette]\n--primary = \"#112233\"\n"
                         "--background = \"#FFFFFF\"\n";

// Gives each test its own folder pair and log buffer. The logger is shared by the whole process,
// so the callback set up here has to be removed again after each test.
class SkinCatalogueTest : public ::testing::Test {
protected:
    // Must stay declared before `program` and `config`: members are initialised in declaration
    // order, and both paths are built from this one.
    fs::path root = test::makeTempDir("catalogue");
    fs::path program = root / "program";
    fs::path config = root / "config";
    std::vector<std::string> lines;

    void SetUp() override {
        // Creates `root` along the way. `config` is not created here, so a test that writes no
        // user file starts without that folder.
        fs::create_directories(program);
        // The lambda keeps a pointer to this fixture and appends to its `lines`, so it must not
        // outlive the fixture.
        util::Logger::instance().setCallback([this](const std::string& line) { lines.push_back(line); });
    }
    // The logger lives on after the fixture is destroyed; a callback left in place would write
    // into a dead object at the next log line.
    void TearDown() override { util::Logger::instance().setCallback(nullptr); }

    SkinManager manager() { return SkinManager(program.string(), config.string()); }
    // `relative` picks the kind of user skin: "mine/theme.toml" makes a folder skin with the id
    // `mine`, while "single.toml" makes a lone file with the id `single`.
    void userFile(const std::string& relative, const std::string& text) {
        test::writeFile(config / "themes" / relative, text);
    }
    // Matches part of a line, so a test can leave out whatever surrounds the message, such as a
    // path at its end.
    bool logged(const std::string& needle) const {
        for (const auto& line : lines) {
            if (line.find(needle) != std::string::npos) return true;
        }
        return false;
    }
    // Keeps the order of the list and any repeated ids, so comparing the result checks position as
    // well as presence.
    static std::vector<std::string> ids(const SkinManager& m) {
        std::vector<std::string> out;
        for (const auto& entry : m.skins) out.push_back(entry.id);
        return out;
    }
};

// With an empty program folder the skins come from config/bundled-themes: nine extracted files and
// one injected base skin make the ten entries.
TEST_F(SkinCatalogueTest, BuiltInSkinsInCatalogueOrder) {
    SkinManager m = manager();
    m.refresh();
    // The base skin leads, followed by two alphabetical runs: color-pop-dark to vantor, then
    // color-pop-light to marble.
    const std::vector<std::string> expected = {"zentara", "color-pop-dark", "dark", "jade", "vantor",
                                               "color-pop-light", "dune", "iridescent", "light", "marble"};
    EXPECT_EQ(ids(m), expected);
    // No ui.toml exists in the program folder, so the base entry has no file behind it. With one
    // present, the path points to it.
    EXPECT_TRUE(m.skins[0].themePath.empty());
    EXPECT_EQ(m.skins[0].name, "Zentara");
    EXPECT_EQ(m.builtInThemesDir(), (config / "bundled-themes").string());
    EXPECT_TRUE(logged("[SkinManager] Extracted 9 embedded bundled themes to "));
    EXPECT_TRUE(logged("[SkinManager] Injected base theme: zentara"));
    EXPECT_TRUE(logged("[SkinManager] Found 10 skins"));
    for (const auto& entry : m.skins) {
        EXPECT_TRUE(entry.builtIn);
        EXPECT_TRUE(entry.valid);
    }
    EXPECT_EQ(m.findSkin("jade")->name, "Jade");
    EXPECT_EQ(m.findSkin("nope"), nullptr);
}

// Started from a source tree: ./res/themes holds only the base schema, the skins lie elsewhere.
TEST_F(SkinCatalogueTest, AWorkingFolderWithOnlyTheBaseSchemaKeepsTheCarriedSkins) {
    const fs::path tree = root / "tree";
    test::writeFile(tree / "res" / "themes" / "ui.toml", std::string(util::builtInUiSchema()));
    // The working folder belongs to the whole process. It is put back right after each refresh, so
    // later relative paths and tests are not affected.
    const fs::path before = fs::current_path();
    fs::current_path(tree);
    SkinManager m = manager();
    m.refresh();
    fs::current_path(before);
    EXPECT_EQ(m.skins.size(), 10u);
    EXPECT_NE(m.findSkin("light"), nullptr);
    EXPECT_EQ(m.builtInThemesDir(), (config / "bundled-themes").string());

    // A working folder that does hold skins is still the one scanned.
    test::writeFile(tree / "res" / "themes" / "mine.toml", kValidSkin);
    fs::current_path(tree);
    // A second manager scans the same tree, now with mine.toml beside the schema, so the two
    // results differ by that one file.
    SkinManager withSkin = manager();
    withSkin.refresh();
    fs::current_path(before);
    EXPECT_NE(withSkin.findSkin("mine"), nullptr);
    // The skins in the working folder replace the carried ones and are not added to them, so
    // `light` is gone.
    EXPECT_EQ(withSkin.findSkin("light"), nullptr);
}

// When the program folder has the base schema, refresh() writes the nine carried skins into it.
// Together with the base they make ten; the two bad files are logged and not listed.
TEST_F(SkinCatalogueTest, ProgramFolderHoldsTheBaseAndIsKeptCurrent) {
    const fs::path themes = program / "res" / "themes";
    test::writeFile(themes / "ui.toml", std::string(util::builtInUiSchema()));
    test::writeFile(themes / "broken.toml", "[theme");
    // Parses as TOML but has no [theme] table, so it is refused for another reason than
    // broken.toml, whose table header is never closed.
    test::writeFile(themes / "headless.toml", "[style]\nx = 1\n");
    // The content is no real image. The catalogue is tested only for finding the path.
    test::writeFile(program / "res" / "img" / "logos" / "logo_VantorMorvel_dark.png", "png");
    SkinManager m = manager();
    m.refresh();
    EXPECT_TRUE(logged("[SkinManager] Updated 9 stale theme(s) in " + themes.string()));
    EXPECT_TRUE(logged("[SkinManager] Skipping 'broken.toml': invalid TOML"));
    EXPECT_TRUE(logged("[SkinManager] Skipping 'headless.toml': no [theme] section"));
    EXPECT_EQ(m.skins.size(), 10u);
    EXPECT_EQ(m.skins[0].themePath, (themes / "ui.toml").string());
    EXPECT_EQ(m.findSkin("dark")->logo, (program / "res" / "img" / "logos" / "logo_VantorMorvel_dark.png").string());
    EXPECT_TRUE(m.findSkin("dark")->backgroundImage.empty());
    EXPECT_EQ(m.skinImageDir(m.findSkin("dark")), (program / "res" / "img").string());
    // A null skin gets the program's image folder, the same answer as a built-in skin.
    EXPECT_EQ(m.skinImageDir(nullptr), (program / "res" / "img").string());
}

TEST_F(SkinCatalogueTest, TheSevenValidatorMessages) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Later cases carry more of the required parts, so each reaches a different message.
    // `--primary = 5` gets as far as the --background message, which shows that a palette value
    // need not be a string.
    const Case cases[] = {
        {"[theme", "Invalid TOML: "},
        {"theme = 1\n", "Missing or invalid 'theme' section"},
        {"[theme]\nname = \"\"\n", "theme.name must be a non-empty string"},
        {"[theme]\nname = \"A\"\npalette = 3\n", "Missing theme.palette table"},
        {"[theme]\nname = \"A\"\n[theme.palette]\n--background = \"#000000\"\n", "Palette missing required '--primary' color"},
        {"[theme]\nname = \"A\"\n[theme.palette]\n--primary = 5\n", "Palette missing required '--background' color"},
        {"globals = 3\n[theme]\nname = \"A\"\n[theme.palette]\n--primary = 5\n--background = \"#000\"\n",
         "'globals' must be a table"},
    };
    const fs::path dir = test::makeTempDir("validate");
    for (const Case& c : cases) {
        test::writeFile(dir / "skin.toml", c.text);
        const auto result = SkinManager::validateThemeFile((dir / "skin.toml").string());
        EXPECT_FALSE(result.valid) << c.text;
        // rfind with position 0 is a prefix test. It is needed because the parser's own detail
        // follows "Invalid TOML: ".
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
    }
    test::writeFile(dir / "skin.toml", kValidSkin);
    EXPECT_TRUE(SkinManager::validateThemeFile((dir / "skin.toml").string()).valid);
    // A file that cannot be opened is reported in the result like a parse error, so callers have
    // one failure path.
    const auto missing = SkinManager::validateThemeFile((dir / "absent.toml").string());
    EXPECT_EQ(missing.error.rfind("Invalid TOML: ", 0), 0u);
}

// Of the seven user skins tried here, five are listed. The folder without theme.toml and the file
// without a [theme] table are skipped, while `broken` and `nameless` stay in the list, marked
// invalid with a reason.
TEST_F(SkinCatalogueTest, UserSkinsFoldersAndFiles) {
    userFile("dark/theme.toml", "[theme]\nname = \"My Dark\"\n[theme.palette]\n--primary = \"#000\"\n--background = 1\n");
    userFile("mine/theme.toml", kValidSkin);
    test::writeFile(config / "themes" / "mine" / "img" / "bg.png", "png");
    userFile("empty/readme.txt", "no theme here");
    userFile("broken/theme.toml", "[theme");
    userFile("nameless/theme.toml", "[theme]\ndark = 0\n");
    userFile("single.toml", std::string(kValidSkin) + "[theme.images]\nbackground_image = \"bg.png\"\n");
    userFile("bg.png", "png");
    userFile("odd.toml", "[style]\nx = 1\n");
    SkinManager m = manager();
    m.refresh();

    EXPECT_TRUE(logged("[SkinManager] Scanning user directory: "));
    EXPECT_TRUE(logged("[SkinManager] Skipping folder 'empty': no theme.toml found"));
    EXPECT_TRUE(logged("[SkinManager] Found theme folder: mine (theme.toml exists)"));
    EXPECT_TRUE(logged("[SkinManager] Skipping 'odd.toml': unrecognized TOML format"));

    EXPECT_EQ(m.findSkin("dark")->name, "Dark");  // the built-in entry comes first
    // Ids are not unique: a user skin called `dark` is kept beside the built-in one, and findSkin
    // returns the first match.
    int darks = 0;
    for (const auto& entry : m.skins) darks += entry.id == "dark";
    EXPECT_EQ(darks, 2);
    EXPECT_EQ(m.findSkin("broken")->error, "Invalid TOML");
    EXPECT_FALSE(m.findSkin("broken")->valid);
    EXPECT_EQ(m.findSkin("nameless")->error, "theme.name must be a non-empty string");
    // With no name in the file, the entry shows the folder's name.
    EXPECT_EQ(m.findSkin("nameless")->name, "nameless");
    // The integer 0 in `dark = 0` is read as false.
    EXPECT_FALSE(m.findSkin("nameless")->dark);
    EXPECT_TRUE(m.findSkin("mine")->valid);
    EXPECT_FALSE(m.findSkin("mine")->builtIn);
    EXPECT_EQ(m.skinImageDir(m.findSkin("mine")), (config / "themes" / "mine" / "img").string());
    const auto* single = m.findSkin("single");
    // findSkin returns nullptr for an unknown id, so the test stops here before using the pointer.
    ASSERT_NE(single, nullptr);
    // A lone file has no folder of its own; its images are looked up beside it in config/themes.
    EXPECT_TRUE(single->folder.empty());
    EXPECT_EQ(single->backgroundImage, (config / "themes" / "bg.png").string());
    EXPECT_EQ(m.skinImageDir(single), (config / "themes").string());
    EXPECT_EQ(m.findSkin("empty"), nullptr);

    // Built-in first, then user skins; dark before light, then by name.
    const std::size_t userStart = 10;
    // Indexes 0 to 9 are the built-in skins. `mine`, `single` and `nameless` are light, so the
    // dark entry at index 10 is one of the two that set no `dark` key.
    EXPECT_FALSE(m.skins[userStart].builtIn);
    EXPECT_TRUE(m.skins[userStart].dark);
    EXPECT_FALSE(m.skins.back().dark);
}

// The base is injected only if no skin has its id yet: nine carried skins and this one give ten,
// not eleven. It comes first although it is a light user skin, so the id outranks the other
// sorting rules.
TEST_F(SkinCatalogueTest, UserZentaraTakesTheBaseSkinsPlace) {
    userFile("zentara/theme.toml", kValidSkin);
    SkinManager m = manager();
    m.refresh();
    EXPECT_EQ(m.skins.size(), 10u);
    EXPECT_EQ(m.skins[0].id, "zentara");
    EXPECT_FALSE(m.skins[0].builtIn);
    EXPECT_FALSE(logged("Injected base theme"));
}

TEST_F(SkinCatalogueTest, OrderComparesNamesByteWise) {
    // Leaves `dark` at its default and sets id and name alike, so the results depend on the text
    // alone.
    const auto entry = [](std::string name) {
        SkinManager::SkinEntry e;
        e.id = e.name = std::move(name);
        e.builtIn = false;
        return e;
    };
    // 'Z' is 0x5A and 'a' is 0x61, so upper case sorts first; ignoring case would turn this
    // around.
    EXPECT_TRUE(SkinManager::skinOrderLess(entry("Zed"), entry("alpha")));
    EXPECT_TRUE(SkinManager::skinOrderLess(entry("Moon"), entry("Moonlight")));
    EXPECT_FALSE(SkinManager::skinOrderLess(entry("Moonlight"), entry("Moon")));
    SkinManager::SkinEntry base = entry("zentara");
    // By name "zentara" would come after "A"; its id puts it first.
    EXPECT_TRUE(SkinManager::skinOrderLess(base, entry("A")));
    EXPECT_FALSE(SkinManager::skinOrderLess(entry("A"), base));
    // An entry must not be less than itself, or the comparison would break the strict weak
    // ordering std::sort relies on.
    EXPECT_FALSE(SkinManager::skinOrderLess(base, base));
}

}  // namespace
}  // namespace zentara::ui
