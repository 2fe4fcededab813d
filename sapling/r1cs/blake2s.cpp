/*
 * Lays down the constraints that compute a personalised BLAKE2s-256 digest of a bit string. The
 * input is cut into blocks of sixteen little-endian 32-bit words, and compress folds the blocks
 * one after another into an eight-word chaining value, which becomes the output. Inside a
 * compression, mix sends its XORs straight to the constraint system and its additions through a
 * shared MultiEq, so the order of calls shapes the circuit.
 */
#include "sapling/r1cs/blake2s.h"

#include "sapling/r1cs/uint32.h"

namespace sapling::r1cs {
namespace {

// Serves twice: as the start of the chaining value, and as the upper half of the working vector in
// each compression.
constexpr std::uint32_t kIv[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                  0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

// Row r gives the order in which round r reads the message words: the second round's first mix
// takes m[14] and m[10].
constexpr std::uint8_t kSigma[10][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
};

// Updates four words of v in place; each step reads what the one before it wrote, so the eight
// lines can't be reordered.
void mix(MultiEq& eq, std::vector<UInt32>& v, int a, int b, int c, int d, const UInt32& x,
         const UInt32& y) {
    ConstraintSystem& cs = eq.cs();
    v[a] = UInt32::addMany(eq, std::array{v[a], v[b], x});
    v[d] = v[d].exclusiveOr(cs, v[a]).rotateRight(16);
    v[c] = UInt32::addMany(eq, std::array{v[c], v[d]});
    v[b] = v[b].exclusiveOr(cs, v[c]).rotateRight(12);
    v[a] = UInt32::addMany(eq, std::array{v[a], v[b], y});
    v[d] = v[d].exclusiveOr(cs, v[a]).rotateRight(8);
    v[c] = UInt32::addMany(eq, std::array{v[c], v[d]});
    v[b] = v[b].exclusiveOr(cs, v[c]).rotateRight(7);
}

// One compression (§cctblake2s). The batched equalities of the additions belong to this
// compression alone: they are written when its ten rounds end, before the chaining value's
// final XORs, as in the published circuit. The order of constraints fixes the proving keys, so
// flushing anywhere else would give a circuit the published parameters refuse.
void compress(ConstraintSystem& cs, std::vector<UInt32>& h, const std::vector<UInt32>& m, std::uint64_t t,
              bool last) {
    // v[0..7] start as a copy of the chaining value and v[8..15] as the IV; h itself must stay
    // unchanged until the closing XORs.
    std::vector<UInt32> v(h);
    for (std::uint32_t iv : kIv) v.push_back(UInt32::constant(iv));
    // t counts the message bytes up to and including this block, without padding; its low half
    // goes into v[12] and its high half into v[13].
    v[12] = v[12].exclusiveOr(cs, UInt32::constant(static_cast<std::uint32_t>(t)));
    v[13] = v[13].exclusiveOr(cs, UInt32::constant(static_cast<std::uint32_t>(t >> 32)));
    // Inverting v[14] marks the last block, so it is compressed differently from an inner block
    // with the same words.
    if (last) v[14] = v[14].exclusiveOr(cs, UInt32::constant(0xffffffff));
    {
        MultiEq eq(cs);
        for (const auto& s : kSigma) {
            // The first four mixes work on the columns of the 4x4 state and the next four on its
            // diagonals.
            mix(eq, v, 0, 4, 8, 12, m[s[0]], m[s[1]]);
            mix(eq, v, 1, 5, 9, 13, m[s[2]], m[s[3]]);
            mix(eq, v, 2, 6, 10, 14, m[s[4]], m[s[5]]);
            mix(eq, v, 3, 7, 11, 15, m[s[6]], m[s[7]]);
            mix(eq, v, 0, 5, 10, 15, m[s[8]], m[s[9]]);
            mix(eq, v, 1, 6, 11, 12, m[s[10]], m[s[11]]);
            mix(eq, v, 2, 7, 8, 13, m[s[12]], m[s[13]]);
            mix(eq, v, 3, 4, 9, 14, m[s[14]], m[s[15]]);
        }
        eq.flush();
    }
    for (int i = 0; i < 8; ++i) {
        h[i] = h[i].exclusiveOr(cs, v[i]);
        h[i] = h[i].exclusiveOr(cs, v[i + 8]);
    }
}

}  // namespace

// The input length must be a multiple of 8 bits, since the final counter is input.size() / 8. An
// 800-bit input gives two blocks: the first is compressed with t = 64, the second with t = 100 and
// the last flag set.
std::vector<Boolean> blake2s(ConstraintSystem& cs, const std::vector<Boolean>& input,
                             const std::array<std::uint8_t, 8>& personalization) {
    auto le32 = [&](int offset) {
        return static_cast<std::uint32_t>(personalization[offset]) |
               static_cast<std::uint32_t>(personalization[offset + 1]) << 8 |
               static_cast<std::uint32_t>(personalization[offset + 2]) << 16 |
               static_cast<std::uint32_t>(personalization[offset + 3]) << 24;
    };
    // Parameter block: 32-byte digest, no key, fanout and depth 1; the personalisation in words 6-7.
    std::vector<UInt32> h = {UInt32::constant(kIv[0] ^ 0x01010000 ^ 32), UInt32::constant(kIv[1]),
                             UInt32::constant(kIv[2]),                   UInt32::constant(kIv[3]),
                             UInt32::constant(kIv[4]),                   UInt32::constant(kIv[5]),
                             UInt32::constant(kIv[6] ^ le32(0)),         UInt32::constant(kIv[7] ^ le32(4))};

    std::vector<std::vector<UInt32>> blocks;
    for (std::size_t start = 0; start < input.size(); start += 512) {
        std::vector<UInt32> block;
        for (std::size_t w = start; w < start + 512 && w < input.size(); w += 32) {
            std::vector<Boolean> word;
            // Bits past the end of the input become constant zeros: with 40 input bits, the second
            // word holds 8 real bits and 24 constants.
            for (std::size_t i = w; i < w + 32; ++i) {
                word.push_back(i < input.size() ? input[i] : Boolean::constant(false));
            }
            block.push_back(UInt32::fromBitsLe(word));
        }
        while (block.size() < 16) block.push_back(UInt32::constant(0));
        blocks.push_back(std::move(block));
    }
    // An empty input still takes one compression, of a zero block with t = 0; blocks.back() below
    // also needs a block to exist.
    if (blocks.empty()) blocks.emplace_back(16, UInt32::constant(0));
    // Stops before the final block even when that one is full: exactly 512 bits make one block,
    // compressed once as the last with t = 64.
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) compress(cs, h, blocks[i], (i + 1) * 64, false);
    compress(cs, h, blocks.back(), input.size() / 8, true);

    std::vector<Boolean> out;
    for (const auto& word : h) out.insert(out.end(), word.bitsLe().begin(), word.bitsLe().end());
    return out;
}

}  // namespace sapling::r1cs
