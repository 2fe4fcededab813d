// The demo wallet of a full sweep and the demo address book of its contacts surfaces: the same
// on every computer, built in memory, never written anywhere.
#include "sweep/sweep_demo.h"

#include <cmath>
#include <utility>

namespace zentara::sweep {

namespace {

// Makes a row of the wallet's own whose whole balance is spendable. An empty label gives an
// unlabelled address.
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

// Makes an entry that follows a single address. `extras` switches the 24-hour change and the
// sparkline together, so an entry shows both or neither.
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

}  // namespace

// DemoWallet uses this in both directions: enter() copies the live wallet into its backup, leave()
// copies the backup over the wallet. A field that the demo or a surface changes must be listed
// here, or its demo value stays behind after the sweep. Fields not listed keep their live values
// throughout.
void copySweepDemoFields(const WalletState& from, WalletState& to) {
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
    // The combined list is copied along with its two parts, because leave() does not rebuild it
    // after restoring them.
    to.addresses = from.addresses;
    to.shieldedAddresses = from.shieldedAddresses;
    to.transparentAddresses = from.transparentAddresses;
    to.transactions = from.transactions;
    // Of the market data only these two figures are copied here. The price history is left out;
    // DemoWallet moves it aside and back by itself.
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

// Overwrites live figures without keeping them, so the wallet has to be backed up before the call,
// as DemoWallet::enter does.
void installSweepDemoMiningFigures(WalletState& state) {
    state.difficulty = 1843.27;
    state.networkHashrate = 2.41e6;
    state.localHashrate = 0;
    // The same height enter() gives to blocks and headers, so the mining page agrees with the sync
    // state.
    state.miningBlocks = kSweepDemoHeight;
    state.minerHashrate10s = 4312.5;
    state.minerHashrate60s = 4288.0;
    state.minerHashrate15m = 4251.3;
    state.minerAccepted = 412;
    state.minerRejected = 3;
    // In seconds: 2 hours, 3 minutes and 5 seconds.
    state.minerUptime = 7385;
    // Both histories are emptied first, so a repeated call again leaves 60 points and not 120.
    state.minerHashrateHistory.clear();
    state.hashrateHistory.clear();
    for (int i = 0; i < 60; ++i) {
        const double x = i;
        // Two sine waves of fixed pace make a curve that looks uneven yet is the same on every
        // run. It starts at exactly 4250 and stays between 4120 and 4380, a band that also holds
        // the three averages set above.
        state.minerHashrateHistory.push_back(4250 + 90 * std::sin(0.35 * x) + 40 * std::sin(1.3 * x));
        // A single slower wave, between 2.35e6 and 2.47e6, around the network figure set above.
        state.hashrateHistory.push_back(2.41e6 + 6e4 * std::sin(0.2 * x));
    }
}

// Without settings the map comes back empty. Results are keyed by URL, so servers listed twice
// under one URL share a result, and the later one's figures stand.
std::map<std::string, services::LiteServerProbeResult> sweepDemoServerProbes(const Settings* settings) {
    std::map<std::string, services::LiteServerProbeResult> results;
    if (!settings) return results;
    int index = 0;
    for (const Settings::LiteServer& server : settings->lite_wallet.servers) {
        services::LiteServerProbeResult& result = results[server.url];
        result.probed = true;
        result.reachable = true;
        // Spreads the delays over 38 to 297 ms without chance: the first server gets 38, the
        // second 85, the sixth 273, and the seventh wraps round to 60.
        result.latencyMs = 38 + (index * 47) % 260;
        // The last part counts up from 10, which stays within an octet for up to 246 servers.
        result.primaryIp = "203.0.113." + std::to_string(10 + index);
        ++index;
    }
    return results;
}

std::vector<double> sweepDemoPriceHistory() {
    std::vector<double> prices;
    prices.reserve(48);
    for (int i = 0; i < 48; ++i) {
        const double x = i;
        // A slow rise of 0.000018 per step with two waves on top. The waves together take away at
        // most 0.00085, so no price falls below 0.01165. At step 0 both sines are zero, which
        // gives the 0.0125 start.
        prices.push_back(0.0125 + 0.000018 * x + 0.0006 * std::sin(0.55 * x) + 0.00025 * std::sin(1.7 * x));
    }
    return prices;
}

// The rows add up to 12.5, the shielded balance DemoWallet::enter sets by hand; change one and the
// other must follow.
std::vector<AddressInfo> sweepDemoShieldedRows() {
    return {addressRow(kSweepPrimaryShielded, 12.0, "shielded", "Savings"),
            addressRow(kSweepSecondaryShielded, 0.5, "shielded", "")};
}

// These add up to the 3.25 transparent balance set in enter(); with the shielded rows that makes
// the total of 15.75. The second row covers an address that holds nothing.
std::vector<AddressInfo> sweepDemoTransparentRows() {
    return {addressRow(kSweepTransparent, 3.25, "transparent", "Mining payouts"),
            addressRow(kSweepSecondTransparent, 0.0, "transparent", "")};
}

// The order matters: the transaction details surface shows the first entry. The list is not sorted
// by time, as the pending receive at the end is the newest. Its 0.5 matches the unconfirmed
// balance in enter().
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

// Each entry points at an address from the demo rows, holding 12.0, 3.25 and 0.5 in turn, so the
// portfolio agrees with the balances. The last one goes without the 24-hour change and sparkline,
// so both looks appear.
std::vector<Settings::PortfolioEntry> sweepDemoPortfolio() {
    return {portfolioEntry("Savings", "savings", 0xFFFF9D4Fu, kSweepPrimaryShielded, true),
            portfolioEntry("Mining rewards", "pickaxe", 0xFF3DB0FFu, kSweepTransparent, true),
            portfolioEntry("Cold storage", "diamond", 0xFFFF7BB0u, kSweepSecondaryShielded, false)};
}

// The first and third contacts carry the "global" scope and do not depend on the argument. Only
// the first has an avatar of its own, so the captures show contacts with and without one.
std::vector<AddressBook::Entry> sweepDemoContacts(const std::string& walletScope) {
    return {
        {"znta pool payout address", kSweepSeedReceiveAddress, "mining pool payouts", "global", "icon:account_balance"},
        {"exchange deposit", kSweepTransparent, "", walletScope, ""},
        {"cold savings", "zs1sweepdemocoldsavingsaddressforuicapture" + std::string(28, '0'), "long-term storage",
         "global", ""},
    };
}

// Messages are tied together by conversation id, and within the first conversation they run oldest
// first, 600 seconds apart. All times are fixed numbers, never the clock, so the texts and their
// order do not change between runs.
std::vector<chat::ChatMessage> sweepDemoChatMessages() {
    using chat::ChatDirection;
    using chat::ChatMemoKind;
    const std::string alice = "zs1demoalice6xh2n8fchrz23thcgqqd2353v8ev2pr7p7lq4p3elsyrfkuenq";
    const std::string bob = "zs1demobob9k4p3elsyrfkuenq4kl79j2pg7l3h2juz4t6q9wqxkha2n8fchrz2";
    // Fills only the fields given; the rest keep the defaults of ChatMessage. The key is taken by
    // value and moved in, since callers pass temporaries.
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

}  // namespace zentara::sweep
