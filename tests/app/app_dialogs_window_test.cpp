// The App's own key, seed, backup and antivirus dialogs, drawn in the real window.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/frame_capture.h"
#include "window_fixture.h"

namespace zentara {
namespace {

class AppDialogsWindowTest : public test::WindowTest {
protected:
    // A few frames (overlays measure themselves first), the last kept as a PNG under the build
    // folder for a developer to look at.
    void drawAndSave(const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(ZENTARA_BINARY_DIR) / "test-shots";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / (name + ".png")).string();
        for (int i = 0; i < 8; ++i) loop_->drawFrame();
        bool saved = false;
        loop_->onFrameDrawn = [&] { saved = SaveFramePng(path, platform_.gl.width, platform_.gl.height); };
        loop_->drawFrame();
        loop_->onFrameDrawn = [this] { pixels_ = readFrame(); };
        EXPECT_TRUE(saved) << path;
    }

    static bool overlayDrawn(const char* idPart) {
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string(window->Name).find(idPart) != std::string::npos && window->WasActive) return true;
        }
        return false;
    }
};

TEST_F(AppDialogsWindowTest, EachDialogDrawsWhileOpenAndClosesClean) {
    app_->state().blocks = 1234567;
    app_->openImportKeyDialog(false);
    drawAndSave("app_import_key");
    EXPECT_TRUE(overlayDrawn("importkey"));
    EXPECT_TRUE(app_->importKeyDialogOpen());
    app_->closeImportKeyDialog();
    const auto zero = [](const char* bytes, size_t size) {
        return std::all_of(bytes, bytes + size, [](char c) { return c == 0; });
    };
    EXPECT_TRUE(zero(app_->importKeyText(), 512));
    EXPECT_TRUE(zero(app_->importHeightText(), 16));

    app_->openImportKeyDialog(true);
    drawAndSave("app_import_viewing_key");
    app_->closeImportKeyDialog();

    AddressInfo row;
    row.address = "t1Vx8yqAFDkmYCg6mBWWw3LV8tWcNAFKcTZ";
    app_->state().transparentAddresses.push_back(row);
    app_->openExportKeyDialog(row.address);
    drawAndSave("app_export_key");
    EXPECT_TRUE(overlayDrawn("exportkey"));
    app_->closeExportKeyDialog();

    app_->openSeedBackupDialog();
    drawAndSave("app_seed_backup_not_connected");
    EXPECT_TRUE(overlayDrawn("seedbackup"));
    app_->resetSeedBackup();

    app_->openMigrationDialog();
    drawAndSave("app_migration_not_connected");
    EXPECT_TRUE(overlayDrawn("migrate"));
    app_->beginCreateSeedWallet();
    drawAndSave("app_migration_failed");
    app_->discardSeedWallet();

    app_->openBackupDialog();
    app_->pressBackupCreate("/");
    drawAndSave("app_backup_overwrite_question");
    EXPECT_TRUE(overlayDrawn("backup"));
    EXPECT_EQ(app_->backupMessage(), "A file with this name already exists. Press again to overwrite it.");

    // The switch question lies under the recovery and empty-wallet dialogs: it goes first.
    app_->askWalletSwitch("wallet-old.dat");
    drawAndSave("app_wallet_switch_question");
    EXPECT_TRUE(overlayDrawn("switchstopnode"));
    app_->openWalletRecoveryDialog();
    drawAndSave("app_wallet_recovery");
    EXPECT_TRUE(overlayDrawn("walletrecovered"));
    EXPECT_TRUE(overlayDrawn("rcRestoreOnly"));  // without the rebuild tool, the one recommended card
    app_->openEmptyWalletDialog(false, {{"wallet-old.dat", 2, 3}});
    drawAndSave("app_empty_wallet");
    EXPECT_TRUE(overlayDrawn("emptywalletwarn"));

    app_->openAntivirusHelp();
    drawAndSave("app_antivirus_help");
    EXPECT_TRUE(overlayDrawn("antivirus"));
    EXPECT_GT(distinctColours(pixels_), 8u);
}

}  // namespace
}  // namespace zentara
