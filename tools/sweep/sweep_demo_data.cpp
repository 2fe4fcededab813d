// The demo wallet of a full sweep and the demo address book of its contacts surfaces. All of
// it lives in memory: the user's values are set aside and put back exactly, nothing is saved.
#include <cmath>
#include <utility>

#include <sodium.h>

#include "app/app.h"
#include "chat/chat_crypto.h"
#include "chat/chat_store.h"
#include "i18n/i18n.h"
#include "tools/sweep/sweep_demo.h"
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

AddressInfo addressRow(const char* address, double balance, const char* type, const char* label) {
    AddressInfo row;
    row.address = address;
    row.balance = balance;
    row.spendable = balance;
    row.type = type;
    row.isMine = true;
    row.label = label;
    return row;
}

Settings::PortfolioEntry portfolioEntry(const char* label, const char* icon, std::uint32_t color, const char* address,
                                        bool extras) {
    Settings::PortfolioEntry entry;
    entry.label = label;
    entry.icon = icon;
    entry.color = color;
    entry.addresses = {address};
    entry.show_24h = extras;
    entry.show_sparkline = extras;
    entry.outline_opacity = 30;
    return entry;
}

// The fields of the wallet picture that the demo wallet or a surface replaces.
void copyDemoFields(const WalletState& from, WalletState& to) {
    to.connected = from.connected;
    to.warmingUp = from.warmingUp;
    to.connecting = from.connecting;
    to.encrypted = from.encrypted;
    to.locked = from.locked;
    to.encryptionKnown = from.encryptionKnown;
    to.statusText = from.statusText;
    to.statusDetail = from.statusDetail;
    to.blocks = from.blocks;
    to.headers = from.headers;
    to.verificationProgress = from.verificationProgress;
    to.syncing = from.syncing;
    to.miningChain = from.miningChain;
    to.rescanning = from.rescanning;
    to.rescanProgress = from.rescanProgress;
    to.rescanStatus = from.rescanStatus;
    to.longestChainKnown = from.longestChainKnown;
    to.shieldedBalance = from.shieldedBalance;
    to.transparentBalance = from.transparentBalance;
    to.totalBalance = from.totalBalance;
    to.unconfirmedBalance = from.unconfirmedBalance;
    to.addresses = from.addresses;
    to.shieldedAddresses = from.shieldedAddresses;
    to.transparentAddresses = from.transparentAddresses;
    to.transactions = from.transactions;
    to.market.priceUsd = from.market.priceUsd;
    to.market.change24h = from.market.change24h;
    to.difficulty = from.difficulty;
    to.networkHashrate = from.networkHashrate;
    to.localHashrate = from.localHashrate;
    to.miningBlocks = from.miningBlocks;
    to.hashrateHistory = from.hashrateHistory;
    to.minerHashrate10s = from.minerHashrate10s;
    to.minerHashrate60s = from.minerHashrate60s;
    to.minerHashrate15m = from.minerHashrate15m;
    to.minerAccepted = from.minerAccepted;
    to.minerRejected = from.minerRejected;
    to.minerUptime = from.minerUptime;
    to.minerHashrateHistory = from.minerHashrateHistory;
}

// The mining page's figures: a pool miner some two hours in, and the chain's difficulty.
void installDemoMiningFigures(WalletState& state) {
    state.difficulty = 1843.27;
    state.networkHashrate = 2.41e6;
    state.localHashrate = 0;
    state.miningBlocks = kSweepDemoHeight;
    state.minerHashrate10s = 4312.5;
    state.minerHashrate60s = 4288.0;
    state.minerHashrate15m = 4251.3;
    state.minerAccepted = 412;
    state.minerRejected = 3;
    state.minerUptime = 7385;
    state.minerHashrateHistory.clear();
    state.hashrateHistory.clear();
    for (int i = 0; i < 60; ++i) {
        const double x = i;
        state.minerHashrateHistory.push_back(4250 + 90 * std::sin(0.35 * x) + 40 * std::sin(1.3 * x));
        state.hashrateHistory.push_back(2.41e6 + 6e4 * std::sin(0.2 * x));
    }
}

// Every configured light server answers, as they do for a connected wallet; the addresses are
// from the documentation range.
std::map<std::string, util::LiteServerProbeResult> demoServerProbes(const Settings* settings) {
    std::map<std::string, util::LiteServerProbeResult> results;
    if (!settings) return results;
    int index = 0;
    for (const Settings::LiteServer& server : settings->lite_wallet.servers) {
        util::LiteServerProbeResult& result = results[server.url];
        result.probed = true;
        result.reachable = true;
        result.latencyMs = 38 + (index * 47) % 260;
        result.primaryIp = "203.0.113." + std::to_string(10 + index);
        ++index;
    }
    return results;
}

}  // namespace

std::vector<double> sweepDemoPriceHistory() {
    std::vector<double> prices;
    prices.reserve(48);
    for (int i = 0; i < 48; ++i) {
        const double x = i;
        prices.push_back(0.0125 + 0.000018 * x + 0.0006 * std::sin(0.55 * x) + 0.00025 * std::sin(1.7 * x));
    }
    return prices;
}

std::vector<AddressInfo> sweepDemoShieldedRows() {
    return {addressRow(kSweepPrimaryShielded, 12.0, "shielded", "Savings"),
            addressRow(kSweepSecondaryShielded, 0.5, "shielded", "")};
}

std::vector<AddressInfo> sweepDemoTransparentRows() {
    return {addressRow(kSweepTransparent, 3.25, "transparent", "Mining payouts"),
            addressRow(kSweepSecondTransparent, 0.0, "transparent", "")};
}

std::vector<TransactionInfo> sweepDemoTransactions() {
    const std::string zeros60(60, '0');
    return {
        {"b647077c471fdd2877d35c9d8b70e3c785547fae618458b4068d913ee3d1dc4f", "receive", 15.75, 1751286000, 42,
         kSweepPrimaryShielded, "", "welcome to Zentara"},
        {"a1b2c3d4e5f6" + std::string(56, '0'), "send", 2.5, 1751200000, 120,
         "zs1demopeerreceivingaddressabcdef0000000000000000000000000000000", "", ""},
        {"c0ffee" + std::string(62, '0'), "mined", 0.3, 1751100000, 300, kSweepTransparent, "", ""},
        {"deadbeef" + zeros60, "receive", 0.5, 1751290000, 0, kSweepSecondaryShielded, "", "pending"},
    };
}

std::vector<Settings::PortfolioEntry> sweepDemoPortfolio() {
    return {portfolioEntry("Savings", "savings", 0xFFFF9D4Fu, kSweepPrimaryShielded, true),
            portfolioEntry("Mining rewards", "pickaxe", 0xFF3DB0FFu, kSweepTransparent, true),
            portfolioEntry("Cold storage", "diamond", 0xFFFF7BB0u, kSweepSecondaryShielded, false)};
}

std::vector<AddressBook::Entry> sweepDemoContacts(const std::string& walletScope) {
    return {
        {"znta pool payout address", kSweepSeedReceiveAddress, "mining pool payouts", "global", "icon:account_balance"},
        {"exchange deposit", kSweepTransparent, "", walletScope, ""},
        {"cold savings", "zs1sweepdemocoldsavingsaddressforuicapture" + std::string(28, '0'), "long-term storage",
         "global", ""},
    };
}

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
    copyDemoFields(state_, sweep_demo_backup_);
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
    installDemoMiningFigures(state_);
    sweepKeptStatusText = std::move(status_text_);
    status_text_ = I18n::instance().translate("connected");
    ui::LiteNetworkState().demoResults = demoServerProbes(settings_.get());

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
    copyDemoFields(sweep_demo_backup_, state_);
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

std::vector<chat::ChatMessage> sweepDemoChatMessages() {
    using chat::ChatDirection;
    using chat::ChatMemoKind;
    const std::string alice = "zs1demoalice6xh2n8fchrz23thcgqqd2353v8ev2pr7p7lq4p3elsyrfkuenq";
    const std::string bob = "zs1demobob9k4p3elsyrfkuenq4kl79j2pg7l3h2juz4t6q9wqxkha2n8fchrz2";
    auto message = [](ChatDirection direction, ChatMemoKind kind, const char* txid, const char* conversation,
                      const std::string& peer, std::string key, const char* body, std::int64_t time) {
        chat::ChatMessage m;
        m.direction = direction;
        m.kind = kind;
        m.txid = txid;
        m.conversationId = conversation;
        m.peerAddress = peer;
        m.peerPublicKeyHex = std::move(key);
        m.body = body;
        m.timestamp = time;
        return m;
    };
    return {
        message(ChatDirection::Incoming, ChatMemoKind::Memo, "demo:a1", "demo-1", alice, std::string(64, 'a'),
                "hey! got the Zentara wallet running, chat works great", 1751284800),
        message(ChatDirection::Outgoing, ChatMemoKind::Memo, "demo:a2", "demo-1", alice, std::string(64, 'a'),
                "nice - this is end-to-end encrypted over shielded memos", 1751285400),
        message(ChatDirection::Incoming, ChatMemoKind::Memo, "demo:a3", "demo-1", alice, std::string(64, 'a'),
                "and it survives the daemon's output shuffle now", 1751286000),
        message(ChatDirection::Incoming, ChatMemoKind::Cont, "demo:b1", "demo-2", bob, std::string(64, 'b'),
                "hi, add me? - bob", 1751200000),
        message(ChatDirection::Outgoing, ChatMemoKind::Cont, "demo:c1", "demo-3",
                "zs1demopeerawaitingtheirfirstreplybeforewecanmessagethemyet00", "", "hey, let's chat", 1751100000),
    };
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
