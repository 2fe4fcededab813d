// The runner in a real window: the frame loop's capture step writes the marked frames.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/drawn_lines.h"
#include "app/window_fixture.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "sweep/sweep_capture.h"
#include "ui/theme/skin_manager.h"
#include "ui/widgets/notifications.h"
#include "util/paths.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;

int countPngs(const fs::path& folder) {
    int count = 0;
    std::error_code ec;
    // With an error code, a missing folder counts as 0 PNGs and does not throw.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".png") ++count;
    }
    return count;
}

// Drives a real sweep frame by frame. A test sets ZENTARA_SWEEP_ONLY before it starts the sweep,
// then draws frames through the loop, whose hook writes a capture when one is due.
class SweepRunnerTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so this one
        // has to stop by itself before it touches loop_.
        if (IsSkipped() || HasFatalFailure()) return;
        loop_->onFrameDrawn = [this] { CaptureSweepFrameIfPending(*app_, platform_.gl.width, platform_.gl.height); };
        out_ = fs::path(util::getConfigDir()) / "screenshots-full";
    }
    // The variable belongs to the whole process and would filter the next test's sweep. Clearing
    // it here also covers a test that stopped at a failed assertion.
    void TearDown() override {
        ::unsetenv("ZENTARA_SWEEP_ONLY");
        WindowTest::TearDown();
    }

    // Frames until the sweep has ended; the number drawn.
    int runSweep(int limit = 400) {
        int frames = 0;
        // The limit ends a sweep that would not finish by itself. The four contacts surfaces below
        // need 5 + 3 * 9 = 32 frames, well within 400.
        while (app_->sweepActive() && frames < limit) {
            loop_->drawFrame();
            ++frames;
        }
        return frames;
    }

    fs::path out_;
};

TEST_F(SweepRunnerTest, OnlyFaqWritesOneDarkCaptureOnItsNinthFrameAndAnExactIndex) {
    ::setenv("ZENTARA_SWEEP_ONLY", "modal-faq", 1);
    const std::string skinBefore = ui::SkinManager::instance().activeSkinId;
    const int pageBefore = app_->currentPage();
    app_->startFullUISweep();
    ASSERT_TRUE(app_->sweepActive());
    EXPECT_TRUE(app_->sweepDemoMode());
    const fs::path png = out_ / "modal-faq" / "dark.png";
    // Eight settle frames must pass without a file; the capture and the end of the sweep both fall
    // on the ninth.
    for (int frame = 1; frame <= 8; ++frame) {
        loop_->drawFrame();
        ASSERT_FALSE(fs::exists(png)) << "frame " << frame;
        EXPECT_TRUE(app_->sweepActive());
    }
    loop_->drawFrame();
    EXPECT_TRUE(fs::exists(png));
    EXPECT_FALSE(app_->sweepActive());
    EXPECT_FALSE(app_->sweepDemoMode());
    EXPECT_EQ(countPngs(out_), 1);
    EXPECT_EQ(test::readFile(out_ / "index.md"),
              "# Full UI sweep\n\n1 surfaces x 1 skins\n\n## modal-faq  (base: overview)\n\n- dark: `modal-faq/dark.png`\n\n");
    // The skin, the page and the open dialog all have to be as they were before the sweep.
    EXPECT_EQ(ui::SkinManager::instance().activeSkinId, skinBefore);
    EXPECT_EQ(app_->currentPage(), pageBefore);
    EXPECT_FALSE(app_->isFaqOpen());
}

TEST_F(SweepRunnerTest, ASendConfirmFilterKeepsTheSendPageWhichIsCapturedOnItsFifthFrame) {
    ::setenv("ZENTARA_SWEEP_ONLY", "popup-send-confirm", 1);
    std::vector<std::pair<int, std::string>> captures;
    int frame = 0;
    // This takes the place of the hook from SetUp, so it has to call the capture step itself or no
    // file would be written. The pending path is noted first, before that step acts on it.
    loop_->onFrameDrawn = [&] {
        if (app_->sweepCapturePending()) captures.emplace_back(frame, app_->sweepCapturePath());
        CaptureSweepFrameIfPending(*app_, platform_.gl.width, platform_.gl.height);
    };
    app_->startFullUISweep();
    // The filter names only the popup; its base page comes along and is placed ahead of it.
    ASSERT_EQ(app_->sweepSurfaces().size(), 2u);
    EXPECT_EQ(app_->sweepSurfaces()[0].id, "send");
    EXPECT_EQ(app_->sweepSurfaces()[1].id, "popup-send-confirm");
    while (app_->sweepActive() && frame < 100) {
        // Raised before drawing, so the hook sees the number of the current frame, counted from 1.
        ++frame;
        loop_->drawFrame();
    }
    // Each capture comes one frame after the settle frames: 4 + 1 = 5 for the page, then 5 + 8 + 1
    // = 14 for the popup.
    const std::vector<std::pair<int, std::string>> expected = {
        {5, (out_ / "send" / "dark.png").string()}, {14, (out_ / "popup-send-confirm" / "dark.png").string()}};
    EXPECT_EQ(captures, expected);
    EXPECT_TRUE(fs::exists(out_ / "send" / "dark.png"));
    EXPECT_TRUE(fs::exists(out_ / "popup-send-confirm" / "dark.png"));
}

// The Overview counts its balances up from the last figures shown; the sweep photographs them
// once they have landed, never on the way ("15.74999997" for 15.75).
TEST_F(SweepRunnerTest, TheOverviewCaptureShowsTheDemoWalletsExactBalances) {
    ::setenv("ZENTARA_SWEEP_ONLY", "overview", 1);
    std::vector<std::string> captured;
    loop_->onFrameDrawn = [&] {
        // The draw data is null until a frame has been rendered. It is read on the frame about to
        // be captured, so the text is what the picture shows.
        if (app_->sweepCapturePending() && ImGui::GetDrawData()) {
            for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) captured.push_back(line.text);
        }
        CaptureSweepFrameIfPending(*app_, platform_.gl.width, platform_.gl.height);
    };
    app_->startFullUISweep();
    ASSERT_EQ(app_->sweepSurfaces().size(), 1u);
    EXPECT_EQ(runSweep(), 5);
    // With nothing captured, the checks below for unwanted figures would all pass.
    ASSERT_FALSE(captured.empty());
    const auto shown = [&captured](const std::string& text) {
        return std::any_of(captured.begin(), captured.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    for (const char* figure : {"15.75000000", "12.50000000", "3.25000000"}) EXPECT_TRUE(shown(figure)) << figure;
    for (const char* onTheWay : {"15.7499", "12.4999", "3.2499"}) EXPECT_FALSE(shown(onTheWay)) << onTheWay;
}

TEST_F(SweepRunnerTest, AFilterMatchingNothingStartsNothingAndLeavesNoFolder) {
    ::setenv("ZENTARA_SWEEP_ONLY", "no-such-surface", 1);
    const WalletState before = app_->state();
    app_->startFullUISweep();
    EXPECT_FALSE(app_->sweepActive());
    EXPECT_FALSE(app_->sweepDemoMode());
    EXPECT_FALSE(fs::exists(out_));
    // Entering the demo would have changed the block count to 3124322, so this shows that the
    // wallet was left alone.
    EXPECT_EQ(app_->state().blocks, before.blocks);
    EXPECT_EQ(app_->state().connected, before.connected);
}

TEST_F(SweepRunnerTest, AFolderBlockedByAFileIsLoggedAndCountedInTheEndToast) {
    ::setenv("ZENTARA_SWEEP_ONLY", "modal-about", 1);
    fs::create_directories(out_);
    // A plain file stands where the surface's folder has to go, so the folder cannot be made. The
    // temporary stream closes at the end of the statement, with the text already on disk.
    std::ofstream(out_ / "modal-about") << "in the way";
    // Has to exist before the sweep starts in order to catch its lines.
    test::LogCapture log;
    app_->startFullUISweep();
    runSweep();
    EXPECT_TRUE(log.has("[Sweep] capture failed: " + (out_ / "modal-about" / "dark.png").string()));
    EXPECT_TRUE(log.has("[Sweep] done -> " + out_.string() + " (1 file missing)"));
    const auto& toasts = ui::Notifications::instance().activeToasts;
    // Calling back() on an empty list is undefined, so the test stops here if there is no toast.
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().message, "Full UI screenshots saved to " + out_.string() + " (1 file missing)");
    EXPECT_EQ(test::readFile(out_ / "modal-about"), "in the way");
}

TEST_F(SweepRunnerTest, ContactsSurfacesLeaveTheAddressBookFileAsItWas) {
    const fs::path book = fs::path(util::getConfigDir()) / "addressbook.json";
    fs::copy_file(fs::path(ZENTARA_FIXTURES_DIR) / "sweep" / "VantorMorvelLite" / "addressbook.json", book,
                  fs::copy_options::overwrite_existing);
    // A fresh App reads the fixture's book.
    app_->shutdownSync();
    // The new App is built before the assignment destroys the old one, so the old one has to be
    // shut down first.
    app_ = std::make_unique<App>();
    ASSERT_TRUE(app_->init());
    // The previous loop was made for the App that is now gone, so it is replaced before another
    // frame is drawn. The new loop has no hook yet and needs the capture step again.
    loop_ = std::make_unique<FrameLoop>(platform_.window, platform_.gl, *app_, platform_.backdropActive);
    loop_->onFrameDrawn = [this] { CaptureSweepFrameIfPending(*app_, platform_.gl.width, platform_.gl.height); };
    // Read after init, so that only a change made by the sweep can make the files differ.
    const std::string before = test::readFile(book);
    ASSERT_EQ(app_->addressBook()->entries.size(), 3u);

    ::setenv("ZENTARA_SWEEP_ONLY", "contacts-cards contacts-table contacts-edit-image", 1);
    // The filter takes several ids, separated by spaces.
    app_->startFullUISweep();
    EXPECT_EQ(app_->sweepSurfaces().size(), 4u);  // the contacts page too
    runSweep();
    EXPECT_EQ(countPngs(out_), 4);
    EXPECT_EQ(test::readFile(book), before);
    // The demo's book has three entries too, so the count alone would not tell the two apart.
    ASSERT_EQ(app_->addressBook()->entries.size(), 3u);
    EXPECT_EQ(app_->addressBook()->entries[0].label, "Alice (savings)");
}

}  // namespace
}  // namespace zentara
