/*
 * Runs the wallet's commands through the bridge and turns the library's textual replies into typed
 * results. A command builds its argument, makes the call, and passes the reply through a shared
 * reader that looks for a bridge failure first and an "error" member next. Commands that change
 * the wallet are followed by a save, whose file events travel in the command's own result. Replies
 * that carry keys or a seed take a separate path that reads them in place and wipes them.
 * Passphrases and imported keys come by reference so that they can be wiped in the caller's own
 * string once the library has had them.
 */
#include "wallet/lite_wallet_commands.h"

#include <nlohmann/json.hpp>

#include "util/secret_json.h"
#include "wallet/lite_log_buffer.h"
#include "wallet/lite_secret_text.h"
#include "wallet/lite_wallet_files.h"

namespace zentara::wallet {

namespace {

using Json = nlohmann::json;

// Does not throw: text that is not JSON gives a discarded value, which is neither object, array
// nor string, so the type tests of the callers turn it away.
Json parseReply(const std::string& text) { return Json::parse(text, nullptr, false, false); }

// A value that is not a string is given as compact JSON, so {"code": 5} reads as {"code":5}.
std::string errorMemberText(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The "error" member of a reply object, when there is one.
bool findError(const Json& doc, std::string& error) {
    // The member's presence decides, not its value: "error": null is still an error, with the text
    // "null".
    if (!doc.is_object()) return false;
    const auto it = doc.find("error");
    if (it == doc.end()) return false;
    error = errorMemberText(*it);
    return true;
}

// The same over a reply that holds secrets, read in place.
bool findSecretReplyError(const util::SecretJson& doc, std::string& error) {
    const util::SecretJson::Node* member = doc.member(doc.root(), "error");
    if (!member) return false;
    error = member->kind == util::SecretJson::Kind::String ? doc.string(*member) : std::string(doc.raw(*member));
    return true;
}

// Keeps a failed call from ending with no words at all when the bridge gave none.
std::string bridgeError(const LiteBridgeResult& reply, const char* fallback) {
    return reply.error.empty() ? fallback : reply.error;
}

}  // namespace

// One bad recipient refuses the whole list, so a send is not cut down to the valid ones. A list
// that passes has at least "[{}]" around its content, which is why an empty return can stand for
// failure.
std::string liteSendArgument(const std::vector<LiteSendRecipient>& recipients, std::string& error,
                             const std::string& from) {
    if (recipients.empty()) {
        error = "no recipients";
        return {};
    }
    Json array = Json::array();
    for (const auto& r : recipients) {
        if (r.address.empty()) {
            error = "recipient address is empty";
            return {};
        }
        Json entry = Json::object();
        entry["address"] = r.address;
        entry["amount"] = r.amount;
        if (!r.memo.empty()) entry["memo"] = r.memo;
        if (!from.empty()) entry["from"] = from;
        array.push_back(std::move(entry));
    }
    try {
        // The library's default dump throws on invalid UTF-8; caught here, it becomes an ordinary
        // refusal before anything is sent.
        return array.dump();
    } catch (const Json::exception&) {
        error = "a recipient's address or memo, or the source address, is not valid UTF-8 text";
        return {};
    }
}

// The fate starts as Failed, so each early return that leaves it alone says that nothing went out.
// Callers save the wallet on any other fate, which makes the difference between Failed and Unknown
// matter beyond the words shown.
LiteBroadcastResult evaluateLiteBroadcastReply(const LiteBridgeResult& reply) {
    LiteBroadcastResult result;
    if (!reply.ok) {
        result.error = bridgeError(reply, "backend call failed");
        return result;
    }
    const Json doc = parseReply(reply.output);
    const auto txid = [&]() -> std::string {
        const auto it = doc.find("txid");
        return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (doc.is_object()) {
        const auto status = doc.find("status");
        if (status != doc.end()) {
            // A status that is not a string becomes text as well: 5 reads as "5", matches neither
            // word and ends as Unknown.
            const std::string word = errorMemberText(*status);
            if (word == "failed") {
                if (!findError(doc, result.error)) result.error = "operation failed";
                return result;
            }
            result.txid = txid();
            // A "sent" without a txid falls through to Unknown, with the error naming the status
            // unless the reply has an error of its own.
            if (word == "sent" && !result.txid.empty()) {
                result.fate = SendFate::Sent;
                return result;
            }
            // "unknown", a sent transaction it cannot name, or a word this program does not know.
            result.fate = SendFate::Unknown;
            if (!findError(doc, result.error)) result.error = "the send's status is " + status->dump();
            return result;
        }
    }
    // From here on the reply has no status. The error is looked for before the txid, so a reply
    // with both has failed.
    if (findError(doc, result.error)) return result;
    if (doc.is_object()) {
        const auto it = doc.find("txid");
        if (it != doc.end() && it->is_string()) {
            result.txid = it->get<std::string>();
            if (result.txid.empty()) {
                result.error = "backend returned an empty txid";
            } else {
                result.fate = SendFate::Sent;
            }
            return result;
        }
    }
    // It may still have gone out: the status says so, the words are for the log.
    result.fate = SendFate::Unknown;
    result.error = "Transaction status could not be confirmed \xE2\x80\x94 check Transactions before retrying";
    return result;
}

LiteOperationResult evaluateLiteSimpleReply(const LiteBridgeResult& reply) {
    LiteOperationResult result;
    if (!reply.ok) {
        result.error = bridgeError(reply, "operation failed");
        return result;
    }
    const Json doc = parseReply(reply.output);
    if (findError(doc, result.error)) return result;
    // A usage text (not JSON) or {"result": "error"} is not a success, whatever it says.
    if (!doc.is_object()) {
        result.error = "operation failed";
        return result;
    }
    const auto it = doc.find("result");
    // An object without "result" passes, so {} is a success here, whereas runLiteSave insists on
    // the word itself.
    if (it != doc.end() && !(it->is_string() && it->get<std::string>() == "success")) {
        result.error = "operation failed";
        return result;
    }
    result.ok = true;
    return result;
}

LiteOperationResult runLiteSave(const LiteClientBridge& bridge) {
    const LiteBridgeResult reply = bridge.execute("save", "");
    LiteOperationResult result;
    if (!reply.ok) {
        // Copied without a fallback, so the error may be empty; runLiteEncrypt tests for that
        // before it appends it.
        result.error = reply.error;
        return result;
    }
    const Json doc = parseReply(reply.output);
    if (findError(doc, result.error)) return result;
    if (doc.is_object()) {
        const auto it = doc.find("result");
        if (it != doc.end() && it->is_string() && it->get<std::string>() == "success") {
            result.ok = true;
            result.walletFiles = parseLiteWalletFileEvents(reply.output);
            return result;
        }
    }
    // The reply has no error member to quote, so its whole text serves as the reason.
    result.error = reply.output;
    return result;
}

// Returns no events when both attempts fail. The callers keep the fate of the send as it was,
// since a failed save does not undo a broadcast.
LiteSaveEvents saveLiteWalletAfterBroadcast(const LiteClientBridge& bridge) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        LiteOperationResult saved = runLiteSave(bridge);
        if (saved.ok) return std::move(saved.walletFiles);
    }
    LiteLogBuffer::instance().append("save failed after send/shield — the wallet will re-derive it on the next sync");
    return std::nullopt;
}

LiteBroadcastResult runLiteSend(const LiteClientBridge& bridge, const std::vector<LiteSendRecipient>& recipients,
                                const std::string& from) {
    LiteBroadcastResult result;
    const std::string argument = liteSendArgument(recipients, result.error, from);
    // The fate is still Failed and the error already set, so a list that could not be built ends
    // here without a call to the library.
    if (argument.empty()) return result;
    result = evaluateLiteBroadcastReply(bridge.execute("send", argument));
    // A send that may have gone is saved as a sent one is.
    if (result.fate != SendFate::Failed) result.walletFiles = saveLiteWalletAfterBroadcast(bridge);
    return result;
}

LiteBroadcastResult runLiteShield(const LiteClientBridge& bridge, const std::string& to) {
    LiteBroadcastResult result = evaluateLiteBroadcastReply(bridge.execute("shield", to));
    if (result.fate != SendFate::Failed) result.walletFiles = saveLiteWalletAfterBroadcast(bridge);
    return result;
}

LiteCommandResult runLiteNewAddress(const LiteClientBridge& bridge, bool shielded) {
    LiteCommandResult result;
    const LiteBridgeResult reply = bridge.execute("new", shielded ? "zs" : "R");
    if (!reply.ok) {
        result.error = bridgeError(reply, "new address generation failed");
        return result;
    }
    const Json doc = parseReply(reply.output);
    if (findError(doc, result.error)) return result;
    // The address may come as the first element of an array or as a bare string. Any other shape
    // leaves the output empty, and that emptiness is what marks the failure below.
    if (doc.is_array() && !doc.empty() && doc[0].is_string()) {
        result.output = doc[0].get<std::string>();
    } else if (doc.is_string()) {
        result.output = doc.get<std::string>();
    }
    result.ok = !result.output.empty();
    if (!result.ok) result.error = "could not parse new address response";
    // The library's save of the new key keeps its events until a save's reply takes them.
    if (result.ok) result.walletFiles = runLiteSave(bridge).walletFiles;
    return result;
}

// The library derives no key from the seed of an encrypted wallet: locked it says so first,
// unlocked its wallet refuses the key.
bool liteNewAddressNeedsDecryption(const std::string& error) {
    // The first text must match in full, while the other two may stand anywhere inside a longer
    // message.
    return error == "Wallet is locked" || error.find("Can't add key while wallet is encrypted") != std::string::npos ||
           error.find("Can't add key while wallet is locked") != std::string::npos;
}

// The first character only picks which command is tried first: a key starting with K goes to
// timport, then to import if that fails. When both fail, the error of the first is kept, as it
// comes from the likelier reading of the key. An empty key is refused without a call.
LiteImportResult runLiteImportKey(const LiteClientBridge& bridge, std::string& key) {
    LiteImportResult result;
    if (key.empty()) {
        result.error = "no key provided";
        return result;
    }
    const char first = key.front();
    const bool transparent = first == '5' || first == 'K' || first == 'L' || first == 'U';
    // A reply without an "error" member counts as imported, and its full text becomes the message.
    const auto attempt = [&](const char* command) {
        LiteImportResult r;
        const LiteBridgeResult reply = bridge.execute(command, key);
        if (!reply.ok) {
            r.error = bridgeError(reply, "key import failed");
        } else if (!findError(parseReply(reply.output), r.error)) {
            r.ok = true;
            r.message = reply.output;
        }
        // The library may quote the key it could not read; it must not reach a log or a toast.
        r.error = redactSecret(r.error, key);
        return r;
    };
    result = attempt(transparent ? "timport" : "import");
    if (!result.ok) {
        LiteImportResult second = attempt(transparent ? "import" : "timport");
        if (second.ok) {
            result = std::move(second);
        } else {
            LiteLogBuffer::instance().append("Key import failed: " + result.error);
        }
    }
    // Both attempts and the redaction read the key through a reference, so it can be wiped only
    // after the last of them.
    secureWipeString(key);
    if (result.ok) result.walletFiles = runLiteSave(bridge).walletFiles;
    return result;
}

LiteCommandResult runLiteExportKeys(const LiteClientBridge& bridge, const std::string& argument) {
    LiteCommandResult result;
    LiteBridgeResult reply = bridge.execute("export", argument);
    if (!reply.ok) {
        result.error = bridgeError(reply, "export failed");
        return result;
    }
    // The reply holds the keys: read where it lies and handed on itself, never copied.
    const std::optional<util::SecretJson> doc = util::SecretJson::read(reply.output);
    if (!doc) {
        result.error = "could not parse export response";
    } else if (!findSecretReplyError(*doc, result.error)) {
        result.ok = true;
        // The parsed view reads the reply's own text, so moving it out has to be the last use of
        // both.
        result.output = std::move(reply.output);
    }
    // On failure this clears the whole reply. After a success the keys are in the result, and
    // wiping them falls to whoever receives it.
    secureWipeString(reply.output);
    return result;
}

LiteSeedExport runLiteExportSeed(const LiteClientBridge& bridge) {
    // The other overload wipes its argument and so needs a string it can change; an empty one asks
    // without a passphrase.
    std::string none;
    return runLiteExportSeed(bridge, none);
}

LiteSeedExport runLiteExportSeed(const LiteClientBridge& bridge, std::string& passphrase) {
    LiteSeedExport result;
    LiteBridgeResult reply = bridge.execute("seed", passphrase);
    // Wiped before the reply is looked at, so that no return below can leave it behind.
    secureWipeString(passphrase);
    if (!reply.ok) {
        result.error = bridgeError(reply, "seed export failed");
        return result;
    }
    // The reply holds the seed: read where it lies, the phrase copied out once.
    const std::optional<util::SecretJson> doc = util::SecretJson::read(reply.output);
    // The error is copied out before the reply is wiped, because the parsed view points into that
    // text.
    if (doc && findSecretReplyError(*doc, result.error)) {
        secureWipeString(reply.output);
        // This wording alone marks a refused passphrase; other errors leave the flag false.
        result.wrongSecret = result.error.find("Decryption failed") != std::string::npos;
        return result;
    }
    const util::SecretJson::Node* seed = doc ? doc->member(doc->root(), "seed") : nullptr;
    if (seed && seed->kind == util::SecretJson::Kind::String) {
        result.seed = doc->string(*seed);
        const util::SecretJson::Node* birthday = doc->member(doc->root(), "birthday");
        // A birthday that is missing or not an unsigned number stays 0 and does not fail the
        // export.
        if (birthday) result.birthday = doc->unsignedValue(*birthday).value_or(result.birthday);
        // Seed and birthday must both be read by now, since the nodes lie in the text being
        // cleared.
        secureWipeString(reply.output);
        result.ok = !result.seed.empty();
        if (!result.ok) result.error = "backend returned an empty seed";
        return result;
    }
    secureWipeString(reply.output);
    result.error = "could not parse seed response";
    return result;
}

LiteEncryptionStatus runLiteEncryptionStatus(const LiteClientBridge& bridge) {
    LiteEncryptionStatus result;
    const LiteBridgeResult reply = bridge.execute("encryptionstatus", "");
    if (!reply.ok) {
        result.error = bridgeError(reply, "encryptionstatus failed");
        return result;
    }
    const Json doc = parseReply(reply.output);
    if (findError(doc, result.error)) return result;
    if (doc.is_object()) {
        // A missing flag is accepted and stays false; one of the wrong type fails the whole
        // reading. {"encrypted":true} gives encrypted and not locked, while
        // {"encrypted":true,"locked":1} is an error.
        const auto readFlag = [&](const char* key, bool& target) {
            const auto it = doc.find(key);
            if (it == doc.end()) return true;
            if (!it->is_boolean()) return false;
            target = it->get<bool>();
            return true;
        };
        if (readFlag("encrypted", result.encrypted) && readFlag("locked", result.locked)) {
            result.ok = true;
            return result;
        }
    }
    // The first flag may have been stored before the second was refused, so both go back to false
    // and no half-read state gets out.
    result.encrypted = result.locked = false;
    result.error = "could not parse encryptionstatus response";
    return result;
}

// The order is call, wipe, judge, save. The save runs only after the library accepted the change,
// and ok in the end means that the change is on disk too.
LiteOperationResult runLiteEncrypt(const LiteClientBridge& bridge, std::string& passphrase, bool decrypt) {
    LiteOperationResult result;
    if (passphrase.empty()) {
        result.error = "passphrase required";
        return result;
    }
    const LiteBridgeResult reply = bridge.execute(decrypt ? "decrypt" : "encrypt", passphrase);
    secureWipeString(passphrase);
    result = evaluateLiteSimpleReply(reply);
    if (!result.ok) return result;
    // Taken before the save, so the list of copies reaches the caller even when the save fails.
    if (!decrypt) result.plainCopies = parseLitePlainCopies(reply.output);
    LiteOperationResult saved = runLiteSave(bridge);
    result.walletFiles = std::move(saved.walletFiles);
    if (!saved.ok) {
        // The change in memory stands and is not rolled back; the error says so, and the save's
        // own reason follows when it has one.
        result.ok = false;
        result.error = decrypt ? "wallet decrypted in memory but saving to disk failed"
                               : "wallet encrypted in memory but saving to disk failed";
        if (!saved.error.empty()) result.error += ": " + saved.error;
    }
    return result;
}

// False covers an empty passphrase, a failed call and a refusal alike. The events are written
// whenever the call itself went through, even if the reply refuses the unlock; otherwise the
// caller's value is left alone.
bool runLiteUnlock(const LiteClientBridge& bridge, std::string& passphrase, LiteSaveEvents* walletFiles) {
    if (passphrase.empty()) return false;
    const LiteBridgeResult reply = bridge.execute("unlock", passphrase);
    secureWipeString(passphrase);
    if (walletFiles && reply.ok) *walletFiles = parseLiteWalletFileEvents(reply.output);
    return evaluateLiteSimpleReply(reply).ok;
}

// The reason for a refusal is dropped; the caller learns only whether the lock took.
bool runLiteLock(const LiteClientBridge& bridge) { return evaluateLiteSimpleReply(bridge.execute("lock", "")).ok; }

}  // namespace zentara::wallet
