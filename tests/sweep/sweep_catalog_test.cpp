/*
 * Checks the catalog of surfaces a UI sweep walks through, and the setup and teardown that some
 * surfaces bring along. The tests start a sweep on the fixture's App, read the list it built and
 * then call the hooks by hand, without driving a frame loop themselves. A normal sweep gives the
 * plain pages; a full one puts the same pages first and adds popups, overlays and page variants
 * behind them. Teardown is held to the sweep's own baseline, which for some settings differs from
 * what the user had chosen.
 */
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/address_book.h"
#include "sweep/sweep_app_fixture.h"
#include "sweep/sweep_demo.h"

namespace zentara::sweep {
namespace {

using SweepCatalogTest = test::SweepAppTest;

// Page numbers leave out 8, 10 and 12, so a position does not give its page: index 8 is the
// console on page 9.
TEST_F(SweepCatalogTest, NormalSweepHasTheElevenPagesOfThisEdition) {
    app().startUISweep(false);
    const auto& surfaces = app().sweepSurfaces();
    const std::vector<std::pair<std::string, int>> expected = {
        {"overview", 0}, {"send", 1},   {"receive", 2}, {"history", 3},  {"contacts", 4},  {"chat", 5},
        {"mining", 6},   {"market", 7}, {"console", 9}, {"network", 11}, {"settings", 13},
    };
    ASSERT_EQ(surfaces.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(surfaces[i].id, expected[i].first);
        EXPECT_EQ(surfaces[i].page, expected[i].second);
        EXPECT_EQ(surfaces[i].settleFrames, 4);
        // Pages carry neither hook, so code that runs a catalog entry has to check for one before
        // calling it.
        EXPECT_FALSE(surfaces[i].setup);
        EXPECT_FALSE(surfaces[i].teardown);
    }
}

TEST_F(SweepCatalogTest, FullSweepAddsFortySevenSurfacesOnceHoweverOftenItIsBuilt) {
    app().startUISweep(true);
    ASSERT_TRUE(app().sweepActive());
    // startUISweep has built the list already. A second build must replace it, since appending
    // would take the count past 11 + 47 = 58.
    app().buildSweepCatalog();
    const auto& surfaces = app().sweepSurfaces();
    ASSERT_EQ(surfaces.size(), 58u);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        ids.insert(surfaces[i].id);
        // Four settle frames put a page's capture on its fifth frame, eight put any other
        // surface's on its ninth.
        EXPECT_EQ(surfaces[i].settleFrames, i < 11 ? 4 : 8) << surfaces[i].id;
    }
    // The set drops duplicates, so 58 ids left means each is unique. Captures are stored in a
    // folder named by the id, and two equal ids would share one.
    EXPECT_EQ(ids.size(), 58u);
    EXPECT_EQ(surfaces[11].id, "modal-import-key");
    EXPECT_EQ(surfaces[56].id, "modal-folder-picker");
    EXPECT_EQ(surfaces[57].id, "modal-tx-details");
    EXPECT_FALSE(ids.count("explorer"));
    // Surfaces set their page directly, past the availability rule.
    const auto commands = std::find_if(surfaces.begin(), surfaces.end(),
                                       [](const App::SweepSurface& s) { return s.id == "modal-console-commands"; });
    ASSERT_NE(commands, surfaces.end());
    EXPECT_EQ(commands->page, 8);
}

// Two pairs share a name: 8 and 9 are both the console, 10 and 11 both the network. Numbers past
// either end, here 14 and -1, fall back to "page".
TEST(SweepPageName, MapsEveryPageToItsSurfaceId) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "overview"}, {1, "send"},     {2, "receive"}, {3, "history"},  {4, "contacts"},  {5, "chat"},
        {6, "mining"},   {7, "market"},   {8, "console"}, {9, "console"},  {10, "network"},  {11, "network"},
        {12, "explorer"}, {13, "settings"}, {14, "page"}, {-1, "page"},
    };
    for (const auto& [page, id] : cases) EXPECT_EQ(App::sweepPageName(page), id) << page;
}

TEST_F(SweepCatalogTest, ContactsSurfacesGiveTheUsersBookBackAndCardsView) {
    {
        AddressBook saved;
        saved.entries = {{"mine", "t1Mine", "", "global", ""}, {"other", "zs1other", "n", "global", ""}};
        saved.path = AddressBook::getDefaultPath();
        ASSERT_TRUE(saved.save());
    }
    // The book has to be on disk before this call, as the App is expected to hold both entries
    // straight away.
    App& a = app();
    const AddressBook& book = *a.addressBook();
    ASSERT_EQ(book.entries.size(), 2u);
    // A copy, because book refers to the live address book that each setup changes.
    const auto kept = book.entries;
    a.settings()->contacts_view_mode = 2;
    a.startUISweep(true);
    for (const App::SweepSurface& surface : a.sweepSurfaces()) {
        // With position 0, rfind can match only at the start, which makes this a prefix test.
        if (surface.id.rfind("contacts-", 0) != 0) continue;
        const uint64_t before = book.revision;
        surface.setup(a);
        surface.setup(a);  // every frame of the surface runs it again
        // Three demo entries stand in for the user's two. A setup that appended would reach 5 on
        // its first run and 8 on its second.
        ASSERT_EQ(book.entries.size(), 3u) << surface.id;
        EXPECT_EQ(book.entries[0].address, kSweepSeedReceiveAddress);
        EXPECT_EQ(book.entries[1].scope, a.walletScopeId());
        surface.teardown(a);
        ASSERT_EQ(book.entries.size(), kept.size()) << surface.id;
        EXPECT_EQ(book.entries[0].label, "mine");
        EXPECT_EQ(book.entries[1].notes, "n");
        // The revision must rise although the old entries are back, so that a reader comparing
        // revisions notices the change.
        EXPECT_GT(book.revision, before);
        EXPECT_EQ(a.settings()->contacts_view_mode, 0);
    }
}

TEST_F(SweepCatalogTest, AnEmptyBookIsEmptyAgainAfterAContactsSurface) {
    // Run in one process after the test above, the profile still holds the book it saved.
    std::filesystem::remove(AddressBook::getDefaultPath());
    App& a = app();
    ASSERT_TRUE(a.addressBook()->entries.empty());
    a.startUISweep(true);
    // Index 36 is the 26th surface after the 11 pages; the id check below catches a reordered
    // catalog.
    const auto& cards = a.sweepSurfaces()[11 + 25];
    ASSERT_EQ(cards.id, "contacts-cards");
    cards.setup(a);
    EXPECT_EQ(a.addressBook()->entries.size(), 3u);
    // An empty saved book still has to be restored. Taking it for "nothing saved" would leave the
    // three demo entries behind.
    cards.teardown(a);
    EXPECT_TRUE(a.addressBook()->entries.empty());
}

TEST_F(SweepCatalogTest, OverlayTeardownsReturnToTheBaseline) {
    App& a = app();
    a.startUISweep(true);
    for (const App::SweepSurface& surface : a.sweepSurfaces()) {
        if (surface.id.rfind("overlay-", 0) != 0 && surface.id != "modal-debug-gate") continue;
        surface.setup(a);
        surface.teardown(a);
        const WalletState& state = a.state();
        // The baseline is a connected wallet, known to be unencrypted, with no status text.
        // Anything left over here would show in the surfaces that come next.
        EXPECT_TRUE(state.connected) << surface.id;
        EXPECT_FALSE(state.warmingUp);
        EXPECT_FALSE(state.encrypted);
        EXPECT_FALSE(state.locked);
        EXPECT_TRUE(state.encryptionKnown);
        EXPECT_TRUE(state.statusText.empty());
    }
}

TEST_F(SweepCatalogTest, MarketSurfacesLeaveTheCompactStyle) {
    App& a = app();
    a.startUISweep(true);
    for (const App::SweepSurface& surface : a.sweepSurfaces()) {
        if (surface.id.rfind("market-rows-", 0) != 0) continue;
        surface.setup(a);
        // Compact is 0 and detailed is 1; any other id with this prefix must set 2.
        EXPECT_EQ(a.settings()->portfolio_style, surface.id == "market-rows-compact"    ? 0
                                                 : surface.id == "market-rows-detailed" ? 1
                                                                                        : 2);
        surface.teardown(a);
        EXPECT_EQ(a.settings()->portfolio_style, 0);
    }
}

}  // namespace
}  // namespace zentara::sweep
