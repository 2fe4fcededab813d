#pragma once

// Helpers of the wallet tests: a main-chain configuration, a fixed restore phrase and byte helpers.

#include <memory>
#include <string>
#include <vector>

#include "lightlib/lightwallet/lightwallet.h"

namespace lightwallet::test {

LightClientConfig main_config(std::uint64_t activation = 100);
// The 24 words of 32 bytes of `fill`.
std::string phrase_of(std::uint8_t fill);
std::unique_ptr<LightWallet> restored(std::uint8_t fill = 7, std::uint64_t number = 0,
                                      const LightClientConfig& config = main_config());
std::unique_ptr<LightWallet> fresh(const LightClientConfig& config = main_config());
Bytes hex(std::string_view text);
Bytes written(const LightWallet& wallet);
std::unique_ptr<LightWallet> read_back(const Bytes& bytes, const LightClientConfig& config = main_config());
Expected<std::unique_ptr<LightWallet>> try_read(const Bytes& bytes, const LightClientConfig& config = main_config());

// A note to the wallet's key `key`, with `witnesses` copies of its witness in a one-leaf tree.
SaplingNoteData note_for(const LightWallet& wallet, std::size_t key, std::uint64_t value, std::size_t witnesses);

template <class T>
Bytes bytes_of(const T& record) {
    Bytes out;
    record.write(out);
    return out;
}

template <class T>
ReadResult<T> parse(const Bytes& bytes) {
    SpanReader in(bytes);
    return T::read(in);
}

}  // namespace lightwallet::test
