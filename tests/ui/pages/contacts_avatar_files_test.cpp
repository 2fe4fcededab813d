/*
 * Tests the copying of contact pictures into an avatar folder, and the listing and removal of what
 * lies there, against real files in temporary directories. Imports are judged by outcome, by the
 * returned path and by what the folder holds afterwards, so a refusal that leaves a stray file
 * fails too. Listing and removal follow different rules: a symbolic link with a picture's name is
 * listed but cannot be removed through these calls.
 */
#include "ui/pages/contacts_avatar_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/test_env.h"
#include "ui/dialogs/write_png.h"
#include "ui/render/image_decode.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, which the copy comparisons rely on. A file that cannot
// be opened reads as an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a missing folder gives an empty list instead of an exception, so a
    // refused import passes whether or not it made the folder.
    for (const auto& item : fs::directory_iterator(folder, ec)) names.push_back(item.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to make comparisons
    // stable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AvatarImport, OnlyAReadablePictureOfBoundedSizeIsCopiedIn) {
    struct Case {
        const char* what;
        std::function<std::string(const fs::path& sources)> make;  // the source path
        AvatarImportOutcome outcome;
    };
    const std::vector<Case> cases{
        {"a picture",
         [](const fs::path& sources) {
             const std::string path = (sources / "face.png").string();
             EXPECT_TRUE(test::WriteSolidPng(path, 16, 16, 10, 20, 30));
             return path;
         },
         AvatarImportOutcome::Imported},
        {"text named like a picture",
         [](const fs::path& sources) {
             // The extension is right and the content is not, so the outcome has to come from
             // reading the file.
             test::writeFile(sources / "fake.png", "not a picture");
             return (sources / "fake.png").string();
         },
         AvatarImportOutcome::NotAnImage},
        {"a missing file", [](const fs::path& sources) { return (sources / "gone.png").string(); },
         AvatarImportOutcome::NotAnImage},
        {"a folder named like a picture",
         [](const fs::path& sources) {
             fs::create_directories(sources / "album.png");
             return (sources / "album.png").string();
         },
         AvatarImportOutcome::NotAnImage},
        // Opening a pipe would wait for a writer that never comes.
        {"a named pipe",
         [](const fs::path& sources) {
             const std::string path = (sources / "pipe.png").string();
             // Checked because a pipe that was not created would give NotAnImage as well, just
             // like the missing file.
             EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
             return path;
         },
         AvatarImportOutcome::NotAnImage},
        {"a file above the decoders' bound",
         [](const fs::path& sources) {
             const fs::path path = sources / "huge.png";
             EXPECT_TRUE(test::WriteSolidPng(path.string(), 4, 4, 1, 2, 3));
             // A valid picture stretched to one byte over the bound, so its size is the reason for
             // the refusal.
             fs::resize_file(path, static_cast<std::uintmax_t>(kMaxImageFileBytes) + 1);
             return path.string();
         },
         AvatarImportOutcome::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root per case keeps one case's copy from being counted in the next.
        const fs::path root = test::makeTempDir("avatar-import");
        fs::create_directories(root / "sources");
        const std::string source = c.make(root / "sources");
        // Not created here, so a successful import has to make the folder itself.
        const fs::path folder = root / "contact-avatars";
        const AvatarImport imported = ImportAvatarFile(folder, source);
        EXPECT_EQ(imported.outcome, c.outcome);
        if (c.outcome == AvatarImportOutcome::Imported) {
            // The copy's name is derived from the source path, so the expected file can be worked
            // out here.
            EXPECT_EQ(imported.path, (folder / AvatarImportName(source)).string());
            EXPECT_EQ(readAll(imported.path), readAll(source));
            // Exactly one entry, so no temporary or partial file may remain beside the copy.
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{AvatarImportName(source)});
        } else {
            EXPECT_TRUE(imported.path.empty());
            EXPECT_TRUE(namesIn(folder).empty());
        }
    }
}

TEST(AvatarImport, AReimportReplacesTheCopyAndAFailedWriteLeavesNothing) {
    const fs::path root = test::makeTempDir("avatar-reimport");
    const std::string source = (root / "face.png").string();
    ASSERT_TRUE(test::WriteSolidPng(source, 16, 16, 10, 20, 30));
    const fs::path folder = root / "contact-avatars";
    ASSERT_EQ(ImportAvatarFile(folder, source).outcome, AvatarImportOutcome::Imported);
    // Same path, other size and colour: the bytes differ, so an old copy left in place would be
    // noticed.
    ASSERT_TRUE(test::WriteSolidPng(source, 24, 24, 200, 20, 30));
    const AvatarImport again = ImportAvatarFile(folder, source);
    ASSERT_EQ(again.outcome, AvatarImportOutcome::Imported);
    EXPECT_EQ(readAll(again.path), readAll(source));
    // The same source path gives the same name, so the second import replaces the first copy.
    EXPECT_EQ(namesIn(folder).size(), 1u);

    // Where the folder should be there is a plain file: nothing can be written below it.
    const fs::path blocked = root / "blocked";
    test::writeFile(blocked, "a file");
    EXPECT_EQ(ImportAvatarFile(blocked, source).outcome, AvatarImportOutcome::CopyFailed);
    // The failed import must not have removed or overwritten the file that stood in its way.
    EXPECT_EQ(readAll(blocked), "a file");
}

TEST(AvatarFiles, OnlyPicturesDirectlyInTheFolderAreListedOrRemoved) {
    const fs::path root = test::makeTempDir("avatar-remove");
    const fs::path folder = root / "contact-avatars";
    fs::create_directories(folder / "nested");
    // The files hold their own names as text, so listing goes by extension, in either case, and
    // not by content. notes.txt and the nested picture are the ones to be left out.
    for (const char* name : {"b.png", "a.GIF", "notes.txt", "nested/c.png", "kept.png"}) test::writeFile(folder / name, name);
    test::writeFile(root / "outside.png", "outside");
    // One link leads out of the folder and the other to a picture inside it, so a rule that merely
    // checked where the target lies would treat them differently.
    fs::create_symlink(root / "outside.png", folder / "out-link.png");
    fs::create_symlink(folder / "kept.png", folder / "in-link.png");

    const std::string own = fs::absolute(folder).string();
    EXPECT_EQ(ListAvatarImages(folder), (std::vector<std::string>{own + "/a.GIF", own + "/b.png", own + "/in-link.png",
                                                                  own + "/kept.png", own + "/out-link.png"}));
    EXPECT_TRUE(ListAvatarImages(root / "missing").empty());

    struct Case {
        fs::path path;
        bool removed;
    };
    // The order matters: b.png is removed first, so the second try finds nothing and reports
    // false. The path with .. begins with the folder's own path yet leads outside, so a plain
    // prefix check would let it through.
    for (const Case& c : {Case{folder / "b.png", true}, Case{folder / "b.png", false}, Case{folder / "notes.txt", false},
                          Case{folder / "nested" / "c.png", false}, Case{root / "outside.png", false},
                          Case{folder / ".." / "outside.png", false}, Case{folder / "out-link.png", false},
                          Case{folder / "in-link.png", false}, Case{folder / "nested", false}}) {
        EXPECT_EQ(RemoveAvatarFile(folder, c.path.string()), c.removed) << c.path;
    }
    EXPECT_FALSE(fs::exists(folder / "b.png"));
    // outside.png was aimed at directly, through .. and through out-link.png, and kept.png through
    // in-link.png; neither target may be gone.
    for (const fs::path& kept : {folder / "notes.txt", folder / "nested" / "c.png", root / "outside.png", folder / "kept.png"}) {
        EXPECT_TRUE(fs::exists(kept)) << kept;
    }
}

}  // namespace
}  // namespace zentara::ui
