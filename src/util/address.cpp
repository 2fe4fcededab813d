/*
 * Decides whether a text has the form of an address, trying Base58Check first and Bech32 second;
 * both decoders verify a checksum before any size or prefix is judged here.
 */
#include "util/address.h"

#include <cstdint>
#include <vector>

#include "util/base58.h"
#include "util/bech32.h"

namespace zentara::util {
namespace {

constexpr size_t kTransparentPayloadSize = 21;  // version byte and 20-byte key hash

}  // namespace

bool isValidTransparentAddress(const std::string& text) {
    std::vector<uint8_t> payload;
    return base58CheckDecode(text, payload) && payload.size() == kTransparentPayloadSize;
}

bool isSaplingAddress(const std::string& text) {
    const std::string hrp = getBech32Hrp(text);
    // An invalid text yields an empty prefix, which equals none of these.
    return hrp == "zs" || hrp == "ztestsapling" || hrp == "zregtestsapling";
}

bool isValidAddress(const std::string& text) { return isValidTransparentAddress(text) || isSaplingAddress(text); }

}  // namespace zentara::util
