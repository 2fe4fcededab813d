/*
 * Exercises the transaction parser and writer in both directions: known bytes must parse and come
 * back unchanged, and built transactions must survive a write and a read. Sizes are worked out
 * from the parts, so a field that is lost or added shows up even when reader and writer agree with
 * each other. The refusal tests damage valid bytes in one place and check which kind of error
 * results. The last test separates reading from a stream, which may leave bytes over, from parsing
 * a whole buffer, which may not.
 */
#include "sapling/transaction/transaction.h"

#include <gtest/gtest.h>

#include "sapling/support/vectors.h"
#include "sapling/transparent/encoding.h"

namespace sapling {
namespace {

// The first transaction ever published (version 1, one coinbase input, one output).
constexpr const char* kVersion1Tx =
    "01000000010000000000000000000000000000000000000000000000000000000000000000ffffffff4d04ffff001d0104455468652054"
    "696d65732030332f4a616e2f32303039204368616e63656c6c6f72206f6e206272696e6b206f66207365636f6e64206261696c6f7574"
    "20666f722062616e6b73ffffffff0100f2052a01000000434104678afdb0fe5548271967f1a67130b7105cd6a828e03909a67962e0ea"
    "1f61deb649f6bc3f4cef38c4f35504e51ec112de5c384df7ba0b8d578a4c702b6bf11d5fac00000000";

std::vector<std::uint8_t> saplingVectorTx(std::size_t row) {
    return test::fromHex(test::loadVectorRows("zip_0243.json").at(row).at("tx").get<std::string>());
}

TEST(Transaction, Version1RoundTripsWithItsPublishedId) {
    const auto raw = test::fromHex(kVersion1Tx);
    auto tx = Transaction::fromBytes(raw);
    ASSERT_TRUE(tx.ok()) << tx.error().message;
    EXPECT_FALSE(tx->overwintered);
    EXPECT_EQ(tx->version, 1u);
    ASSERT_EQ(tx->vin.size(), 1u);
    ASSERT_EQ(tx->vout.size(), 1u);
    // The eight value bytes 00f2052a01000000 are little-endian, giving 0x012a05f200, which is
    // 5000000000.
    EXPECT_EQ(tx->vout[0].value, 5000000000);
    EXPECT_EQ(tx->toBytes(), raw);
    // The text form shows the hash bytes in reverse order, as is usual for transaction ids.
    EXPECT_EQ(txidToText(tx->txid()), "4a5e1e4baab89f3a32518a88c31bc87f618f76673e2cc77ab2127b7afdeda33b");
}

TEST(Transaction, Version2JoinSplitsCarryLongProofs) {
    Transaction tx;
    tx.overwintered = false;
    tx.version = 2;
    tx.versionGroupId = 0;
    JsDescription js;
    js.vpubOld = 7;
    // Version 2 descriptions carry a 296-byte proof, and that length is part of the 1802 bytes
    // counted below. The proof is a resizable buffer, so the caller has to give it the right
    // length before writing.
    js.proof.assign(296, 0x33);
    js.ciphertexts[1].fill(0x44);
    tx.joinSplits = {js, js};
    tx.joinSplitPubKey.fill(0x55);
    tx.joinSplitSig.fill(0x66);
    const auto raw = tx.toBytes();
    // header, two empty lists, lock time, count, two descriptions of 1802 bytes, key and signature.
    EXPECT_EQ(raw.size(), 4u + 1 + 1 + 4 + 1 + 2 * 1802 + 32 + 64);
    auto parsed = Transaction::fromBytes(raw);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(parsed.value(), tx);
}

TEST(Transaction, SaplingDescriptionsHaveTheirFixedSizes) {
    const auto rows = test::loadVectorRows("zip_0243.json");
    // Records that at least one row has spends and outputs together; otherwise the size sum could
    // pass without that combination being tried.
    bool sawSpendsAndOutputs = false;
    for (const auto& row : rows) {
        auto tx = Transaction::fromBytes(test::fromHex(row.at("tx").get<std::string>()));
        ASSERT_TRUE(tx.ok());
        // Clearing both lists leaves their one-byte counts in place but drops the descriptions and
        // the binding signature. One spend and two outputs, for example, must add 384 + 2 * 948 +
        // 64 = 2344 bytes.
        Transaction without = tx.value();
        without.shieldedSpends.clear();
        without.shieldedOutputs.clear();
        std::size_t expected = without.toBytes().size() + 384 * tx->shieldedSpends.size() + 948 * tx->shieldedOutputs.size();
        // The binding signature is there only with spends or outputs.
        if (!tx->shieldedSpends.empty() || !tx->shieldedOutputs.empty()) expected += 64;
        EXPECT_EQ(tx->toBytes().size(), expected);
        sawSpendsAndOutputs |= !tx->shieldedSpends.empty() && !tx->shieldedOutputs.empty();
        EXPECT_EQ(tx->txid(), transparent::doubleSha256(tx->toBytes()));
    }
    EXPECT_TRUE(sawSpendsAndOutputs);
}

TEST(Transaction, RefusesDamagedInput) {
    const auto raw = saplingVectorTx(0);
    // Overwrites only the leading bytes and keeps the rest of a valid transaction. Four bytes
    // replace the header; the five-byte case also changes the first byte of the version group id.
    auto withHeader = [&](const char* hex) {
        auto v = raw;
        const auto h = test::fromHex(hex);
        std::copy(h.begin(), h.end(), v.begin());
        return v;
    };
    const std::vector<std::uint8_t> truncated(raw.begin(), raw.end() - 1);
    auto trailing = raw;
    trailing.push_back(0);
    Transaction big;
    // The largest accepted balance, 21 million coins of 100,000,000 units, has a zero low byte, so
    // setting that byte to 1 exceeds the limit by exactly one.
    big.valueBalance = 2100000000000000;
    auto balanceTooBig = big.toBytes();
    // Offset 18 skips header, group id, two empty list counts, lock time and expiry height, and
    // lands on the lowest byte of the little-endian balance.
    balanceTooBig[4 + 4 + 1 + 1 + 4 + 4] = 0x01;  // 2,100,000,000,000,001
    auto nonCanonicalCount = Transaction{}.toBytes();
    // Byte 8, right after header and group id, is the input count. It is replaced by the
    // three-byte form of zero, which is refused because a count must use its shortest encoding.
    nonCanonicalCount.erase(nonCanonicalCount.begin() + 8);
    nonCanonicalCount.insert(nonCanonicalCount.begin() + 8, {0xfd, 0x00, 0x00});

    struct Case {
        const char* name;
        std::vector<std::uint8_t> input;
        ReadErrorKind kind;
    };
    const Case cases[] = {
        {"empty", {}, ReadErrorKind::UnexpectedEnd},
        {"truncated", truncated, ReadErrorKind::UnexpectedEnd},
        {"trailing byte", trailing, ReadErrorKind::InvalidData},
        {"version 4 with another group id", withHeader("0400008070"), ReadErrorKind::InvalidData},
        {"version 5", withHeader("05000080"), ReadErrorKind::InvalidData},
        {"version 4 without the Overwinter flag", withHeader("04000000"), ReadErrorKind::InvalidData},
        {"version 0", withHeader("00000000"), ReadErrorKind::InvalidData},
        {"value balance beyond the money supply", balanceTooBig, ReadErrorKind::InvalidData},
        {"non-canonical count", nonCanonicalCount, ReadErrorKind::InvalidInput},
    };
    for (const Case& c : cases) {
        auto tx = Transaction::fromBytes(c.input);
        // Stops here on an unexpected success, since the next line reads the error.
        ASSERT_FALSE(tx.ok()) << c.name;
        EXPECT_EQ(tx.error().kind, c.kind) << c.name << ": " << tx.error().message;
    }
}

// Each proper prefix, from zero bytes to one short of the whole, must run out of data. Any other
// error kind would mean that a cut made the parser misread a field instead of noticing the end.
TEST(Transaction, EveryTruncationIsRefused) {
    for (const std::size_t row : {0u, 1u, 9u}) {
        const auto raw = saplingVectorTx(row);
        for (std::size_t n = 0; n < raw.size(); ++n) {
            auto tx = Transaction::fromBytes(std::span<const std::uint8_t>(raw.data(), n));
            ASSERT_FALSE(tx.ok()) << "row " << row << ", " << n << " bytes";
            EXPECT_EQ(tx.error().kind, ReadErrorKind::UnexpectedEnd) << "row " << row << ", " << n << " bytes";
        }
    }
}

TEST(Transaction, ReadLeavesTheRestOfTheStream) {
    auto raw = saplingVectorTx(1);
    const std::size_t size = raw.size();
    raw.insert(raw.end(), {0xde, 0xad});
    // The reader is created after the insertion because growing the vector may move its storage.
    SpanReader in(raw);
    auto tx = Transaction::read(in);
    ASSERT_TRUE(tx.ok());
    EXPECT_EQ(tx->toBytes().size(), size);
    EXPECT_EQ(in.remaining(), 2u);
}

}  // namespace
}  // namespace sapling
