#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/address_book.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_worker.h"
#include "ui/dialogs/dialog_host.h"

namespace zentara::test {

// A dialog host over a plain wallet state and, when a test sets them, a node client and worker.
class DialogTestHost : public ui::DialogHost {
public:
    const WalletState& state() const override { return wallet; }
    ::zentara::Settings* settings() const override { return nullptr; }
    services::NodeRequests node() const override { return {client, worker}; }
    AddressBook& addressBook() override { return book; }
    std::function<void(const std::string&)> operationTracker() override {
        return [this](const std::string& operationId) { tracked.push_back(operationId); };
    }
    std::string walletScopeId() override { return scope; }
    int knownWalletCount() const override { return wallets; }
    void copyToClipboardWithAutoClear(const std::string& text) override { copied.push_back(text); }
    bool lightMode() const override { return light; }
    ui::LightKeyExport exportLightKeys(const std::string& address) override {
        lightRequests.push_back(address);
        return lightReply;
    }
    // Answered at once with `shieldAnswer`.
    void shieldTransparent(const std::string& to, std::function<void(const SendOutcome&)> done) override {
        shields.push_back(to);
        done(shieldAnswer);
    }

    WalletState wallet;
    rpc::RPCClient* client = nullptr;
    rpc::RPCWorker* worker = nullptr;
    AddressBook book;
    std::string scope = "w:0123456789abcdef0123456789abcdef";
    int wallets = 1;
    std::vector<std::string> tracked;
    std::vector<std::string> copied;
    bool light = false;
    ui::LightKeyExport lightReply;
    std::vector<std::string> lightRequests;
    std::vector<std::string> shields;
    SendOutcome shieldAnswer = SendOutcome::sentAs(std::string(64, 'c'));
};

}  // namespace zentara::test
