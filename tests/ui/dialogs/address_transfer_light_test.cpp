// The transfer dialog over the App's send in light mode: the real light library builds and
// proves the move between two of the wallet's own addresses, the light-server simulator mines it.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/app_context.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/note/memo.h"
#include "tools/sim/lightd/server.h"
#include "ui/dialogs/address_transfer.h"

namespace zentara {
namespace {

using AddressTransferLightTest = test::ImGuiContextTest;

bool updateUntil(App& app, const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(90)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        app.update();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// 2.675 ZNTA was the balance whose Max amount the dialog used to refuse; here it is sent whole.
TEST_F(AddressTransferLightTest, MaxOfAnAwkwardBalanceIsSentWholeToTheWalletsOtherAddress) {
    sim::lightd::LightServer server;
    auto owner = std::make_unique<App>();
    App& app = *owner;
    ASSERT_TRUE(app.init());
    auto& lite = app.settings()->lite_wallet;
    lite.servers = {{server.uri(), "Local simulator", true}};
    lite.sticky_server_url = server.uri();
    app.rebuildLiteWallet(true);
    if (!app.hasLiteWallet()) GTEST_SKIP() << "this build's App hands no send to the light wallet yet";
    ASSERT_TRUE(app.liteWallet()->createWalletAsync());
    ASSERT_TRUE(updateUntil(app, [&] {
        return app.state().connected && app.state().blocks == 120 && !app.state().shieldedAddresses.empty();
    })) << app.liteWallet()->lastOpenError();
    const std::string from = app.state().shieldedAddresses.front().address;
    const auto payTo = sapling::decodePaymentAddress("zs", from);
    ASSERT_TRUE(payTo);
    server.queue_sapling_payment(*payTo, 267500000, *sapling::Memo::fromText("funding"));
    for (int i = 0; i < 6; ++i) server.mine_block();
    const wallet::LiteCommandResult second = app.liteWallet()->newAddress(true);
    ASSERT_TRUE(second.ok) << second.error;
    ASSERT_TRUE(updateUntil(app, [&] { return app.state().blocks == 126 && app.state().shieldedBalance > 2.6; }));

    ui::AddressTransferDialog::show(app.dialogHost(), {from, second.output, 2.675, 0, true, true});
    EXPECT_EQ(ui::AddressTransferDialog::amountText(), "2.67490000");
    ui::AddressTransferDialog::confirm();
    EXPECT_TRUE(ui::AddressTransferDialog::sending());
    ASSERT_TRUE(updateUntil(app, [&] { return !ui::AddressTransferDialog::resultText().empty(); }, std::chrono::seconds(180)));
    EXPECT_TRUE(ui::AddressTransferDialog::succeeded()) << ui::AddressTransferDialog::resultText();
    EXPECT_EQ(ui::AddressTransferDialog::resultText().size(), 64u);
    // History lists it as a move to the wallet's own address, of what moved, with its fee.
    ASSERT_TRUE(updateUntil(app, [&] {
        for (const auto& tx : app.state().transactions) {
            if (tx.type == "self" && tx.confirmations > 0) {
                EXPECT_EQ(tx.address, second.output);
                EXPECT_NEAR(tx.amount, 2.6749, 1e-9);
                EXPECT_NEAR(tx.fee, 0.0001, 1e-9);
                return true;
            }
        }
        return false;
    }));
    EXPECT_NEAR(app.state().totalBalance, 2.6749, 1e-9);
    ui::AddressTransferDialog::hide();
    app.shutdownSync();
}

}  // namespace
}  // namespace zentara
