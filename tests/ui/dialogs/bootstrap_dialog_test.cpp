/*
 * Drives the bootstrap dialog's steps on a stand-alone host, and checks which wording and colour
 * the node line gets for a flag and a status text. The dialog is reached through static calls
 * alone, so the first test ends with reset() to leave nothing attached.
 */
#include <gtest/gtest.h>

#include <memory>

#include "test_host.h"
#include "ui/dialogs/bootstrap_dialog.h"

namespace zentara::ui {
namespace {

TEST(BootstrapDialog, AProgressStepWithoutARunFailsAtOnce) {
    test::DialogTestHost host;
    BootstrapDialog::attach(host, nullptr);
    EXPECT_EQ(BootstrapDialog::step(), BootstrapDialog::Progress);
    // attach() accepts a null run and still enters Progress; the missing run is noticed at the
    // first render.
    BootstrapDialog::renderProgress(1.0f);
    EXPECT_EQ(BootstrapDialog::step(), BootstrapDialog::Failure);
    EXPECT_EQ(BootstrapDialog::errorText(), "Bootstrap not initialized");
    BootstrapDialog::reset();
    EXPECT_FALSE(BootstrapDialog::isOpen());
    EXPECT_EQ(BootstrapDialog::step(), BootstrapDialog::Intro);
    EXPECT_EQ(BootstrapDialog::mirrorArchiveUrl(), "https://bootstrap-mirror.zentara.network/ZENTARA.zip");
}

TEST(BootstrapDialog, TheNodeLineSaysRunningStoppingOrStopped) {
    EXPECT_STREQ(BootstrapNodeStatus(true, "Running").key, "bootstrap_daemon_running");
    EXPECT_STREQ(BootstrapNodeStatus(true, "Stopping daemon").key, "bootstrap_daemon_stopping");
    EXPECT_STREQ(BootstrapNodeStatus(false, "Stopping daemon").key, "bootstrap_daemon_stopped");
    // The colour follows the text here, whatever the flag says.
    EXPECT_EQ(BootstrapNodeStatus(false, "Stopping daemon").color, BootstrapNodeStatus(true, "Stopping").color);
    EXPECT_NE(BootstrapNodeStatus(false, "").color, BootstrapNodeStatus(false, "Stopping").color);
}

}  // namespace
}  // namespace zentara::ui
