// The dialog about damaged files, drawn at start and answered with the mouse.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "data/store_notices.h"
#include "window_driver.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;

class StoreNoticeWindowTest : public test::DrivenWindowTest {
protected:
    // The program ends, `damage` happens to its files, and it starts again: a user's next start.
    void restartAfter(const std::function<void()>& damage) {
        restartApp([&] {
            damage();
            data::takeStoreNotices();
        });
    }

    // The user's settings, cut short at `key`: the damage of a full disk or a crash mid-write.
    static void writeSettingsCutAt(const std::string& key) {
        SCOPED_TRACE(key);
        Settings chosen;
        chosen.load();
        chosen.wizard_completed = true;
        chosen.lite_wallet.servers = Settings::defaultLiteServers();
        for (auto& server : chosen.lite_wallet.servers) server.enabled = false;
        chosen.lite_wallet.servers.insert(chosen.lite_wallet.servers.begin(),
                                          Settings::LiteServer{"https://node.example.org:9067", "My node", true});
        chosen.lite_wallet.sticky_server_url = "https://node.example.org:9067";
        ASSERT_TRUE(chosen.save());
        const std::string text = test::readFile(Settings::getDefaultPath());
        test::writeFile(Settings::getDefaultPath(), text.substr(0, text.find("\"" + key + "\"")));
    }
};

TEST_F(StoreNoticeWindowTest, ADamagedSettingsFileIsToldAtStartAndTheLostServerIsAskedFor) {
    // The light wallet's own first-run prompt (no wallet file here) would be answered first.
    ::setenv("ZENTARA_LITE_KILL_SWITCH", "1", 1);
    ASSERT_NO_FATAL_FAILURE(restartAfter([] { writeSettingsCutAt("sticky_server_url"); }));
    const std::string usePublic = "Use the public servers";
    watch({usePublic, "Choose a server", "Some of your files could not be read"});
    ASSERT_TRUE(stepUntil([&] { return !drawn(usePublic).empty(); }));
    EXPECT_FALSE(drawn("Some of your files could not be read").empty());
    EXPECT_TRUE(app_->storeNoticeDialog().asksForServer());
    shoot("store_notices", "settings_server_lost");
    for (const auto& server : app_->settings()->lite_wallet.servers) EXPECT_FALSE(server.enabled) << server.url;

    click(drawn(usePublic).front().centre());
    ASSERT_TRUE(stepUntil([&] { return !app_->storeNoticeDialog().open(); }));
    Settings saved;
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.lite_wallet.sticky_server_url, Settings::defaultLiteServers().front().url);
    EXPECT_TRUE(saved.lite_wallet.servers.front().enabled);
    // Told once: the next frames draw no dialog.
    step(3);
    EXPECT_TRUE(drawn(usePublic).empty());
    ::unsetenv("ZENTARA_LITE_KILL_SWITCH");
}

TEST_F(StoreNoticeWindowTest, ADamagedAddressBookIsToldWithItsCopyUntilClosed) {
    ASSERT_NO_FATAL_FAILURE(restartAfter([] {
        test::writeFile(AddressBook::getDefaultPath(),
                        std::string("{\"entries\": [{\"address\": \"t1kept\"}]}") + std::string(1, '\0') + "junk");
    }));
    ASSERT_EQ(app_->addressBook()->entries.size(), 1u);
    const std::string close = "Close";
    watch({close});
    ASSERT_TRUE(stepUntil([&] { return !drawn(close).empty() && app_->storeNoticeDialog().open(); }));
    ASSERT_EQ(app_->storeNoticeDialog().notices().size(), 1u);
    const std::string copy = app_->storeNoticeDialog().notices()[0].keptCopy;
    EXPECT_TRUE(fs::exists(copy));
    shoot("store_notices", "address_book_damaged");
    click(drawn(close).back().centre());
    ASSERT_TRUE(stepUntil([&] { return !app_->storeNoticeDialog().open(); }));
}

// What someone planted at the stores' names (a second name of a file outside at the address
// book's, a folder at the wallet list's) is told at the start, and what it led to is as it was.
TEST_F(StoreNoticeWindowTest, NamesPlantedAtTheStoresFilesAreToldAndLeadNowhere) {
    const fs::path outside = test::makeTempDir("outside") / "notes.txt";
    ASSERT_NO_FATAL_FAILURE(restartAfter([&] {
        test::writeFile(outside, "the user's own notes\n");
        fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::others_read);
        fs::remove(AddressBook::getDefaultPath());
        fs::create_hard_link(outside, AddressBook::getDefaultPath());
        fs::remove(WalletIndex::getDefaultPath());
        test::writeFile(fs::path(WalletIndex::getDefaultPath()) / "inside.txt", "a folder's file");
    }));
    const std::string close = "Close";
    watch({close, "Some of your files could not be read"});
    ASSERT_TRUE(stepUntil([&] { return !drawn(close).empty() && app_->storeNoticeDialog().open(); }));
    const auto& notices = app_->storeNoticeDialog().notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].event, data::StoreEvent::NotOwnFile);
    EXPECT_EQ(notices[0].path, AddressBook::getDefaultPath());
    EXPECT_EQ(notices[1].event, data::StoreEvent::FolderKeptAside);
    EXPECT_EQ(test::readFile(fs::path(notices[1].keptCopy) / "inside.txt"), "a folder's file");
    shoot("store_notices", "planted_names");
    EXPECT_EQ(test::readFile(outside), "the user's own notes\n");
    EXPECT_EQ(test::fileMode(outside), 0644u);
    EXPECT_EQ(fs::hard_link_count(outside), 1u);
    EXPECT_TRUE(app_->addressBook()->entries.empty());
    click(drawn(close).back().centre());
    ASSERT_TRUE(stepUntil([&] { return !app_->storeNoticeDialog().open(); }));
}

}  // namespace
}  // namespace zentara
