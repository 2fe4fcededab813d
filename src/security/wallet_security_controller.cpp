/*
 * Encrypts the wallet through the RPC gateway and only after success hands PIN and passphrase to
 * the vault, so a passphrase the node refused is never stored.
 */
#include "security/wallet_security_controller.h"

#include "security/secure_vault.h"

namespace zentara::security {

WalletSecurityController::EncryptResult WalletSecurityController::encryptWallet(EncryptRequest& request, RpcGateway& rpc,
                                                                                VaultGateway* vault) const {
    EncryptResult result;
    result.pinRequested = !request.pin.empty();
    std::string error;
    if (rpc.encryptWallet(request.passphrase, error)) {
        result.success = true;
        // A failed or absent vault leaves pinStored false while success stays true: the wallet is
        // encrypted either way.
        if (vault && result.pinRequested) result.pinStored = vault->storePin(request.pin, request.passphrase);
    } else {
        result.error = error.empty() ? std::string("encryptwallet failed") : error;
    }
    // Comes last because the vault call still needs both secrets.
    security::secureWipe(request.passphrase);
    security::secureWipe(request.pin);
    return result;
}

}  // namespace zentara::security
