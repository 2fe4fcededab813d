#pragma once

#include <string>

namespace zentara::security {

// Encrypts the node's wallet and optionally seals the passphrase in the PIN vault, through two
// gateways the App supplies; it holds no data of its own.
class WalletSecurityController {
public:
    class RpcGateway {
    public:
        virtual ~RpcGateway() = default;
        virtual bool encryptWallet(const std::string& passphrase, std::string& error) = 0;
        virtual bool unlockWallet(const std::string& passphrase, int seconds, std::string& error) = 0;
        virtual bool exportWallet(const std::string& fileName, int timeoutSeconds, std::string& error) = 0;
        virtual bool importWallet(const std::string& path, int timeoutSeconds, std::string& error) = 0;
    };

    class VaultGateway {
    public:
        virtual ~VaultGateway() = default;
        virtual bool storePin(const std::string& pin, const std::string& passphrase) = 0;
    };

    struct EncryptRequest {
        std::string passphrase;
        std::string pin;  // empty: no PIN wanted
    };

    struct EncryptResult {
        bool success = false;
        bool pinRequested = false;
        bool pinStored = false;
        std::string error;
    };

    // Wipes the request's secrets before it returns, whatever the outcome.
    EncryptResult encryptWallet(EncryptRequest& request, RpcGateway& rpc, VaultGateway* vault) const;
};

}  // namespace zentara::security
