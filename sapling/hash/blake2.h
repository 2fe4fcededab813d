#pragma once

// BLAKE2b and BLAKE2s with personalisation (§concreteblake2). BLAKE2b comes from libsodium,
// BLAKE2s from libb2.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace sapling {

using Hash256 = std::array<std::uint8_t, 32>;
using Hash512 = std::array<std::uint8_t, 64>;
using ByteSpan = std::span<const std::uint8_t>;

// A BLAKE2b state with a 16-byte personalisation, fed in parts.
class Blake2b {
public:
    Blake2b(std::string_view personal16, std::size_t outputLength);
    ~Blake2b();
    Blake2b(const Blake2b&) = delete;
    Blake2b& operator=(const Blake2b&) = delete;

    Blake2b& update(ByteSpan data);
    std::vector<std::uint8_t> finish();

private:
    alignas(64) std::array<std::uint8_t, 384> state_{};
    std::size_t outputLength_;
};

// BLAKE2b-256 / BLAKE2b-512 of the concatenated parts.
Hash256 blake2b256(std::string_view personal16, std::initializer_list<ByteSpan> parts);
Hash512 blake2b512(std::string_view personal16, std::initializer_list<ByteSpan> parts);

// A BLAKE2s-256 state with an 8-byte personalisation (all zero: plain BLAKE2s-256), fed in parts.
class Blake2s {
public:
    explicit Blake2s(std::string_view personal8);
    ~Blake2s();
    Blake2s(const Blake2s&) = delete;
    Blake2s& operator=(const Blake2s&) = delete;

    Blake2s& update(ByteSpan data);
    Hash256 finish();

private:
    alignas(64) std::array<std::uint8_t, 256> state_{};
};

// BLAKE2s-256 with an 8-byte personalisation, of the concatenated parts.
Hash256 blake2s256(std::string_view personal8, std::initializer_list<ByteSpan> parts);

}  // namespace sapling
