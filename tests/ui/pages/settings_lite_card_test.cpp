// The settings page's light-wallet card drawn frame by frame while the light library holds a
// passphrase change: frames keep coming, the button waits, and the answer lands in the card.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/imgui_frame.h"
#include "support/imgui_context.h"
#include "support/stalls.h"
#include "support/test_env.h"
#include "ui/pages/secret_buffers.h"
#include "ui/pages/settings_lite_wallet.h"
#include "ui/pages/settings_page_parts.h"
#include "wallet/controller_fixture.h"

namespace zentara::ui {
namespace {

using wallet::test::waitFor;

class LiteCardFrames : public wallet::test::ControllerTest {
protected:
    LiteCardFrames() : context_(test::CreateImGuiContext()) {}
    ~LiteCardFrames() override { ImGui::DestroyContext(context_); }

    // One frame of the card; how long the drawing took.
    std::chrono::milliseconds frame(SettingsPageState& state, const SettingsPageContext& context) {
        const auto start = std::chrono::steady_clock::now();
        {
            test::HeadlessFrame headless;
            ImGui::Begin("##card");
            settings_page::renderLiteWalletRows(state, context, 600.0f);
            ImGui::End();
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }

    ImGuiContext* context_;
};

TEST_F(LiteCardFrames, FramesKeepComingWhileTheLibraryEncryptsAndImports) {
    // Ends by itself too, long after the bound below: a frame that waited for it fails its check.
    test::Stall stall;
    lib().onExecute([&](const std::string& command, const std::string&) -> wallet::test::FakeLiteLibrary::Reply {
        if (command == "encrypt" || command == "import" || command == "timport") stall.wait();
        if (command == "encryptionstatus") return std::string(R"({"encrypted": false, "locked": false})");
        return std::string(R"({"result": "success"})");
    });
    wallet::LiteWalletController& controller = makeOpen();
    SettingsPageState state;
    SettingsPageContext context;
    context.liteWallet = &controller;
    frame(state, context);

    test::put(state.lite.unlockPassphrase, "a long passphrase");
    test::put(state.lite.encryptConfirm, "a long passphrase");
    EncryptLiteWallet(state.lite, controller);
    EXPECT_TRUE(test::allZero(state.lite.unlockPassphrase)) << "wiped when the call starts";
    EXPECT_TRUE(test::allZero(state.lite.encryptConfirm));
    test::put(state.lite.importKey, "secret-extended-key-1");
    ImportLiteKey(state.lite, controller);
    EXPECT_TRUE(test::allZero(state.lite.importKey));
    // The library's calls last until the release below: a frame that waited for one would too.
    for (int i = 0; i < 10 && !stall.released(); ++i) {
        EXPECT_LT(frame(state, context).count(), 10000) << "a frame waited for the library";
    }
    EXPECT_TRUE(state.lite.changingPassphrase);
    EXPECT_TRUE(state.lite.importingKey);
    EXPECT_TRUE(state.lite.securityMessage.empty());
    // A second click while the first runs starts nothing.
    test::put(state.lite.unlockPassphrase, "again");
    EncryptLiteWallet(state.lite, controller);
    EXPECT_EQ(std::string(state.lite.unlockPassphrase), "again") << "a busy button takes nothing";

    EXPECT_FALSE(stall.released()) << "the calls were held as long as the stall's own limit";
    stall.release();
    ASSERT_TRUE(waitFor([&] {
        frame(state, context);
        return !state.lite.changingPassphrase && !state.lite.importingKey;
    }));
    EXPECT_EQ(state.lite.securityMessage.text(), "Wallet encrypted");
    EXPECT_EQ(state.lite.backupMessage.text(), "Key imported — run a sync to scan its history");
}

}  // namespace
}  // namespace zentara::ui
