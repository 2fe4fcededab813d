#include "address/address.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sapling/keys/bech32.h"
#include "sapling/support/vectors.h"
#include "sapling/transparent/encoding.h"

namespace zentara::address {
namespace {

struct Bech32Case {
    std::string text;
    std::string hrp;  // empty when the text is refused
};

const Bech32Case kBech32Cases[] = {
    // Valid strings of BIP-173 / ZIP 173.
    {"A12UEL5L", "a"},
    {"a12uel5l", "a"},
    {"an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio1tt5tgs", "an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio"},
    {"abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw", "abcdef"},
    {"11qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqc8247j", "1"},
    {"split1checkupstagehandshakeupstreamerranterredcaperred2y9e3w", "split"},
    {"?1ezyfcl", "?"},
    {"BC1QW508D6QEJXTDG4Y5R3ZARVARY0C5XW7KV8F3T4", "bc"},
    // Invalid strings of BIP-173 / ZIP 173.
    {"\x20" "1nwldj5", ""},
    {"\x7f" "1axkwrx", ""},
    {"\x80" "1eym55h", ""},
    {"pzry9x0s0muk", ""},
    {"1pzry9x0s0muk", ""},
    {"x1b4n0q5v", ""},
    {"li1dgmt3", ""},
    {"de1lg7wt\xff", ""},
    {"A1G7SGD8", ""},
    {"10a06t8", ""},
    {"1qzzfhee", ""},
    {"bc1qw508d6qejxtdg4y5r3zarvary0c5xw7kv8f3t5", ""},
    {"tb1qrp33g0q5c5txsp9arysrx4k6zdkfs4nce4xj0gdcccefvpysxf3q0sL5k7", ""},
    // Only the checksum is checked, not the segwit payload rules: these two pass.
    {"bc1zw508d6qejxtdg4y5r3zarvaryvqyzf3du", "bc"},
    {"tb1qrp33g0q5c5txsp9arysrx4k6zdkfs4nce4xj0gdcccefvpysxf3pjxtptv", "tb"},
    // Bech32m (BIP-350) is refused.
    {"A1LQFN3A", ""},
    {"a1lqfn3a", ""},
    // Length limits: 7 and 201 characters refused, 8 and 200 accepted.
    {"a12uel5", ""},
    {"a1qpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lla7tsa", "a"},
    {"a1qpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqhjs5k2", ""},
    // Case: mixed refused, all upper accepted and reported in lower case.
    {"A12uel5l", ""},
    {"ZS1C3MV0D", "zs"},
    {"zs1c3mv0d", "zs"},
    // A space, a NUL, and too few characters after the last "1".
    {"a12 uel5l", ""},
    {std::string("a12uel5l\0", 9), ""},
    {"abc1defgh", ""},
    {"zs1qpzry9x8gf2tvdw0s3jn54khce6mua7lxaupmu", "zs"},
    // Three groups do not regroup into whole bytes; only the checksum counts here.
    {"zivks1pzr239v03", "zivks"},
};

TEST(Bech32Hrp, TableOfTexts) {
    for (const auto& c : kBech32Cases) EXPECT_EQ(bech32Hrp(c.text), c.hrp) << c.text;
}

using Bytes = std::vector<uint8_t>;

Bytes fromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

struct CheckCase {
    std::string text;
    bool valid;
    std::string payloadHex;
};

// Extended keys from the published BIP-32 / BIP-39 vectors (78-byte payloads), addresses
// and WIF keys, and texts refused for length, size or checksum.
const CheckCase kChecks[] = {
    {"xprv9s21ZrQH143K3h3fDYiay8mocZ3afhfULfb5GX8kCBdno77K4HiA15Tg23wpbeF1pLfs1c5SPmYHrEpTuuRhxMwvKDwqdKiGJS9XFKzUsAF",
     true, ""},
    {"xpub661MyMwAqRbcFtXgS5sYJABqqG9YLmC4Q1Rdap9gSE8NqtwybGhePY2gZ29ESFjqJoCu1Rupje8YtGqsefD265TMg7usUDFdp6W1EGMcet8",
     true,
     "0488b21e000000000000000000873dff81c02f525623fd1fe5167eac3a55a049de3d314bb42ee227ffed37d5080339a36013301597daef41fbe593a02cc513d0b55527ec2df1050e2e8ff49c85c2"},
    {"1111111111111111111114oLvT2", true, "000000000000000000000000000000000000000000"},
    {"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa", true, "0062e907b15cbf27d5425399ebf6f0fb50ebb88f18"},
    {"5HueCGU8rMjxEXxiPuD5BDku4MkFqeZyd4dZ1jvhTVqvbTLvyTJ", true,
     "800c28fca386c7a227600b2fe50b7cae11ec86d3bf1fbe471be89827e19d72aa1d"},
    {"3QJmnh", false, ""},                              // the checksum of an empty payload
    {"3QJm", false, ""},                                // 4 characters: refused before decoding
    {"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNb", false, ""},  // last character changed
    {"1A1zP1eP5QGefi2DMPTfTL5SLmv7Divf0a", false, ""},  // not Base58
    {"11111", false, ""},                               // five zero bytes: checksum wrong
    {std::string(257, '1'), false, ""},
};

TEST(Base58CheckPayload, TableOfTexts) {
    for (const auto& c : kChecks) {
        const auto payload = base58CheckPayload(c.text);
        EXPECT_EQ(payload.has_value(), c.valid) << c.text;
        if (payload && !c.payloadHex.empty()) {
            EXPECT_EQ(*payload, fromHex(c.payloadHex)) << c.text;
        }
    }
}

TEST(Base58CheckPayload, DecodingOfExactlyFourBytesIsRefused) {
    // "3QJmnh" decodes to 5df6e0e2, the correct checksum of the empty payload: with no
    // payload byte it is still refused.
    EXPECT_EQ(sapling::transparent::base58Decode("3QJmnh"), fromHex("5df6e0e2"));
    EXPECT_FALSE(base58CheckPayload("3QJmnh").has_value());
}

TEST(Base58CheckPayload, PayloadOfTheExtendedKeyStartsWithItsVersion) {
    const auto payload = base58CheckPayload(
        "xprv9s21ZrQH143K3h3fDYiay8mocZ3afhfULfb5GX8kCBdno77K4HiA15Tg23wpbeF1pLfs1c5SPmYHrEpTuuRhxMwvKDwqdKiGJS9XFKzUsAF");
    ASSERT_TRUE(payload.has_value());
    ASSERT_EQ(payload->size(), 78u);
    EXPECT_EQ(Bytes(payload->begin(), payload->begin() + 4), fromHex("0488ade4"));
}

TEST(Base58CheckPayload, LongestAcceptedText) {
    // 256 characters are accepted by length; this one decodes but its checksum is wrong.
    const std::string text(256, '2');
    EXPECT_TRUE(sapling::transparent::base58Decode(text).has_value());
    EXPECT_FALSE(base58CheckPayload(text).has_value());
}

struct Case {
    std::string text;
    bool transparent;
    bool sapling;
};

const Case kCases[] = {
    // 21-byte payloads, whatever the version byte: 0x00 (all zero), 0x00 (Bitcoin's genesis
    // address), and the 0x05 prefix of a pay-to-script-hash address.
    {"1111111111111111111114oLvT2", true, false},
    {"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa", true, false},
    {"3J98t1WpEZ73CNmQviecrnyiWrnqRhWNLy", true, false},
    // Correct checksums with other payload sizes: a 33-byte WIF key, a 78-byte extended key.
    {"5HueCGU8rMjxEXxiPuD5BDku4MkFqeZyd4dZ1jvhTVqvbTLvyTJ", false, false},
    {"xpub661MyMwAqRbcFtXgS5sYJABqqG9YLmC4Q1Rdap9gSE8NqtwybGhePY2gZ29ESFjqJoCu1Rupje8YtGqsefD265TMg7usUDFdp6W1EGMcet8",
     false, false},
    {"3QJmnh", false, false},
    {"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNb", false, false},
    // Sapling: recognised by the human-readable part alone, in either case, however short.
    {"zs1c3mv0d", false, true},
    {"ZS1C3MV0D", false, true},
    {"zs1qpzry9x8gf2tvdw0s3jn54khce6mua7lxaupmu", false, true},
    {"ztestsapling1qqqqlrplae", false, true},
    {"zregtestsapling1llgdxn4q", false, true},
    {"zivks1pzr239v03", false, false},   // a viewing key, not an address
    {"zs1c3mv0e", false, false},         // checksum broken
    {"Zs1c3mv0d", false, false},         // mixed case
    {"a12uel5l", false, false},
    {"", false, false},
};

TEST(Address, TableOfTexts) {
    for (const auto& c : kCases) {
        EXPECT_EQ(isValidTransparentAddress(c.text), c.transparent) << c.text;
        EXPECT_EQ(isSaplingAddress(c.text), c.sapling) << c.text;
        EXPECT_EQ(isValidAddress(c.text), c.transparent || c.sapling) << c.text;
    }
}

// The published key components' default addresses (diversifier and pk_d), encoded for each
// network here; transparent addresses built from a 20-byte hash under each version byte.
TEST(AddressKindOnChain, EachNetworksAddressesOnlyOnItsOwnChain) {
    const auto rows = sapling::test::loadVectorRows("sapling_key_components.json");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        Bytes raw = fromHex(row.at("default_d").get<std::string>());
        const Bytes pkD = fromHex(row.at("default_pk_d").get<std::string>());
        raw.insert(raw.end(), pkD.begin(), pkD.end());
        ASSERT_EQ(raw.size(), 43u);
        const std::string main = sapling::bech32::encode("zs", raw);
        const std::string test = sapling::bech32::encode("ztestsapling", raw);
        EXPECT_EQ(addressKindOnChain(main, "main"), AddressKind::Shielded) << main;
        EXPECT_EQ(addressKindOnChain(main, "test"), std::nullopt) << main;
        EXPECT_EQ(addressKindOnChain(test, "test"), AddressKind::Shielded) << test;
        EXPECT_EQ(addressKindOnChain(test, "main"), std::nullopt) << test;
        // A payload that is no payment address, under the right prefix and a good checksum.
        const Bytes shortPayload(raw.begin(), raw.end() - 1);
        EXPECT_EQ(addressKindOnChain(sapling::bech32::encode("zs", shortPayload), "main"), std::nullopt);
    }

    const Bytes hash(20, 0x42);
    struct Case {
        uint8_t version;
        std::optional<AddressKind> onMain;
    };
    const Case cases[] = {{0x3C, AddressKind::Transparent}, {0x55, AddressKind::Transparent},
                          {0x00, std::nullopt}, {0x05, std::nullopt}, {0x3D, std::nullopt}};
    for (const Case& c : cases) {
        const uint8_t version[] = {c.version};
        const std::string text = sapling::transparent::base58CheckEncode(hash, version);
        EXPECT_EQ(addressKindOnChain(text, "main"), c.onMain) << text;
        EXPECT_EQ(addressKindOnChain(text, "test"), std::nullopt) << text;
        std::string broken = text;
        broken.back() = broken.back() == 'a' ? 'b' : 'a';
        EXPECT_EQ(addressKindOnChain(broken, "main"), std::nullopt) << broken;
    }
    const uint8_t keyHash[] = {0x3C};
    const std::string ours = sapling::transparent::base58CheckEncode(hash, keyHash);
    EXPECT_EQ(addressKindOnChain(ours, "mainnet"), std::nullopt) << "an unknown chain";
    for (const char* text : {"", "garbage", "zs1c3mv0d", "zs1qpzry9x8gf2tvdw0s3jn54khce6mua7lxaupmu"}) {
        EXPECT_EQ(addressKindOnChain(text, "main"), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace zentara::address
