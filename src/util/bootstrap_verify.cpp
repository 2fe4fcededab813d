/*
 * Checks a downloaded archive against the checksum files published beside it. verifyChecksums
 * fetches both companion texts, then runs verifyStep for each one that is present; that step takes
 * the expected digest from the text, has the archive hashed in pieces, and compares the two hex
 * strings. SHA-256 comes from libsodium and MD5 from the code here. Progress goes through state
 * guarded by the mutex, and the cancel flag is tested between stages and for each piece read.
 */
#include <curl/curl.h>
#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "util/bootstrap.h"
#include "util/logger.h"

namespace zentara::util {

namespace {

constexpr std::size_t kHashPiece = 65536;
constexpr uint64_t kProgressEvery = 4194304;

// Valid for c from 1 to 31, as a shift by 32 would be undefined; the table below holds 4 to 23.
uint32_t rotateLeft(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// RFC 1321, section 3.4: the per-round shift amounts and the sine-derived constants.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
                            14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Collects input of arbitrary piece sizes into 64-byte blocks and transforms each block as soon as
// it is full, so used_ is below 64 between calls. finish pads through update and changes the
// state, so an object serves for one digest only.
class Md5 {
public:
    void update(const unsigned char* data, std::size_t size) {
        length_ += size;
        while (size > 0) {
            const std::size_t take = std::min(size, sizeof block_ - used_);
            std::memcpy(block_ + used_, data, take);
            used_ += take;
            data += take;
            size -= take;
            if (used_ == sizeof block_) {
                md5Transform(state_, block_);
                used_ = 0;
            }
        }
    }
    std::string finish() {
        // Taken before padding, because the update calls below also increase length_.
        const uint64_t bits = length_ * 8;
        const unsigned char one = 0x80;
        // Padding is 0x80, zeros up to byte 56, and the 8-byte length, which completes the last
        // block. "abc" gets 52 zeros. With 60 bytes pending, three zeros finish that block and 56
        // more start another.
        update(&one, 1);
        const unsigned char zero = 0;
        while (used_ != 56) update(&zero, 1);
        unsigned char tail[8];
        for (int i = 0; i < 8; ++i) tail[i] = static_cast<unsigned char>(bits >> (8 * i));
        update(tail, 8);
        char hex[33];
        // Each state word is printed lowest byte first: 0x67452301 would read "01234567". Every
        // call also writes a NUL, which the next one overwrites; the last lands in hex[32].
        for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", (state_[i / 4] >> (8 * (i % 4))) & 0xff);
        return hex;
    }

private:
    uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    unsigned char block_[64] = {};
    std::size_t used_ = 0;
    uint64_t length_ = 0;
};

// libcurl may deliver a body in several pieces without a terminating NUL, so each is appended by
// length. Returning anything but the full size would make libcurl abort the transfer.
std::size_t appendToString(char* data, std::size_t size, std::size_t count, void* text) {
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

std::string prefix16(const std::string& text) { return text.substr(0, 16); }

}  // namespace

// Mixes one 64-byte block into `state` in place. The words are assembled byte by byte, lowest
// first, so the result doesn't depend on the host's byte order.
void md5Transform(uint32_t state[4], const unsigned char block[64]) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
        m[i] = static_cast<uint32_t>(block[4 * i]) | (static_cast<uint32_t>(block[4 * i + 1]) << 8) |
               (static_cast<uint32_t>(block[4 * i + 2]) << 16) | (static_cast<uint32_t>(block[4 * i + 3]) << 24);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // From the second round on, the words are read in a different order: i = 16 takes word
            // 1, i = 17 takes word 6.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The registers rotate by one place. The old d is saved before it is overwritten, and b is
        // replaced only after c has received its old value.
        const uint32_t next = d;
        d = c;
        c = b;
        b = b + rotateLeft(a + f + kSine[i] + m[g], kShift[i]);
        a = next;
    }
    // The block's result is added to the earlier state, which chains the blocks together.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

std::string md5Hex(const std::string& bytes) {
    Md5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return md5.finish();
}

// Returns the first blank-delimited word in lower case, so a line with a digest followed by a file
// name works: "D41D8CD9  ZENTARA.zip" gives "d41d8cd9". Lower case matters because the computed
// digests are compared as lower-case hex text. A blank text gives an empty word.
std::string Bootstrap::parseChecksumFile(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    std::size_t end = begin;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string word = text.substr(begin, end - begin);
    for (auto& c : word) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return word;
}

std::string Bootstrap::downloadText(const std::string& url) {
    CURL* curl = curl_easy_init();
    if (!curl) return "";
    std::string body;
    configureTransfer(curl, url, 30L, 15L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // A missing companion answers 404: not published, whatever page came with it.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // A body cut short by an error is dropped here, so a partial checksum is never passed on.
    // Callers see an empty text for each kind of failure.
    if (rc != CURLE_OK) {
        DEBUG_LOG("[Bootstrap] Failed to download %s: %s\n", url.c_str(), curl_easy_strerror(rc));
        return "";
    }
    return body;
}

// Hashes the archive with SHA-256 if `name` is exactly that, otherwise with MD5. An empty result
// means that the file could not be opened or the run was cancelled. `offset` and `scale` map this
// pass onto its share of the overall progress.
std::string Bootstrap::computeDigest(const char* name, const std::string& archivePath, float offset, float scale) {
    std::ifstream in(archivePath, std::ios::binary);
    if (!in) return "";
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which becomes 0; a size of 0 turns off the progress reports and
    // their division.
    const auto size = static_cast<uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
    in.seekg(0);
    const bool sha = std::strcmp(name, "SHA-256") == 0;
    crypto_hash_sha256_state shaState;
    crypto_hash_sha256_init(&shaState);
    Md5 md5;
    std::vector<char> piece(kHashPiece);
    uint64_t hashed = 0;
    for (;;) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        // The last read is usually short and puts the stream in a failed state; the following read
        // then delivers nothing and ends the loop.
        if (got == 0) break;
        if (cancel_) return "";
        const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
        if (sha) {
            crypto_hash_sha256_update(&shaState, bytes, got);
        } else {
            md5.update(bytes, got);
        }
        hashed += got;
        // Full pieces are 65536 bytes, so the remainder falls in this window once every 64 pieces,
        // at each 4194304 bytes. A short last piece just past such a point reports once more.
        if (size > 0 && hashed % kProgressEvery <= 65535) {
            char text[128];
            std::snprintf(text, sizeof text, "Verifying %s... %.0f%% (%s / %s)", name,
                          static_cast<double>(hashed) * 100.0 / static_cast<double>(size),
                          formatBytes(static_cast<double>(hashed)).c_str(), formatBytes(static_cast<double>(size)).c_str());
            std::lock_guard lock(mutex_);
            progress_.state = static_cast<int32_t>(State::Verifying);
            progress_.status = text;
            // The text above shows this pass alone, this field the whole: halfway through a pass
            // with offset 50 and scale 50 it is 75.
            progress_.percent =
                static_cast<float>(static_cast<double>(hashed) * scale / static_cast<double>(size)) + offset;
        }
    }
    if (!sha) return md5.finish();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&shaState, digest);
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

bool Bootstrap::verifyStep(const char* name, const std::string& companion, const std::string& archivePath, float offset,
                           float scale) {
    const bool sha = std::strcmp(name, "SHA-256") == 0;
    if (sha) {
        setState(State::Verifying, "Verifying SHA-256...", 0, 1);
    } else {
        setState(State::Verifying, "Verifying MD5...", offset, 100);
    }
    const std::string expected = parseChecksumFile(companion);
    const std::string actual = computeDigest(name, archivePath, offset, scale);
    // Must precede the test for empty digests, since a cancelled hash run also returns an empty
    // text and would be reported as a failure.
    if (cancel_) return false;
    if (expected.empty() || actual.empty()) {
        DEBUG_LOG("[Bootstrap] %s: could not compute/parse (expected=%s, actual=%s)\n", name, expected.c_str(),
                  actual.c_str());
        setState(State::Failed, std::string(name) + " verification error");
        return false;
    }
    if (expected == actual) {
        DEBUG_LOG("[Bootstrap] %s verified: %s\n", name, actual.c_str());
        return true;
    }
    DEBUG_LOG("[Bootstrap] %s MISMATCH!\n  expected: %s\n  actual:   %s\n", name, expected.c_str(), actual.c_str());
    if (sha) {
        setState(State::Failed, "SHA-256 mismatch \xE2\x80\x94 the server's checksum file may be out of date.\nExpected: " +
                                    prefix16(expected) + "...\nGot:      " + prefix16(actual) +
                                    "...\nTry again or use a fresh download.");
    } else {
        setState(State::Failed, "MD5 mismatch \xE2\x80\x94 the server's checksum file may be out of date.\nExpected: " +
                                    expected + "\nGot:      " + actual + "\nTry again or use a fresh download.");
    }
    return false;
}

// Returns true only if at least one checksum text was obtained and each one obtained matches.
// Failures set the Failed state with a message; a cancelled run returns false without one.
bool Bootstrap::verifyChecksums(const std::string& archivePath, const std::string& baseUrl) {
    setState(State::Verifying, "Downloading checksums...");
    const std::string sha256 = downloadText(baseUrl + "/ZENTARA.zip.sha256");
    const std::string md5 = downloadText(baseUrl + "/ZENTARA.zip.md5");
    if (cancel_) return false;
    if (sha256.empty() && md5.empty()) {
        DEBUG_LOG("[Bootstrap] No checksum published \xE2\x80\x94 refusing to install an unverified archive\n");
        setState(State::Failed,
                 "Verification failed: no checksum was published for the bootstrap. Refusing to install an unverified "
                 "archive.");
        return false;
    }
    const bool both = !sha256.empty() && !md5.empty();
    // With both texts, SHA-256 fills 0 to 50 percent and MD5 50 to 100; a single one spans the
    // full range. An empty text skips its step, and a failed SHA-256 step ends the check before
    // MD5 starts.
    if (!sha256.empty() && !verifyStep("SHA-256", sha256, archivePath, 0, both ? 50.0f : 100.0f)) return false;
    if (!md5.empty() && !verifyStep("MD5", md5, archivePath, both ? 50.0f : 0.0f, both ? 50.0f : 100.0f)) return false;
    setState(State::Verifying, "Checksums verified \xE2\x9C\x93", 100, 100);
    return true;
}

}  // namespace zentara::util
