// The first-run wizard in the real window: it replaces the main window while its phase is set,
// and a node of another program on the default RPC port turns the bootstrap offer into the
// external-node view.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ui/pages/first_run_wizard.h"
#include "ui/render/frame_capture.h"
#include "window_fixture.h"

namespace zentara {
namespace {

using namespace ui::wizard;

// A listener of another program on 127.0.0.1:21769.
class PortHolder {
public:
    PortHolder() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(21769);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listening_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd_, 8) == 0;
    }
    ~PortHolder() { release(); }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool listening() const { return listening_; }

private:
    int fd_ = -1;
    bool listening_ = false;
};

class FirstRunWizardWindowTest : public test::WindowTest {
protected:
    // Keeps the next frame as a PNG under the build folder, where a developer can look at it.
    void drawAndSave(const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(ZENTARA_BINARY_DIR) / "test-shots";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / (name + ".png")).string();
        bool saved = false;
        loop_->onFrameDrawn = [&] { saved = ui::SaveFramePng(path, platform_.gl.width, platform_.gl.height); };
        loop_->drawFrame();
        loop_->onFrameDrawn = [this] { pixels_ = readFrame(); };
        EXPECT_TRUE(saved) << path;
    }
};

TEST_F(FirstRunWizardWindowTest, TheWizardReplacesTheMainWindowUntilItFinishes) {
    app_->setWizardStage(Appearance);
    for (int i = 0; i < 4; ++i) loop_->drawFrame();
    drawAndSave("first_run_wizard_appearance");
    loop_->drawFrame();
    EXPECT_TRUE(windowDrawn("##FirstRunWizard"));
    EXPECT_FALSE(windowDrawn("MainContent"));
    EXPECT_GT(distinctColours(pixels_), 8u);

    app_->setWizardStage(Finished);
    for (int i = 0; i < 3; ++i) loop_->drawFrame();
    EXPECT_EQ(app_->wizardStage(), None);
    EXPECT_TRUE(windowDrawn("MainContent"));
    EXPECT_FALSE(windowDrawn("##FirstRunWizard"));
    ASSERT_NE(app_->settings(), nullptr);
    EXPECT_TRUE(app_->settings()->wizard_completed);
}

// Encrypt & Continue hands the pair to the encryption that runs once the wallet is ready.
TEST_F(FirstRunWizardWindowTest, EncryptAndContinueQueuesThePairForTheWallet) {
    app_->setWizardStage(Encryption);
    ui::FirstRunWizardContext context = app_->firstRunWizardContext();
    ASSERT_TRUE(context.queueEncryption);
    std::snprintf(context.secrets->passphrase, sizeof(context.secrets->passphrase), "%s", "correct horse battery");
    std::snprintf(context.secrets->confirm, sizeof(context.secrets->confirm), "%s", "correct horse battery");
    std::snprintf(context.secrets->pin, sizeof(context.secrets->pin), "%s", "4817");
    std::snprintf(context.secrets->pinConfirm, sizeof(context.secrets->pinConfirm), "%s", "4817");
    ui::WizardEncryptAndContinue(context);

    const security::DeferredEncryption& queued = app_->deferredEncryption();
    EXPECT_TRUE(queued.pending);
    EXPECT_EQ(queued.passphrase, "correct horse battery");
    EXPECT_EQ(queued.pin, "4817");
    EXPECT_EQ(context.secrets->passphrase[0], '\0');
    EXPECT_EQ(context.secrets->pin[0], '\0');
    ASSERT_NE(app_->settings(), nullptr);
    EXPECT_TRUE(app_->settings()->encryption_pending);
    EXPECT_TRUE(app_->settings()->wizard_completed);
}

// The page checks the port every 2 s of its frames' time, on a worker: on a busy machine the
// check's answer may come later, so the wait is for the answer, not for 2 s.
TEST_F(FirstRunWizardWindowTest, AListenerOnTheDefaultPortShowsTheExternalNodeUntilThePortIsFreed) {
    PortHolder holder;
    if (!holder.listening()) GTEST_SKIP() << "a program here already holds port 21769";
    app_->setWizardStage(Bootstrap);
    ASSERT_TRUE(drawUntil([] { return ui::WizardState().externalDaemonDetected.load(); }));
    loop_->drawFrame();
    drawAndSave("first_run_wizard_external_node");

    // The port freed: the next check brings the offer back.
    holder.release();
    ASSERT_TRUE(drawUntil([] { return !ui::WizardState().externalDaemonDetected.load(); }));
    EXPECT_EQ(app_->wizardStage(), Bootstrap);
}

}  // namespace
}  // namespace zentara
