/*
 * Writes wallet files with Berkeley DB itself, or by hand where a broken one is needed, and runs
 * two readers over them. parseWalletDatKeys() counts the records it finds by walking the
 * database's trees, while scanWalletDatRecords() looks for byte patterns and reports flags. Both
 * take a byte limit, and the tests check what each may still claim when the file is short,
 * foreign, cut or damaged. fullWallet() supplies the records for the larger cases, and the counts
 * expected there follow from its loops.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_env.h"
#include "ui/dialogs/wallet_dat_reader.h"
#include "wallet_dat_fixture.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;
using test::WalletRecord;

// Keys of every kind the walk counts, two "keymeta" times (the later one first) and an HD chain
// record of a seed-phrase wallet.
std::vector<WalletRecord> fullWallet() {
    std::vector<WalletRecord> records;
    // Every record of one type needs its own key tail: a plain put() replaces the value stored
    // under an equal key, and the counts would come out lower.
    for (int i = 0; i < 7; ++i) records.push_back({"key", "\x21pub" + std::to_string(i), std::string(214, 'k')});
    records.push_back({"wkey", "w1", "watch"});
    records.push_back({"ckey", "c1", std::string(48, 'c')});
    for (int i = 0; i < 3; ++i) records.push_back({"sapzkey", "ivk" + std::to_string(i), std::string(169, 'z')});
    records.push_back({"zkey", "z1", std::string(64, 'z')});
    records.push_back({"czkey", "cz1", std::string(64, 'z')});
    records.push_back({"csapzkey", "cs1", std::string(64, 'z')});
    // The values here and those of the "key" records make 12 * 300 + 7 * 214 = 5098 bytes, more
    // than one 4096-byte page, so the records are spread over several leaf pages.
    for (int i = 0; i < 12; ++i) records.push_back({"tx", std::string(32, static_cast<char>('a' + i)), std::string(300, 't')});
    records.push_back({"name", "addr1", "Savings"});
    records.push_back({"keymeta", "m1", test::keyMeta(1700000500)});
    records.push_back({"keymeta", "m2", test::keyMeta(1600000000)});
    // A creation time of zero must not win as the earliest; the expected minimum stays 1600000000
    // from "m2".
    records.push_back({"keymeta", "m3", test::keyMeta(0)});
    records.push_back({"hdchain", "", test::hdChain(3, true)});
    // A type without a counter: it must not raise any of the totals.
    records.push_back({"bestblock", "", std::string(40, 'b')});
    return records;
}

class WalletDatReaders : public ::testing::Test {
protected:
    // Names must differ within a test. The file is opened with DB_CREATE, which keeps an existing
    // one, so a reused name would mix the records of two cases.
    std::string make(const std::string& name, const std::vector<WalletRecord>& records, const std::string& sub,
                     bool bigEndian) {
        const std::string path = (dir_ / name).string();
        test::writeWalletDat(path, records, sub, bigEndian);
        return path;
    }
    // gtest constructs the fixture anew for each test, so each makes its own call for a folder.
    fs::path dir_ = test::makeTempDir("walletdat");
};

TEST_F(WalletDatReaders, CountsEveryRecordKindInBothByteOrdersWithAndWithoutSubDatabases) {
    struct Case {
        const char* name;
        std::string sub;
        bool bigEndian;
    };
    for (const Case& c : {Case{"flat-le.dat", "", false}, Case{"flat-be.dat", "", true}, Case{"sub-le.dat", "main", false},
                          Case{"sub-be.dat", "main", true}}) {
        SCOPED_TRACE(c.name);
        const std::string path = make(c.name, fullWallet(), c.sub, c.bigEndian);
        // The limit is 256 MiB, far above the file's size, so the whole file is read and bytesRead
        // equals its length.
        const WalletDatKeyScan scan = parseWalletDatKeys(path, 256u << 20);
        EXPECT_TRUE(scan.complete);
        EXPECT_TRUE(scan.wholeFile);
        // 7 "key", 1 "wkey" and 1 "ckey" record.
        EXPECT_EQ(scan.tKeys, 9);
        // 3 "sapzkey" and one each of "zkey", "czkey" and "csapzkey".
        EXPECT_EQ(scan.zKeys, 6);
        EXPECT_EQ(scan.txs, 12);
        EXPECT_EQ(scan.names, 1);
        EXPECT_EQ(scan.earliestKeyTime, 1600000000);
        // The "ckey", "czkey" and "csapzkey" records alone do not mark the wallet as encrypted;
        // the next test gets true from an "mkey" record.
        EXPECT_FALSE(scan.encrypted);
        EXPECT_TRUE(scan.hd);
        EXPECT_EQ(scan.seedKind, 1u);
        EXPECT_EQ(scan.bytesRead, fs::file_size(path));

        const WalletDatRecordScan bytes = scanWalletDatRecords(path, 256u << 20);
        EXPECT_TRUE(bytes.berkeleyDb);
        EXPECT_TRUE(bytes.hd);
        EXPECT_TRUE(bytes.zKeys);
        EXPECT_FALSE(bytes.encrypted);
        EXPECT_TRUE(bytes.conclusive);
    }
}

TEST_F(WalletDatReaders, ASubDatabaseIsCountedInsteadOfTheFirstTree) {
    // Two sub-databases would list both; with one, the master tree's single name is not a record.
    const std::string path = make("one-sub.dat", {{"tx", "t1", "x"}, {"tx", "t2", "y"}, {"mkey", "\x01", "m"}}, "main", false);
    const WalletDatKeyScan scan = parseWalletDatKeys(path, 1u << 20);
    EXPECT_TRUE(scan.complete);
    EXPECT_EQ(scan.txs, 2);
    EXPECT_TRUE(scan.encrypted);
    // The name "main" in the first tree must not be counted as an address name either.
    EXPECT_EQ(scan.tKeys + scan.zKeys + scan.names, 0);
}

TEST_F(WalletDatReaders, HdChainVersionsGiveTheSeedKindOfTheFirstUsableRecord) {
    struct Case {
        std::string value;
        uint32_t kind;
    };
    // Version 2 gives kind 2 even with the flag set; version 3 goes by the flag at byte 52. A
    // length of 53 is the shortest that still holds that byte, while 40 leaves it out and gives 0.
    // Versions 0 and 101 give 0 as well. The wallet still counts as HD in all six cases.
    const std::vector<Case> cases{{test::hdChain(2, true), 2},  {test::hdChain(3, true, 53), 1},
                                  {test::hdChain(3, false), 2}, {test::hdChain(3, true, 40), 0},
                                  {test::hdChain(0, true), 0},  {test::hdChain(101, true), 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string path = make("hd" + std::to_string(n++) + ".dat", {{"hdchain", "", c.value}}, "main", false);
        const WalletDatKeyScan scan = parseWalletDatKeys(path, 1u << 20);
        EXPECT_TRUE(scan.hd);
        EXPECT_EQ(scan.seedKind, c.kind);
    }
    // A sub-database holds one "hdchain" key; the flat file takes a second one under another key tail.
    const std::string two = make("hd-two.dat", {{"hdchain", "a", test::hdChain(2, false)}, {"hdchain", "b", test::hdChain(3, true)}},
                                 "", false);
    // The tree keeps its keys sorted, so tail "a" comes first and its version 2 gives kind 2.
    // Taking the last record instead would give 1.
    EXPECT_EQ(parseWalletDatKeys(two, 1u << 20).seedKind, 2u);
}

TEST_F(WalletDatReaders, ShortForeignAndCutFilesGiveWhatWasGathered) {
    const std::string small = (dir_ / "small.dat").string();
    // One byte short of 512, the smallest page size Berkeley DB allows. The file is turned down
    // before anything counts as read.
    test::writeFile(small, std::string(511, '\x62'));
    const WalletDatKeyScan none = parseWalletDatKeys(small, 1u << 20);
    EXPECT_FALSE(none.complete);
    EXPECT_EQ(none.bytesRead, 0u);
    EXPECT_EQ(none.tKeys + none.txs, 0);
    EXPECT_FALSE(scanWalletDatRecords(small, 1u << 20).berkeleyDb);

    const std::string foreign = (dir_ / "peers.dat").string();
    test::writeFile(foreign, std::string(8192, '\x11'));
    EXPECT_FALSE(parseWalletDatKeys(foreign, 1u << 20).complete);
    EXPECT_FALSE(parseWalletDatKeys((dir_ / "missing.dat").string(), 1u << 20).complete);

    // A limit below the file size reads that much and never claims the whole file.
    const std::string path = make("cut.dat", fullWallet(), "main", false);
    // 8192 bytes are the first two pages of this file.
    const WalletDatKeyScan cut = parseWalletDatKeys(path, 8192);
    EXPECT_EQ(cut.bytesRead, 8192u);
    EXPECT_FALSE(cut.wholeFile);
    const WalletDatRecordScan partial = scanWalletDatRecords(path, 8192);
    EXPECT_EQ(partial.bytesRead, 8192u);
    // A pattern not found in a part of the file may still be in the rest, so the answer stays
    // open.
    EXPECT_FALSE(partial.conclusive);
}

TEST_F(WalletDatReaders, DamagedPagesAreSkippedWithoutReadingOutside) {
    const std::string path = make("damaged.dat", fullWallet(), "", false);
    std::string bytes = test::readFile(path);
    // Every page's entry count and item offsets overwritten with large values.
    for (std::size_t page = 4096; page + 64 < bytes.size(); page += 4096) {
        for (std::size_t i = 20; i < 64; ++i) bytes[page + i] = '\xff';
    }
    test::writeFile(path, bytes);
    const WalletDatKeyScan scan = parseWalletDatKeys(path, 1u << 20);
    EXPECT_EQ(scan.tKeys + scan.zKeys + scan.txs, 0);
}

TEST_F(WalletDatReaders, APatternAcrossTwoChunksIsFound) {
    // A Berkeley DB head, then "\x04mkey" split over the first 1 MiB boundary.
    std::string bytes(16, '\0');
    // Bytes 12 to 15 read 62 31 05 00, the Berkeley DB btree magic in little-endian order; the
    // last one is zero already.
    bytes[12] = '\x62';
    bytes[13] = '\x31';
    bytes[14] = '\x05';
    // Two bytes short of 1 MiB, so the length byte and "m" end the first chunk and "key" begins
    // the second. A search that keeps nothing from the chunk before would miss it.
    bytes.resize((1u << 20) - 2, '\0');
    bytes += "\x04mkey";
    bytes.resize((1u << 20) + 100, '\0');
    const std::string path = (dir_ / "split.dat").string();
    test::writeFile(path, bytes);
    const WalletDatRecordScan scan = scanWalletDatRecords(path, 256u << 20);
    EXPECT_TRUE(scan.berkeleyDb);
    EXPECT_TRUE(scan.encrypted);
    EXPECT_TRUE(scan.conclusive);
    EXPECT_EQ(scan.bytesRead, bytes.size());
}

}  // namespace
}  // namespace zentara::ui
