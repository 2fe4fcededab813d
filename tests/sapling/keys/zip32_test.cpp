/*
 * Replays chains of key derivations from files of vectors and compares each key's parts with its
 * row. checkChain keeps the current spending key, if there still is one, and the matching viewing
 * key; it advances both from row to row and hands them to checkRow. Once the spending key is
 * dropped, the chain can go on only through viewing keys, which cannot derive hardened children.
 * Further tests cover seed lengths, the search for the default address and the refusal of
 * malformed key bytes.
 */
#include "sapling/keys/zip32.h"

#include <gtest/gtest.h>

#include <numeric>

#include "sapling/support/vectors.h"

namespace sapling {
namespace {

using test::fromHexN;
using test::toHex;

// Turns a missing value into the text "null", the same form expected gives a JSON null, so one
// string comparison covers both cases.
std::string hexOrNull(const std::optional<std::string>& v) { return v.value_or("null"); }

// Gives the diversifier at exactly index j, without searching onwards, and nothing when it has no
// base. The vectors hold null in that case.
std::optional<std::string> diversifierAt(const ExtendedFullViewingKey& key, const DiversifierIndex& j) {
    const Diversifier d = key.diversifierKey().diversifier(j);
    if (!d.base()) return std::nullopt;
    return toHex(d.bytes);
}

std::string expected(const test::VectorRow& row, const std::string& name) {
    return row.at(name).is_null() ? "null" : row.at(name).get<std::string>();
}

// Compares one row with the current keys. An empty xsk means the row shows a viewing key only, and
// then its xsk field has to be null as well.
void checkRow(const test::VectorRow& row, const std::optional<ExtendedSpendingKey>& xsk,
              const ExtendedFullViewingKey& xfvk, std::size_t rowIndex) {
    SCOPED_TRACE("row " + std::to_string(rowIndex));
    if (xsk) {
        EXPECT_EQ(toHex(xsk->toBytes()), row.at("xsk"));
        EXPECT_EQ(toHex(xsk->expandedSpendingKey().ask.toBytes()), row.at("ask"));
        EXPECT_EQ(toHex(xsk->expandedSpendingKey().nsk.toBytes()), row.at("nsk"));
        EXPECT_EQ(xsk->toExtendedFullViewingKey(), xfvk);
        // The internal key is derived here from the spending key and further down from the viewing
        // key alone; both results must match the same row.
        const auto internal = xsk->deriveInternal();
        EXPECT_EQ(toHex(internal.toBytes()), row.at("internal_xsk"));
        EXPECT_EQ(toHex(internal.expandedSpendingKey().nsk.toBytes()), row.at("internal_nsk"));
        EXPECT_EQ(ExtendedSpendingKey::fromBytes(xsk->toBytes()), xsk);
    } else {
        EXPECT_TRUE(row.at("xsk").is_null());
    }
    EXPECT_EQ(toHex(xfvk.toBytes()), row.at("xfvk"));
    EXPECT_EQ(toHex(xfvk.fullViewingKey().ovk.bytes), row.at("ovk"));
    EXPECT_EQ(toHex(xfvk.diversifierKey().bytes), row.at("dk"));
    EXPECT_EQ(toHex(xfvk.chainCode()), row.at("c"));
    EXPECT_EQ(toHex(xfvk.fullViewingKey().ak.toBytes()), row.at("ak"));
    EXPECT_EQ(toHex(xfvk.fullViewingKey().nk.toBytes()), row.at("nk"));
    EXPECT_EQ(toHex(xfvk.fullViewingKey().ivk().toBytes()), row.at("ivk"));
    EXPECT_EQ(toHex(xfvk.fingerprint()), row.at("fp"));
    EXPECT_EQ(hexOrNull(diversifierAt(xfvk, DiversifierIndex(0))), expected(row, "d0"));
    EXPECT_EQ(hexOrNull(diversifierAt(xfvk, DiversifierIndex(1))), expected(row, "d1"));
    EXPECT_EQ(hexOrNull(diversifierAt(xfvk, DiversifierIndex(2))), expected(row, "d2"));
    DiversifierIndex max;
    // All eleven bytes at 0xff make the largest index, 2^88 - 1.
    max.bytes.fill(0xff);
    EXPECT_EQ(hexOrNull(diversifierAt(xfvk, max)), expected(row, "dmax"));

    const ExtendedFullViewingKey internal = xfvk.deriveInternal();
    EXPECT_EQ(toHex(internal.toBytes()), row.at("internal_xfvk"));
    EXPECT_EQ(toHex(internal.fullViewingKey().ovk.bytes), row.at("internal_ovk"));
    EXPECT_EQ(toHex(internal.diversifierKey().bytes), row.at("internal_dk"));
    EXPECT_EQ(toHex(internal.fullViewingKey().nk.toBytes()), row.at("internal_nk"));
    EXPECT_EQ(toHex(internal.fullViewingKey().ivk().toBytes()), row.at("internal_ivk"));
    EXPECT_EQ(toHex(internal.fingerprint()), row.at("internal_fp"));
    EXPECT_EQ(ExtendedFullViewingKey::fromBytes(xfvk.toBytes()), xfvk);
}

// The rows form a chain from the master key of the seed 00 01 .. 1f: each row's encoding carries
// its child index, derived from the previous row's spending key when the row has one, else from
// its full viewing key.
void checkChain(const std::string& file, std::size_t expectedRows) {
    const auto rows = test::loadVectorRows(file);
    ASSERT_EQ(rows.size(), expectedRows);
    std::array<std::uint8_t, 32> seed{};
    std::iota(seed.begin(), seed.end(), 0);
    std::optional<ExtendedSpendingKey> xsk = ExtendedSpendingKey::master(seed);
    ASSERT_TRUE(xsk.has_value());
    ExtendedFullViewingKey xfvk = xsk->toExtendedFullViewingKey();
    checkRow(rows[0], xsk, xfvk, 0);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto encoded = test::fromHex(rows[i].at("xfvk"));
        // Byte 0 is the depth, bytes 1 to 4 the parent's tag and bytes 5 to 8 the child index in
        // little-endian order: 01 00 00 80 reads as 0x80000001, hardened child 1. The last byte is
        // widened to unsigned before the shift, since a set top bit would otherwise land in the
        // sign bit of an int.
        const std::uint32_t index = static_cast<std::uint32_t>(encoded[5]) | encoded[6] << 8 | encoded[7] << 16 |
                                    static_cast<std::uint32_t>(encoded[8]) << 24;
        const bool depthGrows = encoded[0] == xfvk.depth() + 1;
        if (!depthGrows) {
            // Same key shown again as a viewing key only.
            xsk.reset();
        } else if (!rows[i].at("xsk").is_null()) {
            // Relies on the previous row having had a spending key. xfvk is then taken from the
            // new child, so the two stay a matching pair for checkRow.
            xsk = xsk->deriveChild(index);
            xfvk = xsk->toExtendedFullViewingKey();
        } else {
            const auto child = xfvk.deriveChild(index);
            ASSERT_TRUE(child.has_value());
            xfvk = *child;
            // A child derived from a viewing key has no known spending key, so keeping the
            // parent's would pair two different keys.
            xsk.reset();
        }
        checkRow(rows[i], xsk, xfvk, i);
    }
}

TEST(Zip32Test, MixedDerivationVectors) { checkChain("sapling_zip32.json", 5); }

TEST(Zip32Test, HardenedDerivationVectors) { checkChain("sapling_zip32_hard.json", 4); }

TEST(Zip32Test, ViewingKeysRefuseHardenedChildren) {
    std::array<std::uint8_t, 32> seed{};
    const auto master = ExtendedSpendingKey::master(seed);
    ASSERT_TRUE(master.has_value());
    EXPECT_FALSE(master->toExtendedFullViewingKey().deriveChild(kHardened | 1).has_value());
    // Normal derivation commutes with taking the viewing key.
    EXPECT_EQ(master->deriveChild(7).toExtendedFullViewingKey(), master->toExtendedFullViewingKey().deriveChild(7));
}

TEST(Zip32Test, SeedLengthLimits) {
    // Both ends of the accepted range, 32 and 252 bytes, are tried together with the lengths just
    // outside it.
    std::vector<std::uint8_t> seed(31);
    EXPECT_FALSE(ExtendedSpendingKey::master(seed).has_value());
    seed.resize(32);
    EXPECT_TRUE(ExtendedSpendingKey::master(seed).has_value());
    seed.resize(252);
    EXPECT_TRUE(ExtendedSpendingKey::master(seed).has_value());
    seed.resize(253);
    EXPECT_FALSE(ExtendedSpendingKey::master(seed).has_value());
}

TEST(Zip32Test, DefaultAddressIsTheFirstValidIndex) {
    std::array<std::uint8_t, 32> seed{};
    std::iota(seed.begin(), seed.end(), 0);
    const auto xfvk = ExtendedSpendingKey::master(seed)->toExtendedFullViewingKey();
    // For this key d_0 is valid (the first vector row), so the default address sits at index 0.
    const auto [index, address] = xfvk.defaultAddress();
    EXPECT_EQ(index, DiversifierIndex(0));
    EXPECT_EQ(toHex(address.diversifier.bytes), "d8621b981cf300e9d4cc89");
    EXPECT_EQ(xfvk.address(DiversifierIndex(0)), address);
    // Hardened row 1 has no valid d_0: findAddress skips to index 1.
    const auto child = ExtendedSpendingKey::master(seed)->deriveChild(kHardened | 1).toExtendedFullViewingKey();
    // address looks at the one index it is given, whereas defaultAddress moves on to the next
    // index that works.
    EXPECT_FALSE(child.address(DiversifierIndex(0)).has_value());
    EXPECT_EQ(child.defaultAddress().first, DiversifierIndex(1));
    EXPECT_EQ(toHex(child.defaultAddress().second.diversifier.bytes), "bcc323e8da39b496c05051");

    DiversifierIndex max;
    max.bytes.fill(0xff);
    // The largest index has no successor, and increment reports that by returning false.
    EXPECT_FALSE(max.increment());
}

TEST(Zip32Test, SpendingKeyBytesRefuseOutOfFieldScalars) {
    std::array<std::uint8_t, 32> seed{};
    auto bytes = ExtendedSpendingKey::master(seed)->toBytes();
    // ask starts at 41, after depth (1), parent tag (4), child index (4) and chain code (32). 32
    // bytes of 0xff exceed the scalar field's order; nsk is untouched, so the error must name ask.
    std::fill(bytes.begin() + 41, bytes.begin() + 73, 0xff);  // ask
    std::string error;
    EXPECT_FALSE(ExtendedSpendingKey::fromBytes(bytes, &error).has_value());
    EXPECT_EQ(error, "ask not in field");
}

}  // namespace
}  // namespace sapling
