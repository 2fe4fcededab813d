/*
 * Builds what the updater tests download: archives, their signatures and the feed's release
 * object. A release starts as ZIP bytes from makeZip, which publishSignedRelease signs with a
 * fixture key, hashes and hands to the simulator, so the files, the links and the digest in the
 * notes agree with each other. Failures in signing or zipping are thrown as exceptions.
 */
#include "release_server.h"

#include <sodium.h>
#include <zip.h>

#include <stdexcept>

#include "support/test_env.h"
#include "util/release_verify.h"

namespace zentara::test {

namespace {

// A missing "public" or "seed" member throws from at(), so a damaged fixture stops the test here
// instead of giving an empty key.
TestSigner signerFrom(const std::string& fixture) {
    const auto key = nlohmann::json::parse(readFile(fixturePath("updaters/" + fixture)));
    return {key.at("public").get<std::string>(), key.at("seed").get<std::string>()};
}

}  // namespace

TestSigner TestSigner::miner() { return signerFrom("miner_signing_key.json"); }
TestSigner TestSigner::node() { return signerFrom("node_signing_key.json"); }

std::string TestSigner::sign(const std::string& message) const {
    // sodium_init returns 1 when the library is already set up, so repeated signing passes; only a
    // negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    std::vector<uint8_t> seedBytes(seed.size());
    size_t seedLength = 0;
    if (sodium_base642bin(seedBytes.data(), seedBytes.size(), seed.data(), seed.size(), nullptr, &seedLength, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        throw std::runtime_error("signing key seed is not base64");
    }
    // The buffer was as long as the base64 text, which is more than the bytes need: 44 characters
    // give 32 bytes. It is cut to the decoded length before use.
    seedBytes.resize(seedLength);
    unsigned char publicBytes[crypto_sign_PUBLICKEYBYTES];
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(publicBytes, secret, seedBytes.data());
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(), secret);
    sodium_memzero(secret, sizeof secret);
    return signature;
}

std::string makeZip(const ZipEntries& entries) {
    const auto path = makeTempDir("zip") / "archive.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open");
    // The last argument 0 leaves the buffer with the caller, and libzip reads it only in
    // zip_close. The loop therefore binds references into `entries`; copies made per turn would be
    // gone by then.
    for (const auto& [name, content] : entries) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes over the source only when it succeeds, so after a failure it must
            // be freed here.
            if (source) zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("zip_file_add " + name);
        }
    }
    // The archive is written to disk by this call, so the file can be read only afterwards.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
    return readFile(path);
}

std::string sha256HexOf(const std::string& bytes) {
    return util::sha256Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

PublishedRelease publishSignedRelease(WebSvcSim& sim, const std::string& tag, const std::string& archiveName,
                                      const std::string& archive, const TestSigner& signer) {
    const std::string folder = "/assets/" + tag + "/";
    sim.serveFile(folder + archiveName, archive);
    sim.serveFile(folder + archiveName + ".sig", base64Of(signer.sign(archive)) + "\n");
    PublishedRelease release;
    release.tag = tag;
    release.archiveName = archiveName;
    release.archive = archive;
    // The signature's size of 89 is 64 raw bytes as 88 base64 characters plus the line end added
    // above.
    release.json = {
        {"tag_name", tag},
        {"name", "Release " + tag},
        {"body", "Checksums:\n\n" + sha256HexOf(archive) + "  " + archiveName + "\n"},
        {"draft", false},
        {"prerelease", false},
        {"published_at", "2026-11-02T10:00:00Z"},
        {"assets",
         nlohmann::json::array({{{"name", archiveName},
                                 {"browser_download_url", sim.httpsUrl() + folder + archiveName},
                                 {"size", archive.size()}},
                                {{"name", archiveName + ".sig"},
                                 {"browser_download_url", sim.httpsUrl() + folder + archiveName + ".sig"},
                                 {"size", 89}}})}};
    return release;
}

}  // namespace zentara::test
