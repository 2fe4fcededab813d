/*
 * Turns Base58 text into bytes by long multiplication and, for the checked form, verifies and
 * strips a four-byte double SHA-256 checksum. Both checked entry points go through decodeChecked,
 * which builds on base58Decode. Results are built in local buffers and moved to the caller only on
 * success, so a failed call leaves the caller's vector alone.
 */
#include "util/base58.h"

#include <array>
#include <cstring>

#include <openssl/sha.h>
#include <sodium.h>

namespace zentara::util {
namespace {

constexpr char kAlphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
constexpr size_t kMinCheckLength = 5;
constexpr size_t kMaxCheckLength = 256;
constexpr size_t kChecksumSize = 4;

// WIF private keys pass through here, so scratch buffers are sized once (no stray copies
// left behind by reallocation) and wiped before they are released.
void wipe(std::vector<uint8_t>& bytes) { sodium_memzero(bytes.data(), bytes.size()); }

int digitValue(char c) {
    // memchr would also match the terminating NUL, which is not a digit.
    if (c == '\0') return -1;
    const void* hit = std::memchr(kAlphabet, c, sizeof(kAlphabet) - 1);
    return hit ? static_cast<int>(static_cast<const char*>(hit) - kAlphabet) : -1;
}

}  // namespace

bool base58Decode(const std::string& text, std::vector<uint8_t>& out) {
    std::vector<uint8_t> number;  // least significant byte first
    // log(58) / log(256) < 0.733, so this never has to grow.
    number.reserve(text.size() * 733 / 1000 + 1);
    for (char c : text) {
        const int value = digitValue(c);
        if (value < 0) {
            wipe(number);
            return false;
        }
        unsigned carry = static_cast<unsigned>(value);
        // Multiplies the whole number by 58 and adds the new digit. The carry stays at or below
        // 57, since (255 * 58 + 57) >> 8 is 57, so at most one byte is appended per character.
        for (uint8_t& byte : number) {
            carry += static_cast<unsigned>(byte) * 58;
            byte = static_cast<uint8_t>(carry & 0xff);
            carry >>= 8;
        }
        while (carry > 0) {
            number.push_back(static_cast<uint8_t>(carry & 0xff));
            carry >>= 8;
        }
    }
    // Leading "1" digits have value 0 and add nothing to the number, so they are counted
    // separately: "112" gives number {1} and two zeros, hence 00 00 01.
    size_t leadingZeros = 0;
    while (leadingZeros < text.size() && text[leadingZeros] == '1') ++leadingZeros;

    std::vector<uint8_t> result;
    result.reserve(leadingZeros + number.size());
    result.assign(leadingZeros, 0);
    result.insert(result.end(), number.rbegin(), number.rend());
    wipe(number);
    // The old contents must be wiped before the move below releases their buffer.
    wipe(out);
    out = std::move(result);
    return true;
}

namespace {

bool decodeChecked(const std::string& text, std::vector<uint8_t>& payload) {
    if (text.size() < kMinCheckLength || text.size() > kMaxCheckLength) return false;
    std::vector<uint8_t> bytes;
    if (!base58Decode(text, bytes)) return false;
    // Ensures at least one payload byte and keeps the subtraction below from wrapping.
    if (bytes.size() <= kChecksumSize) {
        wipe(bytes);
        return false;
    }

    const size_t payloadSize = bytes.size() - kChecksumSize;
    std::array<uint8_t, SHA256_DIGEST_LENGTH> first{};
    std::array<uint8_t, SHA256_DIGEST_LENGTH> second{};
    SHA256(bytes.data(), payloadSize, first.data());
    SHA256(first.data(), first.size(), second.data());
    const bool matches = std::memcmp(second.data(), bytes.data() + payloadSize, kChecksumSize) == 0;
    sodium_memzero(first.data(), first.size());
    if (!matches) {
        wipe(bytes);
        return false;
    }
    // resize only shortens the vector; the cut bytes stay in its buffer, where a later wipe by
    // size would not reach them.
    sodium_memzero(bytes.data() + payloadSize, kChecksumSize);
    bytes.resize(payloadSize);
    payload = std::move(bytes);
    return true;
}

}  // namespace

bool base58CheckDecode(const std::string& text, std::vector<uint8_t>& out) {
    std::vector<uint8_t> payload;
    if (!decodeChecked(text, payload)) return false;
    wipe(out);
    out = std::move(payload);
    return true;
}

bool isValidBase58Check(const std::string& text) {
    std::vector<uint8_t> payload;
    const bool ok = decodeChecked(text, payload);
    wipe(payload);
    return ok;
}

}  // namespace zentara::util
