/*
 * Classifies address text by its encoding, either by form alone or against one chain. Bech32 text
 * is judged by its human-readable part and Base58Check text by its decoded payload, with both
 * decoders behind length limits. The chain-aware check is stricter: it decodes the Sapling address
 * in full and looks at the transparent version byte, so text that passes isValidAddress can still
 * have no kind on a given chain.
 */
#include "address/address.h"

#include <sodium.h>

#include "sapling/keys/bech32.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/transparent/encoding.h"

namespace zentara::address {
namespace {

constexpr size_t kMaxBech32Length = 200;
constexpr size_t kMinBase58CheckLength = 5;
constexpr size_t kMaxBase58CheckLength = 256;
constexpr size_t kTransparentPayloadSize = 21;  // version byte and 20-byte key hash
constexpr uint8_t kMainKeyHashVersion = 0x3C;
constexpr uint8_t kMainScriptHashVersion = 0x55;

}  // namespace

std::string bech32Hrp(const std::string& text) {
    // The length is tested before decoding, so oversized pasted text costs no decoding work.
    if (text.size() > kMaxBech32Length) return {};
    auto decoded = sapling::bech32::decodeGroups(text);
    return decoded ? std::move(decoded->hrp) : std::string();
}

std::optional<std::vector<uint8_t>> base58CheckPayload(const std::string& text) {
    if (text.size() < kMinBase58CheckLength || text.size() > kMaxBase58CheckLength) return std::nullopt;
    auto payload = sapling::transparent::base58CheckDecode(text);
    // Refusing an empty payload lets callers read the first byte without a test of their own.
    if (!payload || payload->empty()) return std::nullopt;
    return payload;
}

bool isValidTransparentAddress(const std::string& text) {
    auto payload = base58CheckPayload(text);
    if (!payload) return false;
    const bool valid = payload->size() == kTransparentPayloadSize;
    // The text may have been a private key rather than an address, so the decoded bytes are wiped
    // before the vector frees them. The verdict is taken first.
    sodium_memzero(payload->data(), payload->size());
    return valid;
}

bool isSaplingAddress(const std::string& text) {
    const std::string hrp = bech32Hrp(text);
    return hrp == "zs" || hrp == "ztestsapling" || hrp == "zregtestsapling";
}

bool isValidAddress(const std::string& text) { return isValidTransparentAddress(text) || isSaplingAddress(text); }

std::optional<AddressKind> addressKindOnChain(const std::string& text, const std::string& chainName) {
    const sapling::Bech32Prefixes* prefixes = chainName == "main"      ? &sapling::kMainnetPrefixes
                                              : chainName == "test"    ? &sapling::kTestnetPrefixes
                                              : chainName == "regtest" ? &sapling::kRegtestPrefixes
                                                                       : nullptr;
    if (!prefixes) return std::nullopt;
    // The length limit is repeated because this path does not go through bech32Hrp.
    if (text.size() <= kMaxBech32Length && sapling::decodePaymentAddress(prefixes->paymentAddress, text)) {
        return AddressKind::Shielded;
    }
    if (chainName != "main") return std::nullopt;
    auto payload = base58CheckPayload(text);
    if (!payload) return std::nullopt;
    // This must be computed before the wipe below, which zeroes the version byte. A 21-byte
    // payload led by 0x3C or 0x55 passes; one led by any other byte yields nothing.
    const bool ours = payload->size() == kTransparentPayloadSize &&
                      ((*payload)[0] == kMainKeyHashVersion || (*payload)[0] == kMainScriptHashVersion);
    sodium_memzero(payload->data(), payload->size());
    if (!ours) return std::nullopt;
    return AddressKind::Transparent;
}

}  // namespace zentara::address
