/*
 * Computes a 32-byte BLAKE3 digest in one pass over a complete input. The input is cut into
 * 1024-byte chunks, each compressed in 64-byte blocks that pass a chaining value along. Chunk
 * results are joined pairwise into a binary tree, with a stack holding the finished left subtrees.
 * The last node stays uncompressed as an Output until the end, because the root needs a flag of
 * its own.
 */
#include "lightlib/lib/blake3.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace litelib {
namespace {

constexpr std::uint32_t kIv[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                  0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
constexpr std::size_t kPermutation[16] = {2, 6, 3, 10, 7, 0, 4, 13, 1, 11, 12, 5, 9, 14, 15, 8};
constexpr std::size_t kBlockLen = 64;
constexpr std::size_t kChunkLen = 1024;
constexpr std::uint32_t kChunkStart = 1, kChunkEnd = 2, kParent = 4, kRoot = 8;

using Words8 = std::array<std::uint32_t, 8>;
using Words16 = std::array<std::uint32_t, 16>;

constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void g(Words16& s, int a, int b, int c, int d, std::uint32_t mx, std::uint32_t my) {
    s[a] = s[a] + s[b] + mx;
    s[d] = rotr(s[d] ^ s[a], 16);
    s[c] = s[c] + s[d];
    s[b] = rotr(s[b] ^ s[c], 12);
    s[a] = s[a] + s[b] + my;
    s[d] = rotr(s[d] ^ s[a], 8);
    s[c] = s[c] + s[d];
    s[b] = rotr(s[b] ^ s[c], 7);
}

Words16 compress(const Words8& cv, const Words16& block, std::uint64_t counter, std::uint32_t block_len,
                 std::uint32_t flags) {
    // The upper half mixes constants with position, length and flags, so equal blocks in different
    // places or roles compress differently.
    Words16 s = {cv[0], cv[1], cv[2], cv[3], cv[4], cv[5], cv[6], cv[7],
                 kIv[0], kIv[1], kIv[2], kIv[3], static_cast<std::uint32_t>(counter),
                 static_cast<std::uint32_t>(counter >> 32), block_len, flags};
    Words16 m = block;
    for (int round = 0; round < 7; ++round) {
        g(s, 0, 4, 8, 12, m[0], m[1]);
        g(s, 1, 5, 9, 13, m[2], m[3]);
        g(s, 2, 6, 10, 14, m[4], m[5]);
        g(s, 3, 7, 11, 15, m[6], m[7]);
        g(s, 0, 5, 10, 15, m[8], m[9]);
        g(s, 1, 6, 11, 12, m[10], m[11]);
        g(s, 2, 7, 8, 13, m[12], m[13]);
        g(s, 3, 4, 9, 14, m[14], m[15]);
        // The seventh round is the last to read the message, so no permutation follows it.
        if (round < 6) {
            Words16 permuted;
            for (std::size_t i = 0; i < 16; ++i) permuted[i] = m[kPermutation[i]];
            m = permuted;
        }
    }
    for (std::size_t i = 0; i < 8; ++i) {
        s[i] ^= s[i + 8];
        // Reads cv, not s[i], which the line before has already changed. Only the first eight
        // words are used in this code.
        s[i + 8] ^= cv[i];
    }
    return s;
}

Words16 load_block(std::span<const std::uint8_t> bytes) {
    // Zero padding fills a short block; its true length goes into compress separately, which keeps
    // "a" and "a" plus a zero byte apart.
    std::uint8_t padded[kBlockLen] = {};
    // An empty input's span may hold no pointer at all, and memcpy from null is undefined.
    if (!bytes.empty()) std::memcpy(padded, bytes.data(), bytes.size());
    Words16 words;
    for (std::size_t i = 0; i < 16; ++i) {
        words[i] = std::uint32_t(padded[4 * i]) | std::uint32_t(padded[4 * i + 1]) << 8 |
                   std::uint32_t(padded[4 * i + 2]) << 16 | std::uint32_t(padded[4 * i + 3]) << 24;
    }
    return words;
}

// The inputs of a node's last compression, kept back until it is known whether the node is
// the root.
struct Output {
    Words8 cv;
    Words16 block;
    std::uint64_t counter;
    std::uint32_t block_len;
    std::uint32_t flags;

    Words8 chaining_value() const {
        const auto s = compress(cv, block, counter, block_len, flags);
        Words8 out;
        std::copy_n(s.begin(), 8, out.begin());
        return out;
    }
};

Output chunk_output(std::span<const std::uint8_t> chunk, std::uint64_t chunk_index) {
    Words8 cv;
    std::copy(std::begin(kIv), std::end(kIv), cv.begin());
    std::size_t offset = 0;
    std::uint32_t flags = kChunkStart;
    // Strictly greater, so the final block is held back even when full: 128 bytes give one pass
    // here and a 64-byte last block. An empty chunk skips the loop and yields one block of length
    // 0.
    while (chunk.size() - offset > kBlockLen) {
        const auto s = compress(cv, load_block(chunk.subspan(offset, kBlockLen)), chunk_index, kBlockLen, flags);
        std::copy_n(s.begin(), 8, cv.begin());
        offset += kBlockLen;
        flags = 0;
    }
    const auto last = chunk.subspan(offset);
    // A chunk of one block still has kChunkStart in flags and so carries both marks.
    return Output{cv, load_block(last), chunk_index, static_cast<std::uint32_t>(last.size()), flags | kChunkEnd};
}

Output parent_output(const Words8& left, const Words8& right) {
    Words16 block;
    std::copy(left.begin(), left.end(), block.begin());
    std::copy(right.begin(), right.end(), block.begin() + 8);
    Words8 key;
    std::copy(std::begin(kIv), std::end(kIv), key.begin());
    return Output{key, block, 0, kBlockLen, kParent};
}

}  // namespace

std::array<std::uint8_t, 32> blake3(std::span<const std::uint8_t> input) {
    // Chaining values of complete subtrees, merged as in the reference's incremental hasher.
    std::vector<Words8> stack;
    std::uint64_t chunk_index = 0;
    std::size_t offset = 0;
    // Strictly greater again: an input of exactly 1024 bytes skips the loop, and its single chunk
    // becomes the root.
    while (input.size() - offset > kChunkLen) {
        Words8 cv = chunk_output(input.subspan(offset, kChunkLen), chunk_index).chaining_value();
        ++chunk_index;
        // Merges once per trailing zero bit of the chunk count, pairing only subtrees of equal
        // size. After chunk 4, total goes 4, 2, 1: two merges, leaving one subtree of four chunks
        // on the stack. After chunk 3 there is none.
        for (std::uint64_t total = chunk_index; (total & 1) == 0; total >>= 1) {
            cv = parent_output(stack.back(), cv).chaining_value();
            stack.pop_back();
        }
        stack.push_back(cv);
        offset += kChunkLen;
    }
    Output output = chunk_output(input.subspan(offset), chunk_index);
    // The stack's top is the smallest and rightmost subtree, so popping joins from right to left,
    // with the stacked value always on the left.
    while (!stack.empty()) {
        output = parent_output(stack.back(), output.chaining_value());
        stack.pop_back();
    }
    const auto s = compress(output.cv, output.block, 0, output.block_len, output.flags | kRoot);
    std::array<std::uint8_t, 32> digest;
    for (std::size_t i = 0; i < 8; ++i) {
        for (std::size_t b = 0; b < 4; ++b) digest[4 * i + b] = static_cast<std::uint8_t>(s[i] >> (8 * b));
    }
    return digest;
}

}  // namespace litelib
