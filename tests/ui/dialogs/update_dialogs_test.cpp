/*
 * Publishes made-up release lists on a simulated web service, lets the daemon and miner updaters
 * fetch them, and checks the rows, badges and detail texts built from the answers. The later parts
 * drive the two dialogs over the same service. Those dialogs are reached through static functions,
 * so their state outlasts a single call; the tests that open one finish with close() followed by
 * render(). A listing runs in the background, so its outcome is read after a wait.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "services/updater.h"
#include "services/websvc_sim.h"
#include "support/test_env.h"
#include "test_host.h"
#include "ui/dialogs/update_dialogs.h"

namespace zentara::ui {
namespace {

// One entry of a release list. The asset names decide whether a row counts as having a build for
// this platform. The ".invalid" top-level domain is reserved and never resolves, so nothing can be
// downloaded from these entries.
nlohmann::json release(const std::string& tag, const std::vector<std::string>& assets, bool prerelease,
                       const std::string& body = "") {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& name : assets) {
        list.push_back({{"name", name}, {"browser_download_url", "https://example.invalid/" + name}, {"size", 10}});
    }
    return {{"tag_name", tag},   {"name", "Release " + tag}, {"draft", false},
            {"prerelease", prerelease}, {"body", body}, {"published_at", "2026-03-14T09:26:53Z"}, {"assets", list}};
}

// A template, as both updater types offer the same three calls. Reading the list before isBusy()
// turns false could give an unfinished one. The `auto` return type drops any reference, so the
// caller holds a list of its own that stays valid after the updater is gone.
template <class Updater>
auto listed(Updater& updater) {
    updater.startListReleases();
    test::waitFor([&] { return !updater.isBusy(); });
    return updater.getReleases();
}

class UpdateDialogFeeds : public test::WebSvcSuite {
protected:
    services::UpdaterSource source() const { return {sim_->httpsUrl(), std::string()}; }
};

TEST_F(UpdateDialogFeeds, NodeRowsMarkTheInstalledVersionAPrereleaseAndMissingBuilds) {
    sim_->publishReleases("Zentara/zentara",
                          nlohmann::json::array({release("v1.1.0-rc1", {"zentara-1.1.0-rc1-linux-amd64.zip"}, true),
                                                 release("v1.0.3", {"zentara-1.0.3-linux-amd64.zip"}, false, "Fixes\n## Checksums\n| a | b |"),
                                                 release("v1.0.2", {"zentara-1.0.2-win64.zip"}, false)}));
    services::DaemonUpdater updater(source());
    const std::vector<util::DaemonRelease> releases = listed(updater);
    ASSERT_EQ(releases.size(), 3u);
    // The suffix after "v1.0.3" is not in the release tag, yet SameVersion still pairs this with
    // row 1.
    const std::string installed = "v1.0.3-dc45e7d90";
    const std::vector<ReleaseNoteSection> rows =
        BuildReleaseRows(releases, services::DaemonUpdater::platformAssetTag(), installed, InstalledRule::SameVersion);
    ASSERT_EQ(rows.size(), 3u);
    // A prerelease at index 0 gets its own badge, not the Latest one that a full release in that
    // place gets in the miner test.
    EXPECT_EQ(RowBadge(rows[0], 0), ReleaseBadge::Prerelease);
    EXPECT_EQ(RowBadge(rows[1], 1), ReleaseBadge::Installed);
    EXPECT_EQ(RowBadge(rows[2], 2), ReleaseBadge::None);
    EXPECT_EQ(rows[0].date, "2026-03-14");
    // The two platformBuild checks hold where the platform's asset tag fits the linux-amd64 name
    // and not the win64 one.
    EXPECT_TRUE(rows[0].platformBuild);
    EXPECT_FALSE(rows[2].platformBuild);
    EXPECT_EQ(NotesBeforeChecksums(releases[1].body), "Fixes");

    // The installed row, a newer one and an older one without a build for this platform.
    struct Keys : UpdateDialogKeys {};
    // Each field gets a different text, so a swapped key shows up in the comparisons.
    UpdateDialogKeys keys{};
    keys.statusCurrent = "current";
    keys.statusLatest = "latest";
    keys.statusAvailable = "available";
    keys.statusOlder = "older";
    keys.verifyNote = "verify";
    keys.downgradeNote = "downgrade";
    keys.reinstall = "reinstall";
    keys.installThis = "this";
    keys.downloadInstall = "download";
    ReleaseDetailText text = DetailText(keys, rows[1], 1, installed, false);
    EXPECT_STREQ(text.statusKey, "current");
    EXPECT_STREQ(text.buttonKey, "reinstall");
    EXPECT_STREQ(text.noteKey, "verify");
    text = DetailText(keys, rows[0], 0, installed, false);
    EXPECT_STREQ(text.statusKey, "available");
    EXPECT_STREQ(text.buttonKey, "download");
    text = DetailText(keys, rows[2], 2, installed, false);
    EXPECT_STREQ(text.statusKey, "older");
    EXPECT_STREQ(text.noteKey, "upd_no_build_platform");
    EXPECT_TRUE(text.noteWarning);
    text = DetailText(keys, rows[0], 0, "", false);
    EXPECT_STREQ(text.statusKey, "latest");
    text = DetailText(keys, rows[2], 2, "", false);
    // The status key can be null, so whoever draws the text has to check for it.
    EXPECT_EQ(text.statusKey, nullptr);
    // The same row as in the first call with only the last flag changed: the stop-mining note
    // takes the place of "verify".
    text = DetailText(keys, rows[1], 1, installed, true);
    EXPECT_STREQ(text.noteKey, "xmrig_stop_mining_first");
}

TEST_F(UpdateDialogFeeds, TheMinerMatchesItsInstalledTagExactlyAndTheDialogListsTheFeed) {
    sim_->publishReleases("Zentara/znt-xmrig",
                          nlohmann::json::array({release("v6.25.3", {"znt-xmrig-6.25.3-linux-x64.zip"}, false),
                                                 release("v6.22.1", {"znt-xmrig-6.22.1-linux-x64.zip"}, false)}));
    services::XmrigUpdater updater(source());
    // SameTag compares the strings as they are: "6.22.1" lacks the "v" of "v6.22.1", so row 1 is
    // not marked as installed.
    const auto rows = BuildReleaseRows(listed(updater), services::XmrigUpdater::platformAssetTag(), "6.22.1", InstalledRule::SameTag);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[1].installed);
    EXPECT_EQ(RowBadge(rows[0], 0), ReleaseBadge::Latest);
    EXPECT_TRUE(IsInstalledRelease("v6.22.1", "v6.22.1", InstalledRule::SameTag));

    test::DialogTestHost host;
    XmrigUpdateDialog::open(host, source());
    test::waitFor([] { return XmrigUpdateDialog::status().state == services::UpdaterState::ReleasesReady; });
    EXPECT_EQ(XmrigUpdateDialog::status().state, services::UpdaterState::ReleasesReady);

    // The sweep's demo drops the updater: the feed is asked no more.
    const std::size_t asked = sim_->requests().size();
    services::UpdaterStatus demo;
    demo.state = services::UpdaterState::Installed;
    demo.latestVersion = "v6.25.3";
    XmrigUpdateDialog::showDemo(host, demo, {}, "v6.22.1", 0);
    EXPECT_EQ(XmrigUpdateDialog::status().state, services::UpdaterState::Installed);
    EXPECT_EQ(sim_->requests().size(), asked);
    XmrigUpdateDialog::endDemo();
    XmrigUpdateDialog::open(host, source());
    // No wait after open(), so this can close the dialog while the listing is still running.
    XmrigUpdateDialog::close();
    XmrigUpdateDialog::render();  // closed: the updater goes
    EXPECT_EQ(XmrigUpdateDialog::status().state, services::UpdaterState::Idle);
}

TEST_F(UpdateDialogFeeds, AnEmptyFeedEndsInTheListingFailure) {
    // A well-formed answer with no releases in it must end as Failed, not as a ready list without
    // rows.
    sim_->publishReleases("Zentara/zentara", nlohmann::json::array());
    test::DialogTestHost host;
    DaemonUpdateDialog::open(host, "", source());
    test::waitFor([] { return DaemonUpdateDialog::status().state == services::UpdaterState::Failed; });
    EXPECT_EQ(DaemonUpdateDialog::status().state, services::UpdaterState::Failed);
    EXPECT_TRUE(DaemonUpdateDialog::rows().empty());
    // The host is local to this test, so the dialog is closed and rendered once more before it
    // goes.
    DaemonUpdateDialog::close();
    DaemonUpdateDialog::render();
}

}  // namespace
}  // namespace zentara::ui
