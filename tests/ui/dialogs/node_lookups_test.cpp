/*
 * Checks address validation and block lookup, first as plain calls against the node simulator and
 * then through their dialogs. The service functions return their answer directly, while the
 * dialogs post to the worker and need pumpUntil or settle before a result can be read. Light mode
 * validates without a node. Each simulator fault here serves a single call, so it is set just
 * before the call it is meant for. Dialog state is static and carries over from step to step.
 */
#include "ui/dialogs/node_lookups.h"

#include <gtest/gtest.h>

#include "light_addresses.h"
#include "node_dialog_fixture.h"

namespace zentara::ui {
namespace {

using json = nlohmann::json;

class NodeLookups : public test::NodeDialogSuite {
protected:
    // The base class must run first, as it resets the simulator and wires the host. Without a
    // connected wallet the dialog would refuse to validate through the node.
    void SetUp() override {
        NodeDialogSuite::SetUp();
        host_.wallet.connected = true;
    }
};

TEST_F(NodeLookups, ValidationTrimsAndPicksTheMethodByFirstCharacter) {
    const std::string zaddr = call("z_getnewaddress", {"sapling"});
    const services::AddressVerdict shielded = services::ValidateAddressOnNode(&client_, "  " + zaddr + "\n");
    EXPECT_TRUE(shielded.valid);
    EXPECT_TRUE(shielded.mine);
    EXPECT_TRUE(shielded.shielded);
    // The node must receive the address without the spaces and newline around it, which shows that
    // trimming comes before the call.
    ASSERT_EQ(callsOf("z_validateaddress").size(), 1u);
    EXPECT_EQ(callsOf("z_validateaddress")[0], json::array({zaddr}));

    // Blank text is still sent, as an empty string. It does not start with z, so it goes to
    // validateaddress.
    const services::AddressVerdict blank = services::ValidateAddressOnNode(&client_, "   ");
    EXPECT_FALSE(blank.valid);
    EXPECT_EQ(callsOf("validateaddress").back(), json::array({""}));

    // A reply that says nothing about ownership counts as not mine.
    sim_->fault({{"method", "validateaddress"}, {"times", 1}, {"result", {{"isvalid", true}}}});
    const services::AddressVerdict notMine = services::ValidateAddressOnNode(&client_, "t1whatever");
    EXPECT_TRUE(notMine.valid);
    EXPECT_FALSE(notMine.mine);

    // A value of the wrong type becomes an error instead of a verdict.
    sim_->fault({{"method", "validateaddress"}, {"times", 1}, {"result", {{"isvalid", "yes"}}}});
    EXPECT_FALSE(services::ValidateAddressOnNode(&client_, "t1whatever").error.empty());
}

TEST_F(NodeLookups, LateValidationAfterPasteIsDropped) {
    const std::string zaddr = call("z_getnewaddress", {"sapling"});
    ValidateAddressDialog::show();
    ValidateAddressDialog::setInput(zaddr);
    ASSERT_TRUE(ValidateAddressDialog::canValidate(host_));
    // The delay leaves the answer outstanding while the paste below changes the input it was asked
    // for.
    sim_->fault({{"method", "z_validateaddress"}, {"times", 1}, {"delay_ms", 300}});
    ValidateAddressDialog::startValidation(host_);
    // Only one validation may run at a time.
    EXPECT_FALSE(ValidateAddressDialog::canValidate(host_));
    ValidateAddressDialog::paste("t1other");
    // This lets the late answer arrive, so the missing result shows that it was dropped.
    settle();
    EXPECT_FALSE(ValidateAddressDialog::hasResult());
    EXPECT_FALSE(ValidateAddressDialog::busy());

    ValidateAddressDialog::setInput(zaddr);
    ValidateAddressDialog::startValidation(host_);
    ASSERT_TRUE(pumpUntil([] { return ValidateAddressDialog::hasResult(); }));
    EXPECT_TRUE(ValidateAddressDialog::result().valid);
    EXPECT_EQ(ValidateAddressDialog::kindText(), "Shielded (z-address)");

    host_.wallet.connected = false;
    EXPECT_FALSE(ValidateAddressDialog::canValidate(host_));
    ValidateAddressDialog::hide();
}

// Own and foreign are only roles: the test makes an address its own by listing it in the wallet
// with isMine set. The view-only one is listed too, but with isMine false.
struct LightAddresses {
    std::string ownShielded;
    std::string foreignShielded;
    std::string testnetShielded;
    std::string ownTransparent;
    std::string foreignTransparent;
    std::string viewOnly;
};

LightAddresses lightAddresses() {
    using test::transparentAddress;
    using test::vectorShieldedAddress;
    // The testnet address reuses row 0, so it differs from the wallet's own shielded address in
    // its network prefix and the checksum that follows from it. The two transparent addresses
    // cover both version bytes of the main chain.
    return {vectorShieldedAddress(0, "zs"), vectorShieldedAddress(1, "zs"), vectorShieldedAddress(0, "ztestsapling"),
            transparentAddress(1, 0x3C),    transparentAddress(2, 0x55),    vectorShieldedAddress(2, "zs")};
}

// The light edition asks no node: the program's own address rules judge the text for the light
// wallet's chain, and the wallet's own addresses say whether it is its own.
TEST_F(NodeLookups, TheLightWalletValidatesByItsOwnRulesWithoutANode) {
    const LightAddresses a = lightAddresses();
    host_.light = true;
    // With the connection off, a pass cannot come from the node path.
    host_.wallet.connected = false;
    const auto row = [](const std::string& address, const char* type, bool mine) {
        AddressInfo info;
        info.address = address;
        info.type = type;
        info.isMine = mine;
        return info;
    };
    // The view-only row is in the wallet's list and must still come out as not mine, so the flag
    // decides and not mere presence.
    host_.wallet.shieldedAddresses = {row(a.ownShielded, "shielded", true), row(a.viewOnly, "shielded", false)};
    host_.wallet.transparentAddresses = {row(a.ownTransparent, "transparent", true)};
    struct Case {
        std::string input;
        bool valid;
        bool mine;
        const char* kind;
    };
    // The last case puts q in place of the final character, which spoils the checksum; it relies
    // on the encoded address not already ending in q. The second case shows that tabs and line
    // ends are trimmed here as well.
    const Case cases[] = {
        {a.ownShielded, true, true, "Shielded (z-address)"},
        {" \t" + a.ownShielded + "\r\n", true, true, "Shielded (z-address)"},
        {a.ownTransparent, true, true, "Transparent (t-address)"},
        {a.foreignShielded, true, false, "Shielded (z-address)"},
        {a.foreignTransparent, true, false, "Transparent (t-address)"},
        {a.viewOnly, true, false, "Shielded (z-address)"},
        {a.testnetShielded, false, false, nullptr},
        {"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa", false, false, nullptr},
        {"garbage", false, false, nullptr},
        {a.ownShielded.substr(0, a.ownShielded.size() - 1) + "q", false, false, nullptr},
    };
    for (const Case& c : cases) {
        ValidateAddressDialog::show();
        ValidateAddressDialog::setInput(c.input);
        ASSERT_TRUE(ValidateAddressDialog::canValidate(host_)) << "no node is needed";
        ValidateAddressDialog::startValidation(host_);
        // The result is there when startValidation returns, so nothing is pumped.
        ASSERT_TRUE(ValidateAddressDialog::hasResult()) << c.input;
        EXPECT_FALSE(ValidateAddressDialog::busy());
        const services::AddressVerdict& verdict = ValidateAddressDialog::result();
        EXPECT_EQ(verdict.error, "") << c.input;
        EXPECT_EQ(verdict.valid, c.valid) << c.input;
        EXPECT_EQ(verdict.mine, c.mine) << c.input;
        // Refused inputs have a null kind, and their kind text is left unchecked.
        if (c.kind) {
            EXPECT_EQ(ValidateAddressDialog::kindText(), c.kind) << c.input;
        }
    }
    // A job posted by mistake would reach the simulator only later, so the queue is emptied before
    // the calls are counted.
    settle();
    EXPECT_TRUE(callsOf("z_validateaddress").empty());
    EXPECT_TRUE(callsOf("validateaddress").empty());
    ValidateAddressDialog::hide();
}

TEST_F(NodeLookups, BlockLookupReadsFactsAndRefusesMistypedBlocks) {
    const services::BlockLookup found = services::LookUpBlock(&client_, 5);
    ASSERT_EQ(found.fault, services::BlockLookupFault::None) << services::BlockLookupMessage(found);
    EXPECT_EQ(services::BlockLookupMessage(found), "");
    EXPECT_EQ(found.facts.hash, call("getblockhash", {5}));
    // Block 5 has a neighbour on either side, so both hashes must be filled.
    EXPECT_FALSE(found.facts.previousHash.empty());
    EXPECT_FALSE(found.facts.nextHash.empty());
    EXPECT_GT(found.facts.time, 0);

    struct Case {
        json fault;
        std::string error;
    };
    // A lookup asks for the hash by height and then for the block. The cases spoil one of the two
    // replies: a number for the hash, a null block, an array for a block, and a node error, whose
    // message gets "Error: " in front.
    const Case cases[] = {
        {{{"method", "getblockhash"}, {"times", 1}, {"result", 7}}, "Error: unexpected getblockhash result"},
        {{{"method", "getblock"}, {"times", 1}, {"result", nullptr}}, "Invalid response from daemon"},
        {{{"method", "getblock"}, {"times", 1}, {"result", json::array({1, 2})}}, "Error: block is not a JSON object"},
        {{{"method", "getblockhash"}, {"times", 1}, {"error", {{"code", -8}, {"message", "Block height out of range"}}}},
         "Error: Block height out of range"},
    };
    for (const Case& c : cases) {
        // Each fault is used up by the lookup that follows, so it cannot spill into the next case.
        sim_->fault(c.fault);
        EXPECT_EQ(services::BlockLookupMessage(services::LookUpBlock(&client_, 5)), c.error);
    }
    // A time given as text fails the lookup; only the start of the message is checked, not its
    // wording.
    sim_->fault({{"method", "getblock"}, {"times", 1}, {"result", {{"hash", "ab"}, {"time", "noon"}}}});
    EXPECT_EQ(services::BlockLookupMessage(services::LookUpBlock(&client_, 5)).rfind("Error: ", 0), 0u);

    // Read directly, a tx field that is not an array counts as no transactions, and a time of 12.9
    // is cut to 12.
    json block = {{"hash", "ab"}, {"tx", "not an array"}, {"size", 1025}, {"time", 12.9}};
    const services::BlockFacts facts = services::ReadBlockFacts(block);
    EXPECT_EQ(facts.transactions, 0);
    EXPECT_EQ(facts.time, 12);
    // A unit changes only above its limit: 1024 is still bytes, and 1025 / 1024 rounds to 1.00 KB.
    // Likewise 1048576 reads 1024.00 KB, and one byte more gives 1.00 MB.
    EXPECT_EQ(BlockSizeText(1024), "1024 bytes");
    EXPECT_EQ(BlockSizeText(1025), "1.00 KB");
    EXPECT_EQ(BlockSizeText(1048576), "1024.00 KB");
    EXPECT_EQ(BlockSizeText(1048577), "1.00 MB");
}

TEST_F(NodeLookups, BlockDialogKeepsOnlyTheLatestHeightsAnswer) {
    host_.wallet.blocks = 100;
    BlockInfoDialog::show(0);
    // Heights are kept between 1 and the wallet's block count, so 0 becomes 1 and 5000 becomes
    // 100.
    EXPECT_EQ(BlockInfoDialog::height(), 1);
    BlockInfoDialog::setHeight(5000, host_);
    EXPECT_EQ(BlockInfoDialog::height(), 100);

    BlockInfoDialog::setHeight(7, host_);
    // The answer for height 7 is held back until the dialog has moved on to 8.
    sim_->fault({{"method", "getblock"}, {"times", 1}, {"delay_ms", 300}});
    BlockInfoDialog::requestBlock(host_);
    EXPECT_TRUE(BlockInfoDialog::loading());
    BlockInfoDialog::setHeight(8, host_);
    settle();
    // The late block must not appear under height 8, and loading must end as well, or the dialog
    // would wait forever.
    EXPECT_FALSE(BlockInfoDialog::hasResult());
    EXPECT_FALSE(BlockInfoDialog::loading());

    BlockInfoDialog::requestBlock(host_);
    ASSERT_TRUE(pumpUntil([] { return BlockInfoDialog::hasResult(); }));
    EXPECT_EQ(BlockInfoDialog::facts().hash, call("getblockhash", {8}));
    // Moving on clears the old result at once, so block 8's facts are not shown under height 9.
    BlockInfoDialog::navigate(1, host_);
    EXPECT_EQ(BlockInfoDialog::height(), 9);
    EXPECT_FALSE(BlockInfoDialog::hasResult());

    // With no worker nothing could finish the request, so loading must not begin.
    host_.worker = nullptr;
    BlockInfoDialog::requestBlock(host_);
    EXPECT_FALSE(BlockInfoDialog::loading());
}

}  // namespace
}  // namespace zentara::ui
