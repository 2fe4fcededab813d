#pragma once

#include <string>
#include <string_view>

namespace zentara::address {

// What a pasted key is, decided from its text alone; the node decides whether it is sound.

// Not empty and starting with 'z'.
bool isZAddress(const std::string& text);
// "secret-extended-key-…", "SK…", or any text starting with 'z' or 's'.
bool isShieldedSpendingKey(const std::string& text);
// A Bech32 Sapling incoming viewing key of one of the coin's networks.
bool isViewingKey(const std::string& text);
// A shielded spending key, or a Base58Check text of 33 or 34 bytes led by 0x80 or 0xBC.
bool isValidPrivateKey(const std::string& text);
bool isValidImportKey(const std::string& text);

// What an import reports once the node took the key: kind 1 is a shielded key.
const char* importSuccessText(int kind);

// Leading and trailing spaces, tabs, carriage returns and line feeds removed; the text is not
// copied on the way (a key typed into a field).
std::string trimKeyText(std::string_view text);

}  // namespace zentara::address
