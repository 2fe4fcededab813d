/*
 * Generates parameters for the Output circuit once per process and describes them, next to the
 * carried spend file, as a parameter set. The files written to a folder come from the same bytes
 * that were hashed for the set, so their digests match when a caller pins that set.
 */
#include "published_pair.h"

#include <openssl/sha.h>

#include <mutex>
#include <stdexcept>

#include "lightlib/lightwallet/prover/embedded_files.h"
#include "sapling/circuit/output.h"
#include "sapling/groth16/setup.h"
#include "support/test_env.h"

namespace lightwallet::test {

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
    std::uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes.data(), bytes.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // High four bits first, so 0xAB becomes "ab".
    for (auto b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

const PublishedPair& published_pair() {
    // Filled in place once: the set's texts point into the pair.
    static PublishedPair pair;
    static std::once_flag made;
    // If the setup throws, the flag stays unset and the next call tries again; concurrent callers
    // wait for the one that runs.
    std::call_once(made, [] {
        sapling::r1cs::ConstraintSystem shape(false);
        sapling::circuit::synthesizeOutput(shape, std::nullopt);
        const auto generated = sapling::groth16::generateCeremonyParameters(shape, 1);
        if (!generated) throw std::runtime_error("the Output circuit's setup failed");
        pair.output = generated->toBytes();
        pair.output_sha256 = sha256_hex(pair.output);
        pair.output_vk = generated->params.vk;
        // Must come after output and output_sha256 have their final values, because the entry
        // refers to that text; changing the string later would break the set.
        pair.set = {sapling::parameters::carried().spend,
                    {"sapling-output.params", pair.output.size(), pair.output_sha256}};
    });
    return pair;
}

void write_published_pair(const std::filesystem::path& folder) {
    const auto spend = *embedded_files::get("sapling-spend.params");
    const auto& output = published_pair().output;
    zentara::test::writeFile(folder / "sapling-spend.params", std::string(spend.begin(), spend.end()));
    zentara::test::writeFile(folder / "sapling-output.params", std::string(output.begin(), output.end()));
}

// The name must be that of a carried file, as both results are dereferenced directly.
sapling::groth16::VerifyingKey carried_vk(const char* name) {
    return *sapling::groth16::readVerifyingKey(*embedded_files::get(name));
}

}  // namespace lightwallet::test
