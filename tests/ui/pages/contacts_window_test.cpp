/*
 * Drives the contacts page in the app's window with clicks, typing and key presses, then checks
 * what was drawn, the latest toast and the form's state. The usual round is to name texts with
 * watch, let frames run, and read their boxes back with drawn, whose positions also serve as click
 * targets. The address book is a real file in the app data folder, so the tests can prepare it
 * beforehand and block it later. Frames are also captured as named shots along the way.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window_driver.h"
#include "model/nav_page.h"
#include "support/test_env.h"
#include "ui/dialogs/write_png.h"
#include "ui/pages/contacts_page.h"
#include "ui/render/frame_capture.h"
#include "ui/widgets/notifications.h"
#include "util/paths.h"

namespace zentara {
namespace {

using Box = test::DrawnBox;

// The file's order differs from the sorted order on purpose: Bob is index 0 and alice index 1, yet
// alice is shown first. Tests that check selectedIndex rely on this. Bob and Carol have "zs1"
// addresses and alice has a "t1" one, which the search test needs.
const std::string kBook = R"({"entries": [
  {"label": "Bob", "address": "zs1bobqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqbob", "scope": "global"},
  {"label": "alice", "address": "t1AliceTransparentAddressXXXXXXXXX", "scope": "global", "notes": "coffee"},
  {"label": "Carol", "address": "zs1carolqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqcarol", "scope": "global", "avatar": "icon:savings"}
]})";

class ContactsWindowTest : public test::DrivenWindowTest {
protected:
    // The book is written before the base SetUp brings up the app, so that it is on disk by then.
    void SetUp() override {
        test::writeFile(util::getAppDataDir() + "addressbook.json", kBook);
        test::DrivenWindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone. Without
        // this check the lines below would go on to use app_.
        if (IsSkipped() || HasFatalFailure()) return;
        app_->setCurrentPage(ui::Contacts);
        step(3);
    }

    // The base version must be named in full, because this overload hides it.
    void shoot(const std::string& name) { test::DrivenWindowTest::shoot("contacts", name); }
};

TEST_F(ContactsWindowTest, ListsByLabelAndSearchFindsShieldedContacts) {
    watch({"Bob", "alice", "Carol", "Search contacts...", "3 addresses saved"});
    shoot("contacts-cards");
    ASSERT_FALSE(drawn("alice").empty());
    ASSERT_FALSE(drawn("Bob").empty());
    ASSERT_FALSE(drawn("Carol").empty());
    // The smaller y is higher on the screen. Plain byte order would put "Bob" before "alice", so
    // this holds only if case is ignored.
    EXPECT_LT(drawn("alice").front().min.y, drawn("Bob").front().min.y);
    EXPECT_LT(drawn("Bob").front().min.y, drawn("Carol").front().min.y);
    EXPECT_FALSE(drawn("3 addresses saved").empty());

    ASSERT_FALSE(drawn("Search contacts...").empty());
    click(drawn("Search contacts...").front().centre());
    // Typed in capitals while the stored addresses begin with "zs1", so the match has to ignore
    // case.
    type("ZS1");
    watch({"Bob", "alice", "Carol", "3 addresses saved"});
    shoot("contacts-search-zs1");
    EXPECT_FALSE(drawn("Bob").empty());
    EXPECT_FALSE(drawn("Carol").empty());
    EXPECT_TRUE(drawn("alice").empty());
    // The count is that of the saved book and does not shrink to the two matches.
    EXPECT_FALSE(drawn("3 addresses saved").empty());
}

TEST_F(ContactsWindowTest, ListAndTableViewsAndTheLeftTabShape) {
    struct View {
        int mode;
        const char* shot;
    };
    for (const View& view : {View{1, "contacts-list"}, View{2, "contacts-table"}}) {
        app_->settings()->contacts_view_mode = view.mode;
        watch({"alice", "Bob", "Carol"});
        shoot(view.shot);
        // Exactly one box, so the label must not be drawn a second time elsewhere. It is an ASSERT
        // because front() below needs an element.
        ASSERT_EQ(drawn("alice").size(), 1u) << view.shot;
        ASSERT_FALSE(drawn("Bob").empty()) << view.shot;
        EXPECT_LT(drawn("alice").front().min.y, drawn("Bob").front().min.y) << view.shot;
    }
    app_->settings()->contacts_view_mode = 0;
    app_->settings()->contacts_avatar_shape = 2;
    // The scale and the avatar shape are changed together, and the label must still be drawn once.
    app_->settings()->contacts_list_scale = 1.5f;
    watch({"alice"});
    shoot("contacts-left-tab");
    EXPECT_EQ(drawn("alice").size(), 1u);

    ui::openContactsSettings();
    step(6);  // a dialog of automatic height shows once its height holds still
    watch({"Contacts settings", "Node Ops", "Left tab"});
    shoot("contacts-settings");
    EXPECT_FALSE(drawn("Contacts settings").empty());
    // No contact in kBook is called "Node Ops", so this text comes from the dialog and not from
    // the list behind it.
    EXPECT_FALSE(drawn("Node Ops").empty());
}

TEST_F(ContactsWindowTest, ImportedPictureBecomesTheFormsAvatar) {
    const auto source = test::makeTempDir("camera");
    ASSERT_TRUE(test::WriteSolidPng((source / "portrait.png").string(), 240, 160, 40, 150, 220));
    ASSERT_TRUE(test::WriteSolidPng((source / "other.png").string(), 100, 100, 230, 120, 40));
    ui::openContactAdd();
    ui::importAvatarImage((source / "other.png").string());
    ui::importAvatarImage((source / "portrait.png").string());
    const std::string avatar = ui::ContactFormContents().avatar;
    // rfind with position 0 can match at the start alone, which makes it a prefix test.
    ASSERT_EQ(avatar.rfind("img:", 0), 0u);
    // The call sets the form's fields together, so the imported avatar is passed back in with the
    // others.
    ui::SetContactFormContents({"Carol", "zs1carolqqqq", "", true, avatar});
    step(4);
    shoot("contacts-form-image");
    EXPECT_TRUE(ui::ContactFormOpen());
}

TEST_F(ContactsWindowTest, TwoDeletesRemoveTheContactOrSayTheBookWasNotSaved) {
    watch({"alice", "Bob", "Confirm delete?"});
    ASSERT_FALSE(drawn("alice").empty());
    click(drawn("alice").front().centre());
    // The row on top of the screen is book index 1: the selection holds the place in the book, not
    // the place on screen.
    EXPECT_EQ(ui::ContactsSelection().selectedIndex, 1);
    // The first press arms the delete and shows the question. The second one, below, removes the
    // entry.
    key(SDL_SCANCODE_DELETE);
    watch({"alice", "Bob", "Confirm delete?"});
    shoot("contacts-confirm-delete");
    EXPECT_FALSE(drawn("Confirm delete?").empty());
    key(SDL_SCANCODE_DELETE);
    EXPECT_EQ(lastToast(), "Entry deleted");
    watch({"alice", "Bob", "2 addresses saved"});
    EXPECT_TRUE(drawn("alice").empty());
    EXPECT_FALSE(drawn("2 addresses saved").empty());

    // A folder where the book's file goes makes its save fail.
    const std::string path = util::getAppDataDir() + "addressbook.json";
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    // Bob's row is where alice's was: a click beside the earlier one, not a double click.
    ASSERT_FALSE(drawn("Bob").empty());
    // Bob moved up one row when alice went. Clicking 40 pixels right of his label still hits the
    // row, and he is book index 0.
    const Box bob = drawn("Bob").front();
    click(ImVec2(bob.max.x + 40, bob.centre().y));
    EXPECT_EQ(ui::ContactsSelection().selectedIndex, 0);
    key(SDL_SCANCODE_DELETE);
    // Again the first press arms and the second deletes, but now the write fails and the toast has
    // to say so.
    key(SDL_SCANCODE_DELETE);
    EXPECT_EQ(lastToast(), "Could not save the address book");
    shoot("contacts-save-failed");
}

TEST_F(ContactsWindowTest, OneGlobalAddressAddedTwiceIsRefused) {
    // Both rounds enter the same global contact. The first must be saved and close the form, the
    // second must be refused and leave it open with its contents at hand.
    for (int attempt = 0; attempt < 2; ++attempt) {
        watch({"Add New"});
        ASSERT_FALSE(drawn("Add New").empty());
        click(drawn("Add New").front().centre());
        ASSERT_TRUE(ui::ContactFormOpen());
        type("Shop");  // the label field has the keyboard
        ui::SetContactFormContents({"Shop", "t1ShopTransparentAddressXXXXXXXXXX", "", true, "icon:storefront"});
        watch({"Add", "Cancel"});
        if (attempt == 0) shoot("contacts-add-form");
        // The form's Add button sits on the Cancel button's row.
        ASSERT_EQ(drawn("Cancel").size(), 1u);
        // The page may draw "Add" in more than one place, so the button is picked by its row: a
        // top edge within 2 pixels of Cancel's. This needs exactly one Cancel, hence the check
        // above.
        const float row = drawn("Cancel").front().min.y;
        const std::vector<Box> adds = drawn("Add");
        const auto button = std::find_if(adds.begin(), adds.end(),
                                         [&](const Box& box) { return std::abs(box.min.y - row) < 2; });
        // Without a match the iterator is the end and must not be dereferenced.
        ASSERT_NE(button, adds.end());
        click(button->centre());
        if (attempt == 0) {
            EXPECT_EQ(lastToast(), "Address added to book");
            EXPECT_FALSE(ui::ContactFormOpen());
        } else {
            EXPECT_EQ(lastToast(), "Address already exists in book");
            EXPECT_TRUE(ui::ContactFormOpen());
        }
    }
}

}  // namespace
}  // namespace zentara
