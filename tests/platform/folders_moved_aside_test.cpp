// The folders moved out of the way of the program's own names, handed over to whoever tells the
// user: every one the log openings and the layout's save moved, once, in order, and nothing for
// what loses its name only.
#include "platform/folders_moved_aside.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/files.h"
#include "support/planted_names.h"
#include "support/test_env.h"

namespace zentara::platform {
namespace {

namespace fs = std::filesystem;

TEST(FoldersMovedAside, EveryFolderMovedIsHandedOverOnceInOrder) {
    takeFoldersMovedAside();
    const fs::path dir = test::makeTempDir("moved-aside");
    const auto plant = [](const fs::path& at) {
        fs::create_directories(at);
        std::ofstream(at / "notes.txt") << "the user's";
    };
    plant(dir / "zentara-debug.log");
    std::error_code ec;
    std::string kept;
    const int fd = openFileForAppend((dir / "zentara-debug.log").string(), ec, &kept);
    ASSERT_GE(fd, 0) << ec.message();
    ::close(fd);
    plant(dir / "imgui.ini");
    std::string layout;
    ASSERT_TRUE(moveFolderAside((dir / "imgui.ini").string(), ec, &layout)) << ec.message();
    // From another thread too: the light wallet's workers log.
    plant(dir / "perf.log");
    std::string perf;
    std::thread([&] {
        std::error_code error;
        const int opened = openFileForAppend((dir / "perf.log").string(), error, &perf);
        if (opened >= 0) ::close(opened);
    }).join();

    ASSERT_FALSE(kept.empty());
    ASSERT_FALSE(layout.empty());
    ASSERT_FALSE(perf.empty());
    EXPECT_EQ(takeFoldersMovedAside(), (std::vector<std::string>{kept, layout, perf}));
    EXPECT_TRUE(takeFoldersMovedAside().empty()) << "handed over once";
    EXPECT_EQ(test::readFile(fs::path(kept) / "notes.txt"), "the user's");
}

// What loses its name only, an empty folder removed, a name already free: nothing moved, nothing
// to tell.
TEST(FoldersMovedAside, WhatIsNoFolderWithContentIsNoMove) {
    takeFoldersMovedAside();
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        if (kind.kind == test::Planted::FolderWithFile) continue;
        SCOPED_TRACE(kind.what);
        const fs::path dir = test::makeTempDir("not-moved");
        const test::PlantedName at(kind.kind, dir / "zentara-stdout.log", dir / "outside");
        std::error_code ec;
        const int fd = openFileForAppend((dir / "zentara-stdout.log").string(), ec);
        ASSERT_GE(fd, 0) << ec.message();
        ::close(fd);
        EXPECT_TRUE(moveFolderAside((dir / "zentara-stdout.log").string(), ec)) << ec.message();
        EXPECT_TRUE(takeFoldersMovedAside().empty());
    }
    noteFolderMovedAside("");
    EXPECT_TRUE(takeFoldersMovedAside().empty());
}

}  // namespace
}  // namespace zentara::platform
