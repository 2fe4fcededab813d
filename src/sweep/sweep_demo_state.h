#pragma once

#include <string>
#include <vector>

#include "data/address_book.h"
#include "data/settings.h"
#include "model/wallet_state.h"

namespace zentara::chat {
class ChatStore;
}

namespace zentara::sweep {

// The demo wallet of a full sweep and the demo address book of its contacts surfaces, all in
// memory: the user's values are set aside and put back exactly, nothing is saved.
class DemoWallet {
public:
    // The connected, unlocked and synced picture the surfaces start from.
    static void applyBaseline(WalletState& wallet);
    // Sets `wallet` aside, then installs the baseline and the demo wallet into it, the status
    // line and the portfolio of `settings`.
    void enter(WalletState& wallet, std::string& statusText, Settings* settings);
    // Puts back what enter set aside; nothing when it did not run.
    void leave(WalletState& wallet, std::string& statusText, Settings* settings);
    // The demo chat, under a demo identity made from `secret` (then wiped) unless the store has
    // one; it lives as long as the chat state.
    static void loadChat(chat::ChatStore& store, std::string secret);
    // Runs on every frame of a contacts surface: only the first run sets the user's book aside.
    void installAddressBook(AddressBook& book, const std::string& walletScope);
    void restoreAddressBook(AddressBook& book, Settings* settings);

private:
    bool saved_ = false;
    WalletState backup_;  // only the fields the demo wallet replaces go back
    std::vector<double> kept_price_history_;
    std::string kept_status_text_;
    std::vector<Settings::PortfolioEntry> kept_portfolio_;
    int kept_portfolio_style_ = 0;
    bool portfolio_kept_ = false;
    std::vector<AddressBook::Entry> kept_contacts_;
    bool contacts_kept_ = false;
};

}  // namespace zentara::sweep
