/*
 * Checks a block cache kept in a SQLite file: storing and querying rows, text search, metadata,
 * following the chain tip, and the one-time import of an older JSON cache. The base fixture gives
 * a test its own temporary folder with a database path and a legacy path, and the database is
 * created when a call first needs it. A second fixture adds a cache holding two blocks and a tip
 * at height 100; table loops call its set-up again by hand so that one case cannot colour the
 * next. The import tests vary what stands at the legacy path and when it appears, then look at
 * rows, metadata and the files left on disk.
 */
#include "data/explorer_block_cache.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/store_notices.h"
#include "support/log_capture.h"
#include "support/planted_names.h"
#include "support/test_env.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;
using Block = ExplorerBlockCache::Block;

// The time is derived from the height, so height 5 gives 1700000005 and a range check can tell
// that a row brought back its own time. The initialiser is positional: reordering the fields of
// Block would put values in the wrong places.
Block block(int height, const std::string& hash) { return Block{height, hash, 2, 1000, 1700000000 + height, 1.5}; }

// Keeps the order of the blocks, so comparing the result with a list checks both which rows were
// found and how they were sorted.
std::vector<int> heights(const std::vector<Block>& blocks) {
    std::vector<int> out;
    for (const auto& b : blocks) {
        out.push_back(b.height);
    }
    return out;
}

class ExplorerBlockCacheTest : public ::testing::Test {
protected:
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in the order they are declared.
    fs::path dir_ = test::makeTempDir("explorer");
    // The fixture does not create "sub", so opening the cache has to make the folder. Until then
    // the missing file shows that nothing has opened the database.
    std::string db_ = (dir_ / "sub" / "explorer_blocks.sqlite").string();
    std::string legacy_ = (dir_ / "explorer_blocks_cache.json").string();
};

TEST_F(ExplorerBlockCacheTest, DefaultPaths) {
    EXPECT_EQ(fs::path(ExplorerBlockCache::getDefaultPath()).filename(), "explorer_blocks.sqlite");
    EXPECT_EQ(fs::path(ExplorerBlockCache::getLegacyJsonPath()).filename(), "explorer_blocks_cache.json");
    EXPECT_EQ(fs::path(ExplorerBlockCache::getDefaultPath()).parent_path(),
              fs::path(ExplorerBlockCache::getLegacyJsonPath()).parent_path());
}

TEST_F(ExplorerBlockCacheTest, UpsertAndRange) {
    ExplorerBlockCache cache(db_, legacy_);
    // Each of these two calls has one bad field and one good one, so the refusal of height 0 and
    // that of an empty hash are proved separately.
    EXPECT_FALSE(cache.upsertBlock(block(0, "h")));
    EXPECT_FALSE(cache.upsertBlock(block(5, "")));
    EXPECT_FALSE(fs::exists(db_));  // refused before opening

    ASSERT_TRUE(cache.upsertBlock(block(5, "first")));
    // A second block at height 5 replaces the first, so four accepted calls leave three rows, and
    // the range below must show "second".
    ASSERT_TRUE(cache.upsertBlock(block(5, "second")));
    ASSERT_TRUE(cache.upsertBlock(block(7, "seven")));
    ASSERT_TRUE(cache.upsertBlock(block(9, "nine")));
    EXPECT_EQ(cache.count(), 3);

    // The bounds may come in either order: 8 and 5 mean 5 to 8, which holds heights 5 and 7 and
    // leaves out 9. The result is keyed by height, so its first element is the lowest.
    const auto range = cache.getRange(8, 5);
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range.begin()->second.hash, "second");
    EXPECT_EQ(range.begin()->second.time, 1700000005);
    EXPECT_EQ(range.begin()->second.difficulty, 1.5);
    EXPECT_EQ(range.rbegin()->first, 7);
    EXPECT_EQ(cache.getRange(5, 8).size(), 2u);
    // A bound below 1 empties the whole answer and is not clamped: 0 to 9 would otherwise cover
    // all three rows.
    EXPECT_TRUE(cache.getRange(0, 9).empty());
    EXPECT_TRUE(cache.getRange(-3, -1).empty());

    cache.clear();
    EXPECT_EQ(cache.count(), 0);
    // Clearing removes the blocks but must leave this entry in the metadata.
    EXPECT_EQ(cache.getMeta("schema_version"), "1");
}

TEST_F(ExplorerBlockCacheTest, RangeWithBadBoundsDoesNotOpen) {
    ExplorerBlockCache cache(db_, legacy_);
    // The bounds are judged before the database is touched, so a refused query leaves no file
    // behind.
    EXPECT_TRUE(cache.getRange(0, 10).empty());
    EXPECT_FALSE(fs::exists(db_));
}

TEST_F(ExplorerBlockCacheTest, SearchEscapesLikeWildcards) {
    ExplorerBlockCache cache(db_, legacy_);
    // The rows form traps for an unescaped LIKE pattern. With '_' as a wildcard, "1_0" would also
    // match the heights 100 and 1100, and a bare '%' would match every row.
    for (const Block& b : {block(100, "aaaa"), block(1100, "bbbb"), block(10, "x1_0y"), block(20, "ABCdef"),
                           block(30, "back\\slash"), block(40, "backXslash"), block(50, "50%off")}) {
        ASSERT_TRUE(cache.upsertBlock(b));
    }
    struct Case {
        const char* query;
        int limit;
        std::vector<int> heights;
    };
    // A query is looked for in the height written as text and in the hash. "10" is part of 1100,
    // 100 and 10 and of no hash here, and a limit of 2 keeps the two highest. An empty query or a
    // limit of 0 gives nothing, not everything.
    const Case cases[] = {
        {"1_0", 100, {10}},           // '_' is no wildcard: 100 and 1100 do not match
        {"%", 100, {50}},             // only a literal percent sign
        {"\\", 100, {30}},            // a literal backslash
        {"abc", 100, {20}},           // ASCII letters ignore case
        {"ABC", 100, {20}},
        {"10", 100, {1100, 100, 10}}, // highest first
        {"10", 2, {1100, 100}},
        {"", 100, {}},
        {"10", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(heights(cache.search(c.query, c.limit)), c.heights);
    }
}

TEST_F(ExplorerBlockCacheTest, MetaValues) {
    ExplorerBlockCache cache(db_, legacy_);
    cache.setMeta("k", "12abc");
    // The number is read from the start of the text and stops at the first character that does not
    // belong to it, so "12abc" gives 12.
    EXPECT_EQ(cache.getMetaInt("k", -1), 12);
    struct Case {
        const char* text;
        int expected;
    };
    // The fallback is -1. It comes back when no digits are found and when the value does not fit
    // an int, as 99999999999 does not; a leading blank or sign is accepted.
    const Case cases[] = {{"abc", -1}, {"99999999999", -1}, {"", -1}, {" -42", -42}, {"+7x", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cache.setMeta("k", c.text);
        EXPECT_EQ(cache.getMetaInt("k", -1), c.expected);
    }
    EXPECT_EQ(cache.getMetaInt("missing", 5), 5);
    EXPECT_EQ(cache.getMeta("missing"), "");

    // A negative height is stored as 0. Height 0 with an empty hash is also the state the tip
    // tests below expect when no tip is known.
    cache.setTip(-3, "");
    EXPECT_EQ(cache.getMeta("tip_height"), "0");
    EXPECT_EQ(cache.getMeta("tip_hash"), "");
}

class TipTest : public ExplorerBlockCacheTest {
protected:
    // Runs before each test and again inside the table loops. Both calls overwrite, so they
    // restore the tip and the rows 99 and 100, provided the case in between added no other row.
    void SetUp() override {
        cache_.setTip(100, "A");
        ASSERT_TRUE(cache_.upsertBlock(block(99, "b99")));
        ASSERT_TRUE(cache_.upsertBlock(block(100, "A")));
    }
    void expectTip(int height, const std::string& hash) {
        EXPECT_EQ(cache_.getMeta("tip_height"), std::to_string(height));
        EXPECT_EQ(cache_.getMeta("tip_hash"), hash);
    }
    // Can use the paths in its initialiser because the base fixture is complete before this member
    // is built.
    ExplorerBlockCache cache_{db_, legacy_};
};

TEST_F(TipTest, ReconcileTable) {
    struct Case {
        int height;
        const char* hash;
        bool rowsKept;
        int tipHeight;
        const char* tipHash;
        bool needsCheck;
    };
    // Against the stored tip 100 "A": a lower height, or the same height with another hash, drops
    // all rows and takes the new tip, or 0 and "" if no hash came. A higher tip with a hash
    // changes nothing yet and asks for a check. A higher or equal tip without a hash, and height
    // 0, are ignored.
    const Case cases[] = {
        {90, "B", false, 90, "B", false},   {90, "", false, 0, "", false},     {100, "A", true, 100, "A", false},
        {100, "B", false, 100, "B", false}, {100, "", true, 100, "A", false},  {120, "C", true, 100, "A", true},
        {120, "", true, 100, "A", false},   {0, "C", true, 100, "A", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " " + c.hash);
        SetUp();
        const auto check = cache_.reconcileTip(c.height, c.hash);
        EXPECT_EQ(check.needsCheck, c.needsCheck);
        // The stored tip is handed back only when a check is wanted; otherwise both fields stay at
        // 0 and "".
        EXPECT_EQ(check.storedHeight, c.needsCheck ? 100 : 0);
        EXPECT_EQ(check.storedHash, c.needsCheck ? "A" : "");
        EXPECT_EQ(cache_.count(), c.rowsKept ? 2 : 0);
        expectTip(c.tipHeight, c.tipHash);
    }
}

TEST_F(TipTest, EmptyTipIsTakenOverWithoutDeleting) {
    // A lower tip without a hash empties the cache and leaves no tip. The block added next then
    // has nothing to contradict it, so the tip at 95 is adopted and the row at 80 stays.
    cache_.reconcileTip(90, "");
    expectTip(0, "");
    ASSERT_TRUE(cache_.upsertBlock(block(80, "b80")));
    const auto check = cache_.reconcileTip(95, "C");
    EXPECT_FALSE(check.needsCheck);
    EXPECT_EQ(cache_.count(), 1);
    expectTip(95, "C");
}

TEST_F(TipTest, ResetForChain) {
    struct Case {
        const char* nodeHash;
        bool rowsKept;
        int tipHeight;
        const char* tipHash;
    };
    // The hash passed in is compared with the stored "A". Equal keeps the rows and moves the tip
    // to 120; different drops the rows and still moves the tip. An empty hash decides nothing, so
    // rows and tip stay.
    const Case cases[] = {{"A", true, 120, "C"}, {"B", false, 120, "C"}, {"", true, 100, "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodeHash);
        SetUp();
        const auto check = cache_.reconcileTip(120, "C");
        ASSERT_TRUE(check.needsCheck);
        cache_.resetForChain(check, c.nodeHash, 120, "C");
        EXPECT_EQ(cache_.count(), c.rowsKept ? 2 : 0);
        expectTip(c.tipHeight, c.tipHash);
    }
    // The last case left the tip at 100. A default-constructed check did not ask for anything, so
    // even a differing hash must not reset the cache or move the tip to 130.
    cache_.resetForChain(ExplorerBlockCache::TipCheck{}, "Z", 130, "D");
    expectTip(100, "A");
}

TEST_F(ExplorerBlockCacheTest, LegacyJsonIsImportedOnce) {
    test::writeFile(legacy_, test::readFile(test::fixturePath("data/explorer_blocks_cache_v1.json")));
    {
        // The inner scope closes this cache before the same database is opened again below.
        ExplorerBlockCache cache(db_, legacy_);
        EXPECT_EQ(cache.count(), 2);  // the block with a text height is skipped, so are unacceptable ones
        const auto range = cache.getRange(1, 1000);
        ASSERT_EQ(range.size(), 2u);
        EXPECT_EQ(range.at(500).hash, "h500");
        EXPECT_EQ(range.at(500).tx_count, 3);
        EXPECT_EQ(range.at(500).time, 1700000000);
        EXPECT_EQ(range.at(500).difficulty, 12.5);
        EXPECT_EQ(range.at(501).size, 0);
        EXPECT_EQ(cache.getMeta("json_migrated"), "1");
        EXPECT_EQ(cache.getMeta("tip_height"), "501");
        EXPECT_EQ(cache.getMeta("tip_hash"), "h501");
        // With the rows gone, a second import on reopening would show up as a count of 2.
        cache.clear();
    }
    ExplorerBlockCache reopened(db_, legacy_);
    EXPECT_EQ(reopened.count(), 0);
    EXPECT_TRUE(fs::exists(legacy_));
}

TEST_F(ExplorerBlockCacheTest, LegacyFileArrivingLaterIsIgnored) {
    {
        ExplorerBlockCache cache(db_, legacy_);
        // Opening without a legacy file still sets the flag, which is why the file written
        // afterwards is passed over.
        ASSERT_TRUE(cache.ensureOpen());
        EXPECT_EQ(cache.getMeta("json_migrated"), "1");
    }
    test::writeFile(legacy_, test::readFile(test::fixturePath("data/explorer_blocks_cache_v1.json")));
    ExplorerBlockCache cache(db_, legacy_);
    EXPECT_EQ(cache.count(), 0);
}

TEST_F(ExplorerBlockCacheTest, LegacyFilesThatImportNothing) {
    struct Case {
        const char* name;
        std::string text;
        bool logsFailure;
    };
    // A text that parses but lacks version 1 or is no object is passed over without a log line;
    // only the one that does not parse counts as a failure. In all four the flag is set, so the
    // import is not tried again.
    const Case cases[] = {
        {"version 2", R"({"version": 2, "blocks": [{"height": 5, "hash": "h"}]})", false},
        {"no version", R"({"blocks": [{"height": 5, "hash": "h"}]})", false},
        {"array", "[1]", false},
        {"not json", "{\"version\": 1, \"blocks\": [", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = test::makeTempDir("legacy");
        test::writeFile(dir / "legacy.json", c.text);
        test::LogCapture log;
        ExplorerBlockCache cache((dir / "db.sqlite").string(), (dir / "legacy.json").string());
        EXPECT_EQ(cache.count(), 0);
        EXPECT_EQ(cache.getMeta("json_migrated"), "1");
        EXPECT_EQ(log.has("Failed to migrate explorer JSON cache: "), c.logsFailure);
        if (c.logsFailure) {
            // The rollback finds no transaction; its error is logged before the failure.
            const auto messages = log.messages();
            // Has to be an assertion that stops the test: with fewer than two messages the index
            // below would wrap around.
            ASSERT_GE(messages.size(), 2u);
            EXPECT_EQ(messages[messages.size() - 2].rfind("Explorer block cache SQL error: ", 0), 0u);
        }
        EXPECT_EQ(test::readFile(dir / "legacy.json"), c.text);
    }
}

// The old JSON cache is imported only from the program's own plain file: a link to a document
// outside, or a second name of one, is not read, and loses the name; nothing planted there (a
// FIFO that nobody writes to either) holds the cache up or is changed.
TEST_F(ExplorerBlockCacheTest, LegacyJsonIsReadOnlyFromTheProgramsOwnFile) {
    const std::string document = test::readFile(test::fixturePath("data/explorer_blocks_cache_v1.json"));
    for (const bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "a hard link" : "a symbolic link");
        const fs::path dir = test::makeTempDir("legacy-linked");
        test::writeFile(dir / "outside.json", document);
        if (hardLink) {
            fs::create_hard_link(dir / "outside.json", dir / "legacy.json");
        } else {
            fs::create_symlink(dir / "outside.json", dir / "legacy.json");
        }
        ExplorerBlockCache cache((dir / "db.sqlite").string(), (dir / "legacy.json").string());
        EXPECT_EQ(cache.count(), 0);
        // symlink_status looks at the name itself. A plain exists() would follow a link and would
        // also report false for a dangling one.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "legacy.json")));
        EXPECT_EQ(test::readFile(dir / "outside.json"), document);
        // For the hard link the count was 2 while the legacy name existed; 1 shows that this name
        // is gone and the document kept its own.
        EXPECT_EQ(fs::hard_link_count(dir / "outside.json"), 1u);
    }
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const fs::path dir = test::makeTempDir("legacy-planted");
        const test::PlantedName planted(kind.kind, dir / "legacy.json", dir / "outside");
        ExplorerBlockCache cache((dir / "db.sqlite").string(), (dir / "legacy.json").string());
        EXPECT_EQ(cache.count(), 0);
        EXPECT_EQ(cache.getMeta("json_migrated"), "1");
        EXPECT_TRUE(planted.leftAlone());
    }
    // Notices are collected outside the cache objects, so those raised here are drained before
    // another test counts its own.
    data::takeStoreNotices();
}

TEST_F(ExplorerBlockCacheTest, NoLegacyPathImportsNothing) {
    ExplorerBlockCache cache(db_, "");
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(cache.getMeta("json_migrated"), "1");
}

TEST_F(ExplorerBlockCacheTest, FolderThatCannotBeMade) {
    // A regular file stands where the parent folder would have to be, so creating the folder must
    // fail.
    test::writeFile(dir_ / "file", "x");
    ExplorerBlockCache cache((dir_ / "file" / "db.sqlite").string(), "");
    test::LogCapture log;
    EXPECT_FALSE(cache.ensureOpen());
    EXPECT_TRUE(log.has("Failed to create explorer cache directory: "));
    // After a failed opening the calls still answer: no rows, the caller's fallback, and no check
    // wanted.
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(cache.getMetaInt("tip_height", 3), 3);
    EXPECT_FALSE(cache.reconcileTip(10, "h").needsCheck);
}

}  // namespace
}  // namespace zentara
