// The wallet files of one folder and the names the node gives its backups.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_env.h"
#include "util/wallet_files.h"

namespace zentara::util {
namespace {

namespace fs = std::filesystem;

// Sorted, because the order in which a folder lists its files is not fixed; the expected lists
// must be in byte order too, where "-" comes before "." and "." before digits.
std::vector<std::string> namesOf(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths) names.push_back(fs::path(path).filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FindWalletFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = test::makeTempDir("wallets");
        // Mixes names that count with near misses: the "wallet-ip-" files, a name with something
        // before "wallet", one without a suffix and a temporary file.
        for (const char* name : {"wallet.dat", "wallet2.dat", "wallet.1734517810.bak",
                                 "wallet.dat.legacy-migrated-20261218-101010.bak", "wallet-ip-1a2b3c4d.dat",
                                 "wallet-ip-x.dat", "peers.dat", "wallet", ".dat", "mywallet.dat", "wallet2.dat.tmp"}) {
            test::writeFile(folder_ / name, "x");
        }
        // A fitting name is not enough: this one is a folder, and the file after it lies one level
        // too deep.
        fs::create_directory(folder_ / "wallet3.dat");
        test::writeFile(folder_ / "sub" / "wallet4.dat", "x");
        // The two links differ only in their target. The one to a file is listed under its own
        // name, the one to a folder is left out.
        fs::create_symlink(folder_ / "wallet2.dat", folder_ / "wallet-link.dat");
        fs::create_symlink(folder_ / "wallet3.dat", folder_ / "wallet-dirlink.dat");
    }
    fs::path folder_;
};

TEST_F(FindWalletFilesTest, TakesRegularWalletFilesOfTheFolderOnly) {
    struct Case {
        std::string current;
        bool backups;
        std::vector<std::string> expected;
    };
    // The current wallet is missing from its own list, and an empty name excludes nothing. Without
    // backups both ".bak" files disappear.
    const Case cases[] = {
        {"wallet.dat", true,
         {"wallet-link.dat", "wallet.1734517810.bak", "wallet.dat.legacy-migrated-20261218-101010.bak",
          "wallet2.dat"}},
        {"wallet.dat", false, {"wallet-link.dat", "wallet2.dat"}},
        {"", false, {"wallet-link.dat", "wallet.dat", "wallet2.dat"}},
        {"wallet2.dat", false, {"wallet-link.dat", "wallet.dat"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> found = findWalletFiles(folder_.string(), c.current, c.backups);
        EXPECT_EQ(namesOf(found), c.expected) << c.current << " " << c.backups;
        // The paths keep the folder as it was given, and the link is not resolved to its target.
        for (const std::string& path : found) EXPECT_EQ(fs::path(path).parent_path(), folder_) << path;
    }
}

TEST_F(FindWalletFilesTest, AMissingFolderGivesNothing) {
    EXPECT_TRUE(findWalletFiles((folder_ / "absent").string(), "", true).empty());
    // A path that names a file instead of a folder gives an empty list too, without an exception.
    EXPECT_TRUE(findWalletFiles((folder_ / "wallet.dat").string(), "", true).empty());
}

TEST(WalletFileNames, RepairBackupsAreWalletDotDigitsDotBak) {
    struct Case {
        const char* name;
        bool repair;
    };
    // Between "wallet." and ".bak" stand 1 to 18 digits and nothing else. Such a number fits into
    // 64 bits with room to spare.
    const Case cases[] = {
        {"wallet.1734517810.bak", true},
        {"wallet.1.bak", true},
        {"wallet.123456789012345678.bak", true},
        {"wallet.1234567890123456789.bak", false},  // 19 digits
        {"wallet..bak", false},
        {"wallet.12a4.bak", false},
        {"wallet.dat.legacy-migrated-20261218-101010.bak", false},
        {"wallet.1734517810.dat", false},
        {"wallet-1734517810.bak", false},
        {"wallet.1734517810.bak.tmp", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isRepairBackupName(c.name), c.repair) << c.name;
}

TEST(WalletFileNames, WalletNamesByPrefixSuffixAndCurrentFile) {
    struct Case {
        const char* name;
        const char* current;
        bool backups;
        bool wallet;
    };
    // The prefix is case-sensitive, and the exclusion needs the whole "wallet-ip-", so
    // "wallet-ipx.dat" still counts. "wallet.bak" depends on the backups flag alone, while ".dat"
    // and "w.dat" fail even with it set, as they lack the prefix.
    const Case cases[] = {
        {"wallet.dat", "", false, true},
        {"wallet.dat", "wallet.dat", false, false},
        {"walletX.dat", "wallet.dat", false, true},
        {"wallet-ip-0a.dat", "", false, false},
        {"wallet-ipx.dat", "", false, true},
        {"wallet.bak", "", false, false},
        {"wallet.bak", "", true, true},
        {"Wallet.dat", "", false, false},
        {".dat", "", true, false},
        {"w.dat", "", true, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isWalletFileName(c.name, c.current, c.backups), c.wallet) << c.name;
}

}  // namespace
}  // namespace zentara::util
