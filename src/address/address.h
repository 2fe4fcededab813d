#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zentara::address {

// The lower-cased human-readable part of a Bech32 text (BIP-173, not Bech32m) of 8 to 200
// characters; empty for any other text. Only the characters, case and checksum are checked: not
// the part against any list, nor whether the data regroups into whole bytes.
std::string bech32Hrp(const std::string& text);

// The payload of a Base58Check text of 5 to 256 characters with at least one payload byte;
// nothing for any other text. WIF keys pass through here: callers wipe what they are given.
std::optional<std::vector<uint8_t>> base58CheckPayload(const std::string& text);

// A Base58Check text with a 21-byte payload. The version byte is deliberately not looked
// at: transparent addresses of every network and prefix pass.
bool isValidTransparentAddress(const std::string& text);

// A valid Bech32 text whose human-readable part is "zs", "ztestsapling" or
// "zregtestsapling"; the data length is not checked.
bool isSaplingAddress(const std::string& text);

// isValidTransparentAddress, or failing that isSaplingAddress.
bool isValidAddress(const std::string& text);

enum class AddressKind { Shielded, Transparent };
// What `text` is as an address of the coin's chain `chainName` ("main", "test" or "regtest"): a
// Sapling payment address under that chain's prefix whose data decodes to one, or, on "main"
// (the only chain with transparent addresses here), a Base58Check address whose version byte is
// the chain's key-hash (0x3C) or script-hash (0x55) one. Nothing for any other text, another
// chain's addresses and an unknown chain included.
std::optional<AddressKind> addressKindOnChain(const std::string& text, const std::string& chainName);

}  // namespace zentara::address
