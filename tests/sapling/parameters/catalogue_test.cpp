/*
 * Exercises the choice between a published parameter set found on disk and the set carried by the
 * build. Most tests fill a temporary folder with two tiny files, damage it in one way, and pass it
 * to select() or checkFolder(). Tests that go through select() hold a ScopedPublishedSet, so the
 * tiny files count as the published ones; checkFolder() is handed its expected files directly. The
 * rest cover the search folders, the descriptions, file mapping and the build script that writes
 * the digest header.
 */
#include "sapling/parameters/catalogue.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "sapling/parameters/mapped_file.h"
#include "support/test_env.h"

// POSIX leaves this declaration to the program; the build step test hands it to posix_spawn so the
// child inherits the environment.
extern char** environ;

namespace sapling::parameters {
namespace {

namespace fs = std::filesystem;
using zentara::test::makeTempDir;
using zentara::test::readFile;
using zentara::test::writeFile;

// FIPS 180-2 examples stand in for the two published files.
const std::string kSpendText = "abc";
const std::string kOutputText = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// Sizes and digests must match the two texts above: 3 bytes for "abc" and 56 for the longer one.
// Change a text and its row here has to change too.
constexpr ParameterSet kTestSet{
    {"sapling-spend.params", 3, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"sapling-output.params", 56, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
};

std::string sha256Hex(const std::string& text) {
    std::uint8_t digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // Two hex digits per byte plus the terminator that sodium_bin2hex writes: 2 * 32 + 1 = 65.
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

// Writes a matching pair first and then lets the change damage it, so each case states only its
// difference from a good folder. An empty function tests false, which leaves the pair intact.
fs::path folderWith(const std::string& hint, const std::function<void(const fs::path&)>& change = {}) {
    fs::path dir = makeTempDir(hint);
    writeFile(dir / "sapling-spend.params", kSpendText);
    writeFile(dir / "sapling-output.params", kOutputText);
    if (change) change(dir);
    return dir;
}

// Holds no ScopedPublishedSet, so published() yields the real sizes and digests here.
TEST(ParameterCatalogueTest, PublishedSetIsTheZcashFiles) {
    EXPECT_EQ(published().spend.size, 47958396u);
    EXPECT_EQ(published().output.size, 3592860u);
    EXPECT_EQ(published().spend.sha256, "8e48ffd23abb3a5fd9c5589204f32d9c31285a04b78096ba40a79b75677efc13");
    EXPECT_EQ(published().output.sha256, "2f0ebbcbb9bb0bcffe95a397e7eba89c29eb4dde6191c339db88570e3f3fb0e4");
    // The carried files have the published sizes but come from another setup.
    EXPECT_EQ(carried().spend.size, published().spend.size);
    EXPECT_EQ(carried().output.size, published().output.size);
    EXPECT_NE(carried().spend.sha256, published().spend.sha256);
}

TEST(ParameterCatalogueTest, PicksOnlyACompleteMatchingFolder) {
    ScopedPublishedSet pinned(kTestSet);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        bool picked;
    };
    // The changed output file keeps its 56 bytes, so only its digest can reject it, while the
    // longer spend file (4 bytes against 3) already differs in size.
    const Case cases[] = {
        {"both files", {}, true},
        {"output missing", [](const fs::path& d) { fs::remove(d / "sapling-output.params"); }, false},
        {"spend missing", [](const fs::path& d) { fs::remove(d / "sapling-spend.params"); }, false},
        {"one byte changed, same size", [](const fs::path& d) { writeFile(d / "sapling-output.params", "X" + kOutputText.substr(1)); }, false},
        {"one byte longer", [](const fs::path& d) { writeFile(d / "sapling-spend.params", kSpendText + "d"); }, false},
        {"a folder in place of a file", [](const fs::path& d) {
             fs::remove(d / "sapling-spend.params");
             fs::create_directory(d / "sapling-spend.params");
         }, false},
    };
    for (const Case& c : cases) {
        const fs::path dir = folderWith("params", c.change);
        const Selection s = select({dir});
        EXPECT_EQ(s.isPublished, c.picked) << c.name;
        EXPECT_EQ(s.folder, c.picked ? dir : fs::path()) << c.name;
        // Compares addresses, not contents: set() has to refer to the very object that published()
        // or carried() returns.
        EXPECT_EQ(&s.set(), c.picked ? &published() : &carried()) << c.name;
    }
}

// Every file found and not used is named with the reason, for the log; a folder holding neither
// file names nothing, and one holding the set names nothing of its own.
TEST(ParameterCatalogueTest, AFolderPassedOverNamesEachFileAndWhy) {
    ScopedPublishedSet pinned(kTestSet);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        // Compared as a whole vector, so the order of the reasons counts as well as their text.
        std::vector<std::pair<std::string, std::string>> passed;  // file name, why
    };
    // A wrong size or type settles the matter without hashing, so the other file is reported as
    // "not checked". Once both sizes fit, each file is judged by its own digest: with spend "abd"
    // (still 3 bytes), the intact output is named as the published file. One file can also appear
    // twice, as the longer spend file without its partner does.
    const Case cases[] = {
        {"both files", {}, {}},
        {"neither file", [](const fs::path& d) {
             fs::remove(d / "sapling-spend.params");
             fs::remove(d / "sapling-output.params");
         }, {}},
        {"output missing", [](const fs::path& d) { fs::remove(d / "sapling-output.params"); },
         {{"sapling-spend.params", "found without sapling-output.params beside it"}}},
        {"spend one byte longer", [](const fs::path& d) { writeFile(d / "sapling-spend.params", kSpendText + "d"); },
         {{"sapling-spend.params", "4 bytes, not the published file's 3"},
          {"sapling-output.params", "not checked: sapling-spend.params beside it is not the published file"}}},
        {"spend longer and output missing", [](const fs::path& d) {
             writeFile(d / "sapling-spend.params", kSpendText + "d");
             fs::remove(d / "sapling-output.params");
         },
         {{"sapling-spend.params", "4 bytes, not the published file's 3"},
          {"sapling-spend.params", "found without sapling-output.params beside it"}}},
        // SHA-256("abd"), the spend file's own size.
        {"spend one byte changed", [](const fs::path& d) { writeFile(d / "sapling-spend.params", "abd"); },
         {{"sapling-spend.params",
           "its SHA-256 a52d159f262b2c6ddb724a61840befc36eb30c88877a4030b65cbe86298449c9 is not the published file's"},
          {"sapling-output.params", "the published file, but sapling-spend.params beside it is not"}}},
        // Both of the published sizes, both wrong: the check stops at the first, both are named.
        {"both changed", [](const fs::path& d) {
             writeFile(d / "sapling-spend.params", "abd");
             writeFile(d / "sapling-output.params", "X" + kOutputText.substr(1));
         },
         {{"sapling-spend.params",
           "its SHA-256 a52d159f262b2c6ddb724a61840befc36eb30c88877a4030b65cbe86298449c9 is not the published file's"},
          {"sapling-output.params",
           "its SHA-256 " + sha256Hex("X" + kOutputText.substr(1)) + " is not the published file's"}}},
        {"output changed", [](const fs::path& d) { writeFile(d / "sapling-output.params", "X" + kOutputText.substr(1)); },
         {{"sapling-spend.params", "the published file, but sapling-output.params beside it is not"},
          {"sapling-output.params",
           "its SHA-256 " + sha256Hex("X" + kOutputText.substr(1)) + " is not the published file's"}}},
        {"a folder in place of the output", [](const fs::path& d) {
             fs::remove(d / "sapling-output.params");
             fs::create_directory(d / "sapling-output.params");
         },
         {{"sapling-output.params", "not a file"},
          {"sapling-spend.params", "not checked: sapling-output.params beside it is not the published file"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = folderWith("passed", c.change);
        const Selection s = select({dir});
        std::vector<std::pair<std::string, std::string>> passed;
        for (const auto& p : s.passedOver) {
            // The temporary folder's name isn't known to the table, so the folder is checked here
            // and only the file name goes into the comparison.
            EXPECT_EQ(p.file.parent_path(), dir);
            passed.emplace_back(p.file.filename().string(), p.why);
        }
        EXPECT_EQ(passed, c.passed);
    }
    // A folder passed over before the one used is named too.
    const fs::path broken = folderWith("broken", [](const fs::path& d) { fs::remove(d / "sapling-spend.params"); });
    const fs::path good = folderWith("good");
    const Selection s = select({broken, good});
    EXPECT_EQ(s.folder, good);
    // Exactly one entry: the good folder adds none. This must be an ASSERT because the next lines
    // index the vector.
    ASSERT_EQ(s.passedOver.size(), 1u);
    EXPECT_EQ(s.passedOver[0].file, broken / "sapling-output.params");
    EXPECT_EQ(s.passedOver[0].why, "found without sapling-spend.params beside it");
}

TEST(ParameterCatalogueTest, UnreadableFolderFallsBackToTheCarriedSet) {
    // Root can read the folder whatever its mode bits say, so the fallback would not be reached.
    if (geteuid() == 0) GTEST_SKIP() << "permissions don't bind the super-user";
    ScopedPublishedSet pinned(kTestSet);
    const fs::path dir = folderWith("locked");
    fs::permissions(dir, fs::perms::none);
    const Selection s = select({dir});
    // Restored before the expectation, so the folder can be entered and removed again whatever the
    // result.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_FALSE(s.isPublished);
}

TEST(ParameterCatalogueTest, FirstCompleteFolderWinsAndMissingFoldersAreSkipped) {
    ScopedPublishedSet pinned(kTestSet);
    const fs::path broken = folderWith("broken", [](const fs::path& d) { fs::remove(d / "sapling-spend.params"); });
    const fs::path first = folderWith("first");
    const fs::path second = folderWith("second");
    EXPECT_EQ(select({"/nonexistent/ZcashParams", broken, first, second}).folder, first);
    // The same two folders in reverse order give the other answer, so position in the list
    // decides, not name or age.
    EXPECT_EQ(select({second, first}).folder, second);
    EXPECT_FALSE(select({}).isPublished);
}

TEST(ParameterCatalogueTest, MarkerSparesHashingUntilAFileChanges) {
    const fs::path dir = folderWith("marker");
    const auto files = expectedFiles(kTestSet);
    // The first check has no marker to rely on, so it hashes both files and leaves a marker with
    // one line for each, hence the two newlines counted below.
    const FolderCheck first = checkFolder(dir, files);
    EXPECT_TRUE(first.ok());
    EXPECT_TRUE(first.hashed);
    const std::string stamps = readFile(dir / kMarkerName);
    EXPECT_EQ(std::count(stamps.begin(), stamps.end(), '\n'), 2);

    const FolderCheck second = checkFolder(dir, files);
    EXPECT_TRUE(second.ok());
    EXPECT_FALSE(second.hashed);

    // Same content, new write time: hashed again and the marker renewed.
    const fs::path spend = dir / "sapling-spend.params";
    // Sets the time explicitly, since a quick rewrite could land on the same timestamp.
    fs::last_write_time(spend, fs::last_write_time(spend) + std::chrono::seconds(5));
    const FolderCheck third = checkFolder(dir, files);
    EXPECT_TRUE(third.ok());
    EXPECT_TRUE(third.hashed);
    EXPECT_FALSE(checkFolder(dir, files).hashed);

    // A changed file fails and leaves the marker as it was.
    const std::string marker = readFile(dir / kMarkerName);
    writeFile(spend, "abd");
    // "abd" has the same 3 bytes as "abc", so only the write time can reveal the change. The
    // marker holds the original time plus 5 seconds; the rewrite happens no earlier than the
    // original, so adding 9 can't land on the recorded time.
    fs::last_write_time(spend, fs::last_write_time(spend) + std::chrono::seconds(9));
    const FolderCheck fourth = checkFolder(dir, files);
    EXPECT_EQ(fourth.outcome, FolderCheck::Outcome::Failed);
    // The failed check names the file at fault, not the folder.
    EXPECT_EQ(fourth.path, spend);
    EXPECT_EQ(readFile(dir / kMarkerName), marker);
}

TEST(ParameterCatalogueTest, PublishedFoldersFollowTheDataHome) {
    // Both variables must be set when the tests run, because a path can't be built from a null
    // pointer.
    const fs::path home = getenv("HOME");
    const fs::path data = getenv("XDG_DATA_HOME");
    // The data home comes first, and select() takes the first complete folder, so it wins over the
    // one under the home directory.
    EXPECT_EQ(publishedFolders(), (std::vector<fs::path>{data / "ZcashParams", home / ".zcash-params"}));
}

TEST(ParameterCatalogueTest, DescriptionsNameTheSetInUse) {
    EXPECT_EQ(describe(Selection{true, "/x", {}}), "published Sapling parameters");
    EXPECT_EQ(describe(Selection{}),
              "this build's own Sapling parameters (proofs valid only against this build's keys)");
}

TEST(MappedFileTest, MapsWholeFilesOnly) {
    const fs::path dir = folderWith("mapped");
    auto mapped = MappedFile::open(dir / "sapling-output.params");
    ASSERT_TRUE(mapped);
    EXPECT_EQ(std::string(mapped->bytes().begin(), mapped->bytes().end()), kOutputText);
    // The mapping has to survive a move: the new owner still sees all 56 bytes.
    MappedFile moved = std::move(*mapped);
    EXPECT_EQ(moved.bytes().size(), kOutputText.size());

    writeFile(dir / "empty", "");
    // mmap refuses a length of zero, so an empty file is a case of its own: opening succeeds and
    // the bytes are empty, unlike the absent file and the folder below, which fail to open.
    auto empty = MappedFile::open(dir / "empty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->bytes().empty());
    EXPECT_FALSE(MappedFile::open(dir / "absent"));
    EXPECT_FALSE(MappedFile::open(dir));
}

// The build step behind carried(), run on small files with known digests.
TEST(ParameterCatalogueTest, BuildStepHashesTheCarriedFiles) {
    const fs::path dir = folderWith("carried");
    const fs::path header = dir / "digests.h";
    // CMake needs the -D definitions ahead of -P for the script to see them.
    std::vector<std::string> args = {ZENTARA_CMAKE_COMMAND, "-DPARAMS_DIR=" + dir.string(),
                                     "-DOUTPUT=" + header.string(), "-P", ZENTARA_HASH_PARAMS_SCRIPT};
    std::vector<char*> argv;
    // Taken by reference, so the pointers lead into args itself. args must not grow or go away
    // before the spawn.
    for (auto& arg : args) argv.push_back(arg.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Returns an error number instead of setting errno, and uses argv[0] as a path without
    // searching PATH.
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string text = readFile(header);
    // Looks for the exact text of the definitions, so the digest must be quoted lower-case hex and
    // the sizes must carry the ULL suffix.
    EXPECT_NE(text.find("kSpendSha256[] = \"" + std::string(kTestSet.spend.sha256) + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("kSpendSize = 3ULL"), std::string::npos) << text;
    EXPECT_NE(text.find("kOutputSha256[] = \"" + std::string(kTestSet.output.sha256) + "\""), std::string::npos);
    EXPECT_NE(text.find("kOutputSize = 56ULL"), std::string::npos) << text;
}

}  // namespace
}  // namespace sapling::parameters
