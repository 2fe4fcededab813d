/*
 * Exercises the encrypted chat store through its public calls and, beside them, through a plain
 * SQLite connection that shows what really stands in the file. A ChatDatabase is opened with a
 * wallet secret; rows carry a tag and a dedup hash that depend on that secret, so several wallets
 * share one file without seeing each other's messages. Deleted messages can leave tombstones,
 * which block later inserts. Further tests cover file modes, planted names, damaged rows, a
 * committed fixture and what remains in the main file after a close.
 */
#include "chat/chat_database.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "chat/chat_message_json.h"
#include "data/store_notices.h"
#include "support/log_capture.h"
#include "support/planted_names.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara::chat {
namespace {

namespace fs = std::filesystem;

// The tests tell messages apart by txid and position. The other fields are fixed, so two calls
// with the same pair and body describe the same message.
ChatMessage message(const std::string& txid, std::uint64_t position, const std::string& body = "hello") {
    ChatMessage m;
    m.txid = txid;
    m.position = position;
    m.conversationId = "c1";
    m.peerAddress = "zs1peer";
    m.peerPublicKeyHex = std::string(64, 'a');
    m.body = body;
    m.timestamp = 1700000000;
    return m;
}

struct Row {
    std::string tag;
    std::string hash;
    std::vector<unsigned char> nonce;
    std::vector<unsigned char> payload;
};

// The file as another program would see it, through a connection of its own.
std::vector<Row> rawRows(const std::string& path, const char* sql = "SELECT wallet_tag, dedup_hash, nonce, payload "
                                                                      "FROM chat_messages ORDER BY rowid") {
    // The default query sorts by rowid, so with plain inserts index 0 is the row stored first;
    // several tests rely on that.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK);
    std::vector<Row> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Row row;
        // The first two columns must be non-null text, since a std::string can't be built from a
        // null pointer. A custom query has to select them in this order.
        row.tag = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        row.hash = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        // Queries on chat_deleted select two columns only and leave nonce and payload empty. A
        // query with more must give the nonce third and the payload fourth.
        if (sqlite3_column_count(stmt) > 2) {
            const auto* nonce = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 2));
            row.nonce.assign(nonce, nonce + sqlite3_column_bytes(stmt, 2));
            const auto* payload = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 3));
            row.payload.assign(payload, payload + sqlite3_column_bytes(stmt, 3));
        }
        rows.push_back(std::move(row));
    }
    // The statement goes first: sqlite3_close() refuses with SQLITE_BUSY while one is still
    // unfinalized, and the connection would stay open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

bool isLowerHex64(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class ChatDatabaseTest : public ::testing::Test {
protected:
    fs::path dir_ = test::makeTempDir("chatdb");
    // The folder "sub" doesn't exist yet, so a successful open() also shows that the database
    // creates its own directory.
    std::string path_ = (dir_ / "sub" / "chat_messages.sqlite").string();
};

TEST_F(ChatDatabaseTest, DefaultPathIsInTheApplicationFolder) {
    EXPECT_EQ(ChatDatabase::defaultPath(), util::getAppDataDir() + "chat_messages.sqlite");
}

TEST_F(ChatDatabaseTest, RowsAreSealedAndKeyedPerWallet) {
    ChatDatabase db(path_);
    ASSERT_TRUE(db.open("wallet one"));
    EXPECT_TRUE(db.isOpen());
    const auto m = message("tx1", 2, "Gr\xC3\xBC\xC3\x9F" "e");
    ASSERT_TRUE(db.insertMessage(m));

    const auto rows = rawRows(path_);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(isLowerHex64(rows[0].tag));
    EXPECT_TRUE(isLowerHex64(rows[0].hash));
    EXPECT_EQ(rows[0].nonce.size(), 24u);
    // The sealed payload is the message's JSON plus 16 bytes, counted in bytes and not in
    // characters; the umlaut and the sharp s in the body take two bytes each.
    EXPECT_EQ(rows[0].payload.size(), chatMessageToJson(m).size() + 16);
    const std::string payload(rows[0].payload.begin(), rows[0].payload.end());
    EXPECT_EQ(payload.find("tx1"), std::string::npos);
    EXPECT_EQ(payload.find("zs1peer"), std::string::npos);

    // A second wallet on the same file, while the first is still open. The same message is
    // accepted, because neither the tag nor the hash collides with the other wallet's row.
    ChatDatabase other(path_);
    ASSERT_TRUE(other.open("wallet two"));
    ASSERT_TRUE(other.insertMessage(m));
    const auto both = rawRows(path_);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[0].tag, both[1].tag);
    EXPECT_NE(both[0].hash, both[1].hash) << "the dedup hash is keyed per wallet";
    EXPECT_EQ(db.loadMessages().size(), 1u);
    EXPECT_TRUE(other.insertMessage(message("tx2", 0)));
    EXPECT_EQ(db.loadMessages().size(), 1u);
    EXPECT_EQ(other.loadMessages().size(), 2u);

    ChatDatabase again(path_);
    ASSERT_TRUE(again.open("wallet one"));
    ASSERT_TRUE(again.insertMessage(message("tx3", 0)));
    EXPECT_EQ(rawRows(path_)[0].hash, both[0].hash) << "the same wallet finds its row again";
    // The message was stored through another object, so the refusal rests on what the file holds
    // and not on what this object has inserted itself.
    EXPECT_FALSE(again.insertMessage(m));
}

TEST_F(ChatDatabaseTest, InsertKeepsUpsertReseals) {
    ChatDatabase db(path_);
    ASSERT_TRUE(db.open("wallet"));
    auto m = message("tx1", 0, "first");
    ASSERT_TRUE(db.insertMessage(m));
    const auto before = rawRows(path_)[0];
    m.body = "second";
    EXPECT_FALSE(db.insertMessage(m));
    // An unchanged nonce and payload show that the refused insert didn't rewrite the row, even
    // though the body differed.
    EXPECT_EQ(rawRows(path_)[0].nonce, before.nonce);
    EXPECT_EQ(rawRows(path_)[0].payload, before.payload);

    EXPECT_TRUE(db.upsertMessage(m));
    const auto after = rawRows(path_);
    ASSERT_EQ(after.size(), 1u);
    // The upsert replaces the row instead of adding one, and seals the new body under a new nonce.
    EXPECT_NE(after[0].nonce, before.nonce);
    const auto loaded = db.loadMessages();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].body, "second");
}

TEST_F(ChatDatabaseTest, TombstonesStopInsertsButNotUpserts) {
    ChatDatabase db(path_);
    ASSERT_TRUE(db.open("wallet"));
    const auto a = message("tx1", 0);
    const auto b = message("tx2", 0);
    ASSERT_TRUE(db.insertMessage(a));
    ASSERT_TRUE(db.insertMessage(b));
    // An empty list counts as success. The next call deletes b without asking for a tombstone, so
    // the table of deleted messages must still be empty after both.
    EXPECT_TRUE(db.deleteMessages({}, true));
    EXPECT_TRUE(db.deleteMessages({b}, false));
    EXPECT_FALSE(db.isDeleted(b));
    EXPECT_TRUE(rawRows(path_, "SELECT wallet_tag, dedup_hash FROM chat_deleted").empty());

    // A message that isn't stored doesn't make the call fail, and the one beside it is still
    // removed and marked.
    EXPECT_TRUE(db.deleteMessages({a, message("never-stored", 0)}, true));
    EXPECT_TRUE(db.isDeleted(a));
    EXPECT_TRUE(db.loadMessages().empty());
    EXPECT_FALSE(db.insertMessage(a));
    // An upsert gets past the tombstone but doesn't lift it: after this line the message is both
    // stored and marked as deleted, which the reopen at the end confirms.
    EXPECT_TRUE(db.upsertMessage(a));
    EXPECT_EQ(db.loadMessages().size(), 1u);

    db.close();
    // On a closed database the calls answer false or empty instead of failing, isDeleted()
    // included, although the tombstone is still in the file.
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.isDeleted(a));
    EXPECT_FALSE(db.insertMessage(b));
    EXPECT_FALSE(db.upsertMessage(b));
    EXPECT_FALSE(db.deleteMessages({a}, true));
    EXPECT_TRUE(db.loadMessages().empty());

    ASSERT_TRUE(db.open("wallet"));
    EXPECT_TRUE(db.isDeleted(a)) << "tombstones are read back on open";
    EXPECT_EQ(db.loadMessages().size(), 1u);
}

TEST_F(ChatDatabaseTest, ClearWalletLeavesOtherWallets) {
    ChatDatabase one(path_);
    ChatDatabase two(path_);
    ASSERT_TRUE(one.open("one"));
    ASSERT_TRUE(two.open("two"));
    one.insertMessage(message("tx1", 0));
    one.deleteMessages({message("tx9", 0)}, true);
    two.insertMessage(message("tx1", 0));
    // Clearing drops the wallet's messages and its tombstones, so tx9 no longer counts as deleted.
    // The other wallet holds the same txid and position and must keep its row.
    one.clearWallet();
    EXPECT_TRUE(one.loadMessages().empty());
    EXPECT_FALSE(one.isDeleted(message("tx9", 0)));
    EXPECT_EQ(two.loadMessages().size(), 1u);
    EXPECT_TRUE(rawRows(path_, "SELECT wallet_tag, dedup_hash FROM chat_deleted").empty());
}

TEST_F(ChatDatabaseTest, FilesArePrivate) {
    ChatDatabase db(path_);
    ASSERT_TRUE(db.open("wallet"));
    ASSERT_TRUE(db.insertMessage(message("tx1", 0)));
    // Checked while the database is open and has been written to, because SQLite's -wal and -shm
    // files exist beside it only during use.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        ASSERT_TRUE(fs::exists(path_ + suffix)) << suffix;
        EXPECT_EQ(test::fileMode(path_ + suffix), 0600u) << suffix;
    }

    // A file left readable by an older run is tightened on open.
    const std::string loose = (dir_ / "loose.sqlite").string();
    // SQLite takes an empty file for an empty database, so this one opens normally and only its
    // mode, readable by group and others, is out of order.
    test::writeFile(loose, "");
    fs::permissions(loose, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    ChatDatabase reopened(loose);
    ASSERT_TRUE(reopened.open("wallet"));
    ASSERT_TRUE(reopened.insertMessage(message("tx1", 0)));
    for (const char* suffix : {"", "-wal", "-shm"}) {
        EXPECT_EQ(test::fileMode(loose + suffix), 0600u) << suffix;
    }
}

// The same kind planted at all four of the database's names before it opens (second names of
// files outside, as someone who can put names in the profile would): chat works on files of its
// own, and what was planted keeps its bytes, mode and links.
TEST_F(ChatDatabaseTest, NothingPlantedAtItsNamesIsWrittenThrough) {
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const fs::path dir = test::makeTempDir("chat-planted");
        const std::string path = (dir / "chat_messages.sqlite").string();
        std::vector<std::unique_ptr<test::PlantedName>> planted;
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            planted.push_back(std::make_unique<test::PlantedName>(kind.kind, path + suffix, dir / "outside"));
        }
        {
            // The inner block ends this object's life before the next one opens the same path, so
            // the message read there comes from the files on disk.
            ChatDatabase db(path);
            ASSERT_TRUE(db.open("wallet"));
            ASSERT_TRUE(db.insertMessage(message("tx1", 0)));
            EXPECT_EQ(db.loadMessages().size(), 1u);
            for (const auto& each : planted) EXPECT_TRUE(each->leftAlone());
            // The names in use must now be plain private files of the database's own, not the
            // planted ones.
            for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_TRUE(test::isPlainPrivateFileWith(path + suffix, ""));
        }
        ChatDatabase again(path);
        ASSERT_TRUE(again.open("wallet"));
        EXPECT_EQ(again.loadMessages().size(), 1u);
        for (const auto& each : planted) EXPECT_TRUE(each->leftAlone());
    }
    data::takeStoreNotices();
}

TEST_F(ChatDatabaseTest, UnusableLocationsFailWithALogLine) {
    test::LogCapture log;
    // The parent of the database path is a regular file, so the directory can't be created and
    // open() has to fail before SQLite gets a file to work on.
    test::writeFile(dir_ / "blocker", "a file where the folder should be");
    ChatDatabase blocked((dir_ / "blocker" / "chat_messages.sqlite").string());
    EXPECT_FALSE(blocked.open("wallet"));
    EXPECT_FALSE(blocked.isOpen());
    EXPECT_TRUE(log.has("Failed to create chat database directory: ")) << testing::PrintToString(log.messages());

    const auto notADatabase = dir_ / "garbage.sqlite";
    // 4096 bytes of x lack the SQLite header. The open fails, later calls behave as on a closed
    // database, and the file isn't replaced by a fresh one.
    test::writeFile(notADatabase, std::string(4096, 'x'));
    ChatDatabase garbage(notADatabase.string());
    EXPECT_FALSE(garbage.open("wallet"));
    EXPECT_FALSE(garbage.insertMessage(message("tx1", 0)));
    EXPECT_EQ(test::readFile(notADatabase), std::string(4096, 'x')) << "a damaged file is left as it was";
}

TEST_F(ChatDatabaseTest, RowsTooShortToOpenAreSkipped) {
    ChatDatabase db(path_);
    ASSERT_TRUE(db.open("wallet"));
    ASSERT_TRUE(db.insertMessage(message("tx1", 0)));
    const std::string tag = rawRows(path_)[0].tag;
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    // The rows carry the wallet's own tag, so the load does reach them. One payload has 15 bytes,
    // less than the 16 that sealing adds; one has no nonce; the third has workable sizes but zeros
    // that don't pass authentication. Each has its own hash text to stay distinct.
    const std::string sql = "INSERT INTO chat_messages VALUES ('" + tag + "', 'short-payload', zeroblob(24), zeroblob(15));"
                            "INSERT INTO chat_messages VALUES ('" + tag + "', 'empty-nonce', zeroblob(0), zeroblob(40));"
                            "INSERT INTO chat_messages VALUES ('" + tag + "', 'zero-payload', zeroblob(24), zeroblob(40));";
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    const auto loaded = db.loadMessages();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].txid, "tx1");
    // One real row and three planted ones: loading skips what it can't open and deletes nothing.
    EXPECT_EQ(rawRows(path_).size(), 4u) << "rows that don't open stay in the file";
}

// Made by make_chat_fixtures.py without our code: the file format, labels and JSON form
// are what that script writes.
TEST_F(ChatDatabaseTest, OpensTheCommittedFixtureWithItsSecret) {
    // The copy is made before open() could create the folder, and copy_file() doesn't create
    // parent directories.
    fs::create_directories(fs::path(path_).parent_path());
    fs::copy_file(test::fixturePath("chat/chat_messages_two_wallets.sqlite"), path_);
    ChatDatabase db(path_);
    ASSERT_TRUE(db.open("fixture wallet one"));
    const auto messages = db.loadMessages();
    ASSERT_EQ(messages.size(), 3u) << "an array, a number body, another label's seal and a short nonce are skipped";

    EXPECT_EQ(messages[0].txid, "tx-incoming");
    EXPECT_EQ(messages[0].direction, ChatDirection::Incoming);
    EXPECT_EQ(messages[0].body, "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x91\x8B");
    std::string peerKey;
    // 32 times "ab" gives the 64 hex digits of a 32 byte key.
    for (int i = 0; i < 32; ++i) peerKey += "ab";
    EXPECT_EQ(messages[0].peerPublicKeyHex, peerKey);
    EXPECT_EQ(messages[0].timestamp, 1700000000);
    EXPECT_EQ(messages[0].position, 1u);

    EXPECT_EQ(messages[1].txid, "out:0011223344556677");
    EXPECT_EQ(messages[1].direction, ChatDirection::Outgoing);
    EXPECT_EQ(messages[1].delivery, ChatDeliveryState::Failed) << "stored while Sending";

    EXPECT_EQ(messages[2].conversationId, "c-two");
    EXPECT_EQ(messages[2].timestamp, 12) << "12.9 loses its fraction";
    EXPECT_EQ(messages[2].kind, ChatMemoKind::Cont);
    EXPECT_EQ(messages[2].direction, ChatDirection::Outgoing) << "true reads as 1";
    EXPECT_EQ(messages[2].body, "");

    // The position has to match as well as the txid, because the two together identify a message.
    // The second wallet below asks for the same pair and gets false.
    EXPECT_TRUE(db.isDeleted(message("tx-gone", 4)));
    EXPECT_FALSE(db.insertMessage(message("tx-gone", 4)));

    ChatDatabase second(path_);
    ASSERT_TRUE(second.open("fixture wallet two"));
    const auto theirs = second.loadMessages();
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0].body, "second wallet's request");
    EXPECT_FALSE(second.isDeleted(message("tx-gone", 4)));

    ChatDatabase stranger(path_);
    // An unfamiliar secret is no error: the open succeeds and the wallet simply has no rows.
    ASSERT_TRUE(stranger.open("fixture wallet three"));
    EXPECT_TRUE(stranger.loadMessages().empty());
}

// Two runs, each with a message and an end as the program's (the close, the object left
// standing): after each, a copy of chat_messages.sqlite alone (no -wal, no -shm) holds every
// message and tombstone so far, and the file itself without its side files too.
TEST_F(ChatDatabaseTest, AfterACloseTheFileAloneHoldsTheHistory) {
    // Copies the main file only, into a folder of its own, and opens the copy there. The
    // original's side files play no part, and what opening does to the copy can't change the file
    // under test.
    const auto fileAlone = [&](const std::string& secret) {
        const fs::path copy = test::makeTempDir("chat-alone") / "chat_messages.sqlite";
        fs::copy_file(path_, copy);
        ChatDatabase db(copy.string());
        EXPECT_TRUE(db.open(secret));
        return db.loadMessages();
    };
    ChatDatabase first(path_);
    ASSERT_TRUE(first.open("wallet"));
    ASSERT_TRUE(first.insertMessage(message("tx1", 0, "first run")));
    ASSERT_TRUE(first.insertMessage(message("tx-gone", 1, "deleted")));
    ASSERT_TRUE(first.deleteMessages({message("tx-gone", 1)}, true));
    EXPECT_TRUE(fileAlone("wallet").empty()) << "before the close the rows stand in the -wal only";
    // close() has to bring the rows into the main file by itself, since the object lives on until
    // the end of the test and its destructor can't help. The deleted message must not come back
    // with them, hence one row and not two.
    first.close();
    auto alone = fileAlone("wallet");
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].body, "first run");

    ChatDatabase second(path_);
    ASSERT_TRUE(second.open("wallet"));
    ASSERT_TRUE(second.insertMessage(message("tx2", 0, "second run")));
    second.close();
    alone = fileAlone("wallet");
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(alone[1].body, "second run");

    // fs::remove() just returns false for a name that doesn't exist, so the loop works whether or
    // not the close has already removed the side files.
    for (const char* side : {"-wal", "-shm"}) fs::remove(path_ + side);
    ChatDatabase third(path_);
    ASSERT_TRUE(third.open("wallet"));
    EXPECT_EQ(third.loadMessages().size(), 2u);
    // The tombstone from the first run must survive the second run and the loss of the side files,
    // or the deleted message could be inserted again.
    EXPECT_TRUE(third.isDeleted(message("tx-gone", 1)));
    EXPECT_FALSE(third.insertMessage(message("tx-gone", 1)));
}

}  // namespace
}  // namespace zentara::chat
