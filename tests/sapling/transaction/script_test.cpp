/*
 * Pins the two standard transparent locking scripts to exact bytes and checks that classifying a
 * script and rebuilding it from the resulting address agree. Both tests work from one 20-byte
 * hash, so the scripts differ only in the opcodes around it.
 */
#include "sapling/transaction/script.h"

#include <gtest/gtest.h>

#include "sapling/support/vectors.h"

namespace sapling {
namespace {

const transparent::Hash160 kHash = test::fromHexN<20>("89abcdefabbaabbaabbaabbaabbaabbaabbaabba");

TEST(Script, StandardForms) {
    EXPECT_EQ(test::toHex(p2pkhScript(kHash).bytes), "76a91489abcdefabbaabbaabbaabbaabbaabbaabbaabba88ac");
    EXPECT_EQ(test::toHex(p2shScript(kHash).bytes), "a91489abcdefabbaabbaabbaabbaabbaabbaabbaabba87");
    EXPECT_EQ(p2pkhScript(kHash).bytes.size(), 25u);
    EXPECT_EQ(p2shScript(kHash).bytes.size(), 23u);
}

TEST(Script, Classification) {
    struct Case {
        const char* name;
        Script script;
        std::optional<TransparentAddress> expected;
    };
    // Starts with a complete 25-byte P2PKH script, so a classifier that matched only the prefix
    // would wrongly accept it.
    Script longer = p2pkhScript(kHash);
    longer.bytes.push_back(0x00);
    // Changing 0x87 to 0x88 keeps the length at 23, which leaves the last opcode as the sole
    // reason to refuse.
    Script wrongOpcode = p2shScript(kHash);
    wrongOpcode.bytes.back() = 0x88;
    const Case cases[] = {
        {"p2pkh", p2pkhScript(kHash), TransparentAddress{TransparentAddress::Kind::PublicKeyHash, kHash}},
        {"p2sh", p2shScript(kHash), TransparentAddress{TransparentAddress::Kind::ScriptHash, kHash}},
        {"empty", Script{}, std::nullopt},
        {"p2pkh with a trailing byte", longer, std::nullopt},
        {"p2sh ending in OP_EQUALVERIFY", wrongOpcode, std::nullopt},
        {"pay to public key", Script{test::fromHex("21" + std::string(66, '2') + "ac")}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TransparentAddress::fromScript(c.script), c.expected) << c.name;
        // The way back from address to script exists only for the standard forms.
        if (c.expected) {
            EXPECT_EQ(c.expected->script(), c.script) << c.name;
        }
    }
}

}  // namespace
}  // namespace sapling
