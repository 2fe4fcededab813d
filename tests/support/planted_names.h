#pragma once

// What another process of the user could put at a name the program writes, so that the
// program's lines end up where they do not belong, and the checks that they did not.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentara::test {

enum class Planted {
    Symlink,          // to a file outside
    HardLink,         // a second name of a file outside
    DanglingSymlink,  // to a name outside where nothing is yet
    Fifo,             // with a reader waiting at its other end
    FifoUnread,       // that nobody reads: a writer that opened it would wait for ever
    EmptyFolder,
    FolderWithFile,
};

struct PlantedKind {
    Planted kind;
    const char* what;
};

// Every kind, for a table of cases.
const std::vector<PlantedKind>& plantedKinds();

// One kind put at `at`. What it leads to lies in `outside`, a folder of the test's own (made when
// missing; a hard link needs it on the same file system as `at`).
class PlantedName {
public:
    PlantedName(Planted kind, std::filesystem::path at, const std::filesystem::path& outside);
    ~PlantedName();
    PlantedName(const PlantedName&) = delete;
    PlantedName& operator=(const PlantedName&) = delete;

    // What the planting led to is as it was: the outside file holds its bytes and its mode (0644)
    // and has no name beside the planted one (which is gone or untouched), nothing was made at a
    // dangling link's target, nothing came out of the FIFO, the folder's file is whole in a folder
    // at the name or beside it (moved aside, `<name>.kept-...`).
    ::testing::AssertionResult leftAlone() const;
    // No file in `folder` or below it but the outside file itself holds the outside file's
    // bytes: nothing of it was copied in.
    ::testing::AssertionResult nothingCopiedInto(const std::filesystem::path& folder) const;
    // `at` is now a plain file of this user with one name, 0600, holding `text` somewhere.
    ::testing::AssertionResult replacedWith(const std::string& text) const;

private:
    Planted kind_;
    std::filesystem::path at_;
    std::filesystem::path target_;
    int reader_ = -1;
};

// The same check of a name alone.
::testing::AssertionResult isPlainPrivateFileWith(const std::filesystem::path& at, const std::string& text);

}  // namespace zentara::test
