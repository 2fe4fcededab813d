/*
 * Follows a spending key through its expanded form, full viewing key, incoming viewing key and
 * default address, comparing the bytes of each stage with test vectors. The remaining tests feed
 * altered byte strings to the fromBytes parsers, which must refuse points and diversifiers that
 * cannot belong to a usable key or address.
 */
#include "sapling/keys/sapling_keys.h"

#include <gtest/gtest.h>

#include "sapling/support/vectors.h"

namespace sapling {
namespace {

using test::fromHexN;
using test::toHex;

TEST(SaplingKeysTest, KeyComponentsMatchPublishedVectors) {
    const auto rows = test::loadVectorRows("sapling_key_components.json");
    ASSERT_EQ(rows.size(), 10u);
    for (const auto& row : rows) {
        const SpendingKey sk(fromHexN<32>(row.at("sk")));
        const ExpandedSpendingKey expsk = ExpandedSpendingKey::fromSpendingKey(sk);
        EXPECT_EQ(toHex(expsk.ask.toBytes()), row.at("ask"));
        EXPECT_EQ(toHex(expsk.nsk.toBytes()), row.at("nsk"));
        EXPECT_EQ(toHex(expsk.ovk.bytes), row.at("ovk"));
        const FullViewingKey fvk = expsk.fullViewingKey();
        EXPECT_EQ(toHex(fvk.ak.toBytes()), row.at("ak"));
        EXPECT_EQ(toHex(fvk.nk.toBytes()), row.at("nk"));
        EXPECT_EQ(toHex(fvk.ivk().toBytes()), row.at("ivk"));
        const auto d = defaultDiversifier(sk);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(toHex(d->bytes), row.at("default_d"));
        const auto address = fvk.ivk().address(*d);
        ASSERT_TRUE(address.has_value());
        EXPECT_EQ(toHex(address->pkD.toBytes()), row.at("default_pk_d"));
        // Serialising and parsing must give an equal key, which also shows that real keys pass the
        // checks tested below.
        EXPECT_EQ(FullViewingKey::fromBytes(fvk.toBytes()), fvk);
    }
}

TEST(SaplingKeysTest, PaymentAddressBytesRoundTripAndRefuseBadParts) {
    const auto row = test::loadVectorRows("sapling_key_components.json").at(1);
    // An address is the 11-byte diversifier followed by the 32-byte pk_d, so joining the hex texts
    // gives its 43 bytes.
    const auto bytes = fromHexN<43>(row.at("default_d").get<std::string>() + row.at("default_pk_d").get<std::string>());
    const auto address = PaymentAddress::fromBytes(bytes);
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->toBytes(), bytes);

    // pk_d = identity is refused.
    auto identity = bytes;
    const auto id = JubjubPoint::identity().toBytes();
    // Offset 11 is where pk_d starts; the diversifier stays valid, so only the point can cause the
    // refusal.
    std::copy(id.begin(), id.end(), identity.begin() + 11);
    EXPECT_FALSE(PaymentAddress::fromBytes(identity).has_value());

    // A diversifier without a base is refused.
    auto badD = bytes;
    // About half of the diversifiers have no base, so changing the first byte soon finds one. On
    // leaving the loop badD still holds it.
    for (std::uint8_t i = 0;; ++i) {
        badD[0] = i;
        Diversifier d;
        std::copy(badD.begin(), badD.begin() + 11, d.bytes.begin());
        if (!d.base()) break;
    }
    EXPECT_FALSE(PaymentAddress::fromBytes(badD).has_value());
}

TEST(SaplingKeysTest, FullViewingKeyRefusesSmallOrderAk) {
    std::array<std::uint8_t, 96> bytes{};
    const auto id = JubjubPoint::identity().toBytes();
    // The identity is a well-formed encoding, so the refusal is about the point's order and not
    // about undecodable bytes. ak fills bytes 0 to 31 and nk bytes 32 to 63.
    std::copy(id.begin(), id.end(), bytes.begin());
    std::copy(id.begin(), id.end(), bytes.begin() + 32);
    EXPECT_FALSE(FullViewingKey::fromBytes(bytes).has_value());
}

}  // namespace
}  // namespace sapling
