// The node operations behind the key, seed and backup dialogs: key import, key and seed-phrase
// export, and the wallet backup of every spending key. The node calls run on the RPC worker;
// every answer reaches its caller on the UI thread.
#include <memory>

#include "app/app.h"
#include "i18n/i18n.h"
#include "rpc/rpc_trace.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/widgets/notifications.h"
#include "util/file_ops.h"
#include "address/key_kinds.h"
#include "util/logger.h"

namespace zentara {

namespace {

// Overwrites the string inside the JSON value itself, with no copy taken. The type test comes
// first because get_ref throws on a value that isn't a string.
void wipeJsonString(nlohmann::json& value) {
    if (value.is_string()) ui::WipeString(value.get_ref<std::string&>());
}

// Adds the hint only to a message that contains "Invalid", case included, and doesn't already name
// Zentara. "Invalid private key" gets the hint; "Invalid Zentara address" and "Connection refused"
// come back unchanged.
std::string importHint(std::string error) {
    if (error.find("Invalid") != std::string::npos && error.find("Zentara") == std::string::npos) {
        error += " \xE2\x80\x94 check the key is for Zentara (not another coin or network) and has no missing or altered "
                 "characters.";
    }
    return error;
}

}  // namespace

// Refusals call the callback at once, before this returns; otherwise it is called later, when the
// worker's answer is run. The callback takes success, error text and address, and it may be null.
void App::importPrivateKey(const std::string& key, int startHeight, ImportCallback callback) {
    if (!state_.connected || !rpc_ || !worker_) {
        if (callback) callback(false, "Not connected", "");
        return;
    }
    std::string trimmed = address::trimKeyText(key);
    if (!address::isValidImportKey(trimmed)) {
        ui::WipeString(trimmed);
        if (callback) {
            callback(false,
                     "Not a recognized Zentara private key or viewing key. Check for missing or mistyped characters, "
                     "and that this is a Zentara key (not another coin).",
                     "");
        }
        return;
    }
    // Both kinds are worked out before the text is moved into the shared secret, since trimmed
    // can't be relied on after that.
    const bool viewing = address::isViewingKey(trimmed);
    const bool shielded = address::isShieldedSpendingKey(trimmed);
    // The job holds a plain pointer, so the client must stay alive until every posted job that
    // uses it has ended.
    rpc::RPCClient* client = rpc_.get();
    // Copies of the job share this one string, so a single wipe clears the key for all of them.
    auto secret = std::make_shared<std::string>(std::move(trimmed));
    worker_->post([this, client, secret, viewing, shielded, startHeight, callback]() -> rpc::RPCWorker::MainCallback {
        std::string error;
        std::string address;
        {
            rpc::RpcSourceScope source("Settings / Import key");
            nlohmann::json params;
            const char* method = "importprivkey";
            if (viewing || shielded) {
                method = viewing ? "z_importviewingkey" : "z_importkey";
                params = nlohmann::json::array({*secret, "yes"});
                // A height of zero or less is left out and the node picks its own start. With
                // 1200000 the call carries [key, "yes", 1200000].
                if (startHeight > 0) params.push_back(startHeight);
            } else {
                // A transparent key takes an empty label and a request to rescan. startHeight has
                // no effect on this path.
                params = nlohmann::json::array({*secret, "", true});
            }
            try {
                const nlohmann::json reply = client->call(method, params);
                // The address may come inside an object or as a bare string. A reply of any other
                // shape leaves it empty, and the import still counts as a success.
                if (reply.is_object() && reply.contains("address") && reply["address"].is_string()) {
                    address = reply["address"].get<std::string>();
                } else if (reply.is_string()) {
                    address = reply.get<std::string>();
                }
            } catch (const std::exception& failure) {
                error = failure.what();
                // An empty error means success further down, so a failure without text must be
                // given some.
                if (error.empty()) error = "Import failed (unknown error)";
            } catch (...) {
                error = "Import failed (unknown error)";
            }
            // Placed after the try block so that the key's copy in the parameters is wiped whether
            // the call returned or threw.
            wipeJsonString(params[0]);
        }
        ui::WipeString(*secret);
        if (!error.empty()) error = importHint(error);
        // The answer carries only the error and the address, never the key. A successful import
        // can bring in old transactions and a new address, so both the history and the address
        // list are renewed before the caller hears of it.
        return [this, error, address, callback] {
            if (!error.empty()) {
                if (callback) callback(false, error, "");
                return;
            }
            invalidateTransactionHistory();
            requestAddressRefresh();
            if (callback) callback(true, "", address);
        };
    });
}

namespace {

// One key request. A backup asks for every address at once: its summary reports the keys it
// missed, so it asks with `toastOnError` false and only the log keeps a line per address.
void postKeyExport(rpc::RPCWorker& worker, rpc::RPCClient* client, const std::string& address,
                   App::KeyCallback callback, bool toastOnError) {
    // Shielded and transparent keys are exported by different node methods, so the kind of address
    // picks the call.
    const char* method = address::isZAddress(address) ? "z_exportkey" : "dumpprivkey";
    worker.post([client, method, address, callback, toastOnError]() -> rpc::RPCWorker::MainCallback {
        // Shared between the job and its answer, so that the wipe at the end of the answer clears
        // the string the job filled.
        auto key = std::make_shared<std::string>();
        std::string error;
        {
            rpc::RpcSourceScope source("Settings / Export private key");
            try {
                *key = client->callSensitiveString(method, nlohmann::json::array({address}));
            } catch (const std::exception& failure) {
                error = failure.what();
                if (error.empty()) error = "Key export failed";
            }
        }
        // An empty key is how the callback learns of a failure. The key is wiped as soon as the
        // callback returns, so a caller that needs it longer must take its own copy.
        return [key, error, callback, toastOnError] {
            if (!error.empty()) {
                DEBUG_LOG("Export key error: %s\n", error.c_str());
                if (toastOnError) ui::Notifications::instance().error("Key export failed: " + error);
                if (callback) callback("");
            } else if (callback) {
                callback(*key);
            }
            ui::WipeString(*key);
        };
    });
}

}  // namespace

void App::exportPrivateKey(const std::string& address, KeyCallback callback) {
    if (!state_.connected || !rpc_ || !worker_) {
        if (callback) callback("");
        return;
    }
    postKeyExport(*worker_, rpc_.get(), address, std::move(callback), true);
}

// Appends to out without clearing it. A reply that isn't an array adds nothing, while a failed
// call or an entry that isn't a string throws to the caller. The key sweep compares two of these
// lists to find a newly imported address.
void App::listShieldedAddresses(rpc::RPCClient& client, std::vector<std::string>& out) {
    const nlohmann::json reply = client.call("z_listaddresses");
    if (!reply.is_array()) return;
    for (const auto& entry : reply) out.push_back(entry.get<std::string>());
}

// The phrase comes by reference so that the caller's own string is wiped. The callback runs first
// and must be done with the phrase when it returns.
void App::finishSeedExport(const SeedPhraseCallback& callback, bool ok, bool notMnemonic, std::string& phrase,
                           const std::string& error) {
    if (callback) callback(ok, notMnemonic, phrase, error);
    ui::WipeString(phrase);
}

void App::exportSeedPhrase(SeedPhraseCallback callback) {
    if (!state_.connected || !rpc_ || !worker_) {
        if (callback) callback(false, false, "", "Not connected to the daemon.");
        return;
    }
    rpc::RPCClient* client = rpc_.get();
    worker_->post([client, callback]() -> rpc::RPCWorker::MainCallback {
        auto phrase = std::make_shared<std::string>();
        bool ok = false;
        bool notMnemonic = false;
        std::string error;
        {
            rpc::RpcSourceScope source("Settings / Export seed phrase");
            try {
                nlohmann::json result = client->callSensitive("z_exportmnemonic");
                if (result.is_object() && result.contains("mnemonic") && result["mnemonic"].is_string()) {
                    *phrase = result["mnemonic"].get<std::string>();
                    // The reply holds a second copy of the phrase, which is wiped before the JSON
                    // value is released.
                    wipeJsonString(result["mnemonic"]);
                    // An empty phrase leaves ok false with no error text, so callers must go by ok
                    // and not by the error.
                    ok = !phrase->empty();
                } else {
                    error = "The daemon returned no seed phrase.";
                }
            } catch (const rpc::RpcError& failure) {
                error = failure.what();
                // Tells a wallet that has no phrase to give from a real failure. It rests on the
                // daemon's wording; other kinds of exception leave the flag false.
                notMnemonic = error.find("not derived from a mnemonic") != std::string::npos;
            } catch (const std::exception& failure) {
                error = failure.what();
            }
        }
        return [phrase, ok, notMnemonic, error, callback] { finishSeedExport(callback, ok, notMnemonic, *phrase, error); };
    });
}

// Posts one request per address and calls the callback once, after the last answer, with the text,
// the number of keys exported and the number asked for.
void App::exportAllKeys(ExportAllCallback callback) {
    if (!state_.connected || !rpc_ || !worker_) {
        if (callback) callback("", 0, 0);
        return;
    }
    std::vector<std::string> addresses;
    for (const AddressInfo& row : state_.transparentAddresses) addresses.push_back(row.address);
    for (const AddressInfo& row : state_.shieldedAddresses) addresses.push_back(row.address);
    if (addresses.empty()) {
        if (callback) callback("# No addresses to export\n", 0, 0);
        return;
    }
    // State shared by all the answers of one export. Each answer's closure holds a reference, so
    // it lives until the last of them is gone.
    struct Run {
        std::string text = "# Zentara Wallet Private Keys Export\n"
                           "# WARNING: Keep this file secure! Anyone with these keys can spend your coins!\n\n";
        int outstanding = 0;
        int total = 0;
        int exported = 0;
        ExportAllCallback done;
        // Covers a run whose answers are dropped before the last one arrives: the keys gathered so
        // far are still wiped.
        ~Run() { ui::WipeString(text); }
    };
    auto run = std::make_shared<Run>();
    // Both counts are set before the first request is posted, so no answer can find the countdown
    // unfinished or at zero too early.
    run->outstanding = run->total = static_cast<int>(addresses.size());
    run->done = std::move(callback);
    for (const std::string& address : addresses) {
        // The answers all run on the UI thread, so the text and the counters need no lock.
        postKeyExport(*worker_, rpc_.get(), address, [run, address](const std::string& key) {
            if (!key.empty()) {
                run->text += "# " + address + "\n" + key + "\n\n";
                ++run->exported;
            }
            // A failed key counts down too, or the run would never end. With three addresses and
            // one failure, outstanding goes 3, 2, 1, 0 and the caller gets exported 2 of total 3.
            if (--run->outstanding > 0) return;
            if (run->done) run->done(run->text, run->exported, run->total);
            // The caller was handed this very text, so it must have written or copied it before
            // returning.
            ui::WipeString(run->text);
        }, false);
    }
}

void App::backupWallet(const std::string& path, BackupCallback callback) {
    if (!state_.connected || !rpc_) {
        if (callback) callback(false, "Not connected");
        return;
    }
    // The file is written inside this callback, while the export text still exists.
    exportAllKeys([path, callback](const std::string& text, int exported, int total) {
        if (exported > 0) {
            if (!util::writeFileAtomic(path, text)) {
                if (callback) callback(false, "Could not write file: " + path);
                return;
            }
            std::string message = "Wallet backup saved to " + path + " \xE2\x80\x94 " + std::to_string(exported) +
                                  " of " + std::to_string(total) + " keys.";
            if (exported < total) {
                message += " NOTE: some addresses had no spending key or the wallet is locked \xE2\x80\x94 this backup is "
                           "INCOMPLETE.";
            }
            // A partial backup is written to disk and still reported as false. With 2 of 3 keys
            // the file exists, and the message gives its path and says it is incomplete.
            if (callback) callback(exported == total, message);
        } else if (callback) {
            // Nothing is written when no key was exported, so a file already at the path is left
            // alone. The total tells a wallet whose keys all failed from one with no addresses.
            callback(false, total > 0 ? "Backup failed: 0 of " + std::to_string(total) +
                                            " keys could be exported. Unlock the wallet (if encrypted) and try again."
                                      : std::string("No addresses to back up."));
        }
    });
}

}  // namespace zentara
