// The Overview's address list in the window, against the light-server simulator: new addresses
// pressed for while the list draws rows of the very lists that grow, the rows' menu between the
// presses, and the menu's mining mark, by mouse and keys. The sanitized suite runs it too: a row
// read after its storage moved fails there.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "sapling/keys/key_encoding.h"
#include "ui/pages/address_list.h"
#include "ui/theme/skin_manager.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/widget_state.h"
#include "local_chain_window.h"
#include "window_driver.h"

namespace zentara {
namespace {

class AddressListWindowTest : public test::LocalChainWindowTest {
protected:
    bool pricesOff() const override { return true; }

    // A new wallet, its backup left for later, paid 10 ZNTA on its first shielded address and
    // synced past four more blocks.
    void createFundedWallet() {
        createSkippingBackup();
        if (HasFatalFailure()) return;
        funded_ = app_->state().shieldedAddresses.front().address;
        const auto to = sapling::decodePaymentAddress("zs", funded_);
        ASSERT_TRUE(to);
        server_->queue_sapling_payment(*to, 1000000000);
        for (int block = 0; block < 5; ++block) server_->mine_block();
        ASSERT_TRUE(stepUntil([&] { return synced() && app_->state().shieldedBalance > 9.99; }));
    }

    // The row menu of the funded row, the list's first (shielded, the largest balance), opened
    // by a right click.
    void openFundedRowMenu() {
        const ui::AddressListState& list = ui::SharedAddressListState();
        ASSERT_GT(list.rowHeight, 0) << "no rows drawn";
        click(ImVec2(list.rowsX + 80, list.rowsTop + list.rowHeight / 2), SDL_BUTTON_RIGHT);
        ASSERT_TRUE(shows("Copy Full Address")) << "the row menu did not open";
    }

    // Until the wallet's own lists hold these counts and the list shows every address not hidden.
    void awaitAddresses(std::size_t shielded, std::size_t transparent) {
        const std::size_t total = shielded + transparent;
        const std::size_t listed = total - static_cast<std::size_t>(app_->hiddenAddressCount());
        const std::string shown = "Showing " + std::to_string(listed) + " of " + std::to_string(total) + " addresses";
        ASSERT_TRUE(stepUntil([&] {
            const WalletState& state = app_->state();
            watch({shown});
            return state.shieldedAddresses.size() == shielded && state.transparentAddresses.size() == transparent &&
                   !drawn(shown).empty();
        }))
            << shown << " (" << app_->state().shieldedAddresses.size() << " shielded, "
            << app_->state().transparentAddresses.size() << " transparent)";
    }

    // Presses a new-address button; true when the list of that kind grew and its storage moved.
    bool press(const std::string& button, bool shielded) {
        const auto& rows = shielded ? app_->state().shieldedAddresses : app_->state().transparentAddresses;
        const std::size_t before = rows.size();
        const AddressInfo* storage = rows.data();
        EXPECT_TRUE(shows(button)) << button;
        if (drawn(button).empty()) return false;
        click(drawn(button).front().centre());
        EXPECT_TRUE(stepUntil([&] { return rows.size() > before; })) << button;
        return rows.data() != storage;
    }

    std::string funded_;
};

TEST_F(AddressListWindowTest, NewAddressesPressedWhileTheirListsAreDrawnAddTheirRows) {
    ASSERT_NO_FATAL_FAILURE(createFundedWallet());
    ASSERT_NO_FATAL_FAILURE(openPage("Overview", ui::Overview, 5));
    ASSERT_TRUE(clickText("Hide zero balances"));
    ASSERT_FALSE(ui::SharedAddressListState().hideZeroBalances);
    const std::size_t shielded = app_->state().shieldedAddresses.size();
    ASSERT_EQ(app_->state().transparentAddresses.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(awaitAddresses(shielded, 1));

    // Each press lands while every row of both lists is drawn. The transparent list is full at
    // 1, 2, 4 and 8 rows, and its storage moves as the press adds to it.
    std::vector<std::size_t> movedAt;
    for (std::size_t round = 0; round < 8; ++round) {
        ASSERT_NO_FATAL_FAILURE(openFundedRowMenu());
        key(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(stepUntil([&] {
            watch({"Copy Full Address"});
            return drawn("Copy Full Address").empty();
        })) << "Escape left the row menu open";
        press("New Z-Address", true);
        if (press("New T-Address", false)) movedAt.push_back(round + 1);
        ASSERT_NO_FATAL_FAILURE(awaitAddresses(shielded + round + 1, round + 2));
    }
    for (std::size_t full : {2u, 4u, 8u}) {
        EXPECT_NE(std::find(movedAt.begin(), movedAt.end(), full), movedAt.end()) << "no growth at " << full << " rows";
    }
    shoot("address-list", "grown-lists");
}

// With "Hide zero balances" on, as it starts, a new address holds nothing and its row stays
// hidden: a toast says it was made, as Receive's New does, in the user's language.
TEST_F(AddressListWindowTest, ANewAddressHiddenForItsZeroBalanceIsToldByAToast) {
    ASSERT_TRUE(stepUntil([&] { return widget("lite.create").has_value(); }, 60)) << "no first run";
    ASSERT_NO_FATAL_FAILURE(createFundedWallet());
    openPage("Overview", ui::Overview, 5);
    ASSERT_TRUE(ui::SharedAddressListState().hideZeroBalances);
    struct Case {
        const char* language;
        const char* button;
        const char* toast;
        bool shielded;
    };
    for (const Case& c : {Case{"en", "new_z_address", "new_shielded_created", true},
                          Case{"ru", "new_t_address", "new_transparent_created", false},
                          Case{"de", "new_z_address", "new_shielded_created", true}}) {
        SCOPED_TRACE(std::string(c.language) + " " + c.button);
        ASSERT_TRUE(I18n::instance().loadLanguage(c.language));
        ui::Notifications::instance().history.clear();
        press(tr(c.button), c.shielded);
        EXPECT_TRUE(stepUntil([&] { return toastShown(tr(c.toast)); }, 60)) << "no toast: \"" << lastToast() << "\"";
        if (std::string(c.language) == "ru") shoot("address-list", "new-address-toast-ru");
    }
    I18n::instance().loadLanguage("en");
}

// Every action of the row menu and a hide between presses that grow the lists: none of them
// leaves a drawn row pointing at storage that moved.
TEST_F(AddressListWindowTest, TheRowMenusActionsBetweenPressesLeaveEveryDrawnRowWhole) {
    ASSERT_NO_FATAL_FAILURE(createFundedWallet());
    ASSERT_NO_FATAL_FAILURE(openPage("Overview", ui::Overview, 5));
    ASSERT_TRUE(clickText("Hide zero balances"));
    const std::size_t shielded = app_->state().shieldedAddresses.size();
    ASSERT_NO_FATAL_FAILURE(awaitAddresses(shielded, 1));

    struct Action {
        const char* item;
        bool dialog;  // closed again with Escape
    };
    const Action actions[] = {{"Favorite Address", false},  {"Set Label", true},          {"Show QR Code", true},
                              {"Export Private Key", true}, {"Copy Full Address", false}, {"Mark as mining address", false},
                              {"Remove Favorite", false}};
    std::size_t transparent = 1;
    for (const Action& action : actions) {
        ASSERT_NO_FATAL_FAILURE(openFundedRowMenu());
        ASSERT_TRUE(shows(action.item)) << action.item;
        click(drawn(action.item).front().centre());
        if (action.dialog) {
            ASSERT_TRUE(stepUntil([] { return ui::OverlayShownLastFrame; })) << action.item;
            key(SDL_SCANCODE_ESCAPE);
            ASSERT_TRUE(stepUntil([] { return !ui::OverlayShownLastFrame; })) << action.item << " stayed open";
        }
        press("New T-Address", false);
        ASSERT_NO_FATAL_FAILURE(awaitAddresses(shielded, ++transparent)) << action.item;
    }
    EXPECT_FALSE(app_->isAddressFavorite(funded_));
    EXPECT_TRUE(app_->isMiningAddress(funded_));

    // The second row holds nothing: its menu hides it.
    const ui::AddressListState& list = ui::SharedAddressListState();
    click(ImVec2(list.rowsX + 80, list.rowsTop + 1.5f * list.rowHeight), SDL_BUTTON_RIGHT);
    ASSERT_TRUE(shows("Hide Address"));
    click(drawn("Hide Address").front().centre());
    EXPECT_EQ(app_->hiddenAddressCount(), 1);
    press("New T-Address", false);
    ASSERT_NO_FATAL_FAILURE(awaitAddresses(shielded, ++transparent));

    shoot("address-list", "after-menu-actions");
}

// An encrypted wallet, unlocked for spending too, makes no new addresses: Overview's two buttons
// and Receive's New are greyed, say why and where the encryption is removed when pointed at, in
// the user's language, and a click makes nothing.
TEST_F(AddressListWindowTest, AnEncryptedWalletGreysTheNewAddressButtonsAndSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(createFundedWallet());
    std::string passphrase = "encrypted addresses";
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(stepUntil([&] { return app_->state().encrypted && app_->state().locked; }));
    std::string secret = "encrypted addresses";
    ASSERT_TRUE(app_->liteWallet()->unlockWallet(secret));
    ASSERT_TRUE(stepUntil([&] { return !app_->state().locked; }));
    const std::size_t shielded = app_->state().shieldedAddresses.size();
    const std::size_t transparent = app_->state().transparentAddresses.size();
    ASSERT_NO_FATAL_FAILURE(openPage("Overview", ui::Overview, 5));
    for (const char* language : {"en", "de", "ru"}) {
        SCOPED_TRACE(language);
        I18n::instance().loadLanguage(language);
        const std::string reason = app_->newAddressBlockReason();
        ASSERT_FALSE(reason.empty());
        // The tooltip wraps: its first words stand on its first line.
        const std::string opening = reason.substr(0, reason.find(' ', reason.find(' ') + 1));
        for (const char* key : {"new_z_address", "new_t_address"}) {
            ASSERT_TRUE(shows(tr(key))) << key;
            EXPECT_TRUE(hoverUntilDrawn(drawn(tr(key)).front().centre(), opening)) << key << ": no reason shown";
        }
        shoot("address-list", std::string("encrypted-new-address-") + language);
    }
    I18n::instance().loadLanguage("en");
    ASSERT_TRUE(shows("New Z-Address"));
    click(drawn("New Z-Address").front().centre());
    ASSERT_TRUE(shows("New T-Address"));
    click(drawn("New T-Address").front().centre());
    step(10);
    EXPECT_EQ(app_->state().shieldedAddresses.size(), shielded);
    EXPECT_EQ(app_->state().transparentAddresses.size(), transparent);
    EXPECT_FALSE(ui::SharedAddressListState().generatingZAddress) << "a greyed button started nothing";

    ASSERT_NO_FATAL_FAILURE(openPage("Receive", ui::Receive, 5));
    ASSERT_TRUE(shows("+ New"));
    EXPECT_TRUE(hoverUntilDrawn(drawn("+ New").front().centre(), "An encrypted")) << "no reason on Receive";
    shoot("address-list", "encrypted-receive-new");
    ASSERT_TRUE(shows("+ New"));
    click(drawn("+ New").front().centre());
    step(10);
    EXPECT_EQ(app_->state().shieldedAddresses.size(), shielded);
}

// A tooltip lies over everything and hides what is under it: its background is one colour from
// edge to edge, on Receive over the QR code in every carried skin, and on Overview over the rows.
TEST_F(AddressListWindowTest, ATooltipHidesWhatIsUnderItInEverySkin) {
    ASSERT_TRUE(stepUntil([&] { return widget("lite.create").has_value(); }, 60)) << "no first run";
    ASSERT_NO_FATAL_FAILURE(createFundedWallet());
    std::string passphrase = "encrypted addresses";
    ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    ASSERT_TRUE(stepUntil([&] { return app_->state().encrypted && app_->state().locked; }, 60));
    std::string secret = "encrypted addresses";
    ASSERT_TRUE(app_->liteWallet()->unlockWallet(secret));
    ASSERT_TRUE(stepUntil([&] { return !app_->state().locked; }, 60));
    const std::string reason = app_->newAddressBlockReason();
    const std::string opening = reason.substr(0, reason.find(' ', reason.find(' ') + 1));

    // The colours along the tooltip's top and bottom, inside its border and its rounded corners,
    // as the frame was drawn; more than one means that something shows through or lies over it.
    const auto backgroundSpread = [&](std::string& where) {
        int spread = -1;
        loop_->onFrameDrawn = [&] {
            const ImGuiWindow* tip = nullptr;
            for (const ImGuiWindow* window : GImGui->Windows) {
                if ((window->Flags & ImGuiWindowFlags_Tooltip) && window->Active) tip = window;
            }
            if (!tip) return;
            const std::vector<uint32_t> pixels = readFrame();
            const int inset = static_cast<int>(tip->WindowRounding) + 2;
            const int left = static_cast<int>(tip->Pos.x) + inset;
            const int right = static_cast<int>(tip->Pos.x + tip->Size.x) - inset;
            spread = 0;
            for (const int y : {static_cast<int>(tip->Pos.y) + 2, static_cast<int>(tip->Pos.y + tip->Size.y) - 3}) {
                const uint32_t* row = pixels.data() + static_cast<std::size_t>(platform_.gl.height - 1 - y) * platform_.gl.width;
                const uint32_t reference = row[left];
                for (int x = left; x < right; ++x) {
                    for (int shift : {0, 8, 16}) {
                        const int d = std::abs(static_cast<int>((row[x] >> shift) & 0xFF) -
                                               static_cast<int>((reference >> shift) & 0xFF));
                        if (d > spread) {
                            spread = d;
                            where = "at " + std::to_string(x) + "," + std::to_string(y);
                        }
                    }
                }
            }
        };
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
        loop_->iterate();
        loop_->onFrameDrawn = nullptr;
        return spread;
    };
    const auto check = [&](const std::string& control, const std::string& what) {
        ASSERT_TRUE(shows(control)) << what;
        pointAt(ImVec2(platform_.gl.width * 0.5f, platform_.gl.height - 40.0f));
        ASSERT_TRUE(hoverUntilDrawn(drawn(control).front().centre(), opening, 1, 60)) << what << ": no tooltip";
        step(2);
        std::string where;
        const int spread = backgroundSpread(where);
        ASSERT_GE(spread, 0) << what << ": no tooltip drawn";
        EXPECT_LE(spread, 3) << what << ": the tooltip's background changes by " << spread << " " << where;
    };

    openPage("Receive", ui::Receive, 5);
    ui::SkinManager& skins = ui::SkinManager::instance();
    const std::string before = skins.activeSkinId;
    int checked = 0;
    for (const auto& skin : skins.skins) {
        if (!skin.builtIn) continue;
        SCOPED_TRACE(skin.id);
        ASSERT_TRUE(skins.setActiveSkin(skin.id));
        step(3);
        check("+ New", "Receive in " + skin.id);
        if (skin.id == "iridescent" || skin.id == "dark") shoot("address-list", "receive-tooltip-" + skin.id);
        ++checked;
    }
    EXPECT_EQ(checked, 10);
    skins.setActiveSkin(before);
    openPage("Overview", ui::Overview, 5);
    check("New Z-Address", "Overview");
    shoot("address-list", "overview-tooltip");
}

// The portfolio submenu once opened leaves the row menu as it was: one Escape closes the whole
// menu, and one click elsewhere closes it and acts.
TEST_F(AddressListWindowTest, AfterThePortfolioSubmenuEscapeClosesTheMenuAndAClickElsewhereActs) {
    ASSERT_NO_FATAL_FAILURE(createFundedWallet());
    ASSERT_NO_FATAL_FAILURE(openPage("Overview", ui::Overview, 5));
    const std::string submenu = "Add to portfolio";
    const std::string inside = "No custom entries yet. Add one to track a group of addresses.";
    const auto openSubmenu = [&] {
        ASSERT_NO_FATAL_FAILURE(openFundedRowMenu());
        ASSERT_TRUE(shows(submenu));
        ASSERT_TRUE(hoverUntilDrawn(drawn(submenu).front().centre(), inside)) << "the submenu did not open";
        shoot("address-list", "portfolio-submenu");
    };
    const auto menuClosed = [&] {
        watch({"Copy Full Address", inside});
        return drawn("Copy Full Address").empty() && drawn(inside).empty();
    };

    ASSERT_NO_FATAL_FAILURE(openSubmenu());
    key(SDL_SCANCODE_ESCAPE);
    step(2);
    EXPECT_TRUE(menuClosed()) << "one Escape left the row menu open";
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(stepUntil(menuClosed));

    // One click on New Z-Address with the menu open closes the menu and makes the address.
    const auto pressNewZAddress = [&] {
        const std::size_t before = app_->state().shieldedAddresses.size();
        ASSERT_TRUE(shows("New Z-Address"));
        click(drawn("New Z-Address").front().centre());
        EXPECT_TRUE(stepUntil([&] { return app_->state().shieldedAddresses.size() > before; }))
            << "the click only closed the menu";
        EXPECT_TRUE(stepUntil(menuClosed));
    };
    // Without the submenu, as with it.
    ASSERT_NO_FATAL_FAILURE(openFundedRowMenu());
    ASSERT_NO_FATAL_FAILURE(pressNewZAddress());

    // Out of the submenu, back in the row menu, then the click.
    ASSERT_NO_FATAL_FAILURE(openSubmenu());
    const std::optional<test::DrawnBox> copy = drawnStill("Copy Full Address");
    ASSERT_TRUE(copy);
    ASSERT_TRUE(stepUntil([&] {
        pointAt(copy->centre());
        watch({inside});
        return drawn(inside).empty();
    })) << "the submenu stayed open";
    ASSERT_NO_FATAL_FAILURE(pressNewZAddress());

    // Straight from the open submenu to the button.
    ASSERT_NO_FATAL_FAILURE(openSubmenu());
    ASSERT_NO_FATAL_FAILURE(pressNewZAddress());
    shoot("address-list", "after-submenu-click");
}

// Nothing is mined to a light wallet: marking the address a payment came to changes the row's
// tag, not the payment.
TEST_F(AddressListWindowTest, MarkingAMiningAddressKeepsItsPaymentAReceipt) {
    ASSERT_NO_FATAL_FAILURE(createFundedWallet());
    ASSERT_TRUE(stepUntil([&] { return !app_->state().transactions.empty(); }));
    ASSERT_NO_FATAL_FAILURE(openPage("Overview", ui::Overview, 5));
    ASSERT_NO_FATAL_FAILURE(openFundedRowMenu());
    ASSERT_TRUE(shows("Mark as mining address"));
    click(drawn("Mark as mining address").front().centre());
    ASSERT_TRUE(app_->isMiningAddress(funded_));
    const auto allReceipts = [&] {
        for (const TransactionInfo& tx : app_->state().transactions) {
            if (tx.type != "receive") return false;
        }
        return true;
    };
    EXPECT_TRUE(allReceipts());
    ASSERT_TRUE(shows("Shielded \xC2\xB7 Mining"));
    // Snapshot after snapshot.
    const uint64_t paid = server_->tip_height();
    server_->mine_block();
    ASSERT_TRUE(stepUntil([&] { return synced() && server_->tip_height() > paid; }));
    EXPECT_TRUE(allReceipts());
    shoot("address-list", "mining-mark");

    // History counts it where it belongs: one received, nothing mined.
    ASSERT_NO_FATAL_FAILURE(openPage("History", ui::History, 5));
    ASSERT_TRUE(shows("RECEIVED"));
    watch({"RECEIVED", "MINED", "1 tx", "0 txs"});
    const auto received = drawn("RECEIVED");
    const auto mined = drawn("MINED");
    const auto one = drawn("1 tx");
    ASSERT_FALSE(received.empty());
    ASSERT_FALSE(mined.empty());
    ASSERT_EQ(one.size(), 1u);
    EXPECT_LT(std::abs(one.front().min.x - received.front().min.x), std::abs(one.front().min.x - mined.front().min.x));
    shoot("address-list", "history-after-mark");
}

}  // namespace
}  // namespace zentara
