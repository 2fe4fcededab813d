// The full sweep as CI runs it: scripts/sweep with the test's build, into build/sweep-ci, which
// is kept for viewing. Every capture is checked as a PNG file.
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;

// Width, height and colour type from the PNG header.
struct PngHeader {
    // These defaults are what a file that is no PNG yields, so the size and colour checks fail for
    // it without a case of their own.
    unsigned width = 0, height = 0;
    int colourType = -1;
};
PngHeader readHeader(const fs::path& path) {
    const std::string bytes = test::readFile(path);
    PngHeader header;
    // The letters PNG start at the second byte of the signature, and 26 bytes are just enough to
    // reach the colour type at offset 25.
    if (bytes.size() < 26 || bytes.compare(1, 3, "PNG") != 0) return header;
    // PNG stores numbers with the high byte first: 00 00 05 00 is 5 * 256 = 1280. The cast to
    // unsigned char matters where char is signed, as a byte from 0x80 up would otherwise spread
    // its sign over the higher bits.
    auto be32 = [&](std::size_t at) {
        return (unsigned(static_cast<unsigned char>(bytes[at])) << 24) |
               (unsigned(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (unsigned(static_cast<unsigned char>(bytes[at + 2])) << 8) | unsigned(static_cast<unsigned char>(bytes[at + 3]));
    };
    // Eight signature bytes, then the first chunk's length and type at four bytes each, put the
    // width at 16 and the height at 20.
    header.width = be32(16);
    header.height = be32(20);
    header.colourType = static_cast<unsigned char>(bytes[25]);
    return header;
}

TEST(SweepProgram, FullSweepPhotographsEverySurfaceInTheNineCarriedSkins) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const fs::path home = fs::path(ZENTARA_BINARY_DIR) / "sweep-ci";
    // Captures from an earlier run would be counted with the new ones.
    fs::remove_all(home);
    // The output goes to a file next to the home folder, not into it, and is quoted in the message
    // if the script fails.
    const std::string command = "ZENTARA_BUILD_DIR='" ZENTARA_BINARY_DIR "' ZENTARA_SWEEP_HOME='" + home.string() +
                                "' '" ZENTARA_SOURCE_DIR "/scripts/sweep' > '" + (fs::path(ZENTARA_BINARY_DIR) / "sweep-ci.out").string() +
                                "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::readFile(fs::path(ZENTARA_BINARY_DIR) / "sweep-ci.out");

    const fs::path app = home / "VantorMorvelLite";
    const fs::path out = app / "screenshots-full";
    const std::string printed = test::readFile(fs::path(ZENTARA_BINARY_DIR) / "sweep-ci.out");
    EXPECT_NE(printed.find((out / "index.md").string()), std::string::npos) << printed;
    // 58 surfaces in 9 skins make 522.
    EXPECT_NE(printed.find("522 PNG files"), std::string::npos) << printed;

    const std::string index = test::readFile(out / "index.md");
    EXPECT_EQ(index.rfind("# Full UI sweep\n\n58 surfaces x 9 skins\n\n", 0), 0u) << index.substr(0, 80);
    EXPECT_EQ(index.find('\r'), std::string::npos);

    int pngs = 0;
    std::set<std::string> skins;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (entry.path().extension() != ".png") continue;
        ++pngs;
        // Files are named by skin and their folders by surface, so the set gathers the skins over
        // all folders.
        skins.insert(entry.path().stem().string());
        SCOPED_TRACE(entry.path().string());
        const PngHeader header = readHeader(entry.path());
        EXPECT_EQ(header.width, 1280u);
        EXPECT_EQ(header.height, 800u);
        // Colour type 6 is RGB with alpha. It has to be read from the header, because the decoder
        // below fills in 255 for a file without alpha and the opacity check would then prove
        // nothing.
        EXPECT_EQ(header.colourType, 6);
        int w = 0, h = 0, channels = 0;
        // Asking for 4 channels gives four bytes a pixel whatever the file holds, which the
        // indexing below relies on.
        unsigned char* pixels = stbi_load(entry.path().c_str(), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr);
        const std::size_t count = static_cast<std::size_t>(w) * h;
        bool opaque = true, flat = true;
        for (std::size_t i = 0; i < count; ++i) {
            opaque = opaque && pixels[i * 4 + 3] == 255;
            // Compares each pixel's red, green and blue with those of the first pixel. Flat stays
            // true only for an image of one colour, such as a frame in which nothing was drawn.
            flat = flat && std::equal(pixels + i * 4, pixels + i * 4 + 3, pixels);
        }
        stbi_image_free(pixels);
        EXPECT_TRUE(opaque);
        EXPECT_FALSE(flat);
    }
    EXPECT_EQ(pngs, 522);
    EXPECT_EQ(skins, (std::set<std::string>{"color-pop-dark", "color-pop-light", "dark", "dune", "iridescent", "jade",
                                            "light", "marble", "vantor"}));

    // What the sweep borrowed is back: the seeded address book byte for byte.
    EXPECT_EQ(test::readFile(app / "addressbook.json"),
              test::readFile(fs::path(ZENTARA_FIXTURES_DIR) / "sweep" / "VantorMorvelLite" / "addressbook.json"));
    const std::string log = test::readFile(app / "zentara-debug.log");
    EXPECT_EQ(log.find("[Sweep] capture failed"), std::string::npos);
    // The line break straight after the path rules out the "(1 file missing)" ending that a failed
    // capture adds.
    EXPECT_NE(log.find("[Sweep] done -> " + out.string() + "\n"), std::string::npos);
    const fs::path picker = app / "picker-demo";
    // No file of this name was there beforehand, so this is the demo's own 66000 bytes.
    EXPECT_EQ(fs::file_size(picker / "wallet-cold.dat"), 66000u);
    EXPECT_TRUE(fs::is_directory(picker / "wallet-archive"));
}

TEST(SweepProgram, AFilterMatchingNoSurfaceEndsTheProgramAfterItsNinetiethFrame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const fs::path home = fs::path(ZENTARA_BINARY_DIR) / "sweep-ci-none";
    fs::remove_all(home);
    // The command starts with cd into this folder, so it has to exist.
    fs::create_directories(home);
    // Runs the program itself and not the script, with its data folder under the test's home.
    // timeout turns a program that does not end within 120 seconds into a failing exit status.
    const std::string command = "cd '" + home.string() +
                                "' && ZENTARA_NO_DIALOGS=1 ZENTARA_FULL_SWEEP=1 ZENTARA_SWEEP_ONLY=no-such-surface "
                                "XDG_DATA_HOME='" + home.string() + "' timeout 120 '" ZENTARA_BINARY_DIR
                                "/src/app/vantormorvellite' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_FALSE(fs::exists(home / "VantorMorvelLite" / "screenshots-full"));
    EXPECT_EQ(test::readFile(home / "VantorMorvelLite" / "zentara-debug.log").find("[Sweep]"), std::string::npos);
}

}  // namespace
}  // namespace zentara
