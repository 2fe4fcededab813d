/*
 * Checks the address list's logic without drawing anything. A fake host supplies wallet addresses
 * and settings; GatherAddressRows collects them, and BuildAddressRows filters and orders them for
 * display. The resulting rows feed the functions for the empty-list notice, the end of a click or
 * drag, and keyboard selection. Rows are identified by address rather than by index, because a
 * wallet refresh can reorder them between two steps. Row geometry and portfolio groups are tested
 * separately with plain values.
 */
#include "ui/pages/address_list_model.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/pages/fake_pages_host.h"

namespace zentara::ui {
namespace {

using test::addressRow;

std::vector<std::string> addressesOf(const std::vector<AddressListRow>& rows) {
    std::vector<std::string> out;
    for (const AddressListRow& row : rows) out.push_back(row.address());
    return out;
}

class AddressListModelTest : public ::testing::Test {
protected:
    // Tests change these rows by index: shielded 0 is zs1small and 1 is zs1big, and transparent 1
    // is the favourite.
    void SetUp() override {
        host.wallet.shieldedAddresses = {addressRow("zs1small", 0.5, true), addressRow("zs1big", 3.0, true),
                                         addressRow("zs1empty", 0, true)};
        host.wallet.transparentAddresses = {addressRow("t1rich", 9.0, false), addressRow("t1favourite", 0.1, false),
                                            addressRow("t1empty", 0, false)};
        host.config->favorite_addresses.insert("t1favourite");
    }
    // Gathers again on each call, so a change to the host shows up in the next result. By default,
    // empty and user-hidden addresses are left out.
    std::vector<AddressListRow> rows(const char* search = "", bool hideZero = true, bool showHidden = false) {
        return BuildAddressRows(GatherAddressRows(host), search, hideZero, showHidden);
    }
    test::FakePagesHost host;
};

TEST_F(AddressListModelTest, FavouritesThenShieldedThenTransparentEachByFallingBalance) {
    // The groups outrank the balance: the favourite leads with 0.1, and t1rich comes after the
    // empty zs1empty although it holds 9.0.
    EXPECT_EQ(addressesOf(rows("", false)), (std::vector<std::string>{"t1favourite", "zs1big", "zs1small", "zs1empty",
                                                                      "t1rich", "t1empty"}));
}

TEST_F(AddressListModelTest, PlacedRowsStayAboveAddressesCreatedLater) {
    host.setAddressOrder({"t1rich", "zs1small", "t1favourite", "zs1big"});
    // Without a stored order zs1new would lead the shielded rows with its 50.0; having no place in
    // that order, it goes below the four placed ones.
    host.wallet.shieldedAddresses.push_back(addressRow("zs1new", 50.0, true));
    EXPECT_EQ(addressesOf(rows()), (std::vector<std::string>{"t1rich", "zs1small", "t1favourite", "zs1big", "zs1new"}));
}

TEST_F(AddressListModelTest, HideZeroKeepsFavouriteMiningAndShownHiddenRows) {
    host.wallet.transparentAddresses[1].balance = 0;  // the favourite, now empty
    host.config->address_meta["zs1empty"].mining = true;
    // A user-hidden address stays out by default. With showHidden it returns, although its balance
    // is zero and hideZero is still on.
    host.config->hidden_addresses.insert("t1empty");
    EXPECT_EQ(addressesOf(rows()), (std::vector<std::string>{"t1favourite", "zs1big", "zs1small", "zs1empty", "t1rich"}));
    EXPECT_EQ(addressesOf(rows("", true, true)),
              (std::vector<std::string>{"t1favourite", "zs1big", "zs1small", "zs1empty", "t1rich", "t1empty"}));
}

// A new wallet's addresses hold nothing yet: the list says they are hidden and offers them,
// never "No addresses yet" beside "Showing 0 of 2".
TEST_F(AddressListModelTest, AnEmptyListSaysWhyAndOffersWhatTheFiltersKeepOut) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, double>> addresses;
        std::vector<const char*> userHidden;
        const char* search;
        bool showHidden;
        const char* key;
        int count;
        bool offer;
    };
    // The count covers the rows that match the search and were filtered out, so "T1" finds t1b
    // alone and gives 1. Once a user-hidden row is among them the notice changes to
    // addr_list_all_hidden, and its count of 2 includes the zero-balance t1b. Where nothing
    // matches, there is nothing to offer.
    const Case cases[] = {
        {"no addresses", {}, {}, "", false, "no_addresses_yet", 0, false},
        {"a new wallet", {{"zs1a", 0}, {"t1b", 0}}, {}, "", false, "addr_list_zero_hidden", 2, true},
        {"one empty address", {{"zs1a", 0}}, {}, "", false, "addr_list_zero_hidden", 1, true},
        {"nothing matches", {{"zs1a", 0}, {"t1b", 0}}, {}, "zs1x", false, "no_addresses_match", 0, false},
        {"the match is empty", {{"zs1a", 0}, {"t1b", 0}}, {}, "T1", false, "addr_list_zero_hidden", 1, true},
        {"hidden by the user", {{"zs1a", 2.0}, {"t1b", 0}}, {"zs1a"}, "", false, "addr_list_all_hidden", 2, true},
    };
    for (const Case& c : cases) {
        test::FakePagesHost fresh;
        for (const auto& [address, balance] : c.addresses) {
            (address[0] == 'z' ? fresh.wallet.shieldedAddresses : fresh.wallet.transparentAddresses)
                .push_back(addressRow(address, balance, address[0] == 'z'));
        }
        for (const char* hidden : c.userHidden) fresh.config->hidden_addresses.insert(hidden);
        const std::vector<AddressListRow> all = GatherAddressRows(fresh);
        // The notice describes an empty list, so each case must first prove that its list is
        // empty.
        ASSERT_TRUE(BuildAddressRows(all, c.search, true, c.showHidden).empty()) << c.name;
        const EmptyAddressListNotice notice = DescribeEmptyAddressList(all, c.search, c.showHidden);
        EXPECT_STREQ(notice.key, c.key) << c.name;
        EXPECT_EQ(notice.hiddenCount, c.count) << c.name;
        EXPECT_EQ(notice.offerShowAll, c.offer) << c.name;
    }
}

TEST_F(AddressListModelTest, SearchIgnoresCaseAndFindsBothLabels) {
    host.config->address_meta["t1rich"].label = "savings";
    host.wallet.shieldedAddresses[0].label = "Cold Storage";
    EXPECT_EQ(addressesOf(rows("ZS1B")), (std::vector<std::string>{"zs1big"}));
    EXPECT_EQ(addressesOf(rows("SAVINGS")), (std::vector<std::string>{"t1rich"}));
    EXPECT_EQ(addressesOf(rows("cold")), (std::vector<std::string>{"zs1small"}));
    // An empty search matches everything, which is why rows() can pass "" for no filter.
    EXPECT_TRUE(ContainsNoCase("anything", ""));
    EXPECT_FALSE(ContainsNoCase("", "a"));
    EXPECT_FALSE(ContainsNoCase("ab", "abc"));
}

TEST(AddressDragTest, SixTimesTheUiScaleStartsNothingAndOnePixelMoreDoes) {
    // The distance must exceed six times the scale, in either direction. At scale 1.5 the limit is
    // 9: moving from 100 to 91 is still a press, and moving to 90 is a drag.
    EXPECT_FALSE(DragThresholdPassed(100, 106, 1.0f));
    EXPECT_TRUE(DragThresholdPassed(100, 107, 1.0f));
    EXPECT_FALSE(DragThresholdPassed(100, 91, 1.5f));
    EXPECT_TRUE(DragThresholdPassed(100, 90, 1.5f));
    // The arguments are mouse, row top and row height: 102 lies 5 % into the row, 120 lies 50 %
    // and 135 lies 87.5 %. A height of 0 gives false.
    EXPECT_TRUE(DropsBetween(102, 100, 40));   // top 30 %
    EXPECT_FALSE(DropsBetween(120, 100, 40));  // middle
    EXPECT_TRUE(DropsBetween(135, 100, 40));   // bottom 30 %
    EXPECT_FALSE(DropsBetween(135, 100, 0));
}

class AddressReleaseTest : public AddressListModelTest {
protected:
    // Rows t1favourite, zs1big, zs1small, t1rich at 40 pixels from y 0.
    AddressReleaseAction release(const std::string& pressed, bool dragging, const std::string& target, bool between,
                                 float mouseY) {
        AddressPointerState pointer;
        pointer.pressed = pressed;
        pointer.dragging = dragging;
        pointer.dropTarget = target;
        pointer.dropBetween = between;
        current = rows();
        return ResolveAddressRelease(pointer, current, 0, 40, mouseY, host.transferDialog);
    }
    std::vector<AddressListRow> current;
};

TEST_F(AddressReleaseTest, AClickCopiesThePressedAddressEvenAfterARefreshReordered) {
    AddressPointerState pointer;
    pointer.pressed = "zs1big";  // second row when pressed
    host.wallet.shieldedAddresses[0].balance = 7;  // a refresh moves zs1small above it
    const std::vector<AddressListRow> reordered = rows();
    ASSERT_EQ(reordered[1].address(), "zs1small");
    // y 60 falls in the second row, which now holds zs1small. The copy has to follow the pressed
    // address, not the row under the mouse.
    const AddressReleaseAction action = ResolveAddressRelease(pointer, reordered, 0, 40, 60, true);
    EXPECT_EQ(action.kind, AddressReleaseAction::Kind::Copy);
    EXPECT_EQ(action.address, "zs1big");

    pointer.pressed = "zs1gone";  // the address left the list: nothing
    EXPECT_EQ(ResolveAddressRelease(pointer, reordered, 0, 40, 60, true).kind, AddressReleaseAction::Kind::None);
}

TEST_F(AddressReleaseTest, AMiddleDropFromConfirmedFundsOpensATransferOfAllButTheFee) {
    host.wallet.shieldedAddresses[1].spendable = 2.0;  // zs1big: 3.0 of which 2.0 confirmed
    const AddressReleaseAction action = release("zs1big", true, "t1rich", false, 140);
    ASSERT_EQ(action.kind, AddressReleaseAction::Kind::Transfer);
    EXPECT_EQ(action.transfer.fromAddress, "zs1big");
    EXPECT_EQ(action.transfer.toAddress, "t1rich");
    // The amount starts from the confirmed 2.0, not the full balance of 3.0: 2.0 less the 0.0001
    // fee, written with eight decimals.
    EXPECT_EQ(action.transfer.amountText, "1.99990000");
    EXPECT_DOUBLE_EQ(action.transfer.fromBalance, 2.0);
    EXPECT_DOUBLE_EQ(action.transfer.toBalance, 9.0);
    EXPECT_TRUE(action.transfer.fromShielded);
    EXPECT_FALSE(action.transfer.toShielded);
    EXPECT_DOUBLE_EQ(action.transfer.fee, 0.0001);
}

TEST_F(AddressReleaseTest, AMiddleDropThatCannotSpendReordersInstead) {
    host.wallet.shieldedAddresses[1].isMine = false;  // watch-only with confirmed funds
    AddressReleaseAction action = release("zs1big", true, "t1rich", false, 140);
    ASSERT_EQ(action.kind, AddressReleaseAction::Kind::Reorder);
    // y 140 is the middle of t1rich, the fourth row. When no transfer is possible the row is
    // inserted before it, at index 3, which becomes 2 once zs1big is taken out of its old place.
    EXPECT_EQ(action.order, (std::vector<std::string>{"t1favourite", "zs1small", "zs1big", "t1rich"}));

    host.wallet.shieldedAddresses[1].isMine = true;
    host.wallet.shieldedAddresses[1].spendable = 0;  // nothing confirmed
    EXPECT_EQ(release("zs1big", true, "t1rich", false, 140).kind, AddressReleaseAction::Kind::Reorder);

    host.wallet.shieldedAddresses[1].spendable = 3;
    host.transferDialog = false;  // no transfer dialog in this build
    EXPECT_EQ(release("zs1big", true, "t1rich", false, 140).kind, AddressReleaseAction::Kind::Reorder);
}

TEST_F(AddressReleaseTest, DroppingJustBelowItselfSavesNothingAndEdgesMoveTheRow) {
    // Both drops leave zs1big where it is: index 1 is its own place, and index 2 is the gap
    // directly below it. Saving an order here would store an unchanged list.
    EXPECT_EQ(release("zs1big", true, "zs1small", true, 75).kind, AddressReleaseAction::Kind::None);  // drop index 2
    EXPECT_EQ(release("zs1big", true, "zs1big", true, 50).kind, AddressReleaseAction::Kind::None);    // its own place
    const AddressReleaseAction top = release("t1rich", true, "t1favourite", true, 5);
    ASSERT_EQ(top.kind, AddressReleaseAction::Kind::Reorder);
    EXPECT_EQ(top.order, (std::vector<std::string>{"t1rich", "t1favourite", "zs1big", "zs1small"}));
    // The four rows end at 160, so y 170 lies below them all and the row goes to the end.
    const AddressReleaseAction bottom = release("t1favourite", true, "t1rich", true, 170);
    ASSERT_EQ(bottom.kind, AddressReleaseAction::Kind::Reorder);
    EXPECT_EQ(bottom.order, (std::vector<std::string>{"zs1big", "zs1small", "t1rich", "t1favourite"}));
}

TEST_F(AddressListModelTest, KeysMoveTheSelectionByAddress) {
    const std::vector<AddressListRow> list = rows();
    // With nothing selected, a step down picks the first row. At either end the selection stays
    // put instead of wrapping round.
    EXPECT_EQ(MoveAddressSelection(list, "", 1), "t1favourite");
    EXPECT_EQ(MoveAddressSelection(list, "zs1big", 1), "zs1small");
    EXPECT_EQ(MoveAddressSelection(list, "zs1big", -1), "t1favourite");
    EXPECT_EQ(MoveAddressSelection(list, "t1favourite", -1), "t1favourite");
    EXPECT_EQ(MoveAddressSelection(list, "t1rich", 1), "t1rich");
    EXPECT_FALSE(MoveAddressSelection({}, "", 1).has_value());
}

TEST(AddressListLayoutTest, RowGeometryAndHeaderButtons) {
    // The row spans x 10 to 510. The hide button ends 12 before that edge, 510 - 12 - 24 = 474;
    // the favourite button sits 4 to its left, 474 - 4 - 24 = 446; and the text stops 4 before
    // that, at 442.
    const AddressRowLayout layout = ComputeAddressRowLayout(10, 100, 500, 40, 12, 5, 8, 4);
    EXPECT_FLOAT_EQ(layout.iconX, 22);
    EXPECT_FLOAT_EQ(layout.textTop, 108);
    EXPECT_FLOAT_EQ(layout.textX, 40);
    EXPECT_FLOAT_EQ(layout.buttonSize, 24);
    EXPECT_FLOAT_EQ(layout.hideButton.x, 474);
    EXPECT_FLOAT_EQ(layout.hideButton.y, 108);
    EXPECT_FLOAT_EQ(layout.favoriteButton.x, 446);
    EXPECT_FLOAT_EQ(layout.textRight, 442);

    // Width 1000, hFactor 1, scale 1, carried schema: 2 x 160 + 8, margin 16, wanted 200, lowest 160.
    EXPECT_FLOAT_EQ(AddressButtonsX(1000, 2 * 160 + 8, 16, 200, 160), 656);
    // 400 - 328 - 16 is 56, which lies left of the wanted 200, so 200 is used.
    EXPECT_FLOAT_EQ(AddressButtonsX(400, 2 * 160 + 8, 16, 200, 160), 200);
}

TEST(PortfolioGroupsTest, OnlyThisWalletsAndUnscopedGroupsAreOfferedAndTogglesMoveTheAddress) {
    std::vector<Settings::PortfolioEntry> entries(3);
    entries[0].scope = "";
    entries[1].scope = "other-wallet";
    entries[2].scope = "this-wallet";
    entries[2].addresses = {"zs1a", "zs1b", "zs1a"};
    EXPECT_EQ(OfferedPortfolioEntries(entries, "this-wallet"), (std::vector<std::size_t>{0, 2}));
    // With no wallet identity to compare, groups of all scopes are offered.
    EXPECT_EQ(OfferedPortfolioEntries(entries, ""), (std::vector<std::size_t>{0, 1, 2}));

    const auto removed = TogglePortfolioAddress(entries, 2, "zs1a");
    // One toggle removes the first match only, so the duplicate zs1a remains.
    EXPECT_EQ(removed[2].addresses, (std::vector<std::string>{"zs1b", "zs1a"}));
    const auto added = TogglePortfolioAddress(entries, 0, "t1x");
    EXPECT_EQ(added[0].addresses, (std::vector<std::string>{"t1x"}));
    // An empty address adds nothing. The size of 0 also shows that the earlier toggles returned
    // changed copies: t1x never reached entries[0].
    EXPECT_EQ(TogglePortfolioAddress(entries, 0, "")[0].addresses.size(), 0u);
}

}  // namespace
}  // namespace zentara::ui
