#pragma once

// BIP 39 mnemonics with the English word list (carried in the program) and the 64-byte seed
// (PBKDF2-HMAC-SHA512, 2048 rounds, salt "mnemonic" || passphrase).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sapling::transparent {

// The 2048 English words in order.
const std::vector<std::string>& bip39EnglishWords();

// The mnemonic of 16, 20, 24, 28 or 32 bytes of entropy (12 to 24 words, one space between
// words); nothing for other lengths. The text is secret: callers wipe it.
std::optional<std::string> mnemonicFromEntropy(std::span<const std::uint8_t> entropy);

// The entropy of a mnemonic whose words are all in the list and whose checksum matches; words
// are separated by single spaces or runs of white space.
std::optional<std::vector<std::uint8_t>> entropyFromMnemonic(std::string_view mnemonic);

// The 64-byte seed, wiped on destruction.
struct Bip39Seed {
    std::array<std::uint8_t, 64> bytes{};
    Bip39Seed() = default;
    Bip39Seed(const Bip39Seed&) = default;
    Bip39Seed& operator=(const Bip39Seed&) = default;
    ~Bip39Seed();
};

// PBKDF2-HMAC-SHA512(mnemonic, "mnemonic" || passphrase, 2048). The texts are taken as given
// (the English list and ASCII passphrases need no normalisation).
Bip39Seed mnemonicToSeed(std::string_view mnemonic, std::string_view passphrase);

}  // namespace sapling::transparent
