/*
 * Stands in for the wallet-pages host so that page code can run in a test without a real wallet.
 * Queries are answered from the public `wallet` and `config` members and a few plain fields, which
 * a test fills in beforehand. Requests that would act on the outside are only recorded in lists,
 * counters or stored callbacks, while the address setters really change `config`, so later queries
 * see the effect. No answer comes on its own: the test calls a stored callback when it wants the
 * page to receive a result.
 */
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/settings.h"
#include "model/wallet_state.h"
#include "ui/pages/address_rows.h"
#include "ui/pages/wallet_pages_host.h"

namespace zentara::test {

// A wallet-pages host over a plain WalletState and Settings, recording what the pages ask.
class FakePagesHost : public ui::WalletPagesHost {
public:
    WalletState wallet;
    std::unique_ptr<Settings> config = std::make_unique<Settings>();
    bool light = true;
    bool canCreate = true;
    bool transferDialog = true;
    std::vector<int32_t> pages;
    std::vector<std::vector<std::string>> orders;
    std::vector<TransferRequest> transfers;
    int zRequests = 0;
    int tRequests = 0;
    // Empty until the first createNewZAddress call. Calling an empty std::function throws, so a
    // test has to trigger the request before it answers.
    std::function<void(const std::string&)> pendingZ;

    const WalletState& state() const override { return wallet; }
    Settings* settings() const override { return config.get(); }
    void setCurrentPage(int32_t page) override { pages.push_back(page); }
    ImTextureID coinLogoTexture() const override { return nullptr; }
    bool lightMode() const override { return light; }
    struct SentRequest {
        std::string from, to, memo;
        double amount = 0, fee = 0;
    };
    std::vector<SentRequest> sends;
    // Holds only the latest callback: a second send replaces the first one uncalled, while `sends`
    // keeps both requests.
    std::function<void(const SendOutcome&)> pendingSend;
    void sendTransaction(const std::string& from, const std::string& to, double amount, double fee, const std::string& memo,
                         std::function<void(const SendOutcome&)> onResult) override {
        // The braces fill SentRequest in its declaration order, with memo before the two numbers,
        // unlike the parameter order. Reordering the struct's fields means reordering this list.
        sends.push_back({from, to, memo, amount, fee});
        pendingSend = std::move(onResult);
    }
    std::string confirmWarning;
    int confirmWarningRequests = 0;
    std::string sendConfirmWarning() override {
        ++confirmWarningRequests;
        return confirmWarning;
    }
    int refreshes = 0;
    std::string loadingText;
    void refreshNow() override { ++refreshes; }
    std::string transactionLoadingText() const override { return loadingText; }

    bool isAddressHidden(const std::string& a) const override { return config->hidden_addresses.count(a) > 0; }
    bool isAddressFavorite(const std::string& a) const override { return config->favorite_addresses.count(a) > 0; }
    int hiddenAddressCount() const override { return static_cast<int>(config->hidden_addresses.size()); }
    void hideAddress(const std::string& a) override { config->hidden_addresses.insert(a); }
    void unhideAddress(const std::string& a) override { config->hidden_addresses.erase(a); }
    void favoriteAddress(const std::string& a) override { config->favorite_addresses.insert(a); }
    void unfavoriteAddress(const std::string& a) override { config->favorite_addresses.erase(a); }
    bool isMiningAddress(const std::string& a) const override {
        // Looks up with find, because operator[] would add an entry for an address that was only
        // asked about.
        auto it = config->address_meta.find(a);
        return it != config->address_meta.end() && it->second.mining;
    }
    std::string addressLabel(const std::string& a) const override {
        auto it = config->address_meta.find(a);
        return it != config->address_meta.end() ? it->second.label : std::string();
    }
    std::string addressIcon(const std::string&) const override { return {}; }
    int addressSortOrder(const std::string& a) const override {
        auto it = config->address_meta.find(a);
        // An address without a metadata entry gives -1, which setAddressOrder never assigns, since
        // its positions start at 0.
        return it != config->address_meta.end() ? it->second.order : -1;
    }
    void setAddressOrder(const std::vector<std::string>& addresses) override {
        orders.push_back(addresses);
        // Position in the list becomes the stored order: {"b", "a"} gives b 0 and a 1. Missing
        // entries are created, addresses left out keep their old order, and a repeated address
        // ends with its last position.
        for (std::size_t i = 0; i < addresses.size(); ++i) config->address_meta[addresses[i]].order = static_cast<int>(i);
    }
    void setAddressMining(const std::string& a, bool mining) override { config->address_meta[a].mining = mining; }
    std::string walletHash() const override { return "hash-of-this-wallet"; }
    void createNewZAddress(std::function<void(const std::string&)> callback) override {
        ++zRequests;
        pendingZ = std::move(callback);
    }
    // Only counts the request. The callback is dropped, so unlike the Z variant this one cannot be
    // answered later.
    void createNewTAddress(std::function<void(const std::string&)>) override { ++tRequests; }
    bool canCreateAddresses() const override { return canCreate; }
    bool hasTransferDialog() const override { return transferDialog; }
    void openTransferDialog(const TransferRequest& request) override { transfers.push_back(request); }
};

}  // namespace zentara::test
