#include "lightlib/lightclient/file_io.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "support/planted_names.h"
#include "support/test_env.h"

namespace lightclient {
namespace {

std::vector<std::uint8_t> pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + i / 251) & 0xff);
    return bytes;
}

std::string hex(const std::array<std::uint8_t, 32>& digest) { return zentara::test::hexOf(digest); }

// Files of no bytes, of a few and of several read chunks go through whole.
TEST(WalletFiles, ReadCopyAndDigestTakeEveryByte) {
    const auto folder = zentara::test::makeTempDir("file-io");
    for (const std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{65536}, std::size_t{200001}}) {
        const auto bytes = pattern(size);
        const auto from = folder / ("from-" + std::to_string(size));
        const auto to = folder / ("to-" + std::to_string(size));
        ASSERT_FALSE(write_file_synced(from, bytes));
        auto read = read_file(from);
        ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(read)) << size;
        EXPECT_EQ(std::get<0>(read), bytes) << size;

        // A copy over a file that was readable by others is the user's alone, and whole.
        { std::ofstream(to) << "an older, longer file that the copy must replace entirely"; }
        ::chmod(to.c_str(), 0644);
        ASSERT_FALSE(copy_file_private(from, to)) << size;
        EXPECT_EQ(std::get<0>(read_file(to)), bytes) << size;
        EXPECT_EQ(zentara::test::fileMode(to), 0600u) << size;
    }
}

// FIPS 180-2 examples, the second over the million-byte message read in chunks.
TEST(WalletFiles, DigestOfAFileIsItsSha256) {
    const auto folder = zentara::test::makeTempDir("file-io");
    const std::string abc = "abc";
    ASSERT_FALSE(write_file_synced(folder / "abc", {reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()}));
    EXPECT_EQ(hex(std::get<0>(file_sha256(folder / "abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::vector<std::uint8_t> million(1000000, 'a');
    ASSERT_FALSE(write_file_synced(folder / "million", million));
    EXPECT_EQ(hex(std::get<0>(file_sha256(folder / "million"))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// A log's own file is appended to and made private; anything else at its name loses it, and
// a folder with content is said to have been moved aside.
TEST(WalletFiles, ALogIsAppendedToOnlyWhereItsOwnFileStands) {
    const auto folder = zentara::test::makeTempDir("append");
    const auto at = folder / "wallet.debug.log";
    { std::ofstream(at) << "older lines\n"; }
    ::chmod(at.c_str(), 0644);
    struct stat before {};
    ASSERT_EQ(::lstat(at.c_str(), &before), 0);
    auto opened = open_for_append(at);
    ASSERT_TRUE(std::holds_alternative<int>(opened)) << std::get<std::string>(opened);
    ASSERT_EQ(::write(std::get<int>(opened), "newer line\n", 11), 11);
    ::close(std::get<int>(opened));
    struct stat after {};
    ASSERT_EQ(::lstat(at.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(zentara::test::isPlainPrivateFileWith(at, "older lines\nnewer line\n"));

    for (const zentara::test::PlantedKind& kind : zentara::test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const zentara::test::PlantedName planted(kind.kind, at, folder / "outside");
        Aside aside;
        auto made = open_for_append(at, &aside);
        ASSERT_TRUE(std::holds_alternative<int>(made)) << std::get<std::string>(made);
        ASSERT_EQ(::write(std::get<int>(made), "a new line\n", 11), 11);
        ::close(std::get<int>(made));
        EXPECT_TRUE(planted.leftAlone());
        EXPECT_TRUE(planted.replacedWith("a new line\n"));
        EXPECT_EQ(aside.size(), kind.kind == zentara::test::Planted::FolderWithFile ? 1u : 0u);
    }
    auto missing = open_for_append(folder / "missing" / "x.log");
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_NE(std::get<std::string>(missing).find("os error"), std::string::npos);
}

// Only a plain file of the user's own with no name outside its family is opened, read or kept
// aside; anything else at the name is never followed or waited on, and loses the name only when
// asked to free it.
TEST(WalletFiles, OnlyTheLibrarysOwnFileIsOpenedOrKeptAside) {
    const auto folder = zentara::test::makeTempDir("own-file");
    const auto at = folder / "wallet.dat";
    for (const zentara::test::PlantedKind& kind : zentara::test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const bool folder_with_file = kind.kind == zentara::test::Planted::FolderWithFile;
        {
            const zentara::test::PlantedName planted(kind.kind, at, folder / "outside");
            const auto refused = open_own(at, at);
            EXPECT_TRUE(std::holds_alternative<std::string>(refused));
            EXPECT_TRUE(std::holds_alternative<std::string>(read_file(at, at)));
            EXPECT_TRUE(std::holds_alternative<std::string>(file_sha256(at, at)));
            EXPECT_FALSE(own_file_at(at, at));
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(at))) << "refused, not freed";

            FreedNames freed;
            const auto kept = link_aside(at, folder / "wallet.dat.corrupt-1", at, &freed);
            ASSERT_TRUE(std::holds_alternative<std::filesystem::path>(kept)) << std::get<std::string>(kept);
            EXPECT_TRUE(std::get<std::filesystem::path>(kept).empty());
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "wallet.dat.corrupt-1")));
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(at)));
            EXPECT_TRUE(planted.leftAlone());
            if (kind.kind == zentara::test::Planted::EmptyFolder) {
                EXPECT_TRUE(freed.empty());
            } else {
                ASSERT_EQ(freed.size(), 1u);
                EXPECT_EQ(freed[0].path, at);
                EXPECT_EQ(freed[0].kept.empty(), !folder_with_file);
            }
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename() != "outside") std::filesystem::remove_all(entry.path());
        }
    }

    // The wallet's own file kept aside holds a second name of its family: it is still its own,
    // but not for a name outside the family, nor where a name of the file stands elsewhere.
    const std::vector<std::uint8_t> bytes{'w', 'a', 'l', 'l', 'e', 't'};
    ASSERT_FALSE(write_file_synced(at, bytes));
    ::chmod(at.c_str(), 0644);
    const auto kept = link_aside(at, folder / "wallet.dat.corrupt-2", at);
    ASSERT_TRUE(std::holds_alternative<std::filesystem::path>(kept)) << std::get<std::string>(kept);
    EXPECT_EQ(std::get<std::filesystem::path>(kept), folder / "wallet.dat.corrupt-2");
    EXPECT_EQ(zentara::test::fileMode(at), 0600u);
    EXPECT_EQ(std::get<0>(read_file(at, at)), bytes);
    EXPECT_TRUE(std::holds_alternative<std::string>(read_file(at)));
    std::filesystem::create_hard_link(at, folder / "outside" / "another name");
    EXPECT_TRUE(std::holds_alternative<std::string>(read_file(at, at)));
}

TEST(WalletFiles, AMissingFileIsAnErrorText) {
    const auto folder = zentara::test::makeTempDir("file-io");
    const auto missing = folder / "missing.dat";
    ASSERT_TRUE(std::holds_alternative<std::string>(read_file(missing)));
    ASSERT_TRUE(std::holds_alternative<std::string>(file_sha256(missing)));
    const auto copied = copy_file_private(missing, folder / "copy.dat");
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->find("os error"), std::string::npos) << *copied;
    EXPECT_FALSE(std::filesystem::exists(folder / "copy.dat"));
}

// A save's leftover is overwritten and removed; a name planted there only loses the name, and
// what it leads to keeps its bytes, mode and other names.
TEST(WalletFiles, ALeftoverIsWipedButNothingPlantedAtItsName) {
    const auto folder = zentara::test::makeTempDir("leftover");
    const auto at = folder / "wallet.dat.tmp";
    zentara::test::writeFile(at, "seed words in the clear");
    const int held = ::open(at.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    EXPECT_FALSE(discard_leftover(at));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(at)));
    char bytes[64] = {};
    const auto n = ::pread(held, bytes, sizeof bytes, 0);
    ::close(held);
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), std::string(23, '\0'));
    for (const zentara::test::PlantedKind& kind : zentara::test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const zentara::test::PlantedName planted(kind.kind, at, folder / "outside");
        const auto error = discard_leftover(at);
        EXPECT_FALSE(error) << *error;
        EXPECT_TRUE(planted.leftAlone());
        const bool folderThere = kind.kind == zentara::test::Planted::EmptyFolder ||
                                 kind.kind == zentara::test::Planted::FolderWithFile;
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(at)), folderThere);
        std::filesystem::remove_all(at);
    }
}

}  // namespace
}  // namespace lightclient
