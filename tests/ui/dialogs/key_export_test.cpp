/*
 * Checks the export of private and viewing keys, from the address and display rules up to the
 * dialog's fetches. The dialog is static state driven by show, startFetch and hide. In light mode
 * the answer is there when startFetch returns; with a node the call runs on the worker and its
 * result is applied when the main thread drains callbacks, so those tests pump or settle before
 * they check. Expected node keys are asked of the same simulator directly.
 */
#include "ui/dialogs/key_export.h"

#include <gtest/gtest.h>

#include "node_dialog_fixture.h"

namespace zentara::ui {
namespace {

using Kind = KeyExportDialog::KeyKind;

TEST(KeyExportRules, AddressClasses) {
    // The limits are tested from both sides: 26 characters is the shortest valid address, and more
    // than 50 makes it shielded. The "zs" form is shielded at any length, as the 8 characters of
    // "zs1short" show.
    EXPECT_FALSE(IsValidKeyAddress(std::string(25, 't')));
    EXPECT_TRUE(IsValidKeyAddress(std::string(26, 't')));
    EXPECT_FALSE(IsShieldedKeyAddress(std::string(50, 't')));
    EXPECT_TRUE(IsShieldedKeyAddress(std::string(51, 't')));
    EXPECT_TRUE(IsShieldedKeyAddress("zs1short"));
}

TEST(KeyExportRules, DisplayGroupsAfterLowerCasePrefix) {
    struct Case {
        std::string key;
        bool revealed;
        std::string shown;
    };
    // The leading run of lower-case letters and hyphens stays whole, and the rest is cut into
    // groups of four. "1abcdefgh" and "Ab1cdefgh" have no such prefix, so grouping starts at their
    // first character. A masked key hides its prefix too but keeps its length: 6 characters give
    // "**** **".
    const Case cases[] = {
        {"secret-extended-key-main1qwertyuiop", true, "secret-extended-key-main 1qwe rtyu iop"},
        {"1abcdefgh", true, "1abc defg h"},
        {"Ab1cdefgh", true, "Ab1c defg h"},
        {"L1aBcD", false, "**** **"},
        {"zxviews1abcd", false, "**** **** ****"},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyDisplayText(c.key, c.revealed), c.shown) << c.key;
}

TEST(KeyExportRules, LightReplyTakesOnlyTheAddressOwnKey) {
    struct Case {
        const char* reply;
        bool viewing;
        std::optional<std::string> key;
    };
    // An array is searched for the matching address, so the first entry is not taken blindly. A
    // single object without an address is accepted, but one naming another address is not. A key
    // that is not a string, or text that is not JSON, gives no key instead of throwing.
    const Case cases[] = {
        {R"([{"address":"zsB","private_key":"kB"},{"address":"zsA","private_key":"kA"}])", false, "kA"},
        {R"([{"address":"zsB","private_key":"kB"}])", false, std::nullopt},
        {R"([])", false, std::nullopt},
        {R"({"address":"zsA","private_key":"kA","viewing_key":"vA"})", true, "vA"},
        {R"({"private_key":"kA"})", false, "kA"},
        {R"({"address":"zsB","private_key":"kB"})", false, std::nullopt},
        {R"({"address":"zsA","private_key":7})", false, std::nullopt},
        {R"(not json)", false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PickLightKey(c.reply, "zsA", c.viewing), c.key) << c.reply;
}

TEST(KeyExportLight, ReplyForAnotherAddressShowsNotAvailable) {
    test::DialogTestHost host;
    host.light = true;
    const std::string address = "zs1" + std::string(75, 'a');
    host.lightReply = {true, R"([{"address":"zs1other","private_key":"secret-of-other"}])", ""};
    // The reply reports success but holds another address's key, so the dialog must show an error
    // and keep that key out of its state.
    KeyExportDialog::show(address, Kind::Private);
    KeyExportDialog::startFetch(host);
    EXPECT_EQ(KeyExportDialog::error(), "Key not available for this address");
    EXPECT_TRUE(KeyExportDialog::key().empty());

    // The raw string is split in two so that the address can be spliced into the JSON.
    host.lightReply = {true, R"([{"address":")" + address + R"(","viewing_key":"zxviews1k"}])", ""};
    KeyExportDialog::show(address, Kind::Viewing);
    KeyExportDialog::startFetch(host);
    EXPECT_EQ(KeyExportDialog::key(), "zxviews1k");
    EXPECT_TRUE(KeyExportDialog::revealed());

    // When the export itself fails, its own error text is shown unchanged.
    host.lightReply = {false, "", "no wallet is open"};
    KeyExportDialog::show(address, Kind::Private);
    KeyExportDialog::startFetch(host);
    EXPECT_EQ(KeyExportDialog::error(), "no wallet is open");
    KeyExportDialog::hide();
}

class KeyExportNode : public test::NodeDialogSuite {
protected:
    void TearDown() override {
        // The dialog's state is static and would leak into the next test, so it is closed before
        // the base class stops the worker.
        KeyExportDialog::hide();
        NodeDialogSuite::TearDown();
    }
};

TEST_F(KeyExportNode, PrivateKeyArrivesMaskedAndViewingKeyRevealed) {
    const std::string taddr = call("getnewaddress");
    KeyExportDialog::show(taddr, Kind::Private);
    KeyExportDialog::startFetch(host_);
    // The dialog stays busy until its callback is drained here, even if the node has already
    // answered.
    EXPECT_TRUE(KeyExportDialog::busy());
    ASSERT_TRUE(pumpUntil([] { return !KeyExportDialog::busy(); }));
    // The key is asked for a second time directly; this relies on the simulator giving the same
    // key for the same address.
    EXPECT_EQ(KeyExportDialog::key(), call("dumpprivkey", {taddr}));
    EXPECT_FALSE(KeyExportDialog::revealed());

    const std::string zaddr = call("z_getnewaddress", {"sapling"});
    KeyExportDialog::show(zaddr, Kind::Viewing);
    KeyExportDialog::startFetch(host_);
    ASSERT_TRUE(pumpUntil([] { return !KeyExportDialog::busy(); }));
    EXPECT_EQ(KeyExportDialog::key(), call("z_exportviewingkey", {zaddr}));
    EXPECT_TRUE(KeyExportDialog::revealed());

    KeyExportDialog::show(zaddr, Kind::Private);
    KeyExportDialog::startFetch(host_);
    ASSERT_TRUE(pumpUntil([] { return !KeyExportDialog::busy(); }));
    EXPECT_EQ(KeyExportDialog::key(), call("z_exportkey", {zaddr}));

    // The fixture's own call() uses the same client, so only entries whose source label starts
    // with "Settings" are compared.
    std::vector<std::pair<std::string, std::string>> dialogCalls;
    for (const auto& entry : traced()) {
        if (entry.first.rfind("Settings", 0) == 0) dialogCalls.push_back(entry);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Settings / Export key", "dumpprivkey"},
        {"Settings / Export viewing key", "z_exportviewingkey"},
        {"Settings / Export key", "z_exportkey"},
    };
    // Comparing the whole list proves that each fetch made exactly one call, in order, with the
    // label of its key kind.
    EXPECT_EQ(dialogCalls, expected);
}

TEST_F(KeyExportNode, LateKeyForEarlierOpeningIsDropped) {
    const std::string first = call("getnewaddress");
    const std::string second = call("getnewaddress");
    // The delay keeps the first answer outstanding while the dialog is opened again for another
    // address.
    sim_->fault({{"method", "dumpprivkey"}, {"times", 1}, {"delay_ms", 300}});
    KeyExportDialog::show(first, Kind::Private);
    KeyExportDialog::startFetch(host_);
    KeyExportDialog::show(second, Kind::Private);
    // The late callback has to be drained before the check, or an empty key would prove nothing.
    settle();
    EXPECT_TRUE(KeyExportDialog::key().empty());
    EXPECT_FALSE(KeyExportDialog::busy());

    // One arriving while closed is dropped too.
    sim_->fault({{"method", "dumpprivkey"}, {"times", 1}, {"delay_ms", 200}});
    KeyExportDialog::startFetch(host_);
    KeyExportDialog::hide();
    settle();
    EXPECT_TRUE(KeyExportDialog::key().empty());

    // The dropped answers must not block a later opening, which still gets its own key.
    KeyExportDialog::show(second, Kind::Private);
    KeyExportDialog::startFetch(host_);
    ASSERT_TRUE(pumpUntil([] { return !KeyExportDialog::busy(); }));
    EXPECT_EQ(KeyExportDialog::key(), call("dumpprivkey", {second}));
}

TEST_F(KeyExportNode, RefusalsAndMissingWorker) {
    const std::string taddr = call("getnewaddress");
    KeyExportDialog::show(taddr, Kind::Viewing);
    KeyExportDialog::startFetch(host_);
    // A viewing key for a transparent address is refused inside startFetch, so no pumping is
    // needed and busy stays false.
    EXPECT_EQ(KeyExportDialog::error(), "Viewing keys are only available for shielded (z) addresses");
    EXPECT_FALSE(KeyExportDialog::busy());
    KeyExportDialog::retry();
    EXPECT_TRUE(KeyExportDialog::error().empty());

    // The fault serves one call, and the dialog shows the node's message without its code.
    sim_->fault({{"method", "dumpprivkey"}, {"times", 1}, {"error", {{"code", -13}, {"message", "Please unlock"}}}});
    KeyExportDialog::show(taddr, Kind::Private);
    KeyExportDialog::startFetch(host_);
    ASSERT_TRUE(pumpUntil([] { return !KeyExportDialog::busy(); }));
    EXPECT_EQ(KeyExportDialog::error(), "Please unlock");

    // Without a worker no callback could ever clear busy, so the fetch must fail at once.
    host_.worker = nullptr;
    KeyExportDialog::show(taddr, Kind::Private);
    KeyExportDialog::startFetch(host_);
    EXPECT_EQ(KeyExportDialog::error(), "Not connected");
    EXPECT_FALSE(KeyExportDialog::busy());
}

}  // namespace
}  // namespace zentara::ui
