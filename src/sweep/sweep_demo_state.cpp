// The demo wallet and the demo address book, installed and taken out again.
#include "sweep/sweep_demo_state.h"

#include <utility>

#include <sodium.h>

#include "chat/chat_crypto.h"
#include "chat/chat_store.h"
#include "i18n/i18n.h"
#include "sweep/sweep_demo.h"
#include "ui/pages/light_network_page.h"

namespace zentara::sweep {

// Sets a connected wallet that is known to be unencrypted. It keeps no copy of what it overwrites,
// so the live values must already be in the backup.
void DemoWallet::applyBaseline(WalletState& wallet) {
    wallet.connected = true;
    wallet.warmingUp = false;
    wallet.connecting = false;
    wallet.statusText.clear();
    wallet.statusDetail.clear();
    wallet.encrypted = false;
    wallet.locked = false;
    wallet.encryptionKnown = true;
}

// Pair each call with leave(): a second enter() in between would copy the demo values into the
// backup and lose the live ones.
void DemoWallet::enter(WalletState& wallet, std::string& statusText, Settings* settings) {
    // Has to come first, since everything after it overwrites the wallet.
    copySweepDemoFields(wallet, backup_);
    saved_ = true;
    applyBaseline(wallet);

    wallet.blocks = kSweepDemoHeight;
    wallet.headers = kSweepDemoHeight;
    wallet.verificationProgress = 1.0;
    wallet.syncing = false;
    // These totals are written by hand and have to match the sums of the demo rows installed
    // below.
    wallet.shieldedBalance = 12.5;
    wallet.transparentBalance = 3.25;
    wallet.totalBalance = 15.75;
    wallet.unconfirmedBalance = 0.5;
    wallet.market.priceUsd = 0.013362;
    wallet.market.change24h = 5.24;
    // Moved and not copied, as copySweepDemoFields does not carry the history.
    kept_price_history_ = std::move(wallet.market.priceHistory);
    wallet.market.priceHistory = sweepDemoPriceHistory();

    wallet.shieldedAddresses = sweepDemoShieldedRows();
    wallet.transparentAddresses = sweepDemoTransparentRows();
    wallet.rebuildAddressList();
    wallet.transactions = sweepDemoTransactions();
    installSweepDemoMiningFigures(wallet);
    kept_status_text_ = std::move(statusText);
    statusText = tr("connected");
    ui::LiteNetworkState().demoResults = sweepDemoServerProbes(settings);

    if (settings) {
        // The flag set below records that a portfolio was kept, so leave() cannot write back an
        // empty one when enter() had no settings.
        kept_portfolio_ = settings->portfolio_entries;
        kept_portfolio_style_ = settings->portfolio_style;
        portfolio_kept_ = true;
        settings->portfolio_entries = sweepDemoPortfolio();
        settings->portfolio_style = 0;
    }
}

// Does nothing unless enter() ran before, so an extra call is harmless to the wallet.
void DemoWallet::leave(WalletState& wallet, std::string& statusText, Settings* settings) {
    if (!saved_) return;
    copySweepDemoFields(backup_, wallet);
    wallet.market.priceHistory = std::move(kept_price_history_);
    kept_price_history_.clear();
    backup_ = WalletState{};
    saved_ = false;
    statusText = std::move(kept_status_text_);
    kept_status_text_.clear();
    // Back to having no demo results at all, which differs from an empty set of them.
    ui::LiteNetworkState().demoResults.reset();
    if (portfolio_kept_ && settings) {
        settings->portfolio_entries = kept_portfolio_;
        // A kept style outside 0 to 2 becomes 0: 2 stays 2, while 7 or -1 gives 0.
        settings->portfolio_style = kept_portfolio_style_ >= 0 && kept_portfolio_style_ <= 2 ? kept_portfolio_style_ : 0;
    }
    kept_portfolio_.clear();
    portfolio_kept_ = false;
}

// An identity already in the store is left alone; the demo messages are inserted either way.
void DemoWallet::loadChat(chat::ChatStore& store, std::string secret) {
    if (!store.hasIdentity()) {
        chat::ChatIdentity identity;
        if (chat::deriveChatIdentity(secret, identity, true).state == chat::ChatIdentityState::Ready) {
            store.setIdentity(identity);
        }
        chat::wipeChatIdentity(identity);
    }
    // Wipes this function's own copy, also when no identity was derived from it. Unlike a plain
    // memset, sodium_memzero is not optimised away.
    sodium_memzero(secret.data(), secret.size());
    for (const chat::ChatMessage& message : sweepDemoChatMessages()) store.messages().insert(message);
}

void DemoWallet::installAddressBook(AddressBook& book, const std::string& walletScope) {
    // Only the first call keeps the contacts; a repeated one would otherwise keep the demo entries
    // in their place.
    if (!contacts_kept_) {
        kept_contacts_ = book.entries;
        contacts_kept_ = true;
    }
    book.entries = sweepDemoContacts(walletScope);
    ++book.revision;
}

// Call it only after installAddressBook(), because the entries come from the copy made there.
void DemoWallet::restoreAddressBook(AddressBook& book, Settings* settings) {
    book.entries = kept_contacts_;
    ++book.revision;
    kept_contacts_.clear();
    contacts_kept_ = false;
    if (settings) settings->contacts_view_mode = 0;
}

}  // namespace zentara::sweep
