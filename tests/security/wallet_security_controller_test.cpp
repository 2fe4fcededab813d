#include <gtest/gtest.h>

#include "security/wallet_security_controller.h"

namespace zentara::security {
namespace {

using Controller = WalletSecurityController;

// Tests steer encryptWallet through accept and error; the other calls simply succeed.
struct FakeRpc : Controller::RpcGateway {
    bool accept = true;
    std::string error;
    int calls = 0;
    bool encryptWallet(const std::string&, std::string& out) override {
        ++calls;
        out = error;
        return accept;
    }
    bool unlockWallet(const std::string&, int, std::string&) override { return true; }
    bool exportWallet(const std::string&, int, std::string&) override { return true; }
    bool importWallet(const std::string&, int, std::string&) override { return true; }
};

// Keeps its own copies of what it is given, so they can still be checked after the controller has
// wiped the request.
struct FakeVault : Controller::VaultGateway {
    bool accept = true;
    std::string pin, passphrase;
    bool storePin(const std::string& p, const std::string& secret) override {
        pin = p;
        passphrase = secret;
        return accept;
    }
};

TEST(WalletSecurityControllerTest, EncryptsStoresThePinAndWipesTheRequest) {
    FakeRpc rpc;
    FakeVault vault;
    Controller::EncryptRequest request{"passphrase", "1234"};
    const auto result = Controller().encryptWallet(request, rpc, &vault);
    EXPECT_TRUE(result.success);
    EXPECT_TRUE(result.pinRequested);
    EXPECT_TRUE(result.pinStored);
    EXPECT_EQ(vault.passphrase, "passphrase");
    EXPECT_TRUE(request.passphrase.empty());
    EXPECT_TRUE(request.pin.empty());
}

TEST(WalletSecurityControllerTest, RefusalsAndMissingVault) {
    FakeRpc rpc;
    rpc.accept = false;
    Controller::EncryptRequest request{"passphrase", ""};
    auto result = Controller().encryptWallet(request, rpc, nullptr);
    EXPECT_FALSE(result.success);
    // The gateway gave no reason, so the controller supplies a general one; a reason that is
    // given, as below, is passed on unchanged.
    EXPECT_EQ(result.error, "encryptwallet failed");
    rpc.error = "Error: wallet encryption is disabled.";
    // Filled in again because a call may leave the request's strings empty.
    request = {"passphrase", "1234"};
    result = Controller().encryptWallet(request, rpc, nullptr);
    EXPECT_EQ(result.error, "Error: wallet encryption is disabled.");
    EXPECT_FALSE(result.pinStored);

    rpc.accept = true;
    request = {"passphrase", "1234"};
    result = Controller().encryptWallet(request, rpc, nullptr);
    // A missing vault does not undo or fail the encryption. The caller learns that the PIN was not
    // saved from pinRequested being true while pinStored is false.
    EXPECT_TRUE(result.success);
    EXPECT_TRUE(result.pinRequested);
    EXPECT_FALSE(result.pinStored);
}

}  // namespace
}  // namespace zentara::security
