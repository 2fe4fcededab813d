/*
 * Exercises the schema as a whole: loading a base document, laying an overlay over it, reloading,
 * restoring and asking for finished styles. Most tests write TOML into a temporary folder, load it
 * and compare the getters. The generation number rises with each successful load or merge and
 * shows whether a failed call has changed anything. The getters combine global styles, the
 * element's own values and, for buttons, a variant picked by the window size.
 */
#include "ui/schema/ui_schema.h"

#include <algorithm>
#include <string>
#include <vector>

#include <imgui.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/imgui_context.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zentara::ui {
namespace {

// The tests rely on details of this text: three palette colours and one elevation colour make four
// variables, only the compact class has a button variant, and min-width is a bare number, which
// makes no element under components.
const char* kBase = R"T(
[theme]
name = "Base"
dark = true
[theme.palette]
--primary = "#F64740"
--background = "#121420"
--accent = "#00FF00"
[theme.elevation]
--elevation-1 = "#222222"
[theme.images]
background_image = "bg.png"
logo = "logo.png"
[breakpoints]
compact = { max-width = 500.0, max-height = 400.0 }
expanded = { min-width = 900.0, min-height = 700.0 }
[globals.button]
font = "button"
padding = [10, 6]
border-radius = 8
[globals.label]
font = "body2"
color = "var(--on-surface)"
[tabs.send.send-button]
width = 180
height = 40
font = "button-lg"
[tabs.send.send-button."@compact"]
width = 140
height = 36
[components.sidebar]
width = { size = 220, color = "#fff" }
min-width = 50
[dialogs.about]
version-label = { font = "caption", position = 120 }
)T";

class UISchemaTest : public ::testing::Test {
protected:
    std::filesystem::path dir = test::makeTempDir("schema");
    // Returns the full path, so the call can stand directly inside a load or merge. Writing the
    // same name again would replace the earlier file.
    std::string write(const std::string& name, const std::string& text) {
        test::writeFile(dir / name, text);
        return (dir / name).string();
    }
};

TEST_F(UISchemaTest, LoadThenMergeRaisesGenerationByTwo) {
    UISchema schema;
    ASSERT_TRUE(schema.load(write("ui.toml", kBase)));
    const auto overlay = write("skin.toml", "[theme]\nname = \"Skin\"\n");
    // Taken after the first load, so the difference of two comes from the second load and the
    // merge, one step each.
    const std::uint32_t before = schema.generation();
    ASSERT_TRUE(schema.load(schema.basePath()));
    ASSERT_TRUE(schema.mergeOverlay(overlay));
    EXPECT_EQ(schema.generation(), before + 2);
    EXPECT_EQ(schema.overlayPath(), overlay);
    // The current path names the document applied last, while the base path stays with the first.
    EXPECT_EQ(schema.currentPath(), overlay);
    EXPECT_EQ(schema.themeName(), "Skin");
}

TEST_F(UISchemaTest, OverlayWithParseErrorChangesNothing) {
    UISchema schema;
    ASSERT_TRUE(schema.load(write("ui.toml", kBase)));
    // A good overlay comes first, so the failures below have a name, a path and a generation to
    // spoil.
    ASSERT_TRUE(schema.mergeOverlay(write("good.toml", "[theme]\nname = \"Good\"\n")));
    const auto generation = schema.generation();
    EXPECT_FALSE(schema.mergeOverlay(write("bad.toml", "[theme\nname = 1")));
    // A file that isn't there is refused in the same way as one that doesn't parse.
    EXPECT_FALSE(schema.mergeOverlay((dir / "missing.toml").string()));
    EXPECT_EQ(schema.generation(), generation);
    EXPECT_EQ(schema.overlayPath(), (dir / "good.toml").string());
    EXPECT_EQ(schema.themeName(), "Good");
}

// A FIFO nobody writes to or a folder at a schema's name is no document: it is never waited on,
// and what was loaded stays.
TEST_F(UISchemaTest, AFifoOrAFolderAtTheNameIsNoDocumentAndIsNeverWaitedOn) {
    UISchema schema;
    ASSERT_TRUE(schema.load(write("ui.toml", kBase)));
    ASSERT_TRUE(schema.mergeOverlay(write("good.toml", "[theme]\nname = \"Good\"\n")));
    const auto generation = schema.generation();
    const auto fifo = dir / "fifo.toml";
    // An ordinary open for reading waits until a writer appears, and none ever does here, so a
    // mistake would show as a hanging test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = dir / "folder.toml";
    std::filesystem::create_directory(folder);
    for (const auto& at : {fifo, folder}) {
        SCOPED_TRACE(at.filename().string());
        EXPECT_FALSE(schema.mergeOverlay(at.string()));
        EXPECT_FALSE(schema.load(at.string()));
        EXPECT_EQ(schema.generation(), generation);
        EXPECT_EQ(schema.themeName(), "Good");
        // The parser on its own reports both kinds as a parse error, where load and merge return
        // false.
        EXPECT_THROW(parseTomlFile(at.string()), toml::parse_error);
    }
}

TEST_F(UISchemaTest, OverlayPaletteReplacesWholeSetElevationAdds) {
    UISchema schema;
    ASSERT_TRUE(schema.load(write("ui.toml", kBase)));
    EXPECT_EQ(schema.paletteVars().size(), 4u);
    ASSERT_TRUE(schema.mergeOverlay(write("skin.toml", "[theme.palette]\n--primary = \"#0000FF\"\n"
                                                        "[theme.elevation]\n--elevation-2 = \"#333333\"\n")));
    // The overlay's palette clears all four earlier variables, the base's elevation colour
    // included. What remains is its own --primary plus the added --elevation-2.
    EXPECT_EQ(schema.paletteVars().size(), 2u);
    EXPECT_EQ(schema.resolveColor("var(--primary)", 1), 0xFFFF0000u);
    // The name is gone from the palette, so the fallback of 1 comes back.
    EXPECT_EQ(schema.resolveColor("var(--accent)", 1), 1u);
    EXPECT_EQ(schema.resolveColor("var(--elevation-2)", 1), 0xFF333333u);

    // Without a palette table nothing is cleared. The elevation entry overwrites --primary in
    // place, so there are still two variables, one of them from the overlay before.
    ASSERT_TRUE(schema.mergeOverlay(write("elev.toml", "[theme.elevation]\n--primary = \"#00FF00\"\n")));
    EXPECT_EQ(schema.resolveColor("var(--primary)", 1), 0xFF00FF00u);
    EXPECT_EQ(schema.paletteVars().size(), 2u);
}

TEST_F(UISchemaTest, OverlayElementReplacesWholeAndImagesStayWhenAbsent) {
    UISchema schema;
    ASSERT_TRUE(schema.load(write("ui.toml", kBase)));
    ASSERT_TRUE(schema.mergeOverlay(write("skin.toml", "[components.sidebar]\nwidth = { size = 300 }\n"
                                                        "[theme.images]\nlogo = \"other.png\"\n")));
    EXPECT_EQ(schema.element("components.sidebar", "width").size, 300.0f);
    // The base gives this element the colour #fff, and it is lost because the overlay's table
    // replaces the element as a unit. Images behave otherwise and are replaced key by key.
    EXPECT_TRUE(schema.element("components.sidebar", "width").color.empty());
    EXPECT_EQ(schema.backgroundImage(), "bg.png");
    EXPECT_EQ(schema.logo(), "other.png");
}

TEST_F(UISchemaTest, OverlayValuesOfTheWrongTypeAreRefusedOneByOne) {
    UISchema schema;
    ASSERT_TRUE(schema.load(write("ui.toml", kBase)));
    // Five values here have another kind than in the base and are refused. The 0 for dark still
    // applies, a float may replace the integer radius, and the opacity has no value in the base to
    // clash with.
    const std::string skin = write("wrong.toml", R"T(
[theme]
dark = 0
[theme.palette]
--primary = 16188224
--background = "#000000"
[globals.button]
font = 3
border-radius = 4.5
[components.sidebar]
width = { size = "wide", color = 16777215, opacity = 0.5 }
min-width = "narrow"
)T");
    // Set up after the base is loaded, so it collects only what the merge writes.
    test::LogCapture log;
    ASSERT_TRUE(schema.mergeOverlay(skin));
    const std::vector<std::string> expected = {
        skin + ": theme.palette.--primary is a number where the base has a text; the base value stays\n",
        skin + ": globals.button.font is a number where the base has a text; the base value stays\n",
        skin + ": components.sidebar.width.size is a text where the base has a number; the base value stays\n",
        skin + ": components.sidebar.width.color is a number where the base has a text; the base value stays\n",
        skin + ": components.sidebar.min-width is a text where the base has a number; the base value stays\n",
    };
    std::vector<std::string> refused;
    for (const std::string& line : log.messages()) {
        // Finding the tag at position 0 means that the line starts with it. The tag and its space
        // are 11 characters, which the substr below cuts off to leave the plain message.
        if (line.rfind("[UISchema] ", 0) == 0 && line.find("the base value stays") != std::string::npos) {
            refused.push_back(line.substr(11));
        }
    }
    // Both lists are sorted, so the test fixes which messages appear but not their order.
    std::sort(refused.begin(), refused.end());
    std::vector<std::string> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(refused, sortedExpected);

    // Values of the right type still apply; the refused ones keep the base's.
    EXPECT_FALSE(schema.dark());
    // The two calls get different fallbacks, 1 and 2, so they can't agree by both failing. The
    // base's colour survives even though an overlay palette otherwise replaces the whole set.
    EXPECT_EQ(schema.resolveColor("var(--primary)", 1), schema.resolveColor("#F64740", 2));
    EXPECT_EQ(schema.resolveColor("var(--background)", 1), 0xFF000000u);
    EXPECT_EQ(schema.button("globals", "none").font, "button");
    // The refusal works on single keys: size and colour stay from the base, while the opacity from
    // the same overlay table is applied.
    EXPECT_EQ(schema.element("components.sidebar", "width").size, 220.0f);
    EXPECT_EQ(schema.element("components.sidebar", "width").color, "#fff");
    EXPECT_EQ(schema.element("components.sidebar", "width").opacity, 0.5f);
}

TEST_F(UISchemaTest, ReloadBaseDropsTheOverlay) {
    UISchema schema;
    ASSERT_TRUE(schema.load(write("ui.toml", kBase)));
    ASSERT_TRUE(schema.mergeOverlay(write("skin.toml", "[components.sidebar]\nwidth = { size = 300 }\n")));
    ASSERT_TRUE(schema.reloadBase());
    // Reloading the base alone also forgets the overlay's path, so the overlay is no longer part
    // of the schema.
    EXPECT_TRUE(schema.overlayPath().empty());
    EXPECT_EQ(schema.currentPath(), schema.basePath());
    EXPECT_EQ(schema.element("components.sidebar", "width").size, 220.0f);
}

TEST_F(UISchemaTest, MergeBeforeLoadIsAFullLoad) {
    UISchema schema;
    const auto path = write("skin.toml", kBase);
    // With no base to lie on, the document becomes the base itself and no overlay is recorded.
    ASSERT_TRUE(schema.mergeOverlay(path));
    EXPECT_TRUE(schema.overlayPath().empty());
    EXPECT_EQ(schema.basePath(), path);
}

TEST_F(UISchemaTest, StringLoadKeepsBasePathAndReloadsTheText) {
    UISchema schema;
    EXPECT_FALSE(schema.load((dir / "absent.toml").string()));
    // A failed first load leaves nothing that could be loaded again.
    EXPECT_FALSE(schema.reloadBase());
    // The three leading bytes are the UTF-8 byte order mark, which must not upset the parser. The
    // string is a temporary, so the reload below works from text the schema has kept.
    ASSERT_TRUE(schema.loadFromString(std::string("\xEF\xBB\xBF") + kBase, "embedded"));
    EXPECT_TRUE(schema.basePath().empty());
    EXPECT_EQ(schema.currentPath(), "embedded");
    ASSERT_TRUE(schema.reloadBase());
    // The reload adds "-reload" to the label given with the text, while the base path stays empty
    // because no file was involved.
    EXPECT_EQ(schema.currentPath(), "embedded-reload");
    EXPECT_FALSE(schema.loadFromString("[oops", "embedded"));
}

TEST_F(UISchemaTest, SecondBaseWithoutPaletteKeepsPaletteButNotElements) {
    UISchema schema;
    ASSERT_TRUE(schema.load(write("ui.toml", kBase)));
    // This document has no theme, and its globals value is an array rather than a table, so it has
    // nothing to put in place of either.
    ASSERT_TRUE(schema.load(write("other.toml", "globals = [1]\n[style]\nx = 1\n")));
    EXPECT_EQ(schema.themeName(), "Base");
    EXPECT_EQ(schema.paletteVars().size(), 4u);
    // The elements of the first base are all dropped and only style's x is left.
    EXPECT_EQ(schema.elementCount(), 1u);
    // The element with its caption font is gone, so the label falls back to the global font, which
    // outlived the second load.
    EXPECT_EQ(schema.label("dialogs.about", "version-label").font, "body2");
}

TEST_F(UISchemaTest, ElementCacheAndMissingElements) {
    UISchema schema;
    ASSERT_TRUE(schema.load(write("ui.toml", kBase)));
    const SchemaElement* first = &schema.element("components.sidebar", "width");
    // The same address twice shows that the element is stored and not built anew for each call.
    EXPECT_EQ(first, &schema.element("components.sidebar", "width"));
    // Asking for an element that doesn't exist gives one with unset fields, so callers need no
    // null check. findNode is the call that tells the two cases apart.
    const SchemaElement& missing = schema.element("components.sidebar", "min-width");
    EXPECT_EQ(missing.size, -1.0f);
    EXPECT_TRUE(missing.color.empty());
    EXPECT_EQ(schema.findNode("components.sidebar", "min-width"), nullptr);
}

TEST_F(UISchemaTest, LabelGetterLaysElementOverGlobals) {
    UISchema schema;
    ASSERT_TRUE(schema.load(write("ui.toml", kBase)));
    const LabelStyle version = schema.label("dialogs.about", "version-label");
    EXPECT_EQ(version.font, "caption");
    // The element sets no colour, so the global one shows through. It is still the var text,
    // because the getter doesn't resolve colours.
    EXPECT_EQ(version.color, "var(--on-surface)");
    EXPECT_EQ(version.position, 120.0f);
    EXPECT_EQ(version.truncate, 0);
    const LabelStyle none = schema.label("nowhere", "nothing");
    EXPECT_EQ(none.font, "body2");
    // Neither layer sets a position, so the unset mark of -1 remains for the caller to handle.
    EXPECT_EQ(none.position, -1.0f);
}

TEST_F(UISchemaTest, ButtonVariantFollowsTheViewport) {
    UISchema schema;
    ASSERT_TRUE(schema.load(write("ui.toml", kBase)));
    // The layout class is taken from the main viewport's size, which exists only while there is a
    // context. The context is destroyed after the loop for the same reason of keeping tests apart.
    test::CreateImGuiContext();
    struct Case {
        float w, h;
        LayoutClass layout;
        float width, height;
    };
    const Case cases[] = {
        {500, 400, LayoutClass::Compact, 140, 36},
        {900, 700, LayoutClass::Expanded, 180, 40},
        {1200, 650, LayoutClass::Normal, 180, 40},
    };
    for (const Case& c : cases) {
        // The size is set before each query, and the same loaded schema must follow it without a
        // reload.
        ImGui::GetMainViewport()->Size = ImVec2(c.w, c.h);
        EXPECT_EQ(schema.layoutClass(), c.layout);
        const ButtonStyle send = schema.button("tabs.send", "send-button");
        // The compact variant gives 140 by 36. The other two classes have no variant in kBase, so
        // they keep the button's own 180 by 40.
        EXPECT_EQ(send.width, c.width);
        EXPECT_EQ(send.height, c.height);
        // The variant names no font, so the button's own stays, while the padding of 10 comes from
        // the global button style.
        EXPECT_EQ(send.font, "button-lg");
        EXPECT_EQ(send.paddingX, 10.0f);
    }
    ImGui::DestroyContext();
}

TEST_F(UISchemaTest, FontNames) {
    EXPECT_EQ(UISchema::fontStyleIndex("button-lg"), 14);
    EXPECT_EQ(UISchema::fontStyleIndex("overline"), 12);
    // Names are matched with their case, so H1 is unknown although h1 is a font.
    EXPECT_EQ(UISchema::fontStyleIndex("H1"), std::nullopt);
    UISchema schema;
    // Without a provider even a known name gives null.
    EXPECT_EQ(schema.fontByName("h1"), nullptr);
    int asked = -1;
    schema.setFontProvider([&](int index) {
        asked = index;
        return nullptr;
    });
    schema.fontByName("body1");
    EXPECT_EQ(asked, 8);
    // Reset so that the next check can tell whether the provider was asked at all. An unknown name
    // has no index and must not reach it.
    asked = -1;
    schema.fontByName("H1");
    EXPECT_EQ(asked, -1);
}

TEST_F(UISchemaTest, RestorePutsTheDocumentBackAndMovesTheGeneration) {
    UISchema schema;
    ASSERT_TRUE(schema.load(write("ui.toml", kBase)));
    // The snapshot has to stand on its own, because the load below replaces the elements and the
    // name it was taken from.
    const UISchema::State saved = schema.snapshot();
    ASSERT_TRUE(schema.load(write("other.toml", "[theme]\nname = \"Other\"\n")));
    const auto generation = schema.generation();
    schema.restore(saved);
    EXPECT_EQ(schema.themeName(), "Base");
    EXPECT_EQ(schema.element("components.sidebar", "width").size, 220.0f);
    // The generation moves on by one instead of going back to the saved number, so code that
    // compares generations notices the restored document.
    EXPECT_EQ(schema.generation(), generation + 1);
}

}  // namespace
}  // namespace zentara::ui
