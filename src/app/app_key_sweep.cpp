// Sweeping a foreign key: the key is imported, its address and confirmed balance found, and
// one send moves the balance less the fee into this wallet.
#include <algorithm>
#include <memory>
#include <set>

#include "address/key_kinds.h"
#include "app/app.h"
#include "rpc/rpc_trace.h"
#include "ui/dialogs/dialog_common.h"
#include "util/format/amount_text.h"

namespace zentara {

namespace {

// Names the sweep both as the source of its worker calls and in the send that follows.
constexpr const char* kLabel = "Settings / Sweep key";

// Accepts the balance as a number or as decimal text. A failed call, unreadable text or another
// type reads as 0, so nothing is thrown to the caller.
double balanceOf(rpc::RPCClient& client, const std::string& address, int confirmations) {
    try {
        const nlohmann::json reply = client.call("z_getbalance", nlohmann::json::array({address, confirmations}));
        if (reply.is_number()) return reply.get<double>();
        if (reply.is_string()) return std::stod(reply.get<std::string>());
    } catch (...) {
    }
    return 0;
}

// The user's text for a failure the job names by a marker.
std::string sweepFailureText(const std::string& error) {
    // The markers are matched whole and must stay the same as those thrown in runSweep. Any other
    // text is shown to the user as it is.
    if (error == "__NOFUNDS__") return "This key holds no funds to sweep.";
    if (error == "__UNCONFIRMED__") return "This key's funds are still unconfirmed \xE2\x80\x94 try again shortly.";
    if (error == "__ALREADY__") return "This key is already in your wallet \xE2\x80\x94 use Send to move its funds.";
    if (error == "__DUST__") return "This key's balance is too small to cover the network fee.";
    return error;
}

// An empty error means success. The amount is held twice, as a number and as the text sent to the
// node, both made from the same whole count of mottis.
struct SweepResult {
    std::string error;
    std::string source;
    std::string destination;
    double amount = 0;
    std::string amountText;
};

// Runs on the worker and lets no failure out: each throw below ends as text in result.error. It
// imports the key and prepares the send but doesn't send. The key stays the caller's to wipe.
SweepResult runSweep(rpc::RPCClient& client, std::string& key, bool shielded, int startHeight, int destinationMode,
                     const std::string& destination) {
    SweepResult result;
    // Declared outside the try block so that the key inside it can still be wiped after a throw.
    nlohmann::json params;
    try {
        std::set<std::string> before;
        bool beforeKnown = true;
        nlohmann::json reply;
        if (shielded) {
            try {
                std::vector<std::string> listed;
                // The list must be taken before the import, since afterwards the new address looks
                // like any other. The reply to a shielded import isn't used to find it.
                App::listShieldedAddresses(client, listed);
                before.insert(listed.begin(), listed.end());
            } catch (...) {
                beforeKnown = false;
            }
            params = nlohmann::json::array({key, "yes"});
            if (startHeight > 0) params.push_back(startHeight);
            reply = client.call("z_importkey", params);
        } else {
            params = nlohmann::json::array({key, "", true});
            reply = client.call("importprivkey", params);
        }
        // Wiped as soon as the import returns, before the slower calls that follow.
        ui::WipeString(params[0].get_ref<std::string&>());

        if (shielded) {
            if (!beforeKnown) throw std::runtime_error("Couldn't read the wallet's addresses to identify the swept key. Try again.");
            std::vector<std::string> after;
            App::listShieldedAddresses(client, after);
            std::vector<std::string> added;
            for (const std::string& address : after) {
                // With a and b listed before and a, b and c after, c is the key's address.
                if (!before.count(address)) added.push_back(address);
            }
            // More than one new address means something else was added meanwhile. Guessing could
            // sweep the wrong one, so the sweep stops.
            if (added.size() > 1) throw std::runtime_error("Could not identify the key's address after import.");
            // Nothing new in the list means the wallet held this key before the import.
            if (added.empty()) throw std::runtime_error("__ALREADY__");
            result.source = added.front();
        } else if (reply.is_string()) {
            result.source = reply.get<std::string>();
        } else if (reply.is_object() && reply.contains("address") && reply["address"].is_string()) {
            result.source = reply["address"].get<std::string>();
        }
        if (result.source.empty()) throw std::runtime_error("Could not determine the key's address.");

        const double confirmed = balanceOf(client, result.source, 1);
        if (confirmed <= 0) {
            // Asking again with zero confirmations tells funds still on their way from an empty
            // address.
            throw std::runtime_error(balanceOf(client, result.source, 0) > 0 ? "__UNCONFIRMED__" : "__NOFUNDS__");
        }
        // Checked before a destination is asked for, so a balance that can't pay the fee doesn't
        // use up a new address.
        if (confirmed <= util::kNetworkFee) throw std::runtime_error("__DUST__");

        // Mode 0 asks the node for a fresh shielded address; any other mode uses the address
        // passed in.
        result.destination =
            destinationMode != 0 ? destination : client.call("z_getnewaddress").get<std::string>();
        if (result.destination.empty()) throw std::runtime_error("No destination address for the sweep.");

        // The subtraction is done in whole mottis to keep floating-point error out of the amount.
        // A balance of 50000 mottis with a fee of 10000 would send 40000, so amount and fee
        // together use up the balance.
        const int64_t mottis = util::coinsToMottis(confirmed) - util::kNetworkFeeMottis;
        // A balance just above the fee as a double can equal it once turned into whole mottis.
        if (mottis <= 0) throw std::runtime_error("__DUST__");
        result.amountText = util::formatMottis(mottis);
        result.amount = util::mottisToCoins(mottis);
    } catch (const std::exception& failure) {
        result.error = failure.what();
        result.amount = 0;
    } catch (...) {
        result.error = "Sweep failed (unknown error)";
        result.amount = 0;
    }
    // Reached after success and failure alike. The tests matter because params is still null if
    // something threw before it was filled; wiping a second time does no harm.
    if (params.is_array() && !params.empty() && params[0].is_string()) ui::WipeString(params[0].get_ref<std::string&>());
    return result;
}

}  // namespace

// Reports through import_key_ and has no callback. sweepState is 1 while the sweep runs, 2 once it
// is sent and 3 when it failed, with the reason in sweepStatus.
void App::sweepPrivateKey(const std::string& key, int startHeight, int destinationMode, const std::string& destination) {
    if (!state_.connected || !rpc_ || !worker_) {
        import_key_.sweepStatus = "Not connected to the daemon.";
        import_key_.sweepState = 3;
        return;
    }
    std::string trimmed = address::trimKeyText(key);
    if (!address::isValidPrivateKey(trimmed)) {
        ui::WipeString(trimmed);
        import_key_.sweepStatus = "Enter a spending key (a viewing key can't move funds).";
        import_key_.sweepState = 3;
        return;
    }
    // Set before the job is posted, and the last run's results are cleared, so the dialog doesn't
    // show an old transaction beside the new sweep.
    import_key_.sweepState = 1;
    import_key_.sweepStatus = "Importing key & rescanning\xE2\x80\xA6";
    import_key_.sweepTxid.clear();
    import_key_.sweepTo.clear();
    const bool shielded = address::isShieldedSpendingKey(trimmed);
    rpc::RPCClient* client = rpc_.get();
    auto secret = std::make_shared<std::string>(std::move(trimmed));
    // A moved-from string may still hold its characters, as short strings often do, so it is wiped
    // as well.
    ui::WipeString(trimmed);
    worker_->post([this, client, secret, shielded, startHeight, destinationMode, destination]() -> rpc::RPCWorker::MainCallback {
        SweepResult result;
        {
            rpc::RpcSourceScope source(kLabel);
            result = runSweep(*client, *secret, shielded, startHeight, destinationMode, destination);
        }
        // The key's work ends with the import: the send needs only the address, which the wallet
        // now holds the key for.
        ui::WipeString(*secret);
        // The job itself leaves import_key_ alone; it is changed here, in the answer that runs on
        // the UI thread.
        return [this, result] {
            // An import may have added an address even when a later step failed.
            invalidateTransactionHistory();
            refreshAddressData();
            if (!result.error.empty()) {
                import_key_.sweepStatus = sweepFailureText(result.error);
                import_key_.sweepState = 3;
                return;
            }
            import_key_.sweepTo = result.destination;
            import_key_.sweepStatus = "Sweeping funds to your address\xE2\x80\xA6";
            nlohmann::json output = nlohmann::json::object();
            output["address"] = result.destination;
            // The node gets the amount as decimal text, which avoids the rounding of a double.
            output["amount"] = result.amountText;
            submitZSendMany(result.source, result.destination, result.amount, util::kNetworkFee, "", nlohmann::json::array({output}),
                            kLabel, false,
                            [this](const SendOutcome& outcome) {
                                const std::string& text = outcome.sent() ? outcome.txid : outcome.text;
                                if (outcome.sent()) {
                                    // On success the transaction id takes the place of the status
                                    // text. On failure the outcome's own text is shown, or a
                                    // general sentence if it is empty.
                                    import_key_.sweepTxid = text;
                                    import_key_.sweepStatus.clear();
                                    import_key_.sweepState = 2;
                                } else {
                                    import_key_.sweepStatus =
                                        text.empty() ? std::string("The sweep transaction failed.") : text;
                                    import_key_.sweepState = 3;
                                }
                                // Renewed after a failure too, so the balances shown match the
                                // node either way.
                                refreshCoreData();
                            },
                            false);
        };
    });
}

}  // namespace zentara
