/*
 * Runs the keyed mapping of 11 bytes to 11 bytes against known images, then over 512 distinct
 * inputs to see that no two share an image.
 */
#include "sapling/keys/ff1.h"

#include <gtest/gtest.h>

#include <set>

#include "sapling/support/vectors.h"

namespace sapling {
namespace {

using test::fromHexN;
using test::toHex;

// The diversifiers of the ZIP 32 vectors are FF1-AES256 images of their indices under dk.
TEST(Ff1Test, DiversifiersOfTheZip32Vectors) {
    struct Case {
        const char* dk;
        std::uint8_t index;
        const char* diversifier;
    };
    const Case cases[] = {
        {"77c17cb75b7796afb39f0f3e91c924607da56fa9a20e283509bc8a3ef996a172", 0, "d8621b981cf300e9d4cc89"},
        {"77c17cb75b7796afb39f0f3e91c924607da56fa9a20e283509bc8a3ef996a172", 1, "48ea17a199c84bd1baa5d4"},
    };
    for (const Case& c : cases) {
        // The index is little-endian: its value goes in the first byte and the other ten stay
        // zero.
        std::array<std::uint8_t, 11> input{};
        input[0] = c.index;
        EXPECT_EQ(toHex(ff1Aes256Encrypt88(fromHexN<32>(c.dk), input)), c.diversifier);
    }
}

TEST(Ff1Test, IsAPermutationOnASample) {
    const auto key = fromHexN<32>("0000000000000000000000000000000000000000000000000000000000000001");
    std::set<std::array<std::uint8_t, 11>> images;
    for (std::uint16_t i = 0; i < 512; ++i) {
        std::array<std::uint8_t, 11> input{};
        // The counter needs nine bits, so it is split over the first and last bytes: 300 (0x12c)
        // gives input[0] = 0x2c and input[10] = 1.
        input[0] = static_cast<std::uint8_t>(i);
        input[10] = static_cast<std::uint8_t>(i >> 8);
        images.insert(ff1Aes256Encrypt88(key, input));
    }
    EXPECT_EQ(images.size(), 512u);
}

}  // namespace
}  // namespace sapling
