// The App's side of the sweep's demo wallet and demo address book. All of it lives in memory:
// the user's values are set aside and put back exactly, nothing is saved.
#include <utility>

#include <sodium.h>

#include "app/app.h"
#include "chat/chat_crypto.h"
#include "chat/chat_store.h"
#include "i18n/i18n.h"
#include "sweep/sweep_demo.h"
#include "ui/pages/light_network_page.h"

namespace zentara {

namespace {

// Set aside while the demo wallet or a contacts surface is installed (UI thread only).
std::vector<double> sweepKeptPriceHistory;
std::vector<Settings::PortfolioEntry> sweepKeptPortfolio;
int sweepKeptPortfolioStyle = 0;
bool sweepPortfolioKept = false;
std::vector<AddressBook::Entry> sweepKeptContacts;
bool sweepContactsKept = false;
std::string sweepKeptStatusText;

}  // namespace

void App::applySweepBaseline() {
    state_.connected = true;
    state_.warmingUp = false;
    state_.connecting = false;
    state_.statusText.clear();
    state_.statusDetail.clear();
    state_.encrypted = false;
    state_.locked = false;
    state_.encryptionKnown = true;
    wizard_stage_ = 0;
}

void App::enterSweepDemoState() {
    copySweepDemoFields(state_, sweep_demo_backup_);
    sweep_demo_saved_ = true;
    applySweepBaseline();

    state_.blocks = kSweepDemoHeight;
    state_.headers = kSweepDemoHeight;
    state_.verificationProgress = 1.0;
    state_.syncing = false;
    state_.shieldedBalance = 12.5;
    state_.transparentBalance = 3.25;
    state_.totalBalance = 15.75;
    state_.unconfirmedBalance = 0.5;
    state_.market.priceUsd = 0.013362;
    state_.market.change24h = 5.24;
    sweepKeptPriceHistory = std::move(state_.market.priceHistory);
    state_.market.priceHistory = sweepDemoPriceHistory();

    state_.shieldedAddresses = sweepDemoShieldedRows();
    state_.transparentAddresses = sweepDemoTransparentRows();
    state_.rebuildAddressList();
    state_.transactions = sweepDemoTransactions();
    installSweepDemoMiningFigures(state_);
    sweepKeptStatusText = std::move(status_text_);
    status_text_ = tr("connected");
    ui::LiteNetworkState().demoResults = sweepDemoServerProbes(settings_.get());

    if (settings_) {
        sweepKeptPortfolio = settings_->portfolio_entries;
        sweepKeptPortfolioStyle = settings_->portfolio_style;
        sweepPortfolioKept = true;
        settings_->portfolio_entries = sweepDemoPortfolio();
        settings_->portfolio_style = 0;
    }
    loadDemoChatData();
}

void App::leaveSweepDemoState() {
    if (!sweep_demo_saved_) return;
    copySweepDemoFields(sweep_demo_backup_, state_);
    state_.market.priceHistory = std::move(sweepKeptPriceHistory);
    sweepKeptPriceHistory.clear();
    sweep_demo_backup_ = WalletState{};
    sweep_demo_saved_ = false;
    status_text_ = std::move(sweepKeptStatusText);
    sweepKeptStatusText.clear();
    ui::LiteNetworkState().demoResults.reset();
    if (sweepPortfolioKept && settings_) {
        settings_->portfolio_entries = sweepKeptPortfolio;
        settings_->portfolio_style =
            sweepKeptPortfolioStyle >= 0 && sweepKeptPortfolioStyle <= 2 ? sweepKeptPortfolioStyle : 0;
    }
    sweepKeptPortfolio.clear();
    sweepPortfolioKept = false;
}

// The demo identity lives as long as the chat state; an identity the user has is kept.
void App::loadDemoChatData() {
    chat::ChatStore& store = chat_store_;
    if (!store.hasIdentity()) {
        std::string secret = makeRandomId("demo-chat:", 24);
        chat::ChatIdentity identity;
        if (chat::deriveChatIdentity(secret, identity, true).state == chat::ChatIdentityState::Ready) {
            store.setIdentity(identity);
        }
        chat::wipeChatIdentity(identity);
        sodium_memzero(secret.data(), secret.size());
    }
    for (const chat::ChatMessage& message : sweepDemoChatMessages()) store.messages().insert(message);
}

void App::installSweepDemoAddressBook() {
    // The setup runs on every frame of the surface: only the first run sets the user's book aside.
    if (!sweepContactsKept) {
        sweepKeptContacts = address_book_.entries;
        sweepContactsKept = true;
    }
    address_book_.entries = sweepDemoContacts(walletScopeId());
    ++address_book_.revision;
}

void App::restoreSweepAddressBook() {
    address_book_.entries = sweepKeptContacts;
    ++address_book_.revision;
    sweepKeptContacts.clear();
    sweepContactsKept = false;
    if (settings_) settings_->contacts_view_mode = 0;
}

}  // namespace zentara
