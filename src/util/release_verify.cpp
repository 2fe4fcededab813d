#include "util/release_verify.h"

#include <sstream>
#include <vector>

#include <sodium.h>

#include "util/ascii.h"
#include "util/hex.h"

namespace zentara::util {

namespace {

bool isDigest(const std::string& token) {
    if (token.size() != 64) return false;
    for (char c : token) {
        if (hexDigitValue(c) < 0) return false;
    }
    return true;
}

template <class ReadLine>
ChecksumMap readLines(const std::string& notes, ReadLine readLine) {
    ChecksumMap map;
    std::istringstream lines(notes);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream tokens(line);
        std::vector<std::string> words;
        for (std::string word; tokens >> word;) words.push_back(word);
        readLine(words, map);
    }
    return map;
}

// Decodes standard padded base64 with white space skipped; true when exactly `size` bytes came.
bool decodeBase64Exactly(const std::string& text, unsigned char* out, size_t size) {
    size_t decoded = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out, size, text.data(), text.size(), " \t\r\n", &decoded, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        return false;
    }
    return decoded == size;
}

}  // namespace

ChecksumMap parseChecksumList(const std::string& notes) {
    return readLines(notes, [](const std::vector<std::string>& words, ChecksumMap& map) {
        if (words.size() < 2 || !isDigest(words[0])) return;
        map[words[1]] = asciiLowerCopy(words[0]);
    });
}

ChecksumMap parseArchiveChecksumList(const std::string& notes) {
    return readLines(notes, [](const std::vector<std::string>& words, ChecksumMap& map) {
        std::string digest;
        std::string name;
        for (const auto& word : words) {
            if (digest.empty() && isDigest(word)) {
                digest = asciiLowerCopy(word);
                continue;
            }
            if (!name.empty()) continue;
            const std::string lower = asciiLowerCopy(word);
            if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".zip") == 0) name = lower;
        }
        if (!digest.empty() && !name.empty()) map[name] = digest;
    });
}

std::string sha256Hex(const uint8_t* data, size_t length) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, data, length);
    return toHex(digest, sizeof digest);
}

bool verifyDetachedSignature(const uint8_t* message, size_t length, const std::string& signature,
                             const std::string& publicKeyBase64) {
    if (sodium_init() < 0) return false;
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    if (!decodeBase64Exactly(publicKeyBase64, key, sizeof key)) return false;

    unsigned char raw[crypto_sign_BYTES];
    std::string trimmed = signature;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t' || trimmed.back() == '\n' ||
                                trimmed.back() == '\r')) {
        trimmed.pop_back();
    }
    if (!decodeBase64Exactly(trimmed, raw, sizeof raw)) {
        if (signature.size() != sizeof raw) return false;
        std::copy(signature.begin(), signature.end(), raw);
    }
    return crypto_sign_verify_detached(raw, message, length, key) == 0;
}

}  // namespace zentara::util
