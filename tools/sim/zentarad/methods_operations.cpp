// Asynchronous wallet operations: z_sendmany, z_shieldcoinbase, z_mergetoaddress and their status,
// and the node's own auto-shield report.
#include <algorithm>
#include <random>
#include <set>

#include "node_state.h"

namespace zentarad {

namespace {

constexpr std::int64_t kDefaultFee = 10000;

// An odd number of digits fails, since a byte takes two. Empty text passes, so an empty memo is
// accepted.
bool isHex(const std::string& text) {
    return text.size() % 2 == 0 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

std::string insufficient(const char* pool, std::int64_t have, std::int64_t need) {
    return std::string("Insufficient ") + pool + " funds, have " + amountText(have) + ", need " + amountText(need);
}

// One checked output of z_sendmany. The amount is in the smallest unit, and the memo is hex by the
// time the recipient is stored, whichever form the caller used.
struct Recipient {
    std::string address;
    std::int64_t amount = 0;
    std::string memo;
};

// Everything that can be judged from the arguments is checked before queueOperation, so a
// malformed request fails at once and leaves no operation behind. Whether the funds suffice is
// found out only inside the queued work.
json z_sendmany(NodeState& node, const json& params) {
    const std::string from = paramString(params, 0, "fromaddress");
    const json* amounts = param(params, 1);
    const int minconf = static_cast<int>(paramInt(params, 2, "minconf", 1));
    const std::int64_t fee = toMottis(paramAmount(params, 3, "fee", kDefaultFee / 1e8));
    const bool anyTaddr = from == "ANY_TADDR";
    if (!anyTaddr && !looksTransparent(from) && !looksShielded(from)) {
        throw RpcFailure(code::kInvalidAddress, "Invalid from address, should be a taddr or zaddr.");
    }
    if (!anyTaddr && !node.canSpendFrom(from)) {
        throw RpcFailure(code::kInvalidAddress, "From address does not belong to this node, spending key not found.");
    }
    // A null pointer here means the argument was not given, so it must be tested before it is
    // used.
    if (!amounts || !amounts->is_array()) throw RpcFailure(code::kTypeError, "Expected type array for amounts");
    if (amounts->empty()) throw RpcFailure(code::kInvalidParameter, "Invalid parameter, amounts array is empty.");
    if (minconf < 0) throw RpcFailure(code::kInvalidParameter, "Minimum number of confirmations cannot be less than 0");

    std::vector<Recipient> recipients;
    std::set<std::string> seen;
    std::int64_t total = 0;
    for (const auto& entry : *amounts) {
        if (!entry.is_object()) throw RpcFailure(code::kInvalidParameter, "Invalid parameter, expected object");
        Recipient recipient;
        recipient.address = entry.value("address", std::string());
        if (!looksTransparent(recipient.address) && !looksShielded(recipient.address)) {
            throw RpcFailure(code::kInvalidParameter, "Invalid parameter, unknown address format: " + recipient.address);
        }
        // A shielded address may take several outputs (a chat item's two memos, a note split).
        if (!seen.insert(recipient.address).second && !looksShielded(recipient.address)) {
            throw RpcFailure(code::kInvalidParameter, "Invalid parameter, duplicated address: " + recipient.address);
        }
        if (entry.contains("memo") && !entry["memo"].is_null()) {
            if (!looksShielded(recipient.address)) {
                throw RpcFailure(code::kInvalidParameter, "Memo cannot be used with a taddr.  It can only be used with a zaddr.");
            }
            // The "utf8:" form is converted before the checks below, so both forms meet the same
            // hex test and the same length limit. "utf8:hi" becomes "6869".
            recipient.memo = entry["memo"].get<std::string>();
            // The node takes a memo as hex, or as text behind "utf8:".
            if (recipient.memo.rfind("utf8:", 0) == 0) recipient.memo = textToHex(recipient.memo.substr(5));
            if (!isHex(recipient.memo)) {
                throw RpcFailure(code::kInvalidParameter, "Invalid parameter, expected memo data in hexadecimal format.");
            }
            // The limit is in hex digits, two for each byte, so 1024 digits are 512 bytes. For
            // text it applies to the encoded bytes, so characters outside ASCII use up more of it.
            if (recipient.memo.size() > 1024) {
                throw RpcFailure(code::kInvalidParameter, "Invalid parameter, memo is longer than the maximum allowed 512 bytes.");
            }
        }
        // paramAmount reads from a parameter list, so the single value is wrapped in a list of
        // one. An absent amount becomes null and is left to paramAmount to judge.
        const json amount = json::array({entry.contains("amount") ? entry["amount"] : json()});
        recipient.amount = toMottis(paramAmount(amount, 0, "amount"));
        // Zero passes, so an output can carry a memo without any money.
        if (recipient.amount < 0) throw RpcFailure(code::kInvalidParameter, "Invalid parameter, amount must be positive");
        total += recipient.amount;
        recipients.push_back(recipient);
    }
    // The lock is tested after the arguments, so a malformed request gets its own error even when
    // the wallet is locked.
    node.requireUnlocked();

    const std::string source = anyTaddr ? "" : from;
    // The shuffle must come before the lambda copies the list, or it would not affect the
    // transaction. It changes only the order of the outputs, not the total.
    if (node.shuffleOutputs) {
        std::mt19937 rng(std::random_device{}());
        std::shuffle(recipients.begin(), recipients.end(), rng);
    }
    // The locals are captured by value because the work must not depend on this call's variables
    // still existing. It uses the state it is handed, not the node captured here.
    return node.queueOperation("z_sendmany", params, [source, recipients, total, fee, minconf](NodeState& state) -> json {
        const std::int64_t need = total + fee;
        const bool shieldedSource = looksShielded(source);
        // A negative result means the amount could not be raised. Otherwise the result is what was
        // really taken, which can be more than needed, and the surplus is returned as change
        // below.
        const std::int64_t taken = shieldedSource ? state.spendShielded(source, need, minconf)
                                                  : state.spendTransparent(source, need, minconf, false);
        if (taken < 0) {
            const std::int64_t have = shieldedSource ? state.shieldedBalance(minconf, source) : state.transparentBalance(minconf);
            throw RpcFailure(code::kInsufficientFunds, insufficient(shieldedSource ? "shielded" : "transparent", have, need));
        }
        WalletTx tx;
        tx.txid = state.newTxid();
        tx.fee = fee;
        // Only shielded sources are recorded as spends, and with the full amount taken, change
        // included.
        if (shieldedSource) tx.spends.push_back({source, taken});
        for (const auto& recipient : recipients) {
            // The sent amount is negative in the details, while credit gets the same amount as a
            // positive number.
            tx.details.push_back({recipient.address, "send", -recipient.amount, 0});
            state.credit(tx, recipient.address, recipient.amount, recipient.memo, false);
        }
        // If 150000 was taken for a need of 110000, the 40000 left over goes back to the source
        // address. An exact match makes no change output.
        if (taken > need) {
            std::string changeAddress = source;
            if (changeAddress.empty()) {
                // ANY_TADDR has no single source, so the change goes to the first transparent
                // address. One is created if the wallet has none, because front() on an empty list
                // is undefined.
                if (state.taddrs.empty()) state.newTransparentAddress();
                changeAddress = state.taddrs.front().address;
            }
            state.credit(tx, changeAddress, taken - need, "", true);
        }
        return {{"txid", state.addTransaction(std::move(tx), 0).txid}};
    });
}

// Works in two passes. The first counts what can be shielded, to check the request and fill in the
// reply; the queued work then spends that value. The whole amount less the fee goes to one
// shielded address, so there is no change.
json z_shieldcoinbase(NodeState& node, const json& params) {
    const std::string from = paramString(params, 0, "fromaddress");
    const std::string to = paramString(params, 1, "toaddress");
    const std::int64_t fee = toMottis(paramAmount(params, 2, "fee", kDefaultFee / 1e8));
    const long long limit = paramInt(params, 3, "limit", 50);
    if (from != "*" && !looksTransparent(from)) {
        throw RpcFailure(code::kInvalidAddress, "Invalid from address, should be a taddr or \"*\".");
    }
    if (!looksShielded(to)) throw RpcFailure(code::kInvalidParameter, "Invalid parameter, unknown address format: " + to);
    if (limit < 0) throw RpcFailure(code::kInvalidParameter, "Limit on maximum number of utxos cannot be negative");
    node.requireUnlocked();

    int shielding = 0;
    int remaining = 0;
    std::int64_t shieldingValue = 0;
    std::int64_t remainingValue = 0;
    for (const auto& utxo : node.utxos) {
        if (!utxo.coinbase || !node.spendableUtxo(utxo, 1)) continue;
        if (from != "*" && utxo.address != from) continue;
        // A limit of 0 means no cap. With 60 matching outputs and a limit of 50, 50 are counted as
        // shielding and 10 as remaining, which tells the caller that another call is needed.
        if (limit == 0 || shielding < limit) {
            ++shielding;
            shieldingValue += utxo.amount;
        } else {
            ++remaining;
            remainingValue += utxo.amount;
        }
    }
    if (shielding == 0) throw RpcFailure(code::kInsufficientFunds, "Could not find any coinbase funds to shield.");
    // A value equal to the fee passes and leaves nothing to credit. Below the fee the credited
    // amount would turn negative.
    if (shieldingValue < fee) {
        throw RpcFailure(code::kWalletError,
                         "Insufficient coinbase funds, have " + amountText(shieldingValue) + " and fee of " + amountText(fee));
    }
    const std::string source = from == "*" ? "" : from;
    const std::string id = node.queueOperation("z_shieldcoinbase", params, [source, to, fee, shieldingValue](NodeState& state) -> json {
        // The work asks for the value found in the first pass, not for particular outputs. The
        // funds may have been spent since then, so the result is tested again.
        const std::int64_t taken = state.spendTransparent(source, shieldingValue, 1, true);
        if (taken < 0) throw RpcFailure(code::kInsufficientFunds, "Could not find any coinbase funds to shield.");
        WalletTx tx;
        tx.txid = state.newTxid();
        tx.fee = fee;
        tx.details.push_back({to, "send", -(taken - fee), 0});
        state.credit(tx, to, taken - fee, "", false);
        return {{"txid", state.addTransaction(std::move(tx), 0).txid}};
    });
    // These figures come from the first pass, so they describe what was found when the request was
    // made, not the outcome of the operation.
    return {{"remainingUTXOs", remaining},
            {"remainingValue", amountValue(remainingValue)},
            {"shieldingUTXOs", shielding},
            {"shieldingValue", amountValue(shieldingValue)},
            {"opid", id}};
}

json z_autoshieldstatus(NodeState& node, const json&) {
    // Answers as a node that does not have this method would, so a caller can be tried against
    // both kinds.
    if (node.autoShieldRefused) throw RpcFailure(code::kMethodNotFound, "Method not found");
    // The reason is blanked while auto-shielding is on, so an old reason is not shown beside an
    // enabled state.
    return {{"autoshield", node.autoShield},
            {"autoshieldaddress", node.autoShieldAddress},
            {"disabled_reason", node.autoShield ? "" : node.autoShieldDisabledReason},
            {"seed_recoverable", node.config.useMnemonic}};
}

// Joins ordinary transparent outputs and shielded notes into one payment. As in z_shieldcoinbase,
// a first pass measures and checks, and the queued work then selects and spends.
json z_mergetoaddress(NodeState& node, const json& params) {
    const json* fromList = param(params, 0);
    if (!fromList || !fromList->is_array()) throw RpcFailure(code::kTypeError, "Expected type array for fromaddresses");
    if (fromList->empty()) throw RpcFailure(code::kInvalidParameter, "Invalid parameter, fromaddresses array is empty.");
    const std::string to = paramString(params, 1, "toaddress");
    const std::int64_t fee = toMottis(paramAmount(params, 2, "fee", kDefaultFee / 1e8));
    const long long utxoLimit = paramInt(params, 3, "transparent_limit", 50);
    const long long noteLimit = paramInt(params, 4, "shielded_limit", 20);
    if (!looksTransparent(to) && !looksShielded(to)) {
        throw RpcFailure(code::kInvalidParameter, "Invalid parameter, unknown address format: " + to);
    }
    // The wildcards become flags and the named addresses a set, and the two may be mixed.
    // Repeating a wildcard only sets its flag again, while repeating a named address is an error.
    bool anyT = false;
    bool anyZ = false;
    std::set<std::string> sources;
    for (const auto& entry : *fromList) {
        if (!entry.is_string()) throw RpcFailure(code::kInvalidParameter, "Invalid parameter, expected string");
        const std::string address = entry.get<std::string>();
        if (address == "ANY_TADDR") {
            anyT = true;
        } else if (address == "ANY_SAPLING" || address == "ANY_ZADDR") {
            anyZ = true;
        } else if (looksTransparent(address) || looksShielded(address)) {
            if (!sources.insert(address).second) {
                throw RpcFailure(code::kInvalidParameter, "Invalid parameter, duplicated address: " + address);
            }
        } else {
            throw RpcFailure(code::kInvalidParameter, "Unknown address format: " + address);
        }
    }
    node.requireUnlocked();

    // An output qualifies through its wildcard or by its own address. The queued work repeats
    // these tests in full, because these lambdas refer to locals that end with this call.
    auto wantUtxo = [&](const Utxo& utxo) { return anyT || sources.count(utxo.address); };
    auto wantNote = [&](const Note& note) { return anyZ || sources.count(note.address); };
    int mergingUtxos = 0, remainingUtxos = 0, mergingNotes = 0, remainingNotes = 0;
    std::int64_t mergingT = 0, remainingT = 0, mergingZ = 0, remainingZ = 0;
    for (const auto& utxo : node.utxos) {
        // Coinbase outputs are left out of a merge; z_shieldcoinbase is the method that takes
        // them.
        if (utxo.coinbase || !node.spendableUtxo(utxo, 1) || !wantUtxo(utxo)) continue;
        if (utxoLimit == 0 || mergingUtxos < utxoLimit) {
            ++mergingUtxos;
            mergingT += utxo.amount;
        } else {
            ++remainingUtxos;
            remainingT += utxo.amount;
        }
    }
    for (const auto& note : node.notes) {
        if (note.spent || node.confirmations(note.height) < 1 || !wantNote(note)) continue;
        // Notes have a limit of their own, counted apart from the transparent one, and 0 again
        // means no cap. With 25 matching notes and a limit of 20, 20 are merged and 5 remain.
        if (noteLimit == 0 || mergingNotes < noteLimit) {
            ++mergingNotes;
            mergingZ += note.amount;
        } else {
            ++remainingNotes;
            remainingZ += note.amount;
        }
    }
    if (mergingUtxos + mergingNotes == 0) throw RpcFailure(code::kInsufficientFunds, "Could not find any funds to merge.");
    // The fee is compared with both pools together, so either may be too small alone. With 6000
    // transparent and 5000 shielded, a fee of 10000 is covered and 1000 is left to pay out.
    if (mergingT + mergingZ < fee) {
        throw RpcFailure(code::kInsufficientFunds, "Insufficient funds, have " + amountText(mergingT + mergingZ) +
                                                       ", which is less than miners fee " + amountText(fee));
    }
    // The flags, the set and the limits are copied rather than the outputs found, so the selection
    // is made afresh from the wallet as it is when the work runs. Its filters and limits must stay
    // the same as those of the first pass, or the reply would describe a different merge.
    const std::string id = node.queueOperation(
        "z_mergetoaddress", params,
        [to, fee, anyT, anyZ, sources, utxoLimit, noteLimit](NodeState& state) -> json {
            std::int64_t total = 0;
            int utxoCount = 0;
            int noteCount = 0;
            WalletTx tx;
            tx.txid = state.newTxid();
            tx.fee = fee;
            for (auto& utxo : state.utxos) {
                if (utxo.coinbase || !state.spendableUtxo(utxo, 1) || !(anyT || sources.count(utxo.address))) continue;
                // The filter comes first, so only matching outputs count towards the limit. Once
                // it is reached nothing later could be taken, so the loop can stop.
                if (utxoLimit != 0 && utxoCount >= utxoLimit) break;
                utxo.spent = true;
                total += utxo.amount;
                ++utxoCount;
            }
            for (auto& note : state.notes) {
                if (note.spent || state.confirmations(note.height) < 1 || !(anyZ || sources.count(note.address))) continue;
                if (noteLimit != 0 && noteCount >= noteLimit) break;
                note.spent = true;
                total += note.amount;
                // Each note is recorded as a spend of its own address. The transparent outputs
                // above add to the total only.
                tx.spends.push_back({note.address, note.amount});
                ++noteCount;
            }
            if (total < fee) throw RpcFailure(code::kInsufficientFunds, "Insufficient funds to pay the miners fee");
            // The payment is the sum of both pools less the fee, so a merge leaves no change.
            tx.details.push_back({to, "send", -(total - fee), 0});
            state.credit(tx, to, total - fee, "", false);
            return {{"txid", state.addTransaction(std::move(tx), 0).txid}};
        });
    return {{"remainingUTXOs", remainingUtxos},
            {"remainingTransparentValue", amountValue(remainingT)},
            {"remainingNotes", remainingNotes},
            {"remainingShieldedValue", amountValue(remainingZ)},
            {"mergingUTXOs", mergingUtxos},
            {"mergingTransparentValue", amountValue(mergingT)},
            {"mergingNotes", mergingNotes},
            {"mergingShieldedValue", amountValue(mergingZ)},
            {"opid", id}};
}

// Shared by the status and result methods, so both report an operation in the same shape. The
// result and the running time appear only on success, and the error only on a failure that has
// one.
json operationJson(const Operation& op) {
    json out = {{"id", op.id}, {"status", op.status}, {"creation_time", op.creationTime}, {"method", op.method},
                {"params", op.params}};
    if (op.status == "success") {
        out["result"] = op.result;
        out["execution_secs"] = op.executionSecs;
    } else if (op.status == "failed" && !op.error.is_null()) {
        out["error"] = op.error;
    }
    return out;
}

// An empty set means no filter, and callers must read it that way. It comes from an absent
// argument as well as from an empty array. Repeated ids collapse into one.
std::set<std::string> idFilter(const json& params) {
    std::set<std::string> ids;
    const json* first = param(params, 0);
    if (!first) return ids;
    // The node takes one array of ids; a bare list of ids (the params themselves) is read too.
    const json& list = first->is_string() ? params : *first;
    if (!list.is_array()) throw RpcFailure(code::kTypeError, "Expected type array for operationid");
    for (const auto& id : list) {
        if (!id.is_string()) throw RpcFailure(code::kInvalidParameter, "Invalid parameter, expected string");
        ids.insert(id.get<std::string>());
    }
    return ids;
}

// Changes nothing, so it can be polled as often as wanted, and it shows unfinished operations too.
// An unknown id is left out of the reply without an error.
json z_getoperationstatus(NodeState& node, const json& params) {
    const std::set<std::string> ids = idFilter(params);
    json out = json::array();
    for (const auto& op : node.operations) {
        if (ids.empty() || ids.count(op.id)) out.push_back(operationJson(op));
    }
    return out;
}

json z_getoperationresult(NodeState& node, const json& params) {
    const std::set<std::string> ids = idFilter(params);
    json out = json::array();
    // Reporting and removal happen in the same step, so a finished operation is returned once and
    // a second call no longer finds it. This relies on erase_if testing each element exactly once.
    // An operation still in progress stays in the list, even when its id was asked for.
    std::erase_if(node.operations, [&](const Operation& op) {
        const bool finished = op.status == "success" || op.status == "failed" || op.status == "cancelled";
        if (!finished || (!ids.empty() && !ids.count(op.id))) return false;
        out.push_back(operationJson(op));
        return true;
    });
    return out;
}

// The status is compared as exact text, so an unknown one gives an empty array rather than an
// error. Operations already collected through z_getoperationresult no longer appear.
json z_listoperationids(NodeState& node, const json& params) {
    const std::string status = paramString(params, 0, "status", "");
    json out = json::array();
    for (const auto& op : node.operations) {
        if (status.empty() || op.status == status) out.push_back(op.id);
    }
    return out;
}

}  // namespace

// The three methods that start work return an operation id, and the three below them that read the
// operations list are how a caller follows it. z_autoshieldstatus stands apart and does not touch
// that list.
void registerOperationMethods(MethodTable& table) {
    table["z_sendmany"] = z_sendmany;
    table["z_shieldcoinbase"] = z_shieldcoinbase;
    table["z_autoshieldstatus"] = z_autoshieldstatus;
    table["z_mergetoaddress"] = z_mergetoaddress;
    table["z_getoperationstatus"] = z_getoperationstatus;
    table["z_getoperationresult"] = z_getoperationresult;
    table["z_listoperationids"] = z_listoperationids;
}

}  // namespace zentarad
