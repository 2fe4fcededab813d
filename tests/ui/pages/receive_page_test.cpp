/*
 * Checks the receive page in two layers. The model tests call plain functions on hand-built rows
 * and amounts: which address is chosen, what a filter lists, what the QR code and the shared text
 * hold. The ReceivePageTest fixture draws the whole tab on a headless ImGui and reads the outcome
 * from SharedReceivePage(), where a change to the wallet or the page shows after the next draw.
 */
#include "ui/pages/receive_page.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/pages/fake_pages_host.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/imgui_headless.h"
#include "util/config_setup.h"

namespace zentara::ui {
namespace {

using test::addressRow;

TEST(ReceiveModelTest, TheFirstLargestBalanceIsChosenAndFiltersListByKind) {
    const std::vector<AddressInfo> rows = {addressRow("t1a", 0, false), addressRow("t1b", 5, false), addressRow("t1c", 5, false)};
    EXPECT_EQ(LargestBalanceRow(rows), 1);
    EXPECT_EQ(LargestBalanceRow({}), -1);
    EXPECT_TRUE(ReceiveDropdownRows(rows, 1).empty());  // "Z" over transparent rows only
    EXPECT_EQ(ReceiveDropdownRows(rows, 2), (std::vector<std::size_t>{1, 2, 0}));
    EXPECT_EQ(ReceiveRowOf(rows, "t1c"), 2);
    EXPECT_EQ(ReceiveRowOf(rows, "gone"), 0);
}

// A filter that hides the receiving address moves it to the listed one of the largest balance;
// one that lists it, or lists nothing, leaves it.
TEST(ReceiveModelTest, TheReceivingAddressFollowsTheFilter) {
    const std::vector<AddressInfo> rows = {addressRow("zs1big", 9, true), addressRow("zs1small", 1, true),
                                           addressRow("t1small", 1, false), addressRow("t1big", 3, false)};
    struct Case {
        std::string selected;
        int filter;
        std::string expected;
    };
    // Filter 1 lists shielded rows, 2 transparent ones. Under 2, t1small stays although t1big
    // holds more, since it is listed itself; under 1 it is hidden and gives way to zs1big, which
    // holds 9 against 1.
    const Case cases[] = {
        {"zs1big", 0, "zs1big"},  {"zs1big", 1, "zs1big"},    {"zs1big", 2, "t1big"},
        {"t1small", 2, "t1small"}, {"t1small", 1, "zs1big"}, {"zs1small", 0, "zs1small"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReceiveAddressForFilter(rows, c.selected, c.filter), c.expected) << c.selected;
    const std::vector<AddressInfo> shieldedOnly = {addressRow("zs1big", 9, true)};
    EXPECT_EQ(ReceiveAddressForFilter(shieldedOnly, "zs1big", 2), "zs1big") << "nothing listed: nothing to move to";
}

TEST(ReceiveModelTest, TheQrTextIsTheAddressOrTheRequestUri) {
    const AddressInfo shielded = addressRow("zs1abc", 0, true);
    // Without an amount the memo is left out too. A transparent address keeps the amount in its
    // URI but drops the memo.
    EXPECT_EQ(ReceiveQrText(shielded, 0, "hello"), "zs1abc");
    EXPECT_EQ(ReceiveQrText(shielded, 1.5, "hello"), "znta:zs1abc?amount=1.50000000&memo=hello");
    EXPECT_EQ(ReceiveQrText(addressRow("t1abc", 0, false), 1.5, "hello"), "znta:t1abc?amount=1.50000000");
}

TEST(ReceiveModelTest, ShareKeepsTheWholeUriOfAMemoOfSpaces) {
    const AddressInfo shielded = addressRow("zs1abc", 0, true);
    // Each space is escaped to three bytes, so 511 of them take 1533 before the address and the
    // amount are added; the shared text must not cut that.
    const std::string uri = ReceiveQrText(shielded, 1.5, std::string(511, ' '));
    EXPECT_GT(uri.size(), 1533u);
    const std::string share = ReceiveShareText("PAYMENT REQUEST", "Amount", 1.5, "Address", "zs1abc", uri);
    EXPECT_EQ(share.substr(share.size() - uri.size()), uri);
    EXPECT_EQ(share.substr(0, share.size() - uri.size()),
              "PAYMENT REQUEST\nAmount: 1.50000000 ZNTA\nAddress: zs1abc\nURI: ");
}

TEST(ReceiveModelTest, PresetsInCoinsAndInDollars) {
    ReceivePageState page;
    ApplyReceivePreset(page, 1000, 0.5);
    EXPECT_DOUBLE_EQ(page.requestAmount, 1000);
    EXPECT_DOUBLE_EQ(page.requestUsdAmount, 500);
    EXPECT_TRUE(ReceivePresetActive(page, 1000, 0.5));
    // In dollar mode the preset counts dollars: 100000 / 0.5 = 200000 coins. At price 0 there is
    // nothing to convert with, so the preset does not show as active.
    page.requestUsdMode = true;
    ApplyReceivePreset(page, 100000, 0.5);
    EXPECT_DOUBLE_EQ(page.requestAmount, 200000);
    EXPECT_TRUE(ReceivePresetActive(page, 100000, 0.5));
    EXPECT_FALSE(ReceivePresetActive(page, 100000, 0));
}

TEST(ReceiveModelTest, RecentReceivesAreTheNewestWhateverTheModelsOrder) {
    std::vector<TransactionInfo> txs;
    for (int i = 0; i < 6; ++i) {
        TransactionInfo tx;
        // Times rise with the index, so the newest stand last. Row 4 is a send and is passed over;
        // the mined row 5 counts as received, which leaves 5, 3, 2.
        tx.type = i == 4 ? "send" : i == 5 ? "mined" : "receive";
        tx.time = 100 + i;
        txs.push_back(tx);
    }
    EXPECT_EQ(RecentReceives(txs, 3), (std::vector<std::size_t>{5, 3, 2}));
}

class ReceivePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UISchema::instance().loadFromString(util::builtInUiSchema(), "ui.toml"));
        // The page state is shared, so without this reset a selection left by an earlier test
        // could steer the first draw.
        SharedReceivePage() = ReceivePageState{};
        host.wallet.connected = true;
        host.wallet.addresses = {addressRow("zs1first", 1, true), addressRow("t1big", 5, false)};
    }
    void draw() { imgui.inWindow(ImVec2(1000, 650), [&] { RenderReceiveTab(&host); }); }
    test::HeadlessImGui imgui;
    test::FakePagesHost host;
};

TEST_F(ReceivePageTest, TheSelectionStaysOnItsAddressWhenANewOneIsListedBeforeIt) {
    draw();
    EXPECT_EQ(SharedReceivePage().selectedAddress, "t1big");
    EXPECT_EQ(SharedReceivePage().qrText, "t1big");
    // t1big moves from row 1 to row 2, so a selection kept by index would now point at zs1new.
    host.wallet.addresses.insert(host.wallet.addresses.begin() + 1, addressRow("zs1new", 0, true));
    draw();
    EXPECT_EQ(SharedReceivePage().selectedAddress, "t1big");
    EXPECT_EQ(SharedReceivePage().qrText, "t1big");
    // An address present at the first draw gets 0; one that turns up later gets a time above 0.
    EXPECT_GT(SharedReceivePage().addressFirstSeen.at("zs1new"), 0);
    EXPECT_EQ(SharedReceivePage().addressFirstSeen.at("zs1first"), 0);
}

TEST_F(ReceivePageTest, AnAmountTurnsTheQrTextIntoTheUri) {
    draw();
    SharedReceivePage().requestAmount = 2;
    draw();
    EXPECT_EQ(SharedReceivePage().qrText, "znta:t1big?amount=2.00000000");
}

}  // namespace
}  // namespace zentara::ui
