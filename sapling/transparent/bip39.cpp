/*
 * Converts between entropy and English mnemonic phrases, and stretches a phrase into a seed. Both
 * directions treat a phrase as a bit string cut into 11-bit word indices, the entropy followed by
 * the first bits of its SHA-256 as checksum. They share one word list, loaded on first use.
 * mnemonicToSeed stands apart: it hashes the text itself and does not check words or checksum, so
 * callers wanting that run entropyFromMnemonic first.
 */
#include "sapling/transparent/bip39.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "embedded/sapling_bip39_words.h"

namespace sapling::transparent {

namespace {

std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, 32> out{};
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_sha256(), nullptr) != 1) std::abort();
    return out;
}

// Bits count from the most significant end, so bit 0 of the byte 0x80 is 1 and bit 7 is 0.
bool bitAt(std::span<const std::uint8_t> bytes, std::size_t i) { return (bytes[i / 8] >> (7 - i % 8)) & 1; }

}  // namespace

const std::vector<std::string>& bip39EnglishWords() {
    // Built once, on the first call, and shared from then on. File order is kept because a word's
    // position is its value.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> out;
        const auto file = sapling::embeddedFile("bip39/english.txt");
        if (!file) std::abort();  // carried with the program
        std::string word;
        for (const unsigned char c : *file) {
            // CR and LF both end a word and empty words are dropped, so either line ending works;
            // the last word needs none.
            if (c == '\n' || c == '\r') {
                if (!word.empty()) out.push_back(word);
                word.clear();
            } else {
                word += static_cast<char>(c);
            }
        }
        if (!word.empty()) out.push_back(word);
        // An 11-bit index reaches 2047, so exactly 2048 words keep every lookup in range.
        if (out.size() != 2048) std::abort();
        return out;
    }();
    return words;
}

std::optional<std::string> mnemonicFromEntropy(std::span<const std::uint8_t> entropy) {
    if (entropy.size() < 16 || entropy.size() > 32 || entropy.size() % 4 != 0) return std::nullopt;
    const auto hash = sha256(entropy);
    const std::size_t entropyBits = entropy.size() * 8;
    // One checksum bit per 32 bits of entropy: 16 bytes give (128 + 4) / 11 = 12 words, 32 bytes
    // give (256 + 8) / 11 = 24.
    const std::size_t words = (entropyBits + entropyBits / 32) / 11;
    const auto& list = bip39EnglishWords();
    // Sized once for the longest words (eight letters), so no part of the phrase is freed early.
    std::string out;
    out.reserve(words * 9);
    for (std::size_t w = 0; w < words; ++w) {
        unsigned index = 0;
        for (std::size_t b = 0; b < 11; ++b) {
            const std::size_t i = w * 11 + b;
            // For 16 bytes the twelfth word covers bits 121 to 131: seven from the entropy, then
            // the first four of the hash.
            const bool bit = i < entropyBits ? bitAt(entropy, i) : bitAt(hash, i - entropyBits);
            index = (index << 1) | static_cast<unsigned>(bit);
        }
        if (w) out += ' ';
        out += list[index];
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> entropyFromMnemonic(std::string_view mnemonic) {
    const auto& list = bip39EnglishWords();
    std::vector<unsigned> indices;
    std::size_t pos = 0;
    while (pos < mnemonic.size()) {
        while (pos < mnemonic.size() && std::isspace(static_cast<unsigned char>(mnemonic[pos]))) ++pos;
        std::size_t end = pos;
        while (end < mnemonic.size() && !std::isspace(static_cast<unsigned char>(mnemonic[end]))) ++end;
        if (end == pos) break;
        const std::string_view word = mnemonic.substr(pos, end - pos);
        // The binary search needs the list in byte order. Matching is exact, so a capitalised or
        // shortened word is refused.
        const auto it = std::lower_bound(list.begin(), list.end(), word);
        if (it == list.end() || *it != word) return std::nullopt;
        indices.push_back(static_cast<unsigned>(it - list.begin()));
        pos = end;
    }
    // Leaves 12, 15, 18, 21 or 24 words, the counts for which the split below comes out whole.
    if (indices.size() < 12 || indices.size() > 24 || indices.size() % 3 != 0) return std::nullopt;
    const std::size_t totalBits = indices.size() * 11;
    // Each 33 bits hold 32 of entropy and one of checksum: 12 words are 132 bits, 4 of checksum
    // and 128 of entropy.
    const std::size_t checksumBits = totalBits / 33;
    const std::size_t entropyBits = totalBits - checksumBits;
    // One byte per bit, most significant first, which makes the regrouping from 11 to 8 bits plain
    // indexing.
    std::vector<std::uint8_t> bits(totalBits);
    for (std::size_t w = 0; w < indices.size(); ++w) {
        for (std::size_t b = 0; b < 11; ++b) bits[w * 11 + b] = static_cast<std::uint8_t>((indices[w] >> (10 - b)) & 1);
    }
    std::vector<std::uint8_t> entropy(entropyBits / 8);
    for (std::size_t i = 0; i < entropyBits; ++i) entropy[i / 8] = static_cast<std::uint8_t>(entropy[i / 8] | (bits[i] << (7 - i % 8)));
    const auto hash = sha256(entropy);
    bool ok = true;
    // The checksum is recomputed from the recovered entropy; a wrong or swapped word usually shows
    // up here, though with 4 bits one random phrase in 16 passes.
    for (std::size_t i = 0; i < checksumBits; ++i) ok = ok && bits[entropyBits + i] == static_cast<std::uint8_t>(bitAt(hash, i));
    sodium_memzero(bits.data(), bits.size());
    sodium_memzero(indices.data(), indices.size() * sizeof(unsigned));
    if (!ok) {
        sodium_memzero(entropy.data(), entropy.size());
        return std::nullopt;
    }
    return entropy;
}

Bip39Seed::~Bip39Seed() { sodium_memzero(bytes.data(), bytes.size()); }

// The phrase is taken byte for byte: a double space between words, which entropyFromMnemonic
// accepts, gives a different seed. Any passphrase is valid and leads to its own seed, so a
// mistyped one raises no error.
Bip39Seed mnemonicToSeed(std::string_view mnemonic, std::string_view passphrase) {
    std::string salt = "mnemonic";
    salt.append(passphrase);
    Bip39Seed seed;
    if (PKCS5_PBKDF2_HMAC(mnemonic.data(), static_cast<int>(mnemonic.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), 2048,
                          EVP_sha512(), static_cast<int>(seed.bytes.size()), seed.bytes.data()) != 1) {
        std::abort();
    }
    sodium_memzero(salt.data(), salt.size());
    return seed;
}

}  // namespace sapling::transparent
