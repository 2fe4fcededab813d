#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentara {

// One trading pair on one exchange.
struct ExchangePair {
    std::string base;
    std::string quote;
    std::string label;     // base "/" quote; the pair's identity inside one exchange
    std::string tradeUrl;
    std::string marketId;  // "nonkyc_io" or "ourbit" in the registry; the service's id in live data
    double lastPriceUsd = 0;
    double volumeUsd = 0;
};

struct ExchangeInfo {
    std::string name;
    std::string siteUrl;
    std::vector<ExchangePair> pairs;
};


// One transaction row of the wallet state, as the node or the light wallet reports it.
// The history snapshots store exactly the first eight fields, in this order.
// An own send that the light wallet follows beyond mined or pending: its broadcast got no sure
// answer (it may not have reached the server), or it left the mempool unmined, its coins back in
// the balance.
enum class TxSendState : int32_t { Normal = 0, StatusUnknown = 1, Expired = 2 };

struct TransactionInfo {
    std::string txid;
    std::string type;         // the back-end's category: "send", "receive", "mined", "generate", "immature", ...
    double amount = 0;        // coins
    int64_t time = 0;         // Unix seconds; 0 when unknown
    int32_t confirmations = 0;
    std::string address;
    std::string fromAddress;
    std::string memo;
    double fee = 0;           // coins the network took, for the wallet's own sends; 0 when unknown
    // A send whose recipients are not known yet (the light wallet has not read its full
    // transaction): `address` is empty and `amount` all that left the wallet, the fee included.
    bool recipientPending = false;
    TxSendState sendState = TxSendState::Normal;
};

// The categories of a transaction row as the node and the light library write them; every rule
// over a row asks these checks instead of comparing the text itself.
inline constexpr const char* kTxSend = "send";
inline constexpr const char* kTxReceive = "receive";
inline constexpr const char* kTxShield = "shield";      // the wallet moving its own coins into a shielded address
inline constexpr const char* kTxMined = "mined";        // a receipt on an address the wallet mines to
inline constexpr const char* kTxGenerate = "generate";  // a mined reward, as the node names it
inline constexpr const char* kTxImmature = "immature";  // the same before it has matured
// The wallet moving its own coins to an address of its own: `amount` is what was moved (0 when
// the light library's answers cannot tell), `fee` what the network took, `address` where it went.
inline constexpr const char* kTxSelf = "self";

inline bool isSendTx(std::string_view type) { return type == kTxSend; }
inline bool isReceiveTx(std::string_view type) { return type == kTxReceive; }
inline bool isShieldTx(std::string_view type) { return type == kTxShield; }
inline bool isSelfTx(std::string_view type) { return type == kTxSelf; }
inline bool isImmatureTx(std::string_view type) { return type == kTxImmature; }
inline bool isMiningReceiptTx(std::string_view type) { return type == kTxMined; }
// A mined reward by any of its names, matured or not.
inline bool isMinedTx(std::string_view type) { return type == kTxMined || type == kTxGenerate || type == kTxImmature; }
// Coins that left the wallet's address: a send, a shielding move or a move to an own address.
inline bool isOutgoingTx(std::string_view type) { return isSendTx(type) || isShieldTx(type) || isSelfTx(type); }

// One address row of the wallet state.
struct AddressInfo {
    std::string address;
    double balance = 0;       // coins
    std::string type;         // "shielded" or "transparent"
    bool isMine = true;       // the wallet holds the spending key; false for a watch-only address
    std::string label;
    double spendable = 0;     // balance less the sends still pending, never below 0
};

// One row of the node's peer list ("getpeerinfo"); each field takes the JSON key of its name.
struct PeerInfo {
    int id = 0;
    std::string addr;
    std::string subver;
    std::string services;
    int version = 0;
    int64_t conntime = 0;     // Unix seconds at which the connection was made; 0 when not given
    int banscore = 0;
    double pingtime = 0;
    int64_t bytessent = 0;
    int64_t bytesrecv = 0;
    int startingheight = 0;
    int synced_headers = 0;
    int synced_blocks = 0;
    bool inbound = false;
    std::string tls_cipher;
    bool tls_verified = false;
};

// One row of the node's ban list ("listbanned").
struct BannedPeer {
    std::string address;
    std::string reason;        // the peer refresh leaves it empty
    int64_t banned_until = 0;  // Unix seconds at which the ban ends; 0 when not given
};

// A point of a market chart line: time (Unix seconds) and value.
using ChartPoint = std::pair<int64_t, double>;

// One candle of an exchange chart.
struct ChartBar {
    int64_t time = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
};

// Price, charts and exchanges. A lost connection keeps all of it.
struct MarketInfo {
    double priceUsd = 0;
    double priceBtc = 0;
    double change24h = 0;      // percent
    double volume24h = 0;
    double marketCap = 0;
    std::string updatedText;   // "%Y-%m-%d %H:%M:%S"
    int64_t updatedAt = 0;
    bool loading = false;
    std::string error;
    // The HTTP status the price service answered the failed fetch of `error` with; 0 when it
    // gave no answer.
    int errorStatus = 0;
    std::vector<double> priceHistory;  // at most kPriceHistoryCap, oldest first
    std::vector<ChartPoint> chartSeries;
    std::vector<ChartPoint> chartSeries2;
    std::chrono::steady_clock::time_point chartFetchedAt{};
    bool chartLoaded = false;
    std::vector<ChartPoint> exchangePoints;
    std::vector<ChartPoint> exchangePoints2;
    bool exchangeChartLoaded = false;
    std::vector<ChartBar> exchangeBars;
    std::vector<ChartBar> exchangeBars2;
    std::vector<ExchangeInfo> exchanges;  // the price service's live list; empty until it came
};

// The program's picture of the wallet and of the chain. UI thread only: worker results are
// applied by callbacks that run on it. A copy is a full, independent picture (the screenshot
// sweep keeps one to put back later), so the second names of the balances are accessors, not
// references into the object they were copied from.
struct WalletState {
    static constexpr std::size_t kHashrateHistoryCap = 300;
    static constexpr std::size_t kMinerHashrateHistoryCap = 60;
    static constexpr std::size_t kPriceHistoryCap = 24;
    static constexpr std::size_t kMinerOutputLines = 30;
    static constexpr std::size_t kDaemonOutputLines = 50;

    bool connected = false;
    bool warmingUp = false;
    bool connecting = false;
    std::string warmupText;
    std::string statusText;
    int daemonVersion = 0;
    std::string statusDetail;
    int protocolVersion = 0;
    int p2pPort = 0;
    int longestChain = 0;
    int notarized = 0;
    int blocks = 0;
    int headers = 0;
    double verificationProgress = 0;
    bool syncing = false;
    std::string bestBlockHash;
    bool rescanning = false;
    float rescanProgress = 0;
    std::string rescanStatus;
    bool rescanPhaseKnown = false;
    int rescanPhase = 0;
    float rescanPhaseProgress = 0;
    int rescanBlock = 0;
    bool longestChainKnown = false;

    double shieldedBalance = 0;
    double transparentBalance = 0;
    double totalBalance = 0;
    double unconfirmedBalance = 0;
    double shieldedConfirmed = 0;
    double transparentConfirmed = 0;
    double totalConfirmed = 0;

    std::vector<AddressInfo> addresses;  // shielded rows, then transparent rows
    std::vector<AddressInfo> shieldedAddresses;
    std::vector<AddressInfo> transparentAddresses;
    std::vector<TransactionInfo> transactions;
    std::vector<PeerInfo> peers;
    std::vector<BannedPeer> bannedPeers;

    bool generate = false;
    int genProcLimit = 0;
    double localHashrate = 0;
    double networkHashrate = 0;
    int miningBlocks = 0;
    double difficulty = 0;
    std::string miningChain;
    double daemonMemoryMb = 0;
    std::vector<double> hashrateHistory;
    std::vector<std::string> daemonOutput;

    bool poolMining = false;
    std::string minerVersion;
    std::string minerPool;
    std::string minerAlgorithm;
    double minerHashrate10s = 0;
    double minerHashrate60s = 0;
    double minerHashrate15m = 0;
    int64_t minerAccepted = 0;
    int64_t minerRejected = 0;
    int64_t minerUptime = 0;
    double minerDifficulty = 0;
    bool minerConnected = false;
    int64_t minerMemory = 0;   // bytes
    int minerThreads = 0;
    double minerExtra = 0;
    std::vector<double> minerHashrateHistory;
    std::vector<std::string> minerOutput;

    MarketInfo market;

    bool encrypted = false;
    bool locked = false;
    int64_t unlockedUntil = 0;
    bool encryptionKnown = false;

    int64_t coreUpdatedAt = 0;
    int64_t addressesUpdatedAt = 0;
    int64_t transactionsUpdatedAt = 0;
    int64_t peersUpdatedAt = 0;
    int64_t miningUpdatedAt = 0;

    // The second names of the shielded, transparent, total and unconfirmed balances and of the
    // ban list.
    double& privateBalance() { return shieldedBalance; }
    double privateBalance() const { return shieldedBalance; }
    double& publicBalance() { return transparentBalance; }
    double publicBalance() const { return transparentBalance; }
    double& balance() { return totalBalance; }
    double balance() const { return totalBalance; }
    double& pendingBalance() { return unconfirmedBalance; }
    double pendingBalance() const { return unconfirmedBalance; }
    std::vector<BannedPeer>& bans() { return bannedPeers; }
    const std::vector<BannedPeer>& bans() const { return bannedPeers; }

    // Resets everything but `market` after a lost connection; list storage is kept, the
    // history and output vectors are released.
    void clear();

    // `addresses` := copies of the shielded rows followed by the transparent rows.
    void rebuildAddressList();

    // The sync rule of a core refresh: with a positive longest chain, raise it to `blocks`
    // and compare; otherwise compare against the header count.
    void deriveSyncing();

    // A send (negative amount) or its failure (the amount given back) moves the spendable
    // figure of `address`; with `totals` the confirmed balances follow. Nothing goes below 0.
    void adjustPending(const std::string& address, double amount, bool totals);
    // The confirmed balances alone, for totals the node has just sent afresh.
    void adjustPendingTotals(const std::string& address, double amount);

    // A light-wallet refresh: balances in mottis go into the zero-confirmation and the
    // confirmed fields alike; `pending` becomes the unconfirmed amount.
    void applyLightBalances(int64_t shielded, int64_t transparent, int64_t total, int64_t pending);

    void pushHashrateSample(double value);
    void pushMinerHashrateSample(double value);
    void pushPriceSample(double value);
};

// Appends to a history that keeps at most `cap` values, dropping the oldest.
void pushCapped(std::vector<double>& history, double value, std::size_t cap);

}  // namespace zentara
