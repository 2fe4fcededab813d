/*
 * Checks how the folder picker lists, moves and hands over its choice in a temporary folder, and
 * how long names are shortened with an ellipsis. The picker remembers its folder after it closes,
 * and the later open() calls in the first test depend on that order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_env.h"
#include "ui/dialogs/folder_picker.h"
#include "util/paths.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

TEST(FolderPicker, ListsSubFoldersAndDatFilesSortedWithoutCase) {
    const fs::path dir = test::makeTempDir("picker");
    for (const char* name : {"Beta", "alpha", "ALPHA2"}) fs::create_directories(dir / name);
    // Of these, ".dat" has no name before the ending, "Wallet.DAT" has it in capitals and
    // notes.txt has another; none of the three is listed.
    for (const char* name : {".dat", "Wallet.DAT", "backup.dat", "b.dat", "notes.txt"}) test::writeFile(dir / name, "x");
    std::vector<std::string> chosen;
    FolderPicker::open(dir.string(), [&](const std::string& folder) { chosen.push_back(folder); });
    EXPECT_TRUE(FolderPicker::isOpen());
    EXPECT_EQ(FolderPicker::currentFolder(), fs::absolute(dir).lexically_normal().string());
    // A plain byte order would put "ALPHA2" and "Beta" before "alpha".
    EXPECT_EQ(FolderPicker::subfolders(), (std::vector<std::string>{"alpha", "ALPHA2", "Beta"}));
    EXPECT_EQ(FolderPicker::walletFiles(), (std::vector<std::string>{"b.dat", "backup.dat"}));

    // A missing folder changes nothing; entering one reads it.
    FolderPicker::refreshListing((dir / "gone").string());
    EXPECT_EQ(FolderPicker::subfolders().size(), 3u);
    FolderPicker::refreshListing((dir / "Beta").string());
    EXPECT_TRUE(FolderPicker::subfolders().empty());
    FolderPicker::goUp();
    EXPECT_EQ(FolderPicker::subfolders().size(), 3u);
    FolderPicker::select();
    EXPECT_EQ(chosen, std::vector<std::string>{FolderPicker::currentFolder()});
    EXPECT_FALSE(FolderPicker::isOpen());

    // An empty start resumes there; a missing one falls back home; "/" has no parent.
    FolderPicker::open("", nullptr);
    EXPECT_EQ(FolderPicker::currentFolder(), fs::absolute(dir).lexically_normal().string());
    FolderPicker::select();
    FolderPicker::open((dir / "gone").string(), nullptr);
    EXPECT_EQ(FolderPicker::currentFolder(), fs::path(util::getHomeDir()).lexically_normal().string());
    FolderPicker::refreshListing("/");
    FolderPicker::goUp();
    EXPECT_EQ(FolderPicker::currentFolder(), "/");
    FolderPicker::close();
}

TEST(FolderPicker, LongNamesAreCutByWholeCharacters) {
    auto fitsIn = [](std::size_t bytes) { return [bytes](const std::string& t) { return t.size() <= bytes; }; };
    // The ellipsis takes 3 bytes and "/wallets" 8, so 11 fit in 12; the two-byte "ü" would make 13
    // and is dropped whole.
    EXPECT_EQ(CutFromFront("/home/ü/wallets", fitsIn(12)), "\xE2\x80\xA6/wallets");
    EXPECT_EQ(CutAtEnd("wallet-ü.dat", fitsIn(11)), "wallet-\xE2\x80\xA6");
    EXPECT_EQ(CutAtEnd("short", fitsIn(10)), "short");
    // Even when nothing fits, the last character is kept behind the ellipsis.
    EXPECT_EQ(CutFromFront("ab", fitsIn(0)), "\xE2\x80\xA6" "b");
}

}  // namespace
}  // namespace zentara::ui
