/*
 * Brings the address, wallets, update and bootstrap dialogs into chosen states through their
 * static functions, draws them and checks what they then report. What they show is prepared by the
 * test: wallet files on disk, a release list in memory, and a bootstrap run that reads a struct
 * the test changes between frames. Dialog state outlasts a test, so the fixture closes the dialogs
 * before the window is torn down.
 */
#include <imgui.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window_fixture.h"
#include "support/test_env.h"
#include "ui/dialogs/address_label.h"
#include "ui/dialogs/address_transfer.h"
#include "ui/dialogs/bootstrap_dialog.h"
#include "ui/dialogs/folder_picker.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dialogs/wallets_dialog.h"
#include "util/paths.h"
#include "util/release_feed.h"
#include "wallet_dat_fixture.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;

const std::string kShielded = "zs1" + std::string(66, 'q') + "header8k";
const std::string kTransparent = "t1" + std::string(31, 'T') + "x";

// A run the test drives by hand.
class ScriptedRun : public ui::BootstrapRun {
public:
    // Keeps a pointer and no copy, so a change the test makes to the struct is seen at the next
    // getProgress(). The struct must stay alive for as long as the run is asked.
    explicit ScriptedRun(ui::BootstrapRunProgress* progress) : progress_(progress) {}
    ui::BootstrapRunProgress getProgress() const override { return *progress_; }
    // States from 4 up are final: the test uses 1 for a running download and 5 for a cancelled
    // one.
    bool isFinished() const override { return progress_->state >= 4; }
    // Only records the request; the run goes on until the test sets a final state.
    void cancel() override { cancelled = true; }
    bool cancelled = false;

private:
    ui::BootstrapRunProgress* progress_;
};

// The dialogs drawn after the page, by the real App in a real window; each shot is kept for a look.
class HeaderDialogsWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        // A skip or a fatal failure in the base returns from the base function alone, so without
        // this check the set-up would simply carry on.
        if (IsSkipped() || HasFatalFailure()) return;
        shots_ = fs::path(ZENTARA_BINARY_DIR) / "test-shots" / "header-dialogs";
        fs::create_directories(shots_);
    }
    // The dialogs are closed while the app still exists, and an open one would otherwise show up
    // in the next test.
    void TearDown() override {
        ui::AddressLabelDialog::hide();
        ui::AddressTransferDialog::hide();
        ui::BootstrapDialog::reset();
        ui::WalletsDialog::close();
        test::WindowTest::TearDown();
    }
    // An overlay of automatic height settles over a few frames before the fixture's shot.
    void shot(const std::string& name) {
        for (int i = 0; i < 5; ++i) loop_->drawFrame();
        const fs::path path = shots_ / (name + ".png");
        EXPECT_FALSE(shoot(path).empty());
        std::printf("[ shot ] %s\n", path.c_str());
    }
    fs::path shots_;
};

TEST_F(HeaderDialogsWindowTest, TransferAndLabelDialogsDrawTheirForms) {
    ui::AddressTransferDialog::show(app_->dialogHost(), {kShielded, kTransparent, 1.5, 0.25, true, false});
    // The amount starts as the whole balance less 0.0001: 1.5 becomes 1.4999, written with eight
    // decimals.
    EXPECT_EQ(ui::AddressTransferDialog::amountText(), "1.49990000");
    shot("transfer-full-balance");
    // 2 is more than the balance of 1.5, which brings up the insufficient funds state.
    ui::AddressTransferDialog::setAmountText("2");
    shot("transfer-insufficient");
    ui::AddressTransferDialog::hide();

    ui::AddressLabelDialog::show(app_->dialogHost(), kShielded, true);
    ui::AddressLabelDialog::setSearch("chart");
    ui::AddressLabelDialog::selectIcon(ui::FindAddressIcon("pie_chart"));
    shot("label-chart-icons");
    ui::AddressLabelDialog::setSearch("");
    shot("label-all-icons");
    ui::AddressLabelDialog::hide();
}

TEST_F(HeaderDialogsWindowTest, WalletsDialogListsProbedFilesAndThePickerTakesItsPlace) {
    const fs::path data = util::getDataDir();
    // An empty data folder makes the first listing empty and the later count exact: two files here
    // and one in the extra folder make three.
    fs::remove_all(data);
    fs::create_directories(data);
    ui::WalletsDialog::open(app_->dialogHost());
    shot("wallets-empty");
    EXPECT_TRUE(ui::WalletsDialog::entries().empty());
    test::writeWalletDat((data / "wallet.dat").string(),
                         {{"key", "a", "k"}, {"sapzkey", "b", "z"}, {"tx", "c", "t"}, {"hdchain", "", test::hdChain(3, true)},
                          {"keymeta", "d", test::keyMeta(1650000000)}},
                         "main", false);
    test::writeWalletDat((data / "wallet-old.dat").string(), {{"key", "a", "k"}, {"mkey", "\x01", "m"}}, "main", false);
    const fs::path outside = test::makeTempDir("cold") / "backups";
    fs::create_directories(outside);
    test::writeWalletDat((outside / "cold-storage.dat").string(), {{"key", "a", "k"}, {"hdseed", "", "s"}}, "", false);
    ASSERT_NE(app_->dialogHost().walletIndex(), nullptr);
    app_->dialogHost().walletIndex()->extraFolders = {outside.string()};
    // Opened a second time, because the files and the extra folder were added after the first
    // listing.
    ui::WalletsDialog::open(app_->dialogHost());
    loop_->drawFrame();
    // The probe runs on its own thread; wait for its three results.
    ASSERT_TRUE(test::waitFor(
        [] {
            // Works on one copy of the results, so the size and the entries belong together. The
            // size is tested first, which keeps the indexes in range while the probe is still
            // adding results.
            const auto results = ui::WalletsDialog::probeResults();
            return results.size() == 3 && results[0].recognised && results[1].recognised && results[2].recognised;
        },
        test::kMustCome));
    ASSERT_EQ(ui::WalletsDialog::entries().size(), 3u);
    ui::WalletsDialog::setNewWalletName("savings");
    shot("wallets");
    app_->dialogHost().walletIndex()->extraFolders.clear();
    ui::FolderPicker::open(data.string(), nullptr);
    shot("wallets-folder-picker");
    ui::FolderPicker::close();
}

TEST_F(HeaderDialogsWindowTest, UpdateAndBootstrapDialogsDrawEachStep) {
    services::UpdaterStatus listed;
    listed.state = services::UpdaterState::ReleasesReady;
    std::vector<util::DaemonRelease> releases(3);
    releases[0].tag = "v1.1.0-rc1";
    releases[0].prerelease = true;
    releases[0].publishedAt = "2026-03-14T09:26:53Z";
    releases[0].body = "# Zentara 1.1.0 rc1\nA **faster** sync and `z_sendmany` fixes.\n\n- Wallet manager\n- Bootstrap dialog\n\n## Checksums\n| f | s |";
    releases[0].assets.push_back({"zentara-1.1.0-rc1-linux-amd64.zip", "https://example.invalid/a.zip", 10});
    releases[1].tag = "v1.0.3";
    releases[1].publishedAt = "2026-02-01T00:00:00Z";
    releases[1].assets.push_back({"zentara-1.0.3-linux-amd64.zip", "https://example.invalid/b.zip", 10});
    releases[2].tag = "v1.0.2";
    releases[2].publishedAt = "2026-01-01T00:00:00Z";
    // The status, the releases and the installed version are all passed in, so these shots need no
    // release server.
    ui::DaemonUpdateDialog::showDemo(app_->dialogHost(), listed, releases, "v1.0.3-dc45e7d90", 0);
    shot("node-update-list");
    ASSERT_EQ(ui::DaemonUpdateDialog::rows().size(), 3u);
    // The installed version has a suffix after "v1.0.3", yet the row tagged plain "v1.0.3" must be
    // the one marked.
    EXPECT_TRUE(ui::DaemonUpdateDialog::rows()[1].installed);
    // releases[2] was given no assets, so this selects a release with nothing to download.
    ui::DaemonUpdateDialog::select(2);
    shot("node-update-no-build");
    services::UpdaterStatus downloading;
    downloading.state = services::UpdaterState::Downloading;
    downloading.percent = 42;
    downloading.message = "Downloading zentara-1.1.0-rc1-linux-amd64.zip…";
    ui::DaemonUpdateDialog::showDemo(app_->dialogHost(), downloading, releases, "v1.0.3-dc45e7d90", 0);
    shot("node-update-progress");
    ui::DaemonUpdateDialog::endDemo();
    // endDemo() has to drop the made-up releases, or they would still be listed after the demo.
    EXPECT_TRUE(ui::DaemonUpdateDialog::rows().empty());
    loop_->drawFrame();

    // The mining page's opener, with a release server that answers nothing: the listing fails.
    services::setReleaseServerUrl("https://127.0.0.1:9");
    app_->openMinerUpdateDialog();
    EXPECT_TRUE(ui::XmrigUpdateDialog::isOpen());
    // The listing fails in its own time, so frames are drawn until the status says so.
    ASSERT_TRUE(drawUntil([] { return ui::XmrigUpdateDialog::status().state == services::UpdaterState::Failed; }));
    shot("miner-update-listing-failed");
    ui::XmrigUpdateDialog::close();
    loop_->drawFrame();
    // The server address is set outside any dialog and would otherwise stay in force for later
    // tests.
    services::setReleaseServerUrl("");

    ui::BootstrapDialog::open(app_->dialogHost());
    shot("bootstrap-intro");
    ui::BootstrapRunProgress progress{1, 37.5f, "Downloading 1.2 GB of 3.2 GB", ""};
    auto run = std::make_unique<ScriptedRun>(&progress);
    // Taken before the move, since the dialog owns the run afterwards. The pointer is good only
    // while the dialog keeps the run, so it is read before the failing frame is drawn.
    ScriptedRun* handle = run.get();
    ui::BootstrapDialog::attach(app_->dialogHost(), std::move(run));
    shot("bootstrap-progress");
    ui::BootstrapDialog::requestCancel();
    EXPECT_TRUE(handle->cancelled);
    // The run sees this through its pointer. State 5 counts as finished, so a single frame takes
    // the dialog from Progress to Failure with the error text given here.
    progress = {5, 37.5f, "", "Cancelled."};
    loop_->drawFrame();
    EXPECT_EQ(ui::BootstrapDialog::step(), ui::BootstrapDialog::Failure);
    EXPECT_EQ(ui::BootstrapDialog::errorText(), "Cancelled.");
    shot("bootstrap-failed");
}

}  // namespace
}  // namespace zentara
