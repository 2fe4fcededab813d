/*
 * Reads the two Sapling parameter files built into the program and compares their sizes and
 * SHA-256 digests with the copies in the source tree. It then writes files with other contents
 * under the published names and expects the set in use to stay the carried one. That second check
 * needs XDG_DATA_HOME to be set, since the files go into ZcashParams below it.
 */
#include "lightlib/lightwallet/prover/embedded_files.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <fstream>
#include <iterator>

#include "lightlib/lightwallet/data/serialize.h"
#include "lightlib/lightwallet/prover/sapling_params.h"
#include "support/test_env.h"

namespace lightwallet {
namespace {

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, 32> digest{};
    SHA256(bytes.data(), bytes.size(), digest.data());
    return to_hex(digest);
}

std::string file_sha256(const std::string& name) {
    // A file that cannot be opened yields no bytes, so its digest is that of empty input and the
    // comparison fails instead of the open.
    std::ifstream in(std::string(ZENTARA_SOURCE_DIR) + "/res/params/" + name, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return sha256_hex(bytes);
}

TEST(CarriedFiles, ParameterFilesByExactName) {
    const auto spend = embedded_files::get("sapling-spend.params");
    const auto output = embedded_files::get("sapling-output.params");
    ASSERT_TRUE(spend && output);
    EXPECT_EQ(spend->size(), 47958396u);
    EXPECT_EQ(output->size(), 3592860u);
    EXPECT_EQ(sha256_hex(*spend), file_sha256("sapling-spend.params")) << "the bytes of the carried file";
    EXPECT_EQ(sha256_hex(*output), file_sha256("sapling-output.params"));
    // Near misses in case, one letter short, one letter long, and empty: the lookup takes neither
    // prefixes nor other spellings.
    for (const char* name : {"Sapling-spend.params", "sapling-spend.param", "sapling-spend.paramsx", ""}) {
        EXPECT_FALSE(embedded_files::get(name)) << name;
    }
    EXPECT_EQ(embedded_files::names().size(), 2u);
}

// A file under the published name whose digest is not the published one is not taken.
TEST(CarriedFiles, PublishedNamesWithOtherBytesAreIgnored) {
    const auto data_home = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data_home, nullptr);
    zentara::test::writeFile(std::filesystem::path(data_home) / "ZcashParams" / "sapling-output.params", "not them");
    zentara::test::writeFile(std::filesystem::path(data_home) / "ZcashParams" / "sapling-spend.params", "nor this");
    EXPECT_FALSE(sapling::parameters::inUse().isPublished);
    EXPECT_EQ(describe_sapling_params(sapling::parameters::inUse()),
              "this build's own Sapling parameters (proofs valid only against this build's keys)");
}

}  // namespace
}  // namespace lightwallet
