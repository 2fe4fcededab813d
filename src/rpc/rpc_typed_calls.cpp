// One member per node command: the method name, the parameter array, and callAsync.
#include "rpc/rpc_client.h"

namespace zentara::rpc {

namespace {

// Starts from an explicit empty array, so an empty vector becomes [] and not null, which a
// default-constructed json would give. The order of the texts and any duplicates are kept.
json stringArray(const std::vector<std::string>& texts) {
    json out = json::array();
    for (const auto& text : texts) out.push_back(text);
    return out;
}

}  // namespace

// The nullptr turns into a JSON null for the parameters, the form used here for commands sent
// without arguments. The callbacks are taken by value and moved on, so a caller that wants to keep
// its own passes a copy.
void RPCClient::getInfo(Callback onResult, ErrorCallback onError) {
    callAsync("getinfo", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::getInfoUnified(UnifiedCallback callback) {
    // The single callback becomes a success half and a failure half, so the plain member can do
    // the work. It is moved because nothing here needs it afterwards; getBlock, which uses its
    // callback twice, copies instead.
    auto [onResult, onError] = splitUnified(std::move(callback));
    getInfo(std::move(onResult), std::move(onError));
}

void RPCClient::getBlockchainInfo(Callback onResult, ErrorCallback onError) {
    callAsync("getblockchaininfo", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::getMiningInfo(Callback onResult, ErrorCallback onError) {
    callAsync("getmininginfo", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::getBalance(Callback onResult, ErrorCallback onError) {
    callAsync("getbalance", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::zGetTotalBalance(Callback onResult, ErrorCallback onError) {
    callAsync("z_gettotalbalance", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::listUnspent(Callback onResult, ErrorCallback onError) {
    // The 0 is the minimum number of confirmations. The node's default of 1 would leave out
    // outputs that are not yet in a block.
    callAsync("listunspent", json::array({0}), std::move(onResult), std::move(onError));
}

void RPCClient::zListUnspent(Callback onResult, ErrorCallback onError) {
    // Minimum confirmations of 0 again, so that shielded notes still waiting for a block are
    // listed as in listUnspent.
    callAsync("z_listunspent", json::array({0}), std::move(onResult), std::move(onError));
}

void RPCClient::getAddressesByAccount(Callback onResult, ErrorCallback onError) {
    callAsync("getaddressesbyaccount", json::array({""}), std::move(onResult), std::move(onError));
}

void RPCClient::zListAddresses(Callback onResult, ErrorCallback onError) {
    callAsync("z_listaddresses", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::getNewAddress(Callback onResult, ErrorCallback onError) {
    callAsync("getnewaddress", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::zGetNewAddress(Callback onResult, ErrorCallback onError) {
    callAsync("z_getnewaddress", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::listTransactions(std::int32_t count, Callback onResult, ErrorCallback onError) {
    // The parameters are positional: the account comes first, so count has to be the second
    // element.
    callAsync("listtransactions", json::array({"", count}), std::move(onResult), std::move(onError));
}

void RPCClient::zViewTransaction(const std::string& txid, Callback onResult, ErrorCallback onError) {
    // json::array makes the one-element list explicit. Plain braces around a single value can
    // yield the bare value instead of a list, depending on the compiler.
    callAsync("z_viewtransaction", json::array({txid}), std::move(onResult), std::move(onError));
}

void RPCClient::getRawTransaction(const std::string& txid, Callback onResult, ErrorCallback onError) {
    // The 1 asks for the verbose form: onResult gets a decoded JSON object, where the command
    // without it answers with a hex text.
    callAsync("getrawtransaction", json::array({txid, 1}), std::move(onResult), std::move(onError));
}

void RPCClient::sendToAddress(const std::string& address, double amount, Callback onResult, ErrorCallback onError) {
    // The amount travels as a JSON number made from the double, in whole coins and not in the
    // smallest unit.
    callAsync("sendtoaddress", json::array({address, amount}), std::move(onResult), std::move(onError));
}

void RPCClient::zSendMany(const std::string& from, const json& recipients, Callback onResult, ErrorCallback onError) {
    // The recipients stay nested as one parameter: from "a" and a list of two entries give ["a",
    // [entry, entry]], not three parameters.
    callAsync("z_sendmany", json::array({from, recipients}), std::move(onResult), std::move(onError));
}

void RPCClient::setGenerate(bool generate, std::int32_t threads, Callback onResult, ErrorCallback onError) {
    // Both values are sent in either case, so a call that turns generation off still carries a
    // thread count.
    callAsync("setgenerate", json::array({generate, threads}), std::move(onResult), std::move(onError));
}

void RPCClient::getNetworkHashPs(Callback onResult, ErrorCallback onError) {
    // Without parameters the node chooses the block window and the height of the estimate itself.
    callAsync("getnetworkhashps", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::getLocalSolPs(Callback onResult, ErrorCallback onError) {
    callAsync("getlocalsolps", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::getPeerInfo(Callback onResult, ErrorCallback onError) {
    callAsync("getpeerinfo", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::listBanned(Callback onResult, ErrorCallback onError) {
    callAsync("listbanned", nullptr, std::move(onResult), std::move(onError));
}

// The ban time comes last in the signature because only trailing parameters can have a default,
// yet it is sent as the third element. It counts seconds from now, since no absolute flag follows;
// the default 86400 is 24 * 60 * 60, one day.
void RPCClient::setBan(const std::string& ip, const std::string& command, Callback onResult, ErrorCallback onError,
                       std::int32_t banTime) {
    callAsync("setban", json::array({ip, command, banTime}), std::move(onResult), std::move(onError));
}

void RPCClient::clearBanned(Callback onResult, ErrorCallback onError) {
    callAsync("clearbanned", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::dumpPrivKey(const std::string& address, Callback onResult, ErrorCallback onError) {
    callAsync("dumpprivkey", json::array({address}), std::move(onResult), std::move(onError));
}

void RPCClient::zExportKey(const std::string& address, Callback onResult, ErrorCallback onError) {
    callAsync("z_exportkey", json::array({address}), std::move(onResult), std::move(onError));
}

void RPCClient::zExportViewingKey(const std::string& address, Callback onResult, ErrorCallback onError) {
    callAsync("z_exportviewingkey", json::array({address}), std::move(onResult), std::move(onError));
}

void RPCClient::importPrivKey(const std::string& key, bool rescan, Callback onResult, ErrorCallback onError) {
    // The middle element holds the place of the label. Dropping it would move rescan into the
    // label's position.
    callAsync("importprivkey", json::array({key, "", rescan}), std::move(onResult), std::move(onError));
}

void RPCClient::zImportKey(const std::string& key, bool rescan, Callback onResult, ErrorCallback onError) {
    // This command takes the rescan choice as a text, unlike importprivkey, which takes a boolean:
    // true is sent as "yes" and false as "no".
    callAsync("z_importkey", json::array({key, rescan ? "yes" : "no"}), std::move(onResult), std::move(onError));
}

// A malformed address is normally a successful answer whose isvalid member is false. It therefore
// arrives in onResult, and callers have to read that member rather than wait for onError.
void RPCClient::validateAddress(const std::string& address, Callback onResult, ErrorCallback onError) {
    callAsync("validateaddress", json::array({address}), std::move(onResult), std::move(onError));
}

void RPCClient::zValidateAddress(const std::string& address, Callback onResult, ErrorCallback onError) {
    callAsync("z_validateaddress", json::array({address}), std::move(onResult), std::move(onError));
}

void RPCClient::getBlockByHash(const std::string& hash, Callback onResult, ErrorCallback onError) {
    // Only the hash is sent, so the node's default level of detail applies to the block.
    callAsync("getblock", json::array({hash}), std::move(onResult), std::move(onError));
}

void RPCClient::getBlockHash(std::int32_t height, Callback onResult, ErrorCallback onError) {
    callAsync("getblockhash", json::array({height}), std::move(onResult), std::move(onError));
}

// Finds a block by height in two requests: the height is turned into a hash, and the hash into the
// block. The second request is made inside the first one's result callback, and both are over when
// this returns. That is also why capturing this in the lambda is enough to reach the client.
void RPCClient::getBlock(std::int32_t height, UnifiedCallback callback) {
    // Covers a failed hash lookup. The callback is copied into this lambda and into onHash,
    // because either of them may be the one to run.
    ErrorCallback onError = [callback](const std::string& error) {
        // Calling an empty std::function would throw, hence the test. The result handed over with
        // an error is a JSON null.
        if (callback) callback(json(), error);
    };
    // A hash that is not a JSON text throws the reader's type error, which callAsync routes to
    // onError: the callback still runs exactly once.
    Callback onHash = [this, callback](const json& result) {
        // Read before the second request is built, so an unusable answer never leads to a getblock
        // call.
        const std::string hash = result.get<std::string>();
        // The lambda is not mutable, so its captured callback is const and gets copied here. The
        // new pair reports the outcome of the second request.
        auto [onBlock, onBlockError] = splitUnified(callback);
        getBlockByHash(hash, std::move(onBlock), std::move(onBlockError));
    };
    // The handlers must be complete before this line, because the whole chain runs inside this
    // call.
    getBlockHash(height, std::move(onHash), std::move(onError));
}

void RPCClient::getTransaction(const std::string& txid, Callback onResult, ErrorCallback onError) {
    // The node looks only among the wallet's own transactions, so an unrelated txid ends in
    // onError.
    callAsync("gettransaction", json::array({txid}), std::move(onResult), std::move(onError));
}

void RPCClient::getWalletInfo(Callback onResult, ErrorCallback onError) {
    callAsync("getwalletinfo", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::encryptWallet(const std::string& passphrase, Callback onResult, ErrorCallback onError) {
    callAsync("encryptwallet", json::array({passphrase}), std::move(onResult), std::move(onError));
}

void RPCClient::walletPassphrase(const std::string& passphrase, std::int32_t timeout, Callback onResult,
                                 ErrorCallback onError) {
    // The timeout is the number of seconds the node keeps the wallet unlocked. It is unrelated to
    // the time limit of the request itself.
    callAsync("walletpassphrase", json::array({passphrase, timeout}), std::move(onResult), std::move(onError));
}

void RPCClient::walletLock(Callback onResult, ErrorCallback onError) {
    callAsync("walletlock", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::walletPassphraseChange(const std::string& oldPassphrase, const std::string& newPassphrase,
                                       Callback onResult, ErrorCallback onError) {
    // The order matters: the node checks the first passphrase against the wallet and sets the
    // second.
    callAsync("walletpassphrasechange", json::array({oldPassphrase, newPassphrase}), std::move(onResult),
              std::move(onError));
}

void RPCClient::zExportWallet(const std::string& fileName, Callback onResult, ErrorCallback onError) {
    // Only the name is sent. The node writes the file on its own side, so the name means nothing
    // in this process's working directory.
    callAsync("z_exportwallet", json::array({fileName}), std::move(onResult), std::move(onError));
}

void RPCClient::zImportWallet(const std::string& fileName, Callback onResult, ErrorCallback onError) {
    callAsync("z_importwallet", json::array({fileName}), std::move(onResult), std::move(onError));
}

void RPCClient::rescan(std::int32_t height, Callback onResult, ErrorCallback onError) {
    // The request waits under the client's general call timeout, since callAsync takes no limit of
    // its own. A long scan needs a suitable setCallTimeout before connecting.
    callAsync("rescan", json::array({height}), std::move(onResult), std::move(onError));
}

void RPCClient::rescanUnified(std::int32_t height, UnifiedCallback callback) {
    auto [onResult, onError] = splitUnified(std::move(callback));
    rescan(height, std::move(onResult), std::move(onError));
}

void RPCClient::stop(Callback onResult, ErrorCallback onError) {
    callAsync("stop", nullptr, std::move(onResult), std::move(onError));
}

void RPCClient::zShieldCoinbase(const std::string& from, const std::string& to, double fee, std::int32_t limit,
                                Callback onResult, ErrorCallback onError) {
    // For from "a", to "b", fee 0.0001 and limit 50 the parameters are ["a", "b", 0.0001, 50]. The
    // limit is fourth here but fifth in zMergeToAddress.
    callAsync("z_shieldcoinbase", json::array({from, to, fee, limit}), std::move(onResult), std::move(onError));
}

void RPCClient::zShieldCoinbaseUnified(const std::string& from, const std::string& to, double fee, std::int32_t limit,
                                       UnifiedCallback callback) {
    auto [onResult, onError] = splitUnified(std::move(callback));
    zShieldCoinbase(from, to, fee, limit, std::move(onResult), std::move(onError));
}

void RPCClient::zMergeToAddress(const std::vector<std::string>& fromAddresses, const std::string& to, double fee,
                                std::int32_t limit, Callback onResult, ErrorCallback onError) {
    // The source addresses form one nested array, and the constant 0 fills the fourth place so
    // that limit arrives as the fifth. Sources "a" and "b", target "c", fee 0.0001 and limit 50
    // give [["a", "b"], "c", 0.0001, 0, 50].
    callAsync("z_mergetoaddress", json::array({stringArray(fromAddresses), to, fee, 0, limit}), std::move(onResult),
              std::move(onError));
}

void RPCClient::zMergeToAddressUnified(const std::vector<std::string>& fromAddresses, const std::string& to,
                                       double fee, std::int32_t limit, UnifiedCallback callback) {
    // Only the callback is consumed. The addresses are passed on by reference, which is enough
    // because the request is finished before this returns.
    auto [onResult, onError] = splitUnified(std::move(callback));
    zMergeToAddress(fromAddresses, to, fee, limit, std::move(onResult), std::move(onError));
}

void RPCClient::zGetOperationStatus(const std::vector<std::string>& ids, Callback onResult, ErrorCallback onError) {
    callAsync("z_getoperationstatus", stringArray(ids), std::move(onResult), std::move(onError));
}

void RPCClient::zGetOperationStatusUnified(const std::vector<std::string>& ids, UnifiedCallback callback) {
    auto [onResult, onError] = splitUnified(std::move(callback));
    zGetOperationStatus(ids, std::move(onResult), std::move(onError));
}

void RPCClient::zGetOperationResult(const std::vector<std::string>& ids, Callback onResult, ErrorCallback onError) {
    callAsync("z_getoperationresult", stringArray(ids), std::move(onResult), std::move(onError));
}

void RPCClient::zListReceivedByAddress(const std::string& address, std::int32_t minConfirmations, Callback onResult,
                                       ErrorCallback onError) {
    // The minimum confirmations are always sent, so the caller's value replaces the node's
    // default; 0 includes payments not yet in a block.
    callAsync("z_listreceivedbyaddress", json::array({address, minConfirmations}), std::move(onResult),
              std::move(onError));
}

}  // namespace zentara::rpc
