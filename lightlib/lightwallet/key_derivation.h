#pragma once

// How the wallet key is derived from the passphrase. Files up to version 9 used SHA-256 of
// SHA-256 of the passphrase, unsalted, which a stolen file lets anyone test at a million
// guesses a second; from version 10 the file names the derivation with its salt and cost, and
// new sealing uses Argon2id (libsodium's crypto_pwhash), memory-hard and salted.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lightlib/lightwallet/data/serialize.h"
#include "lightlib/lightwallet/walletzkey/walletzkey.h"

namespace lightwallet {

// Argon2id's cost: passes over the memory, and the memory in bytes.
struct Argon2Cost {
    std::uint64_t opslimit = 0;
    std::uint64_t memlimit = 0;
    friend bool operator==(const Argon2Cost&, const Argon2Cost&) = default;
};

// The cost new sealing uses: 3 passes over 256 MiB (libsodium's "moderate"), about half a
// second on one core of this class of machine, as the PIN vault uses.
Argon2Cost default_argon2_cost();
// The cost in force: the default, unless the environment variable
// ZENTARA_WALLET_KDF_TEST_COST ("<passes>:<bytes>") or set_argon2_cost chose another. Tests use
// that to keep derivations cheap; a wallet sealed cheaply is resealed at its next unlock under
// the default cost.
Argon2Cost argon2_cost();
void set_argon2_cost(Argon2Cost cost);

struct KeyDerivation {
    enum class Method : std::uint8_t { DoubleSha256 = 0, Argon2id13 = 1 };
    static constexpr std::size_t kSaltBytes = 16;

    Method method = Method::DoubleSha256;
    Argon2Cost cost;                          // Argon2id only
    std::array<std::uint8_t, kSaltBytes> salt{};  // Argon2id only

    // Argon2id at the cost in force with a fresh random salt.
    static KeyDerivation fresh();
    // The double SHA-256, or an Argon2id cheaper than the cost in force in either dimension.
    bool weaker_than_current() const;

    // One byte of method; Argon2id adds its passes (u64), its memory (u64) and the salt. A cost
    // outside what libsodium accepts, or above 64 passes or 4 GiB, is damage.
    static ReadResult<KeyDerivation> read(ByteReader& in);
    void write(Bytes& out) const;
    friend bool operator==(const KeyDerivation&, const KeyDerivation&) = default;
};

// The wallet key of a passphrase under a derivation; nothing when Argon2id fails (it could not
// have its memory).
std::optional<WalletKey> derive_wallet_key(std::string_view passphrase, const KeyDerivation& derivation);

}  // namespace lightwallet
