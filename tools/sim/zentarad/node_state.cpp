/*
 * Simulates a node's chain, wallet, peers and background operations in memory. The constructor
 * builds a chain of random blocks ending at the present, adds peers, then loads the wallet's keys
 * from disk. Coins arrive as Utxo or Note entries with height -1; mineBlocks later gives them a
 * height, and balances and spending derive confirmations from that height and the tip. A queued
 * operation runs nothing itself: repeated calls to tick carry it through its states, run its work
 * and mine while generation is on. Callers must hold the node's mutex, since nothing here locks
 * it.
 */
#include "node_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace zentarad {

namespace {

constexpr char kBase58[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
constexpr char kBech32[] = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
constexpr std::int64_t kBlockReward = 250000000;  // 2.5 ZNTA
constexpr int kBlockSpacing = 75;

// True when no character from position `from` onwards lies outside the alphabet. An empty tail
// also passes, so callers check the length first.
bool allIn(const std::string& text, std::size_t from, const char* alphabet) {
    return text.find_first_not_of(alphabet, from) == std::string::npos;
}

}  // namespace

// Gives a memo of exactly 1024 hex digits whatever comes in: shorter input is padded with zeros on
// the right, longer input is cut. With no memo the result is "f6" followed by 1022 zeros.
std::string memoToHex(const std::string& memoHex) {
    std::string out = memoHex.empty() ? "f6" : memoHex;
    out.resize(1024, '0');
    return out;
}

json amountValue(std::int64_t mottis) {
    return static_cast<double>(mottis) / static_cast<double>(kCoin);
}

// Prints a fixed eight decimals, so 250000000 mottis becomes "2.50000000". The largest 64-bit
// amount needs about 20 characters, well within the buffer.
std::string amountText(std::int64_t mottis) {
    char text[48];
    std::snprintf(text, sizeof text, "%.8f", static_cast<double>(mottis) / static_cast<double>(kCoin));
    return text;
}

// Rounds to the nearest unit instead of truncating, because decimal amounts are rarely exact in
// binary. The product 0.29 * 100000000 comes out just below 29000000, and a plain cast would lose
// one mottis.
std::int64_t toMottis(double amount) {
    return static_cast<std::int64_t>(std::llround(amount * static_cast<double>(kCoin)));
}

// Tests shape only: length, prefix and alphabet. No checksum is computed, so a mistyped address
// that keeps the shape still passes.
bool looksTransparent(const std::string& address) {
    return address.size() == 35 && (address.rfind("t1", 0) == 0 || address.rfind("t3", 0) == 0) &&
           allIn(address, 2, kBase58);
}

bool looksShielded(const std::string& address) {
    return address.size() == 78 && address.rfind("zs1", 0) == 0 && allIn(address, 3, kBech32);
}

// `config` is declared before `rng_` in the class, so it is already filled when its seed is read.
// With the same seed and the same sequence of calls, the generator yields the same values again.
NodeState::NodeState(SimConfig cfg, DebugLog& debugLog)
    : config(std::move(cfg)), log(debugLog), rng_(config.seed) {
    // Back-dates the first block so that the last one lands on the present. With 100 initial
    // blocks the chain starts 7500 seconds ago, and block 100 gets 7500 seconds added back.
    const std::int64_t start = now() - static_cast<std::int64_t>(config.initialBlocks) * kBlockSpacing;
    // The bound is inclusive: height 0 is created too, so the list holds initialBlocks + 1 entries
    // and tip() equals initialBlocks. A block's index in `blocks` is its height, which other code
    // relies on.
    for (int h = 0; h <= config.initialBlocks; ++h) {
        Block block;
        block.height = h;
        block.hash = randomHex(32);
        block.merkleRoot = randomHex(32);
        block.time = start + static_cast<std::int64_t>(h) * kBlockSpacing;
        block.nonce = static_cast<std::uint32_t>(rng_());
        block.txids.push_back(randomHex(32));
        blocks.push_back(std::move(block));
    }
    const char* seeds[] = {"203.0.113.10:21770", "203.0.113.24:21770", "198.51.100.7:21770", "192.0.2.45:21770"};
    for (const char* addr : seeds) {
        Peer peer;
        peer.id = nextPeerId++;
        peer.addr = addr;
        peer.connTime = now() - 600;
        peer.startingHeight = tip();
        // Odd ids are inbound. Ids start at 0, so of the four seeded peers 1 and 3 are inbound
        // while 0 and 2 are outbound.
        peer.inbound = (peer.id % 2) == 1;
        peers.push_back(peer);
    }
    lastMined = Clock::now();
    loadOrCreateWallet();
}

namespace {

std::string walletFilePath(const SimConfig& config) { return config.datadir + "/wallet.dat"; }

// Writes the same three member names that readKeyed looks up; the two must change together or
// stored keys will not come back.
json keyedList(const std::vector<KeyedAddress>& list) {
    json out = json::array();
    for (const auto& entry : list) {
        out.push_back({{"address", entry.address}, {"key", entry.key}, {"viewing_key", entry.viewingKey}});
    }
    return out;
}

std::vector<KeyedAddress> readKeyed(const json& list) {
    std::vector<KeyedAddress> out;
    // Anything but an array gives an empty list, and a member missing from an entry becomes an
    // empty string. An entry with an empty "key" therefore loads as one that shielded spending
    // refuses.
    if (!list.is_array()) return out;
    for (const auto& entry : list) {
        out.push_back({entry.value("address", ""), entry.value("key", ""), entry.value("viewing_key", "")});
    }
    return out;
}

}  // namespace

void NodeState::loadOrCreateWallet() {
    std::ifstream in(walletFilePath(config));
    // A file that cannot be opened is treated as a new wallet: the still default members are
    // written out at once, so the next start finds a file.
    if (!in) {
        saveWallet();
        return;
    }
    try {
        // The whole text is parsed before the first member is assigned, so malformed JSON leaves
        // the defaults in place. The failure is only logged; construction carries on.
        const json wallet = json::parse(in);
        encrypted = wallet.value("encrypted", false);
        passphrase = wallet.value("passphrase", "");
        taddrs = readKeyed(wallet.value("taddrs", json::array()));
        zaddrs = readKeyed(wallet.value("zaddrs", json::array()));
        log.line("Loaded wallet.dat");
    } catch (const std::exception&) {
        log.line("Error loading wallet.dat: Wallet corrupted");
    }
}

void NodeState::saveWallet() {
    // Only keys and encryption are stored. Coins, notes and transactions are not, and neither is
    // `unlockedUntil`, so an encrypted wallet is locked again after a restart.
    const json wallet = {{"encrypted", encrypted},
                         {"passphrase", passphrase},
                         {"taddrs", keyedList(taddrs)},
                         {"zaddrs", keyedList(zaddrs)}};
    writePrivateFile(walletFilePath(config), wallet.dump(), false);
}

// Wall-clock seconds, used for block times, unlock expiry and bans. Operation and mining intervals
// use the steady Clock instead, so changing the system time does not disturb them.
std::int64_t NodeState::now() const {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string textToHex(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The loop variable is unsigned on purpose. Byte 0xe9 must split into indexes 14 and 9, giving
    // "e9"; as a signed char the shift would produce a negative index.
    for (unsigned char byte : bytes) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
    return out;
}

// Takes one generator draw per byte and returns two digits for each, so 32 bytes give 64 digits.
// An added or removed call shifts each value drawn after it for a given seed.
std::string NodeState::randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    for (char& byte : raw) byte = static_cast<char>(rng_() & 0xff);
    return textToHex(raw);
}

// Writes the log lines of a rescan without touching any state. Both ends count: with the tip at
// 100 and `from` at 91 it reports 10 blocks.
void NodeState::logRescan(int from) {
    log.line("Rescanning last " + std::to_string(tip() - from + 1) + " blocks (from block " + std::to_string(from) +
             ")...");
    log.line("Reading blocks for witness rebuild");
    log.line("Set " + std::to_string(notes.size()) + " note witness cache(s) to height " + std::to_string(tip()));
    log.line("Rescan completed");
}

// Draws a seed, turns it into a key and derives the address from that key, so importing the key
// later leads to the same address. The returned reference points into `taddrs` and stays valid
// only until that vector grows or shrinks.
KeyedAddress& NodeState::newTransparentAddress() {
    KeyedAddress entry;
    entry.key = transparentKeyOfSeed(randomHex(32));
    entry.address = transparentAddressOfKey(entry.key);
    taddrs.push_back(entry);
    return taddrs.back();
}

KeyedAddress& NodeState::newShieldedAddress() {
    KeyedAddress entry;
    entry.key = spendingKeyOfSeed(randomHex(32));
    entry.address = shieldedAddressOfKey(entry.key);
    entry.viewingKey = viewingKeyOfKey(entry.key);
    zaddrs.push_back(entry);
    return zaddrs.back();
}

KeyedAddress& NodeState::newViewOnlyShieldedAddress() {
    KeyedAddress& entry = newShieldedAddress();
    // The key is cleared in the stored entry itself, after the address and viewing key were
    // derived from it. The empty key is what canSpendFrom recognises as view-only.
    entry.key.clear();
    return entry;
}

bool NodeState::canSpendFrom(const std::string& address) const {
    // Owning a transparent address is enough, while a shielded one must also hold its key. An
    // unknown address gives false.
    if (findTransparent(address)) return true;
    const KeyedAddress* shielded = findShielded(address);
    return shielded && !shielded->key.empty();
}

const KeyedAddress* NodeState::findTransparent(const std::string& address) const {
    for (const auto& entry : taddrs) {
        if (entry.address == address) return &entry;
    }
    return nullptr;
}

const KeyedAddress* NodeState::findShielded(const std::string& address) const {
    for (const auto& entry : zaddrs) {
        if (entry.address == address) return &entry;
    }
    return nullptr;
}

void NodeState::requireUnlocked() {
    // The unlock ends at the second it names: when `unlockedUntil` equals now() the wallet is
    // already locked. An unencrypted wallet passes whatever the time.
    if (encrypted && unlockedUntil <= now()) {
        throw RpcFailure(code::kUnlockNeeded, "Error: Please enter the wallet passphrase with walletpassphrase first.");
    }
}

bool NodeState::spendableUtxo(const Utxo& utxo, int minconf) const {
    if (utxo.spent || utxo.watchOnly) return false;
    // An output in the mempool has 0 confirmations and so counts only when minconf is 0. Coinbase
    // must meet the maturity as well: with maturity 100, a reward mined at height 101 becomes
    // spendable when the tip reaches 200.
    const int conf = confirmations(utxo.height);
    if (conf < minconf) return false;
    return !utxo.coinbase || conf >= config.coinbaseMaturity;
}

std::int64_t NodeState::transparentBalance(int minconf) const {
    std::int64_t sum = 0;
    for (const auto& utxo : utxos) {
        if (spendableUtxo(utxo, minconf)) sum += utxo.amount;
    }
    return sum;
}

std::int64_t NodeState::shieldedBalance(int minconf, const std::string& address) const {
    std::int64_t sum = 0;
    for (const auto& note : notes) {
        // Change and view-only notes are counted like others; only spent notes, too few
        // confirmations or a different address exclude one. An empty address sums over the whole
        // wallet.
        if (note.spent || confirmations(note.height) < minconf) continue;
        if (!address.empty() && note.address != address) continue;
        sum += note.amount;
    }
    return sum;
}

std::int64_t NodeState::immatureBalance() const {
    std::int64_t sum = 0;
    for (const auto& utxo : utxos) {
        if (!utxo.spent && utxo.coinbase && confirmations(utxo.height) < config.coinbaseMaturity) sum += utxo.amount;
    }
    return sum;
}

// Collects first and marks afterwards, so a shortfall leaves each output as it was. The pointers
// in `chosen` stay valid because `utxos` does not change size in between.
std::int64_t NodeState::spendTransparent(const std::string& from, std::int64_t need, int minconf, bool coinbase) {
    std::vector<Utxo*> chosen;
    std::int64_t total = 0;
    for (auto& utxo : utxos) {
        // Stops once the need is met, in list order. A need of 0 or less never stops the loop,
        // which makes it a sweep: all matching outputs are taken and their full sum returned.
        if (total >= need && need > 0) break;
        // Coinbase and ordinary outputs are never mixed: only the kind that `coinbase` asks for is
        // considered.
        if (!spendableUtxo(utxo, minconf) || utxo.coinbase != coinbase) continue;
        if (!from.empty() && utxo.address != from) continue;
        chosen.push_back(&utxo);
        total += utxo.amount;
    }
    // The total can exceed `need`; the caller gets what was consumed and has to account for the
    // difference. Finding nothing gives -1 even for a need of 0.
    if (total < need || chosen.empty()) return -1;
    for (Utxo* utxo : chosen) utxo->spent = true;
    return total;
}

std::int64_t NodeState::spendShielded(const std::string& from, std::int64_t need, int minconf) {
    std::vector<Note*> chosen;
    std::int64_t total = 0;
    for (auto& note : notes) {
        if (total >= need && need > 0) break;
        if (note.spent || confirmations(note.height) < minconf) continue;
        if (!from.empty() && note.address != from) continue;
        chosen.push_back(&note);
        total += note.amount;
    }
    if (total < need || chosen.empty()) return -1;
    for (Note* note : chosen) note->spent = true;
    return total;
}

// Records an output under `tx` and, if the address belongs to the wallet, adds the matching coin
// at height -1. The caller still has to hand `tx` to addTransaction, which puts it in the mempool
// or mines it.
void NodeState::credit(WalletTx& tx, const std::string& address, std::int64_t amount, const std::string& memoHex,
                       bool change) {
    if (looksShielded(address)) {
        // Read before the push, so the index is the new output's own position and the note carries
        // the same number.
        const int index = static_cast<int>(tx.outputs.size());
        tx.outputs.push_back({address, amount, memoToHex(memoHex), false, index});
        if (findShielded(address)) notes.push_back({tx.txid, index, address, amount, memoToHex(memoHex), -1, change, false});
    } else {
        const int vout = static_cast<int>(tx.details.size());
        if (findTransparent(address)) utxos.push_back({tx.txid, vout, address, amount, -1, false, false});
    }
    // Change is left out of the details, so money returning to the wallet is not listed as a
    // receipt.
    if (!change && isMine(address)) tx.details.push_back({address, "receive", amount, 0});
}

void NodeState::mineBlocks(int count, bool toWallet) {
    for (int i = 0; i < count; ++i) {
        Block block;
        // Taken before the block is appended, while tip() still names the previous block.
        block.height = tip() + 1;
        block.hash = randomHex(32);
        block.merkleRoot = randomHex(32);
        // Keeps block times strictly rising even when several blocks are mined within one second;
        // each then lies a second after the one before.
        block.time = std::max(now(), bestTime() + 1);
        block.nonce = static_cast<std::uint32_t>(rng_());
        const std::string coinbaseTxid = randomHex(32);
        // The coinbase id goes first, followed by the mempool in arrival order.
        block.txids.push_back(coinbaseTxid);
        for (const auto& txid : mempool) block.txids.push_back(txid);
        for (const auto& txid : mempool) {
            auto it = transactions.find(txid);
            if (it != transactions.end()) it->second.height = block.height;
        }
        // Each coin still at -1 is confirmed by this block, so spending code sees one confirmation
        // as soon as the block is appended. The reward is added further down with its height
        // already set.
        for (auto& utxo : utxos) {
            if (utxo.height < 0) utxo.height = block.height;
        }
        for (auto& note : notes) {
            if (note.height < 0) note.height = block.height;
        }
        mempool.clear();
        // Appended as a copy, since `block` is still read below for the reward, the peers and the
        // log line.
        blocks.push_back(block);

        if (toWallet) {
            if (taddrs.empty()) newTransparentAddress();
            WalletTx tx;
            tx.txid = coinbaseTxid;
            tx.height = block.height;
            tx.time = block.time;
            tx.coinbase = true;
            tx.details.push_back({taddrs.front().address, "generate", kBlockReward, 0});
            tx.hex = randomHex(120);
            transactions[tx.txid] = tx;
            txOrder.push_back(tx.txid);
            utxos.push_back({coinbaseTxid, 0, taddrs.front().address, kBlockReward, block.height, true, false});
        }
        for (auto& peer : peers) peer.startingHeight = std::max(peer.startingHeight, block.height - 1);
        char line[200];
        std::snprintf(line, sizeof line, "UpdateTip: new best=%s  height=%d  log2_work=%.8f  tx=%zu  date=%lld",
                      block.hash.c_str(), block.height, 20.0 + block.height * 0.0001, block.txids.size(),
                      static_cast<long long>(block.time));
        log.line(line);
    }
    lastMined = Clock::now();
}

WalletTx& NodeState::addTransaction(WalletTx tx, int confirmationCount) {
    if (tx.time == 0) tx.time = now();
    if (tx.hex.empty()) tx.hex = randomHex(200);
    // Copied out first, because `tx` is moved into the map before the id is used again.
    const std::string txid = tx.txid;
    if (confirmationCount > 0) {
        // Bury it in the chain: mine on top so it ends with the asked confirmations.
        mempool.push_back(txid);
        transactions[txid] = std::move(tx);
        txOrder.push_back(txid);
        // The transaction must already be in the mempool and the map, as mining looks it up there
        // to set its height. Asking for 3 confirmations mines one block that contains it and two
        // more on top.
        mineBlocks(1, false);
        if (confirmationCount > 1) mineBlocks(confirmationCount - 1, false);
    } else {
        mempool.push_back(txid);
        transactions[txid] = std::move(tx);
        txOrder.push_back(txid);
    }
    return transactions[txid];
}

std::vector<std::string> NodeState::receiveMany(const std::string& address, std::int64_t amount,
                                                const std::string& memoHex, int confirmationCount, int count) {
    std::vector<std::string> txids;
    // Each receipt is left unconfirmed, so the single mining call below puts them all in the same
    // block. Passing the confirmations on here would bury the earlier ones deeper with each round.
    for (int i = 0; i < count; ++i) txids.push_back(receive(address, amount, memoHex, 0));
    if (confirmationCount > 0) mineBlocks(confirmationCount, false);
    return txids;
}

// The coin is added before addTransaction is called, because that call may mine and gives a height
// only to coins already listed. Ownership of the address is not checked here.
std::string NodeState::receive(const std::string& address, std::int64_t amount, const std::string& memoHex,
                               int confirmationCount) {
    WalletTx tx;
    tx.txid = newTxid();
    if (looksShielded(address)) {
        notes.push_back({tx.txid, 0, address, amount, memoToHex(memoHex), -1, false, false});
        tx.outputs.push_back({address, amount, memoToHex(memoHex), false, 0});
        tx.details.push_back({address, "receive", amount, 0});
    } else {
        utxos.push_back({tx.txid, 0, address, amount, -1, false, false});
        tx.details.push_back({address, "receive", amount, 0});
    }
    return addTransaction(std::move(tx), confirmationCount).txid;
}

std::string NodeState::queueOperation(const std::string& method, const json& params,
                                      std::function<json(NodeState&)> work) {
    Operation op;
    // 32 digits are cut into groups of 8, 4, 4, 4 and 12, the layout of a UUID.
    const std::string hex = randomHex(16);
    op.id = "opid-" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
            "-" + hex.substr(20, 12);
    op.method = method;
    op.params = params;
    op.creationTime = now();
    op.since = Clock::now();
    op.work = std::move(work);
    // A scripted error replaces the caller's work, which then never runs. The error is copied now,
    // so editing `opErrors` later does not affect operations already queued, and the entry stays
    // in force for the next ones.
    if (opErrors.contains(method)) {
        const json error = opErrors[method];
        op.omitError = error.value("omit_error", false);
        op.work = [error](NodeState&) -> json {
            throw RpcFailure(error.value("code", code::kWalletError), error.value("message", std::string("failed")));
        };
    }
    operations.push_back(std::move(op));
    log.line(method + ": queued " + operations.back().id);
    return operations.back().id;
}

// Moves each operation by one stage at most per call. With a step of 500 ms it stays queued for at
// least 500 ms and executing for at least another 500.
void NodeState::tick() {
    const auto step = std::chrono::milliseconds(config.opStepMs);
    const auto nowPoint = Clock::now();
    for (auto& op : operations) {
        if (op.status == "queued" && nowPoint - op.since >= step) {
            op.status = "executing";
            op.since = nowPoint;
        } else if (op.status == "executing" && nowPoint - op.since >= step) {
            const auto started = op.since;
            try {
                // The work runs here, on the thread calling tick and while `operations` is being
                // walked. It must therefore not add or remove operations, or the loop's reference
                // would dangle.
                op.result = op.work(*this);
                op.status = "success";
            } catch (const RpcFailure& failure) {
                // With `omitError` set the status still becomes "failed" but `error` stays null.
                if (!op.omitError) op.error = {{"code", failure.code}, {"message", failure.what()}};
                op.status = "failed";
            }
            op.executionSecs = std::chrono::duration<double>(Clock::now() - started).count();
            log.line(op.method + ": " + op.id + " " + op.status);
        }
    }
    // One block per call at most, however late the call comes; mineBlocks resets `lastMined`,
    // which starts the next interval.
    if (generate && nowPoint - lastMined >= std::chrono::milliseconds(config.blockIntervalMs)) {
        mineBlocks(1, true);
    }
    std::erase_if(bans, [this](const auto& entry) { return entry.second.until <= now(); });
}

}  // namespace zentarad
