/*
 * Drives the reloading of theme files while the program runs, without waiting for real time. A
 * test edits files in a temporary folder and calls frame, which moves a made-up clock on, polls
 * the files and then carries out a pending reload. The results show in the schema's generation
 * number, in its handlers and flags, and in the captured log lines.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_env.h"
#include "ui/schema/acrylic_capture.h"
#include "ui/schema/ui_schema.h"
#include "util/logger.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

// The tests edit this text by searching for exact pieces such as "#F64740" and "body1 = 14.0". If
// a piece is reworded here, find returns npos and replace throws.
const char* kBase = R"T(
[theme]
name = "Base"
[theme.palette]
--primary = "#F64740"
[theme.images]
background_image = "bg.png"
[fonts]
body1 = 14.0
h1 = 32.0
)T";

class HotReloadTest : public ::testing::Test {
protected:
    fs::path dir = test::makeTempDir("reload");
    // The schema is told this time in seconds, so no test has to sleep.
    double clock = 0.0;
    std::vector<std::string> lines;

    void SetUp() override {
        // The logger is shared by the process and the callback uses this fixture, so TearDown has
        // to clear it before the fixture is gone.
        util::Logger::instance().setCallback([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { util::Logger::instance().setCallback(nullptr); }

    std::string path(const std::string& name) { return (dir / name).string(); }
    // Writes the file and moves its time on, so the change is seen whatever the clock's grain.
    void edit(const std::string& name, const std::string& text) {
        const bool existed = fs::exists(dir / name);
        // The old time must be read before the write, which sets a new one. Counting on from it
        // gives repeated edits of one file a rising time even within the same second.
        const auto before = existed ? fs::last_write_time(dir / name) : fs::file_time_type{};
        test::writeFile(dir / name, text);
        if (existed) fs::last_write_time(dir / name, before + std::chrono::seconds(2));
    }
    void frame(UISchema& schema) {
        // Half a second is the polling interval, so each frame is due for a poll. Polling only
        // marks the reload as pending, and the check after it does the parsing, so a change is
        // applied within the same frame.
        clock += 0.5;
        schema.pollHotReloadAt(clock);
        schema.checkHotReload();
    }
    int count(const std::string& needle) const {
        int n = 0;
        // Adds one for each line that holds the text, however often it occurs in that line.
        for (const auto& line : lines) n += line.find(needle) != std::string::npos;
        return n;
    }
};

TEST_F(HotReloadTest, FontEditSetsFontsChangedOnceColourEditDoesNot) {
    UISchema schema;
    edit("ui.toml", kBase);
    ASSERT_TRUE(schema.load(path("ui.toml")));
    int applied = 0;
    // Set after the first load, so the count covers the reload alone.
    schema.setColorApplier([&] { ++applied; });

    std::string colourOnly = kBase;
    colourOnly.replace(colourOnly.find("#F64740"), 7, "#112233");
    edit("ui.toml", colourOnly);
    frame(schema);
    EXPECT_FALSE(schema.takeFontsChanged());
    EXPECT_EQ(applied, 1);
    // #112233 is packed with red lowest, which gives 0xFF332211.
    EXPECT_EQ(schema.resolveColor("var(--primary)", 0), 0xFF332211u);

    std::string fonts = colourOnly;
    // Two sizes change in one edit, yet that must raise one flag and write one log line.
    fonts.replace(fonts.find("body1 = 14.0"), 12, "body1 = 15.0");
    fonts.replace(fonts.find("h1 = 32.0"), 9, "h1 = 30.0");
    edit("ui.toml", fonts);
    frame(schema);
    EXPECT_TRUE(schema.takeFontsChanged());
    // Taking the flag also clears it, so a caller rebuilds the fonts once per change.
    EXPECT_FALSE(schema.takeFontsChanged());
    EXPECT_EQ(count("Font sizes changed, atlas rebuild needed"), 1);
    frame(schema);
    EXPECT_FALSE(schema.takeFontsChanged());
}

TEST_F(HotReloadTest, PollsNoMoreThanEveryHalfSecond) {
    UISchema schema;
    edit("ui.toml", kBase);
    ASSERT_TRUE(schema.load(path("ui.toml")));
    // This call comes before the first half second is over and must not restart the interval. If
    // it did, the next poll would be due at 0.9 and the call at 0.5 would miss the edit.
    schema.pollHotReloadAt(0.4);
    edit("ui.toml", std::string(kBase) + "\n");
    schema.pollHotReloadAt(0.49);
    EXPECT_FALSE(schema.reloadPending());
    schema.pollHotReloadAt(0.5);
    EXPECT_TRUE(schema.reloadPending());
}

TEST_F(HotReloadTest, TouchingTheBaseUnderAnOverlayReloadsBoth) {
    UISchema schema;
    edit("ui.toml", kBase);
    edit("skin.toml", "[theme]\nname = \"Skin\"\n");
    ASSERT_TRUE(schema.load(path("ui.toml")));
    ASSERT_TRUE(schema.mergeOverlay(path("skin.toml")));
    const auto generation = schema.generation();
    // The extra newline changes no value, but the new file time alone is enough for a reload.
    edit("ui.toml", std::string(kBase) + "\n");
    frame(schema);
    // One step is for loading the base and one for merging the overlay again, without which the
    // skin would be lost.
    EXPECT_EQ(schema.generation(), generation + 2);
    EXPECT_EQ(schema.themeName(), "Skin");
    EXPECT_EQ(schema.overlayPath(), path("skin.toml"));
    // A second frame without an edit must find the new times already noted.
    frame(schema);
    EXPECT_EQ(schema.generation(), generation + 2);
}

TEST_F(HotReloadTest, TouchingOverlayOrBothReloadsOnce) {
    UISchema schema;
    edit("ui.toml", kBase);
    edit("skin.toml", "[theme]\nname = \"Skin\"\n");
    ASSERT_TRUE(schema.load(path("ui.toml")));
    ASSERT_TRUE(schema.mergeOverlay(path("skin.toml")));
    auto generation = schema.generation();
    edit("skin.toml", "[theme]\nname = \"Skin 2\"\n");
    frame(schema);
    // An edit to the overlay alone also loads the base first, so what the old overlay had set
    // doesn't linger.
    EXPECT_EQ(schema.generation(), generation + 2);
    EXPECT_EQ(schema.themeName(), "Skin 2");

    generation = schema.generation();
    edit("ui.toml", std::string(kBase) + "\n\n");
    edit("skin.toml", "[theme]\nname = \"Skin 3\"\n");
    frame(schema);
    frame(schema);
    EXPECT_EQ(schema.generation(), generation + 2);
    EXPECT_EQ(schema.themeName(), "Skin 3");
    // One round for the overlay edit and one for the edit of both files, not one per file.
    EXPECT_EQ(count("Hot-reload: re-parsing"), 2);
}

TEST_F(HotReloadTest, OverlayWithSyntaxErrorStaysWatchedUntilFixed) {
    UISchema schema;
    edit("ui.toml", kBase);
    edit("skin.toml", "[theme]\nname = \"Skin\"\n");
    ASSERT_TRUE(schema.load(path("ui.toml")));
    ASSERT_TRUE(schema.mergeOverlay(path("skin.toml")));

    edit("skin.toml", "[theme\nname = ");
    frame(schema);
    // The base was loaded again before the overlay failed to parse, so its name shows. The
    // overlay's path is kept all the same, and that is why the next edit is noticed.
    EXPECT_EQ(schema.themeName(), "Base");
    EXPECT_EQ(schema.overlayPath(), path("skin.toml"));

    edit("skin.toml", "[theme]\nname = \"Fixed\"\n");
    frame(schema);
    EXPECT_EQ(schema.themeName(), "Fixed");
}

TEST_F(HotReloadTest, ImageChangeReportsAndAsksForReResolution) {
    UISchema schema;
    edit("ui.toml", kBase);
    ASSERT_TRUE(schema.load(path("ui.toml")));
    int resolved = 0, invalidated = 0;
    schema.setImagesChangedHandler([&] { ++resolved; });
    // The invalidator is held outside the schema and refers to a local counter, so it is cleared
    // again before the test ends.
    SetAcrylicCaptureInvalidator([&] { ++invalidated; });
    std::string changed = kBase;
    changed.replace(changed.find("bg.png"), 6, "new.png");
    edit("ui.toml", changed);
    frame(schema);
    SetAcrylicCaptureInvalidator(nullptr);
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(invalidated, 1);
    EXPECT_EQ(count("image paths changed (bg: 'bg.png' → 'new.png', logo: '' → '')"), 1);
}

TEST_F(HotReloadTest, TextOnlyDocumentIsNotWatched) {
    UISchema schema;
    // Text loaded from memory has no file whose time could change, so the generation stays at the
    // 1 from this load.
    ASSERT_TRUE(schema.loadFromString(kBase, "embedded"));
    frame(schema);
    EXPECT_FALSE(schema.reloadPending());
    EXPECT_EQ(schema.generation(), 1u);
}

}  // namespace
}  // namespace zentara::ui
