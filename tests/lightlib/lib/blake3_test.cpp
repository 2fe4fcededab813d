/*
 * Compares the BLAKE3 digest with two fixed values and, for longer inputs, with the b3sum program,
 * which must be on the path.
 */
#include "lightlib/lib/blake3.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>

#include "support/test_env.h"

namespace litelib {
namespace {

std::string hex(const std::array<std::uint8_t, 32>& digest) { return zentara::test::hexOf(digest); }

// Hashes the bytes through a file and returns the printed digest without its line end. If the
// program cannot run there is no output and the result is empty, which equals no digest, so the
// comparison fails instead of passing unnoticed.
std::string b3sum(const std::vector<std::uint8_t>& bytes) {
    const auto file = zentara::test::makeTempDir("b3") / "input";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    const std::string command = "b3sum --no-names " + file.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "";
    char line[128] = {};
    const bool ok = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    std::string out = ok ? line : "";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(Blake3, PasswordOfThreeLetters) {
    const std::string abc = "abc";
    EXPECT_EQ(hex(blake3(std::span(reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()))),
              "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85");
    EXPECT_EQ(hex(blake3({})), "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262");
}

TEST(Blake3, MatchesB3sumAcrossBlockChunkAndTreeBoundaries) {
    // The published test-vector pattern: byte i is i mod 251.
    for (std::size_t length : {1u, 63u, 64u, 65u, 1023u, 1024u, 1025u, 2048u, 2049u, 3072u, 3073u, 4096u, 4097u,
                               5120u, 8192u, 8193u, 16384u, 31744u, 102400u}) {
        std::vector<std::uint8_t> input(length);
        for (std::size_t i = 0; i < length; ++i) input[i] = static_cast<std::uint8_t>(i % 251);
        EXPECT_EQ(hex(blake3(input)), b3sum(input)) << length;
    }
}

}  // namespace
}  // namespace litelib
