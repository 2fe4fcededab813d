/*
 * Decides whether a downloaded archive may be installed, by comparing its digests with the
 * companion texts published beside it. Both companions are fetched first; each one present is then
 * parsed and compared with a digest computed by streaming the archive from disk. At least one must
 * exist, and each that exists must match. Empty strings stand for failure throughout, so a cancel,
 * which also yields an empty digest, has to be told apart by the shared cancel flag. Failures set
 * their own message, while a cancel is left for the caller to report.
 */
#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "services/bootstrap.h"
#include "util/curl_easy.h"
#include "util/hex.h"
#include "util/logger.h"

namespace zentara::services {

namespace {

constexpr std::size_t kHashPiece = 65536;
// Status is refreshed once per this many bytes, which is 64 pieces of 65536, so the text is not
// rebuilt for each piece.
constexpr uint64_t kProgressEvery = 4194304;


// curl may deliver a body in several parts, hence the append. Returning the full byte count tells
// curl to go on.
std::size_t appendToString(char* data, std::size_t size, std::size_t count, void* text) {
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

// substr takes what there is, so a shorter word is no error. It shortens the 64 digits of a
// SHA-256 for the message; MD5's 32 are shown whole.
std::string prefix16(const std::string& text) { return text.substr(0, 16); }

}  // namespace

std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return "";
    return util::toHex(digest, length);
}

// Accepts a bare digest or the usual digest-and-name line: "ABC123  ZENTARA.zip" gives "abc123".
// Lower case is needed because verifyStep compares the strings exactly.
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

// An empty result covers a failed request as well as an empty body; verifyChecksums treats both as
// no checksum published.
std::string Bootstrap::downloadText(const std::string& url) {
    const util::CurlEasy handle = util::makeCurlEasy();
    CURL* curl = handle.get();
    if (!curl) return "";
    std::string body;
    util::applyCurlSetup(curl, util::CurlSetup{url, util::kHttpUserAgent, 30L, 15L});
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // A missing companion answers 404: not published, whatever page came with it.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK) {
        DEBUG_LOG("[Bootstrap] Failed to download %s: %s\n", url.c_str(), curl_easy_strerror(rc));
        return "";
    }
    return body;
}

// Hashes in pieces, so memory use does not grow with the archive. `offset` and `scale` place this
// digest on the shared bar: with 50 and 50, half the file hashed shows 75 percent. Empty means
// unreadable, cancelled or an OpenSSL failure.
std::string Bootstrap::computeDigest(const char* name, const std::string& archivePath, float offset, float scale) {
    std::ifstream in(archivePath, std::ios::binary);
    if (!in) return "";
    in.seekg(0, std::ios::end);
    // A failed tellg gives -1, raised to 0 here; the size then only switches progress off, and
    // nothing divides by it.
    const auto size = static_cast<uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
    in.seekg(0);
    // Any name but "SHA-256" selects MD5, so the caller's spelling has to match exactly.
    const EVP_MD* kind = std::strcmp(name, "SHA-256") == 0 ? EVP_sha256() : EVP_md5();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), kind, nullptr) != 1) return "";
    std::vector<char> piece(kHashPiece);
    uint64_t hashed = 0;
    for (;;) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        // The last, short read puts the stream in a failed state, yet gcount still reports its
        // bytes. A file of 100000 bytes gives 65536, 34464 and then 0, which ends the loop.
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        if (cancel_) return "";
        if (EVP_DigestUpdate(context.get(), piece.data(), got) != 1) return "";
        hashed += got;
        // Full pieces make `hashed` a multiple of 65536, so the remainder falls below that once
        // per 4194304 bytes. Testing a range instead of zero also lets a short last piece just
        // past such a mark report.
        if (size > 0 && hashed % kProgressEvery <= 65535) {
            char text[128];
            std::snprintf(text, sizeof text, "Verifying %s... %.0f%% (%s / %s)", name,
                          static_cast<double>(hashed) * 100.0 / static_cast<double>(size),
                          formatBytes(static_cast<double>(hashed)).c_str(), formatBytes(static_cast<double>(size)).c_str());
            std::lock_guard lock(mutex_);
            progress_.state = static_cast<int32_t>(State::Verifying);
            progress_.status = text;
            progress_.percent =
                static_cast<float>(static_cast<double>(hashed) * scale / static_cast<double>(size)) + offset;
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return "";
    return util::toHex(digest, length);
}

// Sets the failure message itself on an error or a mismatch. On a cancel it returns false without
// one.
bool Bootstrap::verifyStep(const char* name, const std::string& companion, const std::string& archivePath, float offset,
                           float scale) {
    const bool sha = std::strcmp(name, "SHA-256") == 0;
    if (sha) {
        setState(State::Verifying, "Verifying SHA-256...", 0, 1);
    } else {
        // An offset out of 100 is directly the percentage, so the bar starts at 50 when SHA-256
        // has already filled the first half.
        setState(State::Verifying, "Verifying MD5...", offset, 100);
    }
    const std::string expected = parseChecksumFile(companion);
    const std::string actual = computeDigest(name, archivePath, offset, scale);
    // Has to precede the test for empty strings, or a cancelled digest would be reported as a
    // verification error.
    if (cancel_) return false;
    // Two empty strings would compare equal, so this test must come before the comparison. A
    // companion holding nothing but white space ends here.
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

bool Bootstrap::verifyChecksums(const std::string& archivePath, const std::string& baseUrl) {
    setState(State::Verifying, "Downloading checksums...");
    const std::string sha256 = downloadText(baseUrl + "/ZENTARA.zip.sha256");
    const std::string md5 = downloadText(baseUrl + "/ZENTARA.zip.md5");
    // The text downloads do not watch the flag. Testing it here keeps a cancelled run from being
    // reported as one without checksums.
    if (cancel_) return false;
    if (sha256.empty() && md5.empty()) {
        DEBUG_LOG("[Bootstrap] No checksum published \xE2\x80\x94 refusing to install an unverified archive\n");
        setState(State::Failed,
                 "Verification failed: no checksum was published for the bootstrap. Refusing to install an unverified "
                 "archive.");
        return false;
    }
    const bool both = !sha256.empty() && !md5.empty();
    // With both companions SHA-256 fills 0 to 50 percent and MD5 50 to 100; a single one gets the
    // whole bar.
    if (!sha256.empty() && !verifyStep("SHA-256", sha256, archivePath, 0, both ? 50.0f : 100.0f)) return false;
    if (!md5.empty() && !verifyStep("MD5", md5, archivePath, both ? 50.0f : 0.0f, both ? 50.0f : 100.0f)) return false;
    setState(State::Verifying, "Checksums verified \xE2\x9C\x93", 100, 100);
    return true;
}

}  // namespace zentara::services
