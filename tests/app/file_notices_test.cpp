// The notices about kept and recovered files: each told once, in turn; and the light wallet's
// file events put in plain words.
#include "app/file_notices.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace zentara {
namespace {

std::string tr(const char* key) { return I18n::instance().translate(key); }

TEST(FileNotices, EachIsToldOnceAndInTurn) {
    FileNotices notices;
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(notices.current(), nullptr);
    notices.post({"Title", "Kept here:", {"/a/settings.json.corrupt-1"}, ""});
    notices.post({"Title", "Kept here:", {"/a/settings.json.corrupt-1"}, "other details"});
    notices.post({"Title", "Kept here:", {"/a/addressbook.json.corrupt-1"}, ""});
    ASSERT_EQ(notices.waiting(), 2u);
    EXPECT_EQ(notices.current()->paths.front(), "/a/settings.json.corrupt-1");
    notices.dismissCurrent();
    EXPECT_EQ(notices.current()->paths.front(), "/a/addressbook.json.corrupt-1");
    notices.dismissCurrent();
    EXPECT_TRUE(notices.empty());
    notices.post({"Title", "Kept here:", {"/a/settings.json.corrupt-1"}, ""});
    EXPECT_TRUE(notices.empty()) << "not told again in the same run";
    notices.dismissCurrent();
}

TEST(FileNotices, TheLightWalletsFileEventsInPlainWords) {
    struct Case {
        const char* name;
        wallet::LiteWalletFileEvents events;
        const char* title;
        const char* message;
        std::vector<std::string> paths;
    };
    const std::vector<Case> cases{
        {"file missing", {"/l/w.dat.bak", "", false, {}}, "lite_backup_restored_title", "lite_backup_restored_missing",
         {"/l/w.dat.bak"}},
        {"file damaged", {"/l/w.dat.bak", "failed its check", false, {"/l/w.dat.corrupt-5"}},
         "lite_backup_restored_title", "lite_backup_restored_damaged", {"/l/w.dat.corrupt-5"}},
        {"both damaged", {"", "failed its check", true, {"/l/w.dat.corrupt-5", "/l/w.dat.bak.corrupt-5"}},
         "lite_wallet_rebuilt_title", "lite_wallet_rebuilt_msg", {"/l/w.dat.corrupt-5", "/l/w.dat.bak.corrupt-5"}},
        {"new wallet beside a backup", {"", "", false, {"/l/w.dat.bak.replaced-7"}}, "lite_wallet_kept_title",
         "lite_wallet_kept_msg", {"/l/w.dat.bak.replaced-7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileNotice notice = liteWalletFileNotice(c.events);
        EXPECT_EQ(notice.title, tr(c.title));
        EXPECT_EQ(notice.message, tr(c.message));
        EXPECT_EQ(notice.paths, c.paths);
        EXPECT_EQ(notice.details, c.events.problem);
    }
}

}  // namespace
}  // namespace zentara
