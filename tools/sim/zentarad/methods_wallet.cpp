// Wallet methods: addresses, balances, notes, transactions, keys and encryption.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "node_state.h"
#include "sim_conf.h"

namespace zentarad {

namespace {

// Answers the wallet RPC calls of the simulated node: a handler takes the shared NodeState and the
// JSON parameters, reads or changes that state, and returns JSON or throws RpcFailure with an
// error code. Nothing is kept here between calls, so an effect of one call reaches the next only
// through NodeState. The encryption calls set the unlock deadline there, while sendtoaddress and
// z_exportwallet go through requireUnlocked before they touch funds or keys. Parameters are
// checked before state is changed. Amounts stay integers until they are formatted for the reply,
// and a negative height stands for a transaction that is in no block. registerWalletMethods makes
// the handlers reachable by name.
constexpr int kWalletEncryptionFailed = -16;

// Throws for a malformed address, so a caller can use the result without testing it again. Only
// the form is checked, not whether the wallet owns the address.
std::string requireTransparent(const json& params, std::size_t index, const char* name) {
    const std::string address = paramString(params, index, name);
    if (!looksTransparent(address)) throw RpcFailure(code::kInvalidAddress, "Invalid Zentara address");
    return address;
}

// Gives the block part of a transaction reply, meant to be merged in with update().
json blockFields(const NodeState& node, int height) {
    json out = json::object();
    // A negative height must not reach the index below. The empty object makes the caller's
    // update() a no-op, so the block keys are absent, not null.
    if (height < 0) return out;
    // The block list is indexed directly by height, which requires height to be no greater than
    // the tip.
    out["blockhash"] = node.blocks[static_cast<std::size_t>(height)].hash;
    out["blockindex"] = 1;
    out["blocktime"] = node.blocks[static_cast<std::size_t>(height)].time;
    out["blockheight"] = height;
    return out;
}

// Turns memo hex into text, two digits per byte, up to the first zero byte: "68690000" gives "hi".
// The bytes are copied as they are, with no check of their encoding.
std::string memoText(const std::string& memoHex) {
    std::string text;
    // Writing the bound as i + 1 < size keeps the unsigned arithmetic right for an empty string
    // and leaves out a lone last digit.
    for (std::size_t i = 0; i + 1 < memoHex.size(); i += 2) {
        // std::stoi throws if the pair doesn't start with a hex digit, so callers must pass real
        // hex.
        const int byte = std::stoi(memoHex.substr(i, 2), nullptr, 16);
        if (byte == 0) break;
        text += static_cast<char>(byte);
    }
    return text;
}

// When the wallet first saw the transaction, else the time of its block.
std::int64_t txTime(const NodeState& node, const std::string& txid, int height) {
    // A stored time of 0 counts as not set and falls through to the block time.
    if (const auto it = node.transactions.find(txid); it != node.transactions.end() && it->second.time != 0) {
        return it->second.time;
    }
    // With neither a recorded time nor a block, the current node time is used, so repeated calls
    // can give different values.
    return height >= 0 ? node.blocks[static_cast<std::size_t>(height)].time : node.now();
}

json getbalance(NodeState& node, const json& params) {
    // minconf is the second parameter; the first one is not read by this handler.
    const int minconf = static_cast<int>(paramInt(params, 1, "minconf", 1));
    return amountValue(node.transparentBalance(minconf));
}

json z_gettotalbalance(NodeState& node, const json& params) {
    const int minconf = static_cast<int>(paramInt(params, 0, "minconf", 1));
    const std::int64_t transparent = node.transparentBalance(minconf);
    const std::int64_t shielded = node.shieldedBalance(minconf);
    // The total is added up as integers before formatting, so it can't pick up a rounding
    // difference from the two parts.
    return {{"transparent", amountText(transparent)},
            {"private", amountText(shielded)},
            {"total", amountText(transparent + shielded)}};
}

// Handles both address kinds. Shielded addresses are answered by shieldedBalance, transparent ones
// by summing the matching outputs here. A well-formed address that holds nothing yields zero, not
// an error.
json z_getbalance(NodeState& node, const json& params) {
    const std::string address = paramString(params, 0, "address");
    const int minconf = static_cast<int>(paramInt(params, 1, "minconf", 1));
    if (looksShielded(address)) return amountValue(node.shieldedBalance(minconf, address));
    if (!looksTransparent(address)) throw RpcFailure(code::kInvalidAddress, "Invalid from address, should be a taddr or zaddr.");
    std::int64_t sum = 0;
    for (const auto& utxo : node.utxos) {
        // spendableUtxo decides what counts, including the minconf test, so the rule isn't
        // repeated here.
        if (utxo.address == address && node.spendableUtxo(utxo, minconf)) sum += utxo.amount;
    }
    return amountValue(sum);
}

// Lists unspent transparent outputs whose confirmations lie between minconf and maxconf, both ends
// included.
json listunspent(NodeState& node, const json& params) {
    const int minconf = static_cast<int>(paramInt(params, 0, "minconf", 1));
    const int maxconf = static_cast<int>(paramInt(params, 1, "maxconf", 9999999));
    json out = json::array();
    for (const auto& utxo : node.utxos) {
        const int conf = node.confirmations(utxo.height);
        if (utxo.spent || conf < minconf || conf > maxconf) continue;
        // Watch-only outputs are listed too, marked with spendable false, so a client must read
        // that flag before it adds up usable funds.
        out.push_back({{"txid", utxo.txid},
                       {"vout", utxo.vout},
                       {"generated", utxo.coinbase},
                       {"address", utxo.address},
                       {"scriptPubKey", "76a914" + utxo.txid.substr(0, 40) + "88ac"},
                       {"amount", amountValue(utxo.amount)},
                       {"amountZat", utxo.amount},
                       {"confirmations", conf},
                       {"spendable", !utxo.watchOnly}});
    }
    return out;
}

// The shielded counterpart of listunspent, with the same inclusive range, but read from the notes.
json z_listunspent(NodeState& node, const json& params) {
    const int minconf = static_cast<int>(paramInt(params, 0, "minconf", 1));
    const int maxconf = static_cast<int>(paramInt(params, 1, "maxconf", 9999999));
    json out = json::array();
    for (const auto& note : node.notes) {
        const int conf = node.confirmations(note.height);
        if (note.spent || conf < minconf || conf > maxconf) continue;
        json entry = {{"txid", note.txid},         {"pool", "sapling"},  {"outindex", note.outindex},
                      {"confirmations", conf},     {"spendable", true},  {"address", note.address},
                      {"amount", amountValue(note.amount)},              {"amountZat", note.amount},
                      {"memo", note.memoHex},      {"change", note.change},
                      {"rawconfirmations", conf}, {"locked", false}};
        // The key is left out for a note that isn't in a block, so clients never see a negative
        // height here.
        if (note.height >= 0) entry["blockheight"] = note.height;
        out.push_back(entry);
    }
    return out;
}

json getaddressesbyaccount(NodeState& node, const json& params) {
    const std::string account = paramString(params, 0, "account");
    // Accounts aren't modelled: only the empty name is accepted, and it stands for every
    // transparent address of the wallet.
    if (!account.empty()) throw RpcFailure(code::kWalletError, "Invalid account name");
    json out = json::array();
    for (const auto& entry : node.taddrs) out.push_back(entry.address);
    return out;
}

json z_listaddresses(NodeState& node, const json&) {
    json out = json::array();
    for (const auto& entry : node.zaddrs) out.push_back(entry.address);
    return out;
}

json getnewaddress(NodeState& node, const json&) {
    // The address is copied into a local string, so the reply doesn't depend on the node's own
    // entry.
    const std::string address = node.newTransparentAddress().address;
    node.log.line("keypool reserve: new transparent address");
    return address;
}

json z_getnewaddress(NodeState& node, const json& params) {
    const std::string type = paramString(params, 0, "type", "sapling");
    // Sapling is both the default and the only type accepted; anything else fails before an
    // address is created.
    if (type != "sapling") throw RpcFailure(code::kInvalidParameter, "Invalid address type");
    return node.newShieldedAddress().address;
}

// The seed phrase of a wallet made under -usemnemonic=1; the published all-zero-entropy phrase,
// as the simulator's wallets hold no real keys. A legacy wallet is refused as the node does.
json z_exportmnemonic(NodeState& node, const json&) {
    // This test comes first, so with noMnemonic set the method looks absent even if useMnemonic is
    // set as well.
    if (node.config.noMnemonic) throw RpcFailure(code::kMethodNotFound, "Method not found");
    if (!node.config.useMnemonic) throw RpcFailure(code::kWalletError, "Wallet is not derived from a mnemonic seed");
    std::string words;
    // Each word carries its own trailing space, so the 23 repeats and the last word join into a
    // 24-word phrase.
    for (int i = 0; i < 23; ++i) words += "abandon ";
    return {{"mnemonic", words + "art"}};
}

// Builds one listtransactions row from one detail of a transaction. A transaction with three
// details can thus give three rows that share txid, time and confirmations.
json txEntry(const NodeState& node, const WalletTx& tx, const TxDetail& detail) {
    // A "generate" detail reads as "immature" while it has fewer confirmations than
    // coinbaseMaturity: with a maturity of 100, 99 confirmations are immature and 100 are not. The
    // stored category isn't changed. The size is half the hex length, as two digits make one byte.
    json entry = {{"account", ""},
                  {"address", detail.address},
                  {"category", detail.category == "generate" && node.confirmations(tx.height) < node.config.coinbaseMaturity
                                   ? "immature"
                                   : detail.category},
                  {"amount", amountValue(detail.amount)},
                  {"amountZat", detail.amount},
                  {"vout", detail.vout},
                  {"confirmations", node.confirmations(tx.height)},
                  {"txid", tx.txid},
                  {"walletconflicts", json::array()},
                  {"time", tx.time},
                  {"timereceived", tx.time},
                  {"size", static_cast<int>(tx.hex.size() / 2)}};
    // Fees are stored positive and reported negative, in line with the sign of sent amounts: a
    // stored 1000 is formatted from -1000.
    if (detail.category == "send") entry["fee"] = amountValue(-tx.fee);
    if (tx.coinbase) entry["generated"] = true;
    entry.update(blockFields(node, tx.height));
    return entry;
}

// Flattens the transactions into rows in txOrder, then cuts a window counted from the end of that
// list. Both count and from are in rows, not transactions.
json listtransactions(NodeState& node, const json& params) {
    const std::string account = paramString(params, 0, "account", "*");
    const long long count = paramInt(params, 1, "count", 10);
    const long long skip = paramInt(params, 2, "from", 0);
    // Negative values are refused up front because the window arithmetic relies on it: a negative
    // from would move the end past the last row.
    if (count < 0) throw RpcFailure(code::kInvalidParameter, "Negative count");
    if (skip < 0) throw RpcFailure(code::kInvalidParameter, "Negative from");
    (void)account;
    json all = json::array();
    for (const auto& txid : node.txOrder) {
        // Each id in txOrder must have an entry in the transactions map; at() throws otherwise.
        const WalletTx& tx = node.transactions.at(txid);
        for (const auto& detail : tx.details) {
            // Shielded receipts are left out of this list and don't use up any of count.
            // z_listreceivedbyaddress reports them.
            if (looksShielded(detail.address) && detail.category == "receive") continue;
            all.push_back(txEntry(node, tx, detail));
        }
    }
    const long long size = static_cast<long long>(all.size());
    // The skip is taken off the end first, then count reaches back from there. With 25 rows, count
    // 10 and from 5, end is 20 and begin is 10, so rows 10 to 19 are returned in list order. A
    // from of 30 clamps end to 0 and returns an empty array.
    const long long end = std::max(0LL, size - skip);
    const long long begin = std::max(0LL, end - count);
    json out = json::array();
    for (long long i = begin; i < end; ++i) out.push_back(all[static_cast<std::size_t>(i)]);
    return out;
}

// Looks up a transaction for the read-only handlers and turns an unknown id into an RPC error. The
// result refers into the node's own map, so it must not be held across a change that removes the
// entry.
const WalletTx& walletTx(const NodeState& node, const std::string& txid) {
    auto it = node.transactions.find(txid);
    if (it == node.transactions.end()) throw RpcFailure(code::kInvalidAddress, "Invalid or non-wallet transaction id");
    return it->second;
}

json gettransaction(NodeState& node, const json& params) {
    const WalletTx& tx = walletTx(node, paramString(params, 0, "txid"));
    std::int64_t net = 0;
    json details = json::array();
    for (const auto& detail : tx.details) {
        // Net is the plain sum of all details, shielded receipts included. The fee isn't folded
        // in; it is reported in its own field.
        net += detail.amount;
        json entry = {{"account", ""},
                      {"address", detail.address},
                      {"category", detail.category},
                      {"amount", amountValue(detail.amount)},
                      {"amountZat", detail.amount},
                      {"vout", detail.vout}};
        if (detail.category == "send") entry["fee"] = amountValue(-tx.fee);
        details.push_back(entry);
    }
    json out = {{"amount", amountValue(net)},
                {"amountZat", net},
                {"confirmations", node.confirmations(tx.height)},
                {"txid", tx.txid},
                {"walletconflicts", json::array()},
                {"time", tx.time},
                {"timereceived", tx.time},
                {"details", details},
                {"hex", tx.hex}};
    // A zero fee is omitted, not reported as 0, so clients must treat the key as optional.
    if (tx.fee != 0) out["fee"] = amountValue(-tx.fee);
    if (tx.coinbase) out["generated"] = true;
    out.update(blockFields(node, tx.height));
    return out;
}

json z_viewtransaction(NodeState& node, const json& params) {
    const WalletTx& tx = walletTx(node, paramString(params, 0, "txid"));
    json spends = json::array();
    int index = 0;
    for (const auto& [address, amount] : tx.spends) {
        // Spends carry no index of their own, so they are numbered from 0 in stored order, while
        // outputs below use the index saved with them.
        spends.push_back({{"type", "sapling"}, {"spend", index++}, {"txidPrev", tx.txid}, {"outputPrev", 0},
                          {"address", address}, {"value", amountValue(amount)}, {"valueZat", amount}});
    }
    json outputs = json::array();
    for (const auto& output : tx.outputs) {
        // An output counts as outgoing when its address isn't one of the wallet's, so change shows
        // as false.
        json entry = {{"type", "sapling"},
                      {"output", output.index},
                      {"address", output.address},
                      {"outgoing", !node.isMine(output.address)},
                      {"value", amountValue(output.amount)},
                      {"valueZat", output.amount},
                      {"memo", output.memoHex}};
        // The rfind call with position 0 is a prefix test. A memo that starts with f6 gets no
        // memoStr, but its raw hex is still in the reply.
        if (output.memoHex.rfind("f6", 0) != 0) entry["memoStr"] = memoText(output.memoHex);
        outputs.push_back(entry);
    }
    return {{"txid", tx.txid}, {"spends", spends}, {"outputs", outputs}};
}

// Lists what an address has received, from notes and then from transparent outputs. Spent entries
// stay in the list, as there is no test of the spent flag: this is a history, not a balance.
json z_listreceivedbyaddress(NodeState& node, const json& params) {
    const std::string address = paramString(params, 0, "address");
    const int minconf = static_cast<int>(paramInt(params, 1, "minconf", 1));
    if (!looksShielded(address) && !looksTransparent(address)) throw RpcFailure(code::kInvalidAddress, "Invalid zaddr.");
    // A well-formed address of another wallet is an error, so a client can tell it from an own
    // address that has received nothing.
    if (!node.isMine(address)) {
        throw RpcFailure(code::kInvalidAddress,
                         "From address does not belong to this node, zaddr spending key or viewing key not found.");
    }
    json out = json::array();
    for (const auto& note : node.notes) {
        if (note.address != address || node.confirmations(note.height) < minconf) continue;
        json entry = {{"txid", note.txid},       {"pool", "sapling"}, {"amount", amountValue(note.amount)},
                      {"amountZat", note.amount}, {"memo", note.memoHex}, {"outindex", note.outindex},
                      {"confirmations", node.confirmations(note.height)},  {"change", note.change}};
        if (note.memoHex.rfind("f6", 0) != 0) entry["memoStr"] = memoText(note.memoHex);
        entry["time"] = txTime(node, note.txid, note.height);
        entry.update(blockFields(node, note.height));
        out.push_back(entry);
    }
    // The address is of one kind only, so in practice one of the two loops finds entries.
    // Transparent ones carry no pool or memo fields.
    for (const auto& utxo : node.utxos) {
        if (utxo.address != address || node.confirmations(utxo.height) < minconf) continue;
        json entry = {{"txid", utxo.txid}, {"amount", amountValue(utxo.amount)}, {"amountZat", utxo.amount},
                      {"outindex", utxo.vout}, {"confirmations", node.confirmations(utxo.height)}, {"change", false},
                      {"time", txTime(node, utxo.txid, utxo.height)}};
        entry.update(blockFields(node, utxo.height));
        out.push_back(entry);
    }
    return out;
}

// The wallet's sends made from one of its shielded addresses: the shielded and transparent
// recipients of each. For an address of another wallet, the sends that paid it.
json z_listsentbyaddress(NodeState& node, const json& params) {
    const std::string address = paramString(params, 0, "address");
    const int minconf = static_cast<int>(paramInt(params, 1, "minconf", 1));
    if (!looksShielded(address)) throw RpcFailure(code::kInvalidAddress, "Invalid zaddr.");
    // Ownership selects the meaning of the whole query: own addresses match on the spends, others
    // on the send details. It also changes which outputs are dropped as change.
    const bool own = node.findShielded(address) != nullptr;
    json out = json::array();
    for (const auto& txid : node.txOrder) {
        const WalletTx& tx = node.transactions.at(txid);
        // any_of lists a transaction once, however many of its spends or details match.
        const bool listed = own ? std::any_of(tx.spends.begin(), tx.spends.end(),
                                              [&](const auto& spend) { return spend.first == address; })
                                : std::any_of(tx.details.begin(), tx.details.end(), [&](const TxDetail& detail) {
                                      return detail.category == "send" && detail.address == address;
                                  });
        if (!listed || node.confirmations(tx.height) < minconf) continue;
        json sapling = json::array();
        json transparent = json::array();
        for (const auto& output : tx.outputs) {
            // For an own address, only outputs back to that same address are dropped, so a
            // transfer to another address of this wallet still shows. For a foreign address, every
            // output to the wallet is dropped, while those to other recipients stay.
            if (own ? output.address == address : node.isMine(output.address)) continue;  // change
            json send = {{"address", output.address}, {"amount", amountValue(output.amount)},
                         {"amountZat", output.amount}, {"memo", output.memoHex}};
            if (output.memoHex.rfind("f6", 0) != 0) send["memoStr"] = memoText(output.memoHex);
            sapling.push_back(send);
        }
        for (const auto& detail : tx.details) {
            if (detail.category != "send" || !looksTransparent(detail.address)) continue;
            // Send details hold negative amounts, so they are negated to report what was paid:
            // -250000 becomes 250000.
            transparent.push_back({{"address", detail.address}, {"amount", amountValue(-detail.amount)},
                                   {"amountZat", -detail.amount}, {"vout", detail.vout}});
        }
        // The fee is positive here, unlike in gettransaction. The block fields are present even
        // without a block: blockheight is then the stored negative height and blocktime is 0.
        out.push_back({{"txid", tx.txid},
                       {"fee", amountValue(tx.fee)},
                       {"confirmations", node.confirmations(tx.height)},
                       {"blockheight", tx.height},
                       {"blocktime", tx.height >= 0 ? node.blocks[static_cast<std::size_t>(tx.height)].time : 0},
                       {"time", tx.time},
                       {"sends", {{"saplingSends", sapling}, {"transparentSends", transparent}}}});
    }
    return out;
}

// Sends from the wallet's transparent funds: take outputs for amount plus fee, record the payment,
// return any change, then store the transaction.
json sendtoaddress(NodeState& node, const json& params) {
    const std::string address = requireTransparent(params, 0, "address");
    const std::int64_t amount = toMottis(paramAmount(params, 1, "amount"));
    if (amount <= 0) throw RpcFailure(code::kTypeError, "Invalid amount for send");
    // Must come before spendTransparent, so that a locked wallet is refused before outputs are
    // taken.
    node.requireUnlocked();
    const std::int64_t fee = 1000;
    // Returns the total of the outputs taken, which can exceed the request, or a negative value if
    // the funds don't suffice. The request includes the fee, so an amount of 500000 asks for
    // 501000.
    const std::int64_t taken = node.spendTransparent("", amount + fee, 1, false);
    if (taken < 0) throw RpcFailure(code::kInsufficientFunds, "Insufficient funds");
    WalletTx tx;
    tx.txid = node.newTxid();
    tx.fee = fee;
    // The payment is recorded as a negative amount; the readers above depend on that sign when
    // they sum or negate details.
    tx.details.push_back({address, "send", -amount, 0});
    node.credit(tx, address, amount, "", false);
    // Outputs are taken whole, so the excess has to be credited back. With 600000 taken for 500000
    // plus 1000, the change is 99000; with exactly 501000 taken, there is no change output.
    if (taken - amount - fee > 0) {
        // Change goes to the first transparent address, so one is created if the wallet has none;
        // front() on an empty list would be undefined.
        if (node.taddrs.empty()) node.newTransparentAddress();
        node.credit(tx, node.taddrs.front().address, taken - amount - fee, "", true);
    }
    // The id is read from the stored transaction that addTransaction returns, since tx has been
    // moved from.
    return node.addTransaction(std::move(tx), 0).txid;
}

json validateaddress(NodeState& node, const json& params) {
    const std::string address = paramString(params, 0, "address");
    // A malformed address is a normal answer with isvalid false, not an RPC error.
    // z_validateaddress does the same.
    if (!looksTransparent(address)) return {{"isvalid", false}};
    return {{"isvalid", true},
            {"address", address},
            {"scriptPubKey", "76a914" + std::string(40, '0') + "88ac"},
            {"ismine", node.findTransparent(address) != nullptr},
            {"iswatchonly", false},
            {"isscript", address.rfind("t3", 0) == 0}};
}

json z_validateaddress(NodeState& node, const json& params) {
    const std::string address = paramString(params, 0, "address");
    if (!looksShielded(address)) return {{"isvalid", false}};
    // The diversifier and transmission key are slices of the address text, not decoded values, so
    // an address gives the same ones on each call. The address must have at least 14 characters,
    // or substr throws.
    return {{"isvalid", true},
            {"address", address},
            {"type", "sapling"},
            {"ismine", node.canSpendFrom(address)},
            {"diversifier", address.substr(3, 22)},
            {"diversifiedtransmissionkey", address.substr(14, 64)}};
}

// Gathers a wallet summary, recomputed from node state on each call. It reads the first block's
// time, so the chain must hold at least one block.
json getwalletinfo(NodeState& node, const json&) {
    std::int64_t unconfirmed = 0;
    for (const auto& utxo : node.utxos) {
        // Counts unspent transparent outputs that are in no block yet; the balance field asks for
        // at least one confirmation.
        if (!utxo.spent && utxo.height < 0) unconfirmed += utxo.amount;
    }
    // The unconfirmed shielded sum is a difference of two balances: 700 at minconf 0 and 500 at
    // minconf 1 give 200.
    json out = {{"walletversion", 60000},
                {"balance", amountValue(node.transparentBalance(1))},
                {"unconfirmed_balance", amountValue(unconfirmed)},
                {"immature_balance", amountValue(node.immatureBalance())},
                {"shielded_balance", amountText(node.shieldedBalance(1))},
                {"shielded_unconfirmed_balance", amountText(node.shieldedBalance(0) - node.shieldedBalance(1))},
                {"txcount", static_cast<int>(node.txOrder.size())},
                {"keypoololdest", node.blocks.front().time},
                {"keypoolsize", 100},
                {"paytxfee", 0.0},
                {"seedfp", "ce5dbfbc82e2ac2f4cbe1e4e5a4dd05c0d7bb4ecb19f9f3bb2b8e2e0a51b6ab0"}};
    // The key exists only for an encrypted wallet. A deadline that has passed is reported as 0, so
    // clients needn't compare it with the clock.
    if (node.encrypted) out["unlocked_until"] = node.unlockedUntil > node.now() ? node.unlockedUntil : 0;
    return out;
}

// Switches the wallet to encrypted. All refusals come before the first assignment, so a failed
// call leaves the wallet as it was. No handler here turns encryption off again.
json encryptwallet(NodeState& node, const json& params) {
    if (!node.config.encryptionAllowed) throw RpcFailure(kWalletEncryptionFailed, "Error: wallet encryption is disabled.");
    if (node.encrypted) {
        throw RpcFailure(code::kWrongEncState, "Error: running with an encrypted wallet, but encryptwallet was called.");
    }
    const std::string passphrase = paramString(params, 0, "passphrase");
    if (passphrase.empty()) throw RpcFailure(code::kInvalidParameter, "Error: passphrase can not be empty");
    node.encrypted = true;
    node.passphrase = passphrase;
    // A zero deadline leaves the wallet locked, so walletpassphrase has to be called before the
    // next send or export.
    node.unlockedUntil = 0;
    node.log.line("Wallet encrypted");
    return "wallet encrypted; The keypool has been flushed, you need to make a new backup.";
}

json walletpassphrase(NodeState& node, const json& params) {
    if (!node.encrypted) {
        throw RpcFailure(code::kWrongEncState, "Error: running with an unencrypted wallet, but walletpassphrase was called.");
    }
    const std::string passphrase = paramString(params, 0, "passphrase");
    const long long timeout = paramInt(params, 1, "timeout");
    if (passphrase != node.passphrase) {
        throw RpcFailure(code::kWrongPassphrase, "Error: The wallet passphrase entered was incorrect.");
    }
    // The new deadline replaces the old one and can shorten it: 60 seconds given at 1000 lasts to
    // 1060, but a further call at 1010 with 5 ends it at 1015. A negative timeout counts as 0,
    // which getwalletinfo reports as locked.
    node.unlockedUntil = node.now() + std::max(0LL, timeout);
    return nullptr;
}

json walletlock(NodeState& node, const json&) {
    if (!node.encrypted) {
        throw RpcFailure(code::kWrongEncState, "Error: running with an unencrypted wallet, but walletlock was called.");
    }
    // Locking works by clearing the deadline, so calling it on a wallet that is already locked
    // succeeds and changes nothing.
    node.unlockedUntil = 0;
    return nullptr;
}

json walletpassphrasechange(NodeState& node, const json& params) {
    if (!node.encrypted) {
        throw RpcFailure(code::kWrongEncState,
                         "Error: running with an unencrypted wallet, but walletpassphrasechange was called.");
    }
    const std::string oldPassphrase = paramString(params, 0, "oldpassphrase");
    const std::string newPassphrase = paramString(params, 1, "newpassphrase");
    if (oldPassphrase != node.passphrase) {
        throw RpcFailure(code::kWrongPassphrase, "Error: The wallet passphrase entered was incorrect.");
    }
    if (newPassphrase.empty()) throw RpcFailure(code::kInvalidParameter, "Error: passphrase can not be empty");
    // Only the passphrase changes. The unlock deadline is left alone, so an unlocked wallet stays
    // unlocked and a locked one stays locked.
    node.passphrase = newPassphrase;
    return nullptr;
}

// Writes the transparent and Sapling keys to a new text file in the export directory and returns
// its path. The wallet must be unlocked, as the keys go out in readable form.
json z_exportwallet(NodeState& node, const json& params) {
    const std::string name = paramString(params, 0, "filename");
    node.requireUnlocked();
    if (node.config.exportDir.empty()) {
        throw RpcFailure(code::kWalletError, "Cannot export wallet until the zentarad -exportdir option has been set");
    }
    // Letters and digits only means no separators or dots, so the file can't land outside
    // exportDir. The empty name needs its own test because all_of is true for an empty range. The
    // lambda takes unsigned char because isalnum is undefined for negative values.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c); })) {
        throw RpcFailure(code::kWalletError,
                         "Filename is invalid as only alphanumeric characters are allowed.  Try again with a different "
                         "filename.");
    }
    const std::string path = node.config.exportDir + "/" + name;
    // An existing file is refused, so a repeated export needs a new name and an earlier dump isn't
    // replaced.
    if (std::filesystem::exists(path)) throw RpcFailure(code::kWalletError, "Cannot overwrite existing file " + path);
    // The whole dump is assembled in memory and then written with a single call.
    std::ostringstream out;
    out << "# Wallet dump created by Zentara\n# * Best block at time of backup was " << node.tip() << " ("
        << node.blocks.back().hash << ")\n\n";
    for (const auto& entry : node.taddrs) out << entry.key << " 0 label= # addr=" << entry.address << "\n";
    out << "\n# Sapling keys\n";
    for (const auto& entry : node.zaddrs) out << entry.key << " 0 # zaddr=" << entry.address << "\n";
    out << "\n# End of dump\n";
    // The dump holds every spending key: private from its first byte.
    if (!writePrivateFile(path, out.str(), true)) throw RpcFailure(code::kWalletError, "Cannot open wallet dump file");
    return path;
}

json rescan(NodeState& node, const json& params) {
    const long long height = paramInt(params, 0, "height", 0);
    // The range runs from 0 to the tip, both included. Checking it before the cast below also
    // ensures that the height fits an int.
    if (height < 0 || height > node.tip()) throw RpcFailure(code::kInvalidParameter, "Block height out of range");
    node.logRescan(static_cast<int>(height));
    return {{"start_height", height}, {"stop_height", node.tip()}};
}

}  // namespace

// Binds the RPC names to their handlers and is the only function here with external linkage, so a
// handler without a line in this list can't be called. Each name must be unique in the table, as a
// later assignment to the same key replaces the earlier handler.
void registerWalletMethods(MethodTable& table) {
    table["getbalance"] = getbalance;
    table["z_gettotalbalance"] = z_gettotalbalance;
    table["z_getbalance"] = z_getbalance;
    table["listunspent"] = listunspent;
    table["z_listunspent"] = z_listunspent;
    table["getaddressesbyaccount"] = getaddressesbyaccount;
    table["z_listaddresses"] = z_listaddresses;
    table["getnewaddress"] = getnewaddress;
    table["z_getnewaddress"] = z_getnewaddress;
    table["z_exportmnemonic"] = z_exportmnemonic;
    table["listtransactions"] = listtransactions;
    table["gettransaction"] = gettransaction;
    table["z_viewtransaction"] = z_viewtransaction;
    table["z_listreceivedbyaddress"] = z_listreceivedbyaddress;
    table["z_listsentbyaddress"] = z_listsentbyaddress;
    table["sendtoaddress"] = sendtoaddress;
    table["validateaddress"] = validateaddress;
    table["z_validateaddress"] = z_validateaddress;
    table["getwalletinfo"] = getwalletinfo;
    table["encryptwallet"] = encryptwallet;
    table["walletpassphrase"] = walletpassphrase;
    table["walletlock"] = walletlock;
    table["walletpassphrasechange"] = walletpassphrasechange;
    table["z_exportwallet"] = z_exportwallet;
    table["rescan"] = rescan;
}

}  // namespace zentarad
