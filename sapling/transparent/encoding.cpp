/*
 * Converts bytes to Base58 text and back, with or without a four-byte double SHA-256 check.
 * Encoding with a check joins version, data and suffix, hashes the whole, appends the start of the
 * hash and passes it all to base58Encode; decoding runs the same path backwards and hands back
 * version and suffix still attached. Bad text comes back as an empty optional, while a failing
 * hash ends the process.
 */
#include "sapling/transparent/encoding.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <cstdlib>

namespace sapling::transparent {

namespace {

constexpr std::string_view kAlphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

template <std::size_t N>
std::array<std::uint8_t, N> digest(const EVP_MD* md, std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, N> out{};
    unsigned int len = 0;
    // Aborting here means a caller never receives a zeroed or partly written hash, and N is
    // checked against the length the algorithm really produced.
    if (EVP_Digest(data.data(), data.size(), out.data(), &len, md, nullptr) != 1 || len != N) std::abort();
    return out;
}

}  // namespace

Hash160 hash160(std::span<const std::uint8_t> data) {
    const auto sha = digest<32>(EVP_sha256(), data);
    return digest<20>(EVP_ripemd160(), sha);
}

std::array<std::uint8_t, 32> doubleSha256(std::span<const std::uint8_t> data) {
    // WIF keys are checked through here: the first hash of a key is wiped like the key's bytes.
    auto once = digest<32>(EVP_sha256(), data);
    const auto twice = digest<32>(EVP_sha256(), once);
    sodium_memzero(once.data(), once.size());
    return twice;
}

std::string base58Encode(std::span<const std::uint8_t> data) {
    std::size_t zeros = 0;
    while (zeros < data.size() && data[zeros] == 0) ++zeros;
    // Base-58 digits, least significant first, by repeated multiply-and-add.
    std::vector<std::uint8_t> digits;
    // One byte needs log 256 / log 58, about 1.37, base-58 digits, so 1.38 per byte plus one is
    // enough: the vector never reallocates and leaves no stale digits in freed memory.
    digits.reserve(data.size() * 138 / 100 + 1);
    for (std::size_t i = zeros; i < data.size(); ++i) {
        unsigned carry = data[i];
        for (std::uint8_t& d : digits) {
            // Multiplies the number so far by 256 and adds the new byte. For {1, 0} the digit 1
            // becomes 256 = 4 * 58 + 24, so the digits are 24, 4 and the text is "5R".
            carry += static_cast<unsigned>(d) << 8;
            d = static_cast<std::uint8_t>(carry % 58);
            carry /= 58;
        }
        while (carry) {
            digits.push_back(static_cast<std::uint8_t>(carry % 58));
            carry /= 58;
        }
    }
    // Private keys are encoded here too: the text is sized once, so no part of it is freed early.
    std::string out;
    out.reserve(zeros + digits.size());
    // Leading zero bytes do not change the number's value, so they would be lost if they were not
    // written separately.
    out.append(zeros, '1');
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) out += kAlphabet[*it];
    sodium_memzero(digits.data(), digits.size());
    return out;
}

std::optional<std::vector<std::uint8_t>> base58Decode(std::string_view text) {
    std::size_t ones = 0;
    while (ones < text.size() && text[ones] == '1') ++ones;
    std::vector<std::uint8_t> bytes;  // least significant first
    // A base-58 digit carries less than one byte, so the text's length bounds the result and the
    // buffer does not move while it grows.
    bytes.reserve(text.size());
    for (std::size_t i = ones; i < text.size(); ++i) {
        const auto pos = kAlphabet.find(text[i]);
        if (pos == std::string_view::npos) {
            sodium_memzero(bytes.data(), bytes.size());
            return std::nullopt;
        }
        unsigned carry = static_cast<unsigned>(pos);
        for (std::uint8_t& b : bytes) {
            // The inverse step: "5R" gives 4, then 4 * 58 + 24 = 256, stored as 0 with a carry of
            // 1, which reverses to {1, 0}.
            carry += static_cast<unsigned>(b) * 58;
            b = static_cast<std::uint8_t>(carry & 0xff);
            carry >>= 8;
        }
        while (carry) {
            bytes.push_back(static_cast<std::uint8_t>(carry & 0xff));
            carry >>= 8;
        }
    }
    std::vector<std::uint8_t> out(ones, 0);
    out.insert(out.end(), bytes.rbegin(), bytes.rend());
    sodium_memzero(bytes.data(), bytes.size());
    return out;
}

std::string base58CheckEncode(std::span<const std::uint8_t> data, std::span<const std::uint8_t> version,
                              std::span<const std::uint8_t> suffix) {
    std::vector<std::uint8_t> payload(version.begin(), version.end());
    payload.insert(payload.end(), data.begin(), data.end());
    payload.insert(payload.end(), suffix.begin(), suffix.end());
    const auto check = doubleSha256(payload);
    payload.insert(payload.end(), check.begin(), check.begin() + 4);
    std::string out = base58Encode(payload);
    sodium_memzero(payload.data(), payload.size());
    return out;
}

std::optional<std::vector<std::uint8_t>> base58CheckDecode(std::string_view text) {
    auto bytes = base58Decode(text);
    if (!bytes || bytes->size() < 4) return std::nullopt;
    // With exactly four bytes n is 0, and a matching check then yields an empty vector, not a
    // failure.
    const std::size_t n = bytes->size() - 4;
    const auto check = doubleSha256(std::span<const std::uint8_t>(bytes->data(), n));
    if (!std::equal(check.begin(), check.begin() + 4, bytes->begin() + static_cast<std::ptrdiff_t>(n))) {
        sodium_memzero(bytes->data(), bytes->size());
        return std::nullopt;
    }
    // Shrinking a vector does not clear its tail, so the check bytes are wiped while they are
    // still in range.
    sodium_memzero(bytes->data() + n, 4);
    bytes->resize(n);
    return bytes;
}

std::string p2pkhAddress(const Hash160& keyHash, std::span<const std::uint8_t> prefix) {
    return base58CheckEncode(keyHash, prefix);
}

}  // namespace sapling::transparent
