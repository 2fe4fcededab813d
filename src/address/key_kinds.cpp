/*
 * Sorts pasted key text by prefix, human-readable part or decoded payload. The prefix tests look
 * only at leading characters, so a match does not mean that the rest decodes.
 */
#include "address/key_kinds.h"

#include <sodium.h>

#include <cstdint>
#include <vector>

#include "address/address.h"
#include "util/ascii.h"

namespace zentara::address {

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool isZAddress(const std::string& text) { return !text.empty() && text[0] == 'z'; }

bool isShieldedSpendingKey(const std::string& text) {
    // The capital "SK" needs its own test because the one-letter checks below are case-sensitive.
    if (startsWith(text, "secret-extended-key-") || startsWith(text, "SK")) return true;
    return !text.empty() && (text[0] == 'z' || text[0] == 's');
}

bool isViewingKey(const std::string& text) {
    // Text that is not Bech32 gives an empty part, which equals none of the three names.
    const std::string hrp = bech32Hrp(text);
    return hrp == "zivks" || hrp == "zivktestsapling" || hrp == "zivkregtestsapling";
}

bool isValidPrivateKey(const std::string& text) {
    if (startsWith(text, "secret-extended-key-") || startsWith(text, "SK")) return true;
    auto payload = base58CheckPayload(text);
    if (!payload) return false;
    // A WIF payload is a version byte and a 32-byte key, 33 bytes, or 34 with the compression
    // flag.
    const bool valid =
        (payload->size() == 33 || payload->size() == 34) && ((*payload)[0] == 0x80 || (*payload)[0] == 0xBC);
    sodium_memzero(payload->data(), payload->size());
    return valid;
}

bool isValidImportKey(const std::string& text) { return isValidPrivateKey(text) || isViewingKey(text); }

const char* importSuccessText(int kind) {
    // Every kind other than 1 gets the T-address text.
    return kind == 1 ? "Z-address key imported successfully. Wallet is rescanning."
                     : "T-address key imported successfully. Wallet is rescanning.";
}

std::string trimKeyText(std::string_view text) { return util::trimWhitespace(text); }

}  // namespace zentara::address
