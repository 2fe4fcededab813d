// The light library keeps its own reader and writer of its files (it stands apart from the
// program's platform layer); they must treat what stands at a name as the program's do.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "lightlib/lightclient/file_io.h"
#include "platform/files.h"
#include "platform/folders_moved_aside.h"
#include "support/planted_names.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
namespace test = zentara::test;
namespace platform = zentara::platform;

// A view, not a copy: the text must outlive the span. A temporary passed inside a call is fine, as
// it lives until the whole expression ends.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Whether the library's reader opened the name as a file of its own.
bool libraryReads(const fs::path& at) { return std::holds_alternative<std::vector<std::uint8_t>>(lightclient::read_file(at)); }

TEST(OwnFilesAlike, BothReadersReadTheSameNames) {
    const fs::path dir = test::makeTempDir("alike-read");
    const fs::path at = dir / "wallet.dat";
    // Starts with nothing at the name and then with a plain file, so the refusals in the loop are
    // known to come from what is planted.
    EXPECT_FALSE(platform::readOwnFile(at.string()).has_value());
    EXPECT_FALSE(libraryReads(at));
    EXPECT_FALSE(lightclient::own_file_at(at));
    test::writeFile(at, "own bytes");
    EXPECT_EQ(platform::readOwnFile(at.string()), "own bytes");
    EXPECT_TRUE(libraryReads(at));
    EXPECT_TRUE(lightclient::own_file_at(at));
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, at, dir / "outside");
        std::error_code ec;
        EXPECT_FALSE(platform::readOwnFile(at.string(), ec).has_value());
        // The error tells a refused name from a missing one.
        EXPECT_EQ(ec, std::errc::operation_not_permitted);
        EXPECT_FALSE(libraryReads(at));
        EXPECT_FALSE(lightclient::own_file_at(at));
        // symlink_status looks at the name itself without following it, so a link counts as
        // present even when its target is missing.
        EXPECT_TRUE(fs::exists(fs::symlink_status(at))) << "both leave it where it stands";
        EXPECT_TRUE(planted.leftAlone());
        // Frees the name for the next kind; remove_all deletes a link, not what it points to.
        fs::remove_all(at);
    }
}

TEST(OwnFilesAlike, BothWritersTakeTheNameFromWhatStandsThere) {
    const fs::path dir = test::makeTempDir("alike-write");
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
    // Both writers go through the same kinds and the same checks; only the call and the way a kept
    // folder is reported differ.
    for (const bool library : {false, true}) {
        for (const test::PlantedKind& kind : test::plantedKinds()) {
            SCOPED_TRACE(std::string(library ? "library, " : "platform, ") + kind.what);
            const fs::path at = dir / "wallet.dat";
            const test::PlantedName planted(kind.kind, at, outside);
            std::string kept;
            if (library) {
                lightclient::Aside aside;
                const auto error = lightclient::write_file_synced(at, bytesOf("own bytes"), &aside);
                EXPECT_FALSE(error) << *error;
                if (!aside.empty()) kept = aside.front().string();
            } else {
                std::error_code ec;
                EXPECT_TRUE(platform::replaceOwnFile(at.string(), "own bytes", ec, &kept)) << ec.message();
            }
            EXPECT_TRUE(planted.replacedWith("own bytes"));
            EXPECT_TRUE(planted.leftAlone());
            // Compares two truths: a folder with a file in it must be reported as kept, and for
            // any other kind nothing may be.
            EXPECT_EQ(kept.empty(), kind.kind != test::Planted::FolderWithFile) << kept;
            fs::remove_all(at);
            // The kept folder has a name of its own, so removing the written file does not remove
            // it.
            if (!kept.empty()) fs::remove_all(kept);
        }
    }
    // Takes the folders noted during the platform writer's pass, so they are not left over for a
    // later test in this process.
    platform::takeFoldersMovedAside();
}

}  // namespace
