// The notice about a kept file, drawn: it stays over the window until the user closes it, shows
// where the copy is, and the next waiting notice follows.
#include "i18n/i18n.h"
#include "window_driver.h"

namespace zentara {
namespace {

using FileNoticesWindowTest = test::DrivenWindowTest;

TEST_F(FileNoticesWindowTest, ANoticeStaysUntilClosedAndShowsWhereTheCopyIs) {
    wallet::LiteWalletFileEvents damaged;
    damaged.restoredFrom = "/home/user/.local/share/hollinzentaralite/hollinzentaralite-wallet.dat.bak";
    damaged.problem = "The wallet file failed its integrity check: note 0 of transaction 5f2e: its value, address and "
                      "randomness do not give the commitment its witness holds";
    damaged.kept = {"/home/user/.local/share/hollinzentaralite/hollinzentaralite-wallet.dat.corrupt-1766050000"};
    app_->postFileNotice(liteWalletFileNotice(damaged));
    app_->postFileNotice({"Settings file kept", "The settings file could not be read. It was kept here:",
                          {"/home/user/.local/share/VantorMorvelLite/settings.json.corrupt-1766050000"}, ""});

    const std::string title = I18n::instance().translate("lite_backup_restored_title");
    const std::string close = I18n::instance().translate("close");
    watch({title, close, "Settings file kept"});
    ASSERT_TRUE(stepUntil([&] { return !drawn(title).empty() && !drawn(close).empty(); }, 20));
    shoot("file_notices", "wallet_restored_from_backup");

    // It does not go by itself.
    step(30);
    EXPECT_FALSE(drawn(title).empty());
    EXPECT_EQ(app_->fileNotices().waiting(), 2u);

    click(drawn(close).front().centre());
    ASSERT_TRUE(stepUntil([&] { return !drawn("Settings file kept").empty(); }, 20));
    EXPECT_TRUE(drawn(title).empty());
    EXPECT_EQ(app_->fileNotices().waiting(), 1u);
    shoot("file_notices", "next_notice");
    click(drawn(close).front().centre());
    ASSERT_TRUE(stepUntil([&] { return app_->fileNotices().empty(); }, 20));
}

}  // namespace
}  // namespace zentara
