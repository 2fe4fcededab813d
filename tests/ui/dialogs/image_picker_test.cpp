/*
 * Checks which file names count as images, how names are sorted, how thumbnails are shrunk, how a
 * folder is listed, and how the picker opens, selects and closes. The first three tests call free
 * functions, while the last drives the static ImagePicker. The folder it remembers outlives
 * close(), so the later steps of that test depend on the earlier ones.
 */
#include "ui/dialogs/image_picker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_env.h"
#include "write_png.h"

namespace zentara::ui {
namespace {

TEST(ImagePicker, ImageNamesAndOrder) {
    for (const char* name : {"photo.JPEG", "a.png", "x.pic", "y.webp"}) EXPECT_TRUE(IsPickerImageName(name)) << name;
    // Only the last extension counts, and a name must stand before it: ".png" is all extension and
    // "png" has none.
    for (const char* name : {"photo.jpeg.txt", ".png", "png", "a.svg"}) EXPECT_FALSE(IsPickerImageName(name)) << name;
    std::vector<std::string> names = {"b.PNG", "A.jpg", "a.gif", "ab", "a"};
    SortPickerNames(names);
    // The order ignores case: "a.gif" comes before "A.jpg" because g sorts before j, where a plain
    // byte order would put the capital first.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a.gif", "A.jpg", "ab", "b.PNG"}));
}

TEST(ImagePicker, ThumbnailSizesAndBoxAverages) {
    struct Case {
        int w, h, tw, th;
    };
    // The longer side is held to 128 and the other follows: 250 * 128 / 1000 = 32. For 1 x 1000
    // the width would shrink to nothing, so it stays at 1. The 100 x 60 picture already fits and
    // is not enlarged.
    for (const Case& c : {Case{1000, 250, 128, 32}, Case{1, 1000, 1, 128}, Case{100, 60, 100, 60}}) {
        std::vector<unsigned char> rgba(static_cast<std::size_t>(c.w) * c.h * 4, 200);
        const ThumbPixels thumb = DownscaleThumb(rgba.data(), c.w, c.h);
        EXPECT_EQ(thumb.width, c.tw);
        EXPECT_EQ(thumb.height, c.th);
        EXPECT_EQ(thumb.rgba.size(), static_cast<std::size_t>(c.tw) * c.th * 4);
    }
    // A 256 × 1 row of black and white pairs averages to grey.
    std::vector<unsigned char> stripes(256 * 4);
    for (int x = 0; x < 256; ++x) {
        for (int c = 0; c < 4; ++c) stripes[x * 4 + c] = x % 2 ? 255 : 0;
    }
    const ThumbPixels grey = DownscaleThumb(stripes.data(), 256, 1);
    ASSERT_EQ(grey.width, 128);
    // Each output pixel covers one 0 and one 255, and their mean of 127.5 is cut down to 127.
    EXPECT_EQ(grey.rgba[0], 127);
}

TEST(ImagePicker, ListingSkipsHiddenAndOtherFilesAndStopsAt8000Entries) {
    const auto folder = test::makeTempDir("pictures");
    std::filesystem::create_directories(folder / "Holiday");
    std::filesystem::create_directories(folder / ".cache");
    ASSERT_TRUE(test::WriteSolidPng((folder / "b.PNG").string(), 4, 4, 255, 0, 0));
    // One letter is no JPEG, yet the file is listed: the listing goes by name and does not look at
    // the content.
    test::writeFile(folder / "A.jpg", "x");
    test::writeFile(folder / ".hidden.png", "x");
    test::writeFile(folder / "notes.txt", "x");
    const PickerListing listing = ListPickerFolder(folder.string());
    EXPECT_EQ(listing.folders, std::vector<std::string>{"Holiday"});
    EXPECT_EQ(listing.images, (std::vector<std::string>{"A.jpg", "b.PNG"}));

    const auto big = test::makeTempDir("many");
    // The temporary stream creates an empty file and closes it at the end of the statement, so
    // 9000 handles are not held open.
    for (int i = 0; i < 9000; ++i) std::ofstream(big / ("p" + std::to_string(i) + ".png"));
    EXPECT_EQ(ListPickerFolder(big.string()).images.size(), 8000u);
}

TEST(ImagePicker, OpensInTheLastFolderAndPicksTheSelection) {
    const auto folder = test::makeTempDir("chosen");
    std::filesystem::create_directories(folder / "sub");
    ASSERT_TRUE(test::WriteSolidPng((folder / "face.png").string(), 8, 8, 0, 255, 0));
    std::string picked;
    ImagePicker::open(folder.string(), [&](const std::string& path) { picked = path; });
    EXPECT_TRUE(ImagePicker::isOpen());
    EXPECT_EQ(ImagePicker::currentFolder(), folder.string());
    // A folder that cannot be scanned leaves the current one in place.
    ImagePicker::scanFolder((folder / "missing").string());
    EXPECT_EQ(ImagePicker::currentFolder(), folder.string());
    ImagePicker::select((folder / "face.png").string());
    ImagePicker::pick();
    EXPECT_EQ(picked, (folder / "face.png").string());
    EXPECT_FALSE(ImagePicker::isOpen());

    // An empty start folder means the last one used; the earlier selection does not come back with
    // it.
    ImagePicker::open("", {});
    EXPECT_EQ(ImagePicker::currentFolder(), folder.string());
    EXPECT_TRUE(ImagePicker::selectedPath().empty());
    ImagePicker::close();
    // Once the remembered folder is gone from disk, opening falls back to the default pictures
    // folder.
    std::filesystem::remove_all(folder);
    ImagePicker::open("", {});
    EXPECT_EQ(ImagePicker::currentFolder(), ImagePicker::defaultPicturesFolder());
    ImagePicker::close();
}

}  // namespace
}  // namespace zentara::ui
