// The key export of light mode over the real light library, a wallet synced from the light-server
// simulator on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "test_host.h"
#include "tools/sim/lightd/server.h"
#include "ui/dialogs/key_export.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::ui {
namespace {

using sim::lightd::LightServer;

// A dialog host whose light wallet is the controller's.
class ControllerHost : public test::DialogTestHost {
public:
    // The light flag makes the dialog ask exportLightKeys instead of a node. The controller is
    // only borrowed, so the host must not be used for an export once the controller is gone.
    explicit ControllerHost(wallet::LiteWalletController& controller) : controller_(controller) { light = true; }
    LightKeyExport exportLightKeys(const std::string& address) override {
        wallet::LiteCommandResult result = controller_.exportKeys(address);
        return {result.ok, std::move(result.output), std::move(result.error)};
    }

private:
    wallet::LiteWalletController& controller_;
};

TEST(KeyExportLightWallet, KeysOfTheWalletsOwnAddressesOnly) {
    LightServer server;
    wallet::LiteConnectionConfig config;
    config.servers = {{server.uri(), "Local simulator", true}};
    config.preferredUrl = server.uri();
    auto bridge = std::make_shared<wallet::LiteClientBridge>(wallet::builtinLiteEntries());
    auto controller = std::make_unique<wallet::LiteWalletController>(bridge, config, wallet::LiteBuildCapabilities{},
                                                                     true, false, "");
    // This only starts the creation; the outcome is collected by the polling below.
    ASSERT_TRUE(controller->createWalletAsync());
    WalletState state;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Each pass polls the controller and folds a new snapshot, if there is one, into the state.
    // The loop needs one address of each kind, since both are exported below. After 60 seconds the
    // assertion ends the test with the last open error instead of hanging.
    while (state.shieldedAddresses.empty() || state.transparentAddresses.empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << controller->lastOpenError();
        controller->pollOpenOutcome();
        controller->pollLifecycleResult();
        wallet::LiteWalletSnapshot snapshot;
        if (controller->takeWalletSnapshot(snapshot)) snapshot.applyTo(state);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string zaddr = state.shieldedAddresses.front().address;
    const std::string taddr = state.transparentAddresses.front().address;

    ControllerHost host(*controller);
    KeyExportDialog::show(zaddr, KeyExportDialog::KeyKind::Viewing);
    KeyExportDialog::startFetch(host);
    // Nothing is pumped between startFetch and the checks, because the light path has its answer
    // by the time startFetch returns.
    EXPECT_TRUE(KeyExportDialog::error().empty()) << KeyExportDialog::error();
    // Calling rfind with position 0 and comparing with 0 tests for a prefix. On failure only the
    // first 8 characters are printed, which keeps the whole key out of the test log.
    EXPECT_EQ(KeyExportDialog::key().rfind("zxviews", 0), 0u) << KeyExportDialog::key().substr(0, 8);
    EXPECT_TRUE(KeyExportDialog::revealed());

    KeyExportDialog::show(zaddr, KeyExportDialog::KeyKind::Private);
    KeyExportDialog::startFetch(host);
    EXPECT_EQ(KeyExportDialog::key().rfind("secret-extended-key", 0), 0u);
    // A private key arrives masked, while the viewing key above was shown at once.
    EXPECT_FALSE(KeyExportDialog::revealed());

    KeyExportDialog::show(taddr, KeyExportDialog::KeyKind::Private);
    KeyExportDialog::startFetch(host);
    EXPECT_TRUE(KeyExportDialog::error().empty()) << KeyExportDialog::error();
    EXPECT_FALSE(KeyExportDialog::key().empty());

    // An address the wallet does not hold yields no other address's secret.
    const std::string stranger = "zs1" + std::string(75, 'q');
    // The text has 78 characters and starts with "zs1", a form IsShieldedKeyAddress accepts, so
    // the empty key has to come from the wallet not holding the address.
    KeyExportDialog::show(stranger, KeyExportDialog::KeyKind::Private);
    KeyExportDialog::startFetch(host);
    EXPECT_TRUE(KeyExportDialog::key().empty());
    EXPECT_FALSE(KeyExportDialog::error().empty());
    KeyExportDialog::hide();
    // The controller is destroyed while the simulator it talks to is still running.
    controller.reset();
}

}  // namespace
}  // namespace zentara::ui
