// Key methods: import and export of transparent keys, Sapling spending keys and viewing keys,
// in the encodings a real node writes (WIF with version 0x80; Bech32 "secret-extended-key-main",
// "zxviews" and "zivks"), so a wallet can tell their kinds apart from the text alone.
#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string_view>

#include "node_state.h"
#include "sapling/keys/bech32.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/transparent/bip32.h"
#include "sapling/transparent/encoding.h"

namespace zentarad {

namespace {

// The one version byte both accepted and written: decodeMainnetWif compares a payload's first byte
// with it, and transparentKeyOfSeed passes it to encodeWif, so a generated key passes the import
// check.
constexpr std::uint8_t kWifVersion[] = {0x80};
constexpr std::uint8_t kTransparentPrefix[] = {0x1C, 0xB8};  // "t1"
constexpr std::string_view kIncomingViewingKeyHrp = "zivks";
constexpr const sapling::Bech32Prefixes& kPrefixes = sapling::kMainnetPrefixes;

// Reads two digits at a time, so "1cb8" gives the bytes 0x1C and 0xB8, and a last unpaired digit
// is dropped. A pair that does not start with a hex digit makes std::stoi throw, so callers must
// pass hex text.
std::vector<std::uint8_t> hexBytes(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// A WIF text with the main network's version byte and a valid secret key.
std::optional<sapling::transparent::SecretKey> decodeMainnetWif(const std::string& text) {
    // The version byte is compared here because decodeWif is given the text alone, with no version
    // to expect. The empty check must come before the read of element 0.
    const auto payload = sapling::transparent::base58CheckDecode(text);
    if (!payload || payload->empty() || (*payload)[0] != kWifVersion[0]) return std::nullopt;
    return sapling::transparent::decodeWif(text);
}

// Gives nullopt for text that is not a spending key under the main network's prefix. The import
// methods use that as their validity test, and z_importwallet uses it to tell the kinds of key
// apart.
std::optional<sapling::ExtendedSpendingKey> decodeSpendingKey(const std::string& text) {
    return sapling::decodeExtendedSpendingKey(kPrefixes.extendedSpendingKey, text);
}

// The address a bare incoming viewing key receives at: the first valid diversifier drawn from
// the key's own hash, so one key always names one address.
std::optional<std::string> addressOfIncomingViewingKey(const std::string& text) {
    const auto decoded = sapling::bech32::decode(text);
    // The prefix and the length are both checked before the copy below, which writes into a fixed
    // array of 32 bytes and would run past its end on longer data.
    if (!decoded || decoded->hrp != kIncomingViewingKeyHrp || decoded->data.size() != 32) return std::nullopt;
    std::array<std::uint8_t, 32> bytes{};
    std::copy(decoded->data.begin(), decoded->data.end(), bytes.begin());
    const auto scalar = sapling::Fs::fromBytes(bytes);
    if (!scalar) return std::nullopt;
    const sapling::IncomingViewingKey ivk(*scalar);
    std::array<std::uint8_t, SHA256_DIGEST_LENGTH> seed{};
    // The first candidate comes from SHA256 of the key bytes and each later one from the hash of
    // the previous hash. Nothing random enters, so importing the same key again finds the same
    // address and the duplicate check in z_importviewingkey works.
    SHA256(bytes.data(), bytes.size(), seed.data());
    for (int attempt = 0; attempt < 256; ++attempt) {
        sapling::Diversifier d;
        std::copy_n(seed.begin(), d.bytes.size(), d.bytes.begin());
        // Not every diversifier maps to a valid point, and about half of them fail. The first one
        // that yields an address wins, so 256 failures in a row are practically impossible, and
        // the loop still has an end.
        if (const auto address = ivk.address(d)) return sapling::encodePaymentAddress(kPrefixes.paymentAddress, *address);
        SHA256(seed.data(), seed.size(), seed.data());
    }
    return std::nullopt;
}

// The key must already have passed decodeMainnetWif. For undecodable text transparentAddressOfKey
// returns an empty string, which would be stored as an address. Importing a known key again adds
// nothing and returns the same address.
std::string importTransparent(NodeState& node, const std::string& key) {
    const std::string address = NodeState::transparentAddressOfKey(key);
    if (!node.findTransparent(address)) node.taddrs.push_back({address, key, ""});
    return address;
}

// Expects a key that decodeSpendingKey accepts, for the same reason as importTransparent. An
// address is listed once: a match returns from inside the loop, and only an unknown address
// reaches the push_back.
std::string importShielded(NodeState& node, const std::string& key) {
    const std::string address = NodeState::shieldedAddressOfKey(key);
    for (auto& entry : node.zaddrs) {
        // The spending key makes a watched address spendable.
        if (entry.address == address) {
            // An entry that already has a spending key keeps it, so a repeated import changes
            // nothing.
            if (entry.key.empty()) entry.key = key;
            return address;
        }
    }
    node.zaddrs.push_back({address, key, NodeState::viewingKeyOfKey(key)});
    return address;
}

// The node's rescan choice: "yes", "no" or "whenkeyisnew", then an optional start height.
bool rescanWanted(NodeState& node, const json& params, bool isNew, int& start) {
    // Positions 1 and 2 are shared by z_importkey and z_importviewingkey, which both keep the key
    // itself at position 0.
    const std::string rescan = paramString(params, 1, "rescan", "whenkeyisnew");
    const long long height = paramInt(params, 2, "startHeight", 0);
    if (rescan != "yes" && rescan != "no" && rescan != "whenkeyisnew") {
        throw RpcFailure(code::kInvalidParameter, "Invalid rescan value");
    }
    // The height is checked even when the choice is "no", and the tip itself is allowed. With a
    // tip of 100, 100 passes and 101 throws.
    if (height < 0 || height > node.tip()) throw RpcFailure(code::kInvalidParameter, "Block height out of range");
    start = static_cast<int>(height);
    // With "whenkeyisnew" the answer follows isNew, so the caller must work that out before it
    // adds the key. The start height is set whatever the answer is.
    return rescan == "yes" || (rescan == "whenkeyisnew" && isNew);
}

// The address form is checked before the lock, and the lock before the lookup. A malformed address
// is therefore reported even by a locked wallet, while a locked wallet does not reveal whether it
// knows an address.
json dumpprivkey(NodeState& node, const json& params) {
    const std::string address = paramString(params, 0, "t-addr");
    if (!looksTransparent(address)) throw RpcFailure(code::kInvalidAddress, "Invalid Zentara address");
    node.requireUnlocked();
    const KeyedAddress* entry = node.findTransparent(address);
    if (!entry) throw RpcFailure(code::kWalletError, "Private key for address " + address + " is not known");
    return entry->key;
}

json z_exportkey(NodeState& node, const json& params) {
    const std::string address = paramString(params, 0, "zaddr");
    if (!looksShielded(address)) throw RpcFailure(code::kInvalidAddress, "Invalid zaddr");
    node.requireUnlocked();
    const KeyedAddress* entry = node.findShielded(address);
    // A watched address has its viewing key only.
    if (!entry || entry->key.empty()) throw RpcFailure(code::kWalletError, "Wallet does not hold private zkey for this zaddr");
    return entry->key;
}

// Works for watched addresses too, since each zaddrs entry made in these methods carries a viewing
// key. For a watched address the text returned is the one that was imported, whether full or
// incoming.
json z_exportviewingkey(NodeState& node, const json& params) {
    const std::string address = paramString(params, 0, "zaddr");
    if (!looksShielded(address)) throw RpcFailure(code::kInvalidAddress, "Invalid zaddr");
    node.requireUnlocked();
    const KeyedAddress* entry = node.findShielded(address);
    if (!entry) throw RpcFailure(code::kWalletError, "Wallet does not hold private key or viewing key for this zaddr");
    return entry->viewingKey;
}

json importprivkey(NodeState& node, const json& params) {
    const std::string key = paramString(params, 0, "privkey");
    // The label is read but its value is not kept.
    paramString(params, 1, "label", "");
    const bool rescan = paramBool(params, 2, "rescan", true);
    node.requireUnlocked();
    if (!decodeMainnetWif(key)) throw RpcFailure(code::kInvalidAddress, "Invalid private key encoding");
    // The reply names the key's address, which the wallet takes to find the imported funds.
    const std::string address = importTransparent(node, key);
    // This method takes no start height, so a wanted rescan begins at block 0, even for a key the
    // wallet already had.
    if (rescan) node.logRescan(0);
    return address;
}

json z_importkey(NodeState& node, const json& params) {
    const std::string key = paramString(params, 0, "zkey");
    node.requireUnlocked();
    if (!decodeSpendingKey(key)) throw RpcFailure(code::kInvalidAddress, "Invalid spending key");
    const std::string address = NodeState::shieldedAddressOfKey(key);
    const KeyedAddress* known = node.findShielded(address);
    int start = 0;
    // A watched address counts as new here, because its spending key was not held until now. This
    // must run before importShielded, which fills in that key and would make the test false. It
    // also throws on bad rescan arguments before the wallet has changed.
    const bool rescan = rescanWanted(node, params, !known || known->key.empty(), start);
    importShielded(node, key);
    if (rescan) node.logRescan(start);
    return {{"type", "sapling"}, {"address", address}};
}

// An incoming viewing key ("zivks") or a full one ("zxviews"): the address is listed and
// received to, never spent from.
json z_importviewingkey(NodeState& node, const json& params) {
    const std::string key = paramString(params, 0, "vkey");
    node.requireUnlocked();
    std::string address;
    // The full form is tried first and the incoming form only if that fails. A full key receives
    // at its own default address, while an incoming key has its address found by the hash search
    // above.
    if (const auto fvk = sapling::decodeExtendedFullViewingKey(kPrefixes.extendedFullViewingKey, key)) {
        address = sapling::encodePaymentAddress(kPrefixes.paymentAddress, fvk->defaultAddress().second);
    } else if (const auto found = addressOfIncomingViewingKey(key)) {
        address = *found;
    } else {
        throw RpcFailure(code::kInvalidAddress, "Invalid viewing key");
    }
    int start = 0;
    const bool rescan = rescanWanted(node, params, !node.findShielded(address), start);
    // The empty key field marks the entry as watched, which z_exportkey tests for. An address
    // already listed is left alone, so importing a viewing key cannot take away a spending key.
    if (!node.findShielded(address)) node.zaddrs.push_back({address, "", key});
    if (rescan) node.logRescan(start);
    return {{"type", "sapling"}, {"address", address}};
}

json z_importwallet(NodeState& node, const json& params) {
    const std::string path = paramString(params, 0, "filename");
    node.requireUnlocked();
    std::ifstream in(path);
    if (!in) throw RpcFailure(code::kInvalidParameter, "Cannot open wallet dump file");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        // Only the first word of a line is read, so whatever follows the key is ignored. A blank
        // line leaves the word empty, and a line whose first word is neither kind of key is
        // skipped without an error.
        words >> key;
        if (decodeSpendingKey(key)) {
            importShielded(node, key);
        } else if (decodeMainnetWif(key)) {
            importTransparent(node, key);
        }
    }
    // One rescan from block 0 covers the whole file, instead of one for each key. It is logged
    // even when no line held a key.
    node.logRescan(0);
    return nullptr;
}

}  // namespace

std::string NodeState::transparentKeyOfSeed(const std::string& seedHex) {
    // The seed must be 64 hex digits. The loop below writes a 32-byte digest over the vector in
    // place, so the vector has to be that long already.
    std::vector<std::uint8_t> seed = hexBytes(seedHex);
    // A 32-byte draw lies at or above the group order about once in 2^128 tries.
    while (!sapling::transparent::SecretKey::fromBytes(seed)) SHA256(seed.data(), seed.size(), seed.data());
    return sapling::transparent::encodeWif(*sapling::transparent::SecretKey::fromBytes(seed), kWifVersion);
}

// Returns an empty string when no master key can be made from the seed, so callers must test the
// result before they store it.
std::string NodeState::spendingKeyOfSeed(const std::string& seedHex) {
    const auto key = sapling::ExtendedSpendingKey::master(hexBytes(seedHex));
    return key ? sapling::encodeExtendedSpendingKey(kPrefixes.extendedSpendingKey, *key) : std::string();
}

// Any text that decodeWif accepts gives an address, because the version byte is not compared here.
// The import methods do that check first.
std::string NodeState::transparentAddressOfKey(const std::string& wif) {
    const auto key = sapling::transparent::decodeWif(wif);
    return key ? sapling::transparent::addressOf(*key, kTransparentPrefix) : std::string();
}

std::string NodeState::shieldedAddressOfKey(const std::string& spendingKey) {
    const auto key = decodeSpendingKey(spendingKey);
    return key ? sapling::encodePaymentAddress(kPrefixes.paymentAddress, key->defaultAddress().second) : std::string();
}

// Derives the extended full viewing key from the spending key. importShielded stores it beside the
// key, so that z_exportviewingkey can return it without deriving it again.
std::string NodeState::viewingKeyOfKey(const std::string& spendingKey) {
    const auto key = decodeSpendingKey(spendingKey);
    return key ? sapling::encodeExtendedFullViewingKey(kPrefixes.extendedFullViewingKey, key->toExtendedFullViewingKey())
               : std::string();
}

// The handlers are local to this file and are reached through this table. Assigning by name
// replaces a handler already registered under the same name.
void registerKeyMethods(MethodTable& table) {
    table["dumpprivkey"] = dumpprivkey;
    table["z_exportkey"] = z_exportkey;
    table["z_exportviewingkey"] = z_exportviewingkey;
    table["importprivkey"] = importprivkey;
    table["z_importkey"] = z_importkey;
    table["z_importviewingkey"] = z_importviewingkey;
    table["z_importwallet"] = z_importwallet;
}

}  // namespace zentarad
