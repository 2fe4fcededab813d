/*
 * Checks on real temporary files how key exports are disposed of, singly by path and in a sweep
 * over one folder. Both ways must remove the given name while leaving alone data that is also
 * reachable under another name. The Disposal value reports the result: the path is gone, only the
 * name is gone, or the path is still there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "security/key_export_disposal.h"
#include "support/test_env.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;

TEST(KeyExportDisposalTest, SecureDeleteRemovesFilesAndSparesLinkTargets) {
    const fs::path dir = test::makeTempDir("dispose");
    test::writeFile(dir / "export", std::string(1000, 'k'));
    security::secureDeleteFile((dir / "export").string());
    EXPECT_FALSE(fs::exists(dir / "export"));

    test::writeFile(dir / "empty", "");
    security::secureDeleteFile((dir / "empty").string());
    EXPECT_FALSE(fs::exists(dir / "empty"));
    // A missing file and an empty path must both be harmless: the calls have to return without
    // throwing.
    security::secureDeleteFile((dir / "missing").string());
    security::secureDeleteFile("");

    test::writeFile(dir / "target", "precious");
    fs::create_symlink(dir / "target", dir / "link");
    security::secureDeleteFile((dir / "link").string());
    // symlink_status looks at the link itself. A plain exists follows the link, so it would miss a
    // leftover link whose target had been deleted.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "link")));
    EXPECT_EQ(test::readFile(dir / "target"), "precious");

    // A hard link's data has another name: this one goes, the data stays as it was.
    test::writeFile(dir / "backup" / "snapshot", "keys of the backup");
    fs::create_hard_link(dir / "backup" / "snapshot", dir / "linked");
    security::secureDeleteFile((dir / "linked").string());
    EXPECT_FALSE(fs::exists(dir / "linked"));
    EXPECT_EQ(test::readFile(dir / "backup" / "snapshot"), "keys of the backup");
}

TEST(KeyExportDisposalTest, DisposalTellsWhatBecameOfThePath) {
    const fs::path dir = test::makeTempDir("disposal");
    test::writeFile(dir / "own", "keys");
    EXPECT_EQ(security::disposeFile((dir / "own").string()), security::Disposal::Removed);
    test::writeFile(dir / "backup" / "snapshot", "keys");
    fs::create_hard_link(dir / "backup" / "snapshot", dir / "linked");
    // NameOnly tells the caller that the keys can still be read through the other hard link.
    EXPECT_EQ(security::disposeFile((dir / "linked").string()), security::Disposal::NameOnly);
    EXPECT_EQ(test::readFile(dir / "backup" / "snapshot"), "keys");
    test::writeFile(dir / "full" / "inside", "x");
    // A folder with something in it is not emptied, so it stays and is reported as Kept.
    EXPECT_EQ(security::disposeFile((dir / "full").string()), security::Disposal::Kept);
    // A missing path counts as Removed, since nothing is left there, while an empty path names
    // nothing and gives Kept.
    EXPECT_EQ(security::disposeFile((dir / "missing").string()), security::Disposal::Removed);
    EXPECT_EQ(security::disposeFile(""), security::Disposal::Kept);
}

TEST(KeyExportDisposalTest, SweepTakesThePrefixOnlyAtTopLevel) {
    const fs::path dir = test::makeTempDir("sweep");
    test::writeFile(dir / "vantordecryptexport17", "keys");
    test::writeFile(dir / "vantordecryptexportold", "keys");
    // Differs from the prefix only in letter case, so the sweep must pass it by.
    test::writeFile(dir / "VantorDecryptExport5", "keys");
    test::writeFile(dir / "sub" / "vantordecryptexport3", "keys");
    test::writeFile(dir / "elsewhere" / "kept", "target");
    fs::create_symlink(dir / "elsewhere" / "kept", dir / "vantordecryptexport9");
    fs::create_directories(dir / "vantordecryptexportdir");

    test::writeFile(dir / "backup" / "snapshot", "keys");
    fs::create_hard_link(dir / "backup" / "snapshot", dir / "vantordecryptexportlinked");
    test::writeFile(dir / "vantordecryptexportfull" / "inside", "x");
    // Asked before the sweep, while the names still exist. Only the hard link counts as keeping
    // data elsewhere; the symbolic link does not, though its target lives on.
    EXPECT_TRUE(security::keepsDataElsewhere((dir / "vantordecryptexportlinked").string()));
    EXPECT_FALSE(security::keepsDataElsewhere((dir / "vantordecryptexport17").string()));
    EXPECT_FALSE(security::keepsDataElsewhere((dir / "vantordecryptexport9").string()));

    std::vector<std::pair<std::string, security::Disposal>> swept;
    // The folder is given with a trailing slash, and the reported paths must not double it.
    for (const auto& one : security::sweepKeyExports(dir.string() + "/")) {
        EXPECT_EQ(one.path, dir.string() + "/" + one.name);
        swept.emplace_back(one.name, one.disposal);
    }
    // Directory listings come in no fixed order. Sorting by name puts digits before letters, which
    // gives the order 17, 9, dir, full, linked, old used below.
    std::sort(swept.begin(), swept.end());
    using D = security::Disposal;
    const std::vector<std::pair<std::string, D>> expected{
        {"vantordecryptexport17", D::Removed},   {"vantordecryptexport9", D::Removed},
        {"vantordecryptexportdir", D::Removed},  {"vantordecryptexportfull", D::Kept},
        {"vantordecryptexportlinked", D::NameOnly}, {"vantordecryptexportold", D::Removed}};
    EXPECT_EQ(swept, expected);
    EXPECT_EQ(test::readFile(dir / "backup" / "snapshot"), "keys");

    EXPECT_FALSE(fs::exists(dir / "vantordecryptexport17"));
    EXPECT_FALSE(fs::exists(dir / "vantordecryptexportold"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "vantordecryptexport9")));
    EXPECT_FALSE(fs::exists(dir / "vantordecryptexportdir"));  // an empty folder goes
    EXPECT_EQ(test::readFile(dir / "elsewhere" / "kept"), "target");
    EXPECT_TRUE(fs::exists(dir / "VantorDecryptExport5"));
    EXPECT_TRUE(fs::exists(dir / "sub" / "vantordecryptexport3"));

    // A folder that does not exist gives an empty result instead of an error.
    EXPECT_TRUE(security::sweepKeyExports((dir / "missing").string()).empty());
}

}  // namespace
}  // namespace zentara
