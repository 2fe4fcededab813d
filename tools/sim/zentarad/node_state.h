#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "debug_log.h"
#include "method_table.h"
#include "sim_conf.h"

namespace zentarad {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kCoin = 100000000;  // mottis per ZNTA

struct Block {
    int height = 0;
    std::string hash;
    std::string merkleRoot;
    std::int64_t time = 0;
    std::uint32_t nonce = 0;
    std::vector<std::string> txids;
};

// One transparent output the wallet owns.
struct Utxo {
    std::string txid;
    int vout = 0;
    std::string address;
    std::int64_t amount = 0;
    int height = -1;  // -1 while in the mempool
    bool coinbase = false;
    bool spent = false;
    bool watchOnly = false;  // listed with "spendable": false and never spent
};

// One Sapling note the wallet can decrypt.
struct Note {
    std::string txid;
    int outindex = 0;
    std::string address;
    std::int64_t amount = 0;
    std::string memoHex;  // 1024 hex digits
    int height = -1;
    bool change = false;
    bool spent = false;
};

struct TxDetail {
    std::string address;
    std::string category;  // "send", "receive", "generate", "immature"
    std::int64_t amount = 0;
    int vout = 0;
};

struct ShieldedOutput {
    std::string address;
    std::int64_t amount = 0;
    std::string memoHex;
    bool outgoing = false;
    int index = 0;
};

struct WalletTx {
    std::string txid;
    int height = -1;
    std::int64_t time = 0;
    std::int64_t fee = 0;
    bool coinbase = false;
    std::vector<TxDetail> details;
    std::vector<ShieldedOutput> outputs;
    std::vector<std::pair<std::string, std::int64_t>> spends;  // shielded spends: address, amount
    std::string hex;
};

struct Peer {
    int id = 0;
    std::string addr;  // "ip:port"
    std::int64_t connTime = 0;
    int startingHeight = 0;
    bool inbound = false;
    int banScore = 0;
    std::string tlsCipher;  // empty: a plain connection
    bool tlsVerified = false;
    double pingTime = -1;   // seconds; negative: the simulator's own figure
};

struct Ban {
    std::int64_t created = 0;
    std::int64_t until = 0;
    std::string reason;
};

struct Operation {
    std::string id;
    std::string method;
    json params;
    std::string status = "queued";
    std::int64_t creationTime = 0;
    Clock::time_point since;
    double executionSecs = 0;
    json result;
    json error;
    bool omitError = false;  // a failure reported without its "error" member
    // Runs when the operation leaves "executing": returns the result or throws RpcFailure.
    std::function<json(class NodeState&)> work;
};

struct KeyedAddress {
    std::string address;
    std::string key;          // WIF or spending key
    std::string viewingKey;   // shielded only
};

// The whole in-memory node. Every member is guarded by `mutex`; methods and the ticker take it.
class NodeState {
public:
    NodeState(SimConfig config, DebugLog& log);

    std::mutex mutex;
    SimConfig config;
    DebugLog& log;

    // chain
    std::vector<Block> blocks;
    std::vector<std::string> mempool;
    std::map<std::string, WalletTx> transactions;  // wallet transactions by txid
    std::vector<std::string> txOrder;               // wallet transactions in arrival order

    // wallet
    std::vector<KeyedAddress> taddrs;
    std::vector<KeyedAddress> zaddrs;
    std::vector<Utxo> utxos;
    std::vector<Note> notes;
    bool encrypted = false;
    std::string passphrase;
    std::int64_t unlockedUntil = 0;

    // network and mining
    std::vector<Peer> peers;
    std::map<std::string, Ban> bans;  // subnet -> ban
    int nextPeerId = 0;
    bool generate = false;
    int genThreads = 0;
    Clock::time_point lastMined;

    // operations
    std::vector<Operation> operations;
    json opErrors = json::object();  // method -> error object that its next operations fail with
    bool shuffleOutputs = false;     // z_sendmany gives its shielded outputs positions in random order

    // Node-side auto-shield as z_autoshieldstatus reports it; `autoShieldRefused` answers
    // "Method not found" like a node without it. Blocks below `prunedBelow` have no data.
    bool autoShield = false;
    std::string autoShieldAddress;
    std::string autoShieldDisabledReason = "wallet is not a seed wallet";
    bool autoShieldRefused = false;
    int prunedBelow = 0;

    bool stopRequested = false;
    int longestChainOverride = 0;  // the network's longest chain as peers report it; 0 = our tip

    int longestChain() const { return longestChainOverride > 0 ? longestChainOverride : tip(); }
    // Notarisations land every ten blocks.
    int notarized() const { return tip() < 0 ? 0 : tip() - tip() % 10; }

    int tip() const { return static_cast<int>(blocks.size()) - 1; }
    int confirmations(int height) const { return height < 0 ? 0 : tip() - height + 1; }
    std::int64_t now() const;
    double difficulty() const { return 1.0 + 0.015625 * blocks.size(); }

    std::string randomHex(std::size_t bytes);
    std::string newTxid() { return randomHex(32); }
    KeyedAddress& newTransparentAddress();
    KeyedAddress& newShieldedAddress();
    // A shielded address known by its viewing key alone: listed, received to, never spent from.
    KeyedAddress& newViewOnlyShieldedAddress();
    bool canSpendFrom(const std::string& address) const;
    // Keys determine addresses: importing an exported key gives back the same address.
    static std::string transparentAddressOfKey(const std::string& wif);
    static std::string shieldedAddressOfKey(const std::string& spendingKey);
    static std::string viewingKeyOfKey(const std::string& spendingKey);
    // Keys in the node's own encodings (methods_keys.cpp), made from 32 random bytes in hex.
    static std::string transparentKeyOfSeed(const std::string& seedHex);
    static std::string spendingKeyOfSeed(const std::string& seedHex);
    void logRescan(int from);

    const KeyedAddress* findTransparent(const std::string& address) const;
    const KeyedAddress* findShielded(const std::string& address) const;
    bool isMine(const std::string& address) const { return findTransparent(address) || findShielded(address); }
    void requireUnlocked();

    // Balances with at least `minconf` confirmations; coinbase counts only once mature.
    std::int64_t transparentBalance(int minconf) const;
    std::int64_t shieldedBalance(int minconf, const std::string& address = "") const;
    std::int64_t immatureBalance() const;
    bool spendableUtxo(const Utxo& utxo, int minconf) const;

    // Marks outputs of `from` ("" for any address) spent until `need` mottis are covered and
    // returns what they held; returns -1 and changes nothing when they cannot cover it.
    std::int64_t spendTransparent(const std::string& from, std::int64_t need, int minconf, bool coinbase);
    std::int64_t spendShielded(const std::string& from, std::int64_t need, int minconf);
    // Outputs the wallet receives from its own transaction `txid`, waiting in the mempool.
    void credit(WalletTx& tx, const std::string& address, std::int64_t amount, const std::string& memoHex, bool change);

    void mineBlocks(int count, bool toWallet);
    // Adds a wallet transaction (in the mempool, or already mined with `confirmations` > 0).
    WalletTx& addTransaction(WalletTx tx, int confirmations);
    std::string receive(const std::string& address, std::int64_t amount, const std::string& memoHex, int confirmations);
    // `count` receipts of `amount` each, buried together under `confirmations` blocks.
    std::vector<std::string> receiveMany(const std::string& address, std::int64_t amount, const std::string& memoHex,
                                         int confirmations, int count);

    std::string queueOperation(const std::string& method, const json& params, std::function<json(NodeState&)> work);
    void tick();  // moves operations on and mines while generating

    // The wallet's keys and encryption live in <datadir>/wallet.dat: a restart keeps them, a
    // folder without the file starts a fresh unencrypted wallet (and writes it).
    void loadOrCreateWallet();
    void saveWallet();

    std::int64_t bestTime() const { return blocks.back().time; }

private:
    std::mt19937_64 rng_;
};

std::string memoToHex(const std::string& memoHex);  // pads to 512 bytes, "f6" for no memo
std::string textToHex(const std::string& bytes);    // lower-case, two digits a byte
json amountValue(std::int64_t mottis);
std::string amountText(std::int64_t mottis);  // "%.8f"
std::int64_t toMottis(double amount);
bool looksTransparent(const std::string& address);
bool looksShielded(const std::string& address);

}  // namespace zentarad
