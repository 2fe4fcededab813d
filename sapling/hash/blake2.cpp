/*
 * Wraps the two libraries' incremental hashing in classes that keep the library state as raw
 * bytes, so the header needs neither library. A constructor sets the personalisation, update
 * absorbs data in call order, and finish ends the state, after which it takes no more input. The
 * one-shot functions run that sequence over their parts, with no separator or length between them:
 * parts "ab", "c" hash like "a", "bc".
 */
#include "sapling/hash/blake2.h"

#include <blake2.h>
#include <sodium.h>

#include <cstdlib>
#include <cstring>

namespace sapling {

namespace {

crypto_generichash_blake2b_state* stateOf(std::array<std::uint8_t, 384>& raw) {
    // Stops the build if the library's state outgrows the buffer; the members' alignas(64) serves
    // the cast below.
    static_assert(sizeof(crypto_generichash_blake2b_state) <= 384);
    return reinterpret_cast<crypto_generichash_blake2b_state*>(raw.data());
}

blake2s_state* stateOf(std::array<std::uint8_t, 256>& raw) {
    static_assert(sizeof(blake2s_state) <= 256);
    return reinterpret_cast<blake2s_state*>(raw.data());
}

}  // namespace

Blake2b::Blake2b(std::string_view personal16, std::size_t outputLength) : outputLength_(outputLength) {
    std::array<std::uint8_t, crypto_generichash_blake2b_PERSONALBYTES> personal{};
    // A shorter string is padded with zeros and a longer one cut: 5 characters leave 11 zero
    // bytes.
    std::memcpy(personal.data(), personal16.data(), std::min(personal16.size(), personal.size()));
    // Fails only for lengths outside 1..64, which no caller passes.
    if (crypto_generichash_blake2b_init_salt_personal(stateOf(state_), nullptr, 0, outputLength, nullptr,
                                                      personal.data()) != 0) {
        std::abort();
    }
}

Blake2b::~Blake2b() { sodium_memzero(state_.data(), state_.size()); }

Blake2b& Blake2b::update(ByteSpan data) {
    crypto_generichash_blake2b_update(stateOf(state_), data.data(), data.size());
    return *this;
}

std::vector<std::uint8_t> Blake2b::finish() {
    std::vector<std::uint8_t> out(outputLength_);
    crypto_generichash_blake2b_final(stateOf(state_), out.data(), out.size());
    return out;
}

Hash256 blake2b256(std::string_view personal16, std::initializer_list<ByteSpan> parts) {
    Blake2b h(personal16, 32);
    for (ByteSpan p : parts) h.update(p);
    const auto digest = h.finish();
    Hash256 out{};
    std::memcpy(out.data(), digest.data(), out.size());
    return out;
}

Hash512 blake2b512(std::string_view personal16, std::initializer_list<ByteSpan> parts) {
    Blake2b h(personal16, 64);
    for (ByteSpan p : parts) h.update(p);
    auto digest = h.finish();
    Hash512 out{};
    std::memcpy(out.data(), digest.data(), out.size());
    // Freeing the vector would not clear its bytes, so this copy of the digest is wiped first.
    sodium_memzero(digest.data(), digest.size());
    return out;
}

Blake2s::Blake2s(std::string_view personal8) {
    blake2s_param param{};
    // Fanout and depth of 1 select plain sequential hashing; the fields left at zero mean no key
    // and no salt.
    param.digest_length = 32;
    param.fanout = 1;
    param.depth = 1;
    std::memcpy(param.personal, personal8.data(), std::min<std::size_t>(personal8.size(), sizeof(param.personal)));
    blake2s_init_param(stateOf(state_), &param);
}

Blake2s::~Blake2s() { sodium_memzero(state_.data(), state_.size()); }

Blake2s& Blake2s::update(ByteSpan data) {
    blake2s_update(stateOf(state_), data.data(), data.size());
    return *this;
}

Hash256 Blake2s::finish() {
    Hash256 out{};
    blake2s_final(stateOf(state_), out.data(), out.size());
    return out;
}

Hash256 blake2s256(std::string_view personal8, std::initializer_list<ByteSpan> parts) {
    Blake2s h(personal8);
    for (ByteSpan p : parts) h.update(p);
    return h.finish();
}

}  // namespace sapling
