/*
 * Runs zeroFillRegularFile over a table of things that can stand at a path and checks both the
 * returned outcome and the bytes left behind. Each case builds its path from scratch, makes the
 * call, then compares the path and, where one exists, the outside file it leads to.
 */
#include "security/secure_delete.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/test_env.h"

namespace zentara::security {
namespace {

namespace fs = std::filesystem;

// Only data that is this name's alone is overwritten; what else the name leads to keeps its bytes.
TEST(SecureDelete, ZeroFillsOnlyARegularFileThatIsTheNamesAlone) {
    const fs::path dir = test::makeTempDir("zerofill");
    const fs::path outside = dir / "backup" / "snapshot.dat";
    // At 70018 bytes the content is longer than 64 KiB, so a fill that stopped after one buffer of
    // that size would be noticed.
    const std::string secret = "seed in the clear " + std::string(70000, 's');
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        uid_t owner;  // the user the data must belong to
        ZeroFill outcome;
        bool zeroed;
    };
    // Files made here belong to the effective user. Passing me + 1 as the expected owner therefore
    // imitates another user's file without changing any ownership.
    const uid_t me = ::geteuid();
    const auto file = [&](const fs::path& path) { test::writeFile(path, secret); };
    const auto hardLink = [&](const fs::path& path) {
        test::writeFile(outside, secret);
        fs::create_hard_link(outside, path);
    };
    const Case cases[] = {
        {"a file of its own", file, me, ZeroFill::Done, true},
        {"an empty file", [](const fs::path& path) { test::writeFile(path, ""); }, me, ZeroFill::Done, false},
        {"a hard link to a file elsewhere", hardLink, me, ZeroFill::Shared, false},
        {"another user's file", file, me + 1, ZeroFill::Shared, false},
        {"a symbolic link to a file elsewhere",
         [&](const fs::path& path) {
             test::writeFile(outside, secret);
             fs::create_symlink(outside, path);
         },
         me, ZeroFill::Failed, false},
        {"a folder", [](const fs::path& path) { fs::create_directory(path); }, me, ZeroFill::Failed, false},
        {"nothing", [](const fs::path&) {}, me, ZeroFill::Failed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both places are cleared for each case, because creating a link fails if its name is
        // taken and a leftover snapshot would be checked in the wrong case.
        fs::remove_all(dir / "backup");
        fs::create_directories(dir / "backup");
        const fs::path path = dir / "export";
        fs::remove_all(path);
        c.make(path);
        EXPECT_EQ(zeroFillRegularFile(path.string(), c.owner), c.outcome);
        if (c.zeroed) {
            // The file keeps its name and length; only its bytes turn to zero.
            EXPECT_EQ(test::readFile(path), std::string(secret.size(), '\0'));
        } else if (fs::is_regular_file(fs::symlink_status(path)) && fs::file_size(path) > 0) {
            // Links and folders never get here, and an empty file is skipped because it has no
            // bytes to compare.
            EXPECT_EQ(test::readFile(path), secret);
        }
        if (fs::exists(outside)) {
            EXPECT_EQ(test::readFile(outside), secret) << "the other name keeps its bytes";
        }
    }
}

}  // namespace
}  // namespace zentara::security
