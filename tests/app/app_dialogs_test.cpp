// The wallet dialogs over the App's own dialog host, in light mode against the real light library
// and the light-server simulator, without a window.
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_waits.h"
#include "app_context.h"
#include "imgui_frame.h"
#include "support/memory_scan.h"
#include "tools/sim/lightd/server.h"
#include "ui/dialogs/key_export.h"

namespace zentara {
namespace {

using AppDialogsLiteTest = test::ImGuiContextTest;

// One frame as the frame loop runs it, with the key dialog drawn over the App's host.
void frame(App& app) {
    test::HeadlessFrame headless;
    app.update();
    ui::KeyExportDialog::render(app.dialogHost());
}

bool framesUntil(App& app, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + test::kMustCome;
    while (std::chrono::steady_clock::now() < end) {
        frame(app);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST_F(AppDialogsLiteTest, AShownKeyLeavesNoCopyInMemoryOnceHidden) {
    sim::lightd::LightServer server;
    App app;
    ASSERT_TRUE(app.init());
    std::chrono::steady_clock::duration away{};
    app.setSecurityClock([&] { return std::chrono::steady_clock::now() + away; });
    auto& lite = app.settings()->lite_wallet;
    lite.servers = {{server.uri(), "Local simulator", true}};
    lite.sticky_server_url = server.uri();
    app.rebuildLiteWallet(true);
    ASSERT_TRUE(app.liteWallet()->createWalletAsync());
    ASSERT_TRUE(framesUntil(app, [&] { return app.state().connected && !app.state().shieldedAddresses.empty(); }))
        << app.liteWallet()->lastOpenError();

    struct Case {
        bool shielded;
        bool idle;  // left a minute untouched, else hidden as leaving the page or locking hides it
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.shielded ? "shielded" : "transparent") + (c.idle ? ", idle" : ", hidden"));
        const std::string address = c.shielded ? app.state().shieldedAddresses.front().address
                                               : app.state().transparentAddresses.front().address;
        test::MemoryNeedle needle;
        // Export Private Key, Reveal Key, Show: the key is drawn with its QR code for a while.
        app.showKeyExportDialog(address, 0);
        frame(app);
        ui::KeyExportDialog::startFetch(app.dialogHost());
        ASSERT_TRUE(framesUntil(app, [] { return !ui::KeyExportDialog::busy(); }));
        ASSERT_TRUE(ui::KeyExportDialog::error().empty()) << ui::KeyExportDialog::error();
        ASSERT_GT(ui::KeyExportDialog::key().size(), 40u);
        needle.addKey(ui::KeyExportDialog::key());
        ui::KeyExportDialog::setRevealed(true);
        for (int i = 0; i < 5; ++i) frame(app);

        if (c.idle) {
            away += std::chrono::seconds(61);
        } else {
            ui::KeyExportDialog::hide();
        }
        for (int i = 0; i < 5; ++i) frame(app);
        ASSERT_FALSE(ui::KeyExportDialog::isOpen());
        const std::vector<std::string> found = needle.findInOwnMemory();
        EXPECT_TRUE(found.empty()) << found.size() << " copies, the first at " << found.front();
    }
    app.shutdownSync();
}

}  // namespace
}  // namespace zentara
