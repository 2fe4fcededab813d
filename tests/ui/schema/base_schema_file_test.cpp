/*
 * Exercises the copy of the base theme that sits on disk beside the program and the same text
 * carried inside it. Each case writes a file into its own temporary folder, hands its path and
 * kCarried to the refresh or load function, then reads the file or the schema back. Refreshing
 * goes by byte count and replaces a file that is already there, while loading prefers the file and
 * falls back to the carried text.
 */
#include "ui/schema/base_schema_file.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_env.h"
#include "ui/schema/ui_schema.h"
#include "util/logger.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

const std::string kCarried = "[theme]\nname = \"Carried\"\n";

TEST(BaseSchemaFile, PathIsBesideTheProgram) {
    EXPECT_TRUE(baseSchemaPath().ends_with("/res/themes/ui.toml"));
}

TEST(BaseSchemaFile, SameSizeIsLeftAloneOtherSizeIsReplaced) {
    const fs::path dir = test::makeTempDir("base");
    // The filler has the same 25 bytes as kCarried but other content, so it survives only because
    // sizes, not contents, are compared.
    const std::string sameSize(kCarried.size(), '#');
    test::writeFile(dir / "ui.toml", sameSize);
    EXPECT_TRUE(refreshBaseSchemaFile((dir / "ui.toml").string(), kCarried));
    EXPECT_EQ(test::readFile(dir / "ui.toml"), sameSize);

    std::vector<std::string> lines;
    // The callback holds a reference to the local lines, so it has to be cleared before the test
    // returns.
    util::Logger::instance().setCallback([&](const std::string& line) { lines.push_back(line); });
    test::writeFile(dir / "ui.toml", "[theme]\n");
    EXPECT_TRUE(refreshBaseSchemaFile((dir / "ui.toml").string(), kCarried));
    util::Logger::instance().setCallback(nullptr);
    EXPECT_EQ(test::readFile(dir / "ui.toml"), kCarried);
    // The new text goes through ui.toml.tmp, and none of it may be left behind after a successful
    // write.
    EXPECT_FALSE(fs::exists(dir / "ui.toml.tmp"));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("[INFO] ui.toml on disk (8 bytes) differs from embedded (" +
                            std::to_string(kCarried.size()) + " bytes) — updating"),
              std::string::npos);
}

// With no file there is nothing to refresh, which counts as success.
TEST(BaseSchemaFile, MissingFileIsNotCreated) {
    const fs::path dir = test::makeTempDir("base");
    EXPECT_TRUE(refreshBaseSchemaFile((dir / "ui.toml").string(), kCarried));
    EXPECT_FALSE(fs::exists(dir / "ui.toml"));
}

TEST(BaseSchemaFile, UnwritableFileIsNoErrorAndTheCarriedTextIsLoaded) {
    const fs::path dir = test::makeTempDir("base");
    // A name so long that no temporary file can be made beside it fails the write even for root.
    const fs::path file = dir / (std::string(248, 'u') + ".toml");
    // The name takes 253 bytes, which fits the usual limit of 255, but ".tmp" brings it to 257.
    // The stale text is longer than kCarried, so the size check does ask for a write.
    test::writeFile(file, "[theme]\nname = \"Stale\"\n# longer than the carried text\n");
    UISchema schema;
    EXPECT_FALSE(refreshBaseSchemaFile(file.string(), kCarried));
    // After the failed refresh the stale file is still readable, yet the carried text wins over
    // it.
    EXPECT_TRUE(loadBaseSchema(schema, file.string(), kCarried));
    EXPECT_EQ(schema.themeName(), "Carried");
    EXPECT_EQ(schema.currentPath(), "embedded");
}

TEST(BaseSchemaFile, LoadsTheFileOrFallsBackToTheCarriedText) {
    const fs::path dir = test::makeTempDir("base");
    UISchema fromText;
    EXPECT_TRUE(loadBaseSchema(fromText, (dir / "ui.toml").string(), kCarried));
    EXPECT_EQ(fromText.currentPath(), "embedded");

    test::writeFile(dir / "ui.toml", kCarried);
    UISchema fromFile;
    EXPECT_TRUE(loadBaseSchema(fromFile, (dir / "ui.toml").string(), kCarried));
    EXPECT_EQ(fromFile.basePath(), (dir / "ui.toml").string());
}

}  // namespace
}  // namespace zentara::ui
