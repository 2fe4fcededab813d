/*
 * Makes wallet keys from passphrases and stores the recipe for doing so. A KeyDerivation carries
 * its own method, cost and salt, so a file opens with the cost it was sealed at whatever cost is
 * in force now. The process-wide cost only shapes new derivations and decides, through
 * weaker_than_current, whether an old one should be replaced. It is reached through argon2_cost
 * and set_argon2_cost, which take the mutex.
 */
#include "lightlib/lightwallet/key_derivation.h"

#include <sodium.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "lightlib/lightwallet/log.h"

namespace lightwallet {
namespace {

// Upper bounds for a cost read from a file or the environment: a damaged number must not demand
// hours of work or more memory than 4 GiB (4ULL << 30 = 4294967296 bytes).
constexpr std::uint64_t kMaxPasses = 64;
constexpr std::uint64_t kMaxMemory = 4ULL << 30;

bool acceptable(const Argon2Cost& cost) {
    return cost.opslimit >= crypto_pwhash_argon2id_OPSLIMIT_MIN && cost.opslimit <= kMaxPasses &&
           cost.memlimit >= crypto_pwhash_argon2id_MEMLIMIT_MIN && cost.memlimit <= kMaxMemory;
}

// "1:8192" gives 1 pass over 8192 bytes. A missing colon, text that is no number or a cost out of
// range counts as not set, and the default applies.
std::optional<Argon2Cost> cost_from_environment() {
    const char* text = std::getenv("ZENTARA_WALLET_KDF_TEST_COST");
    if (!text || !*text) return std::nullopt;
    const std::string value(text);
    const auto colon = value.find(':');
    if (colon == std::string::npos) return std::nullopt;
    Argon2Cost cost;
    try {
        cost.opslimit = std::stoull(value.substr(0, colon));
        cost.memlimit = std::stoull(value.substr(colon + 1));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!acceptable(cost)) return std::nullopt;
    return cost;
}

std::mutex& cost_mutex() {
    static std::mutex mutex;
    return mutex;
}

// The environment is read once, on the first call. Callers must hold cost_mutex() while they use
// the reference, since set_argon2_cost writes through it.
std::optional<Argon2Cost>& chosen_cost() {
    static std::optional<Argon2Cost> cost = [] {
        auto from_env = cost_from_environment();
        if (from_env) {
            log_warn("Wallet key derivation cost taken from ZENTARA_WALLET_KDF_TEST_COST: " +
                     std::to_string(from_env->opslimit) + " passes over " + std::to_string(from_env->memlimit) +
                     " bytes");
        }
        return from_env;
    }();
    return cost;
}

}  // namespace

Argon2Cost default_argon2_cost() { return {3, 256ULL << 20}; }

Argon2Cost argon2_cost() {
    std::lock_guard lock(cost_mutex());
    return chosen_cost().value_or(default_argon2_cost());
}

// Replaces a cost taken from the environment too. Derivations that already exist keep their own.
void set_argon2_cost(Argon2Cost cost) {
    std::lock_guard lock(cost_mutex());
    chosen_cost() = cost;
}

KeyDerivation KeyDerivation::fresh() {
    KeyDerivation derivation;
    derivation.method = Method::Argon2id13;
    derivation.cost = argon2_cost();
    randombytes_buf(derivation.salt.data(), derivation.salt.size());
    return derivation;
}

// One lower dimension is enough: 4 passes over 128 MiB is weaker than 3 passes over 256 MiB,
// although it has more passes.
bool KeyDerivation::weaker_than_current() const {
    if (method != Method::Argon2id13) return true;
    const Argon2Cost now = argon2_cost();
    return cost.opslimit < now.opslimit || cost.memlimit < now.memlimit;
}

// The method byte decides the length: double SHA-256 ends after that 1 byte, Argon2id takes 1 + 8
// + 8 + 16 = 33 bytes.
ReadResult<KeyDerivation> KeyDerivation::read(ByteReader& in) {
    LIGHTWALLET_READ(method, read_u8(in));
    KeyDerivation derivation;
    switch (method) {
        case static_cast<std::uint8_t>(Method::DoubleSha256):
            return derivation;
        case static_cast<std::uint8_t>(Method::Argon2id13): {
            derivation.method = Method::Argon2id13;
            LIGHTWALLET_READ(passes, read_u64(in));
            LIGHTWALLET_READ(memory, read_u64(in));
            derivation.cost = {passes, memory};
            if (!acceptable(derivation.cost)) {
                return invalid_data("Wallet key derivation cost out of range: " + std::to_string(passes) +
                                    " passes over " + std::to_string(memory) + " bytes");
            }
            if (auto e = read_exact(in, derivation.salt)) return *e;
            return derivation;
        }
        default:
            return invalid_data("Unknown wallet key derivation " + std::to_string(method));
    }
}

// Must mirror read() in order and width, including the early end for double SHA-256, or whatever
// follows in the file is read from the wrong place.
void KeyDerivation::write(Bytes& out) const {
    write_u8(out, static_cast<std::uint8_t>(method));
    if (method != Method::Argon2id13) return;
    write_u64(out, cost.opslimit);
    write_u64(out, cost.memlimit);
    write_raw(out, salt);
}

std::optional<WalletKey> derive_wallet_key(std::string_view passphrase, const KeyDerivation& derivation) {
    if (derivation.method == KeyDerivation::Method::DoubleSha256) return WalletKey(passphrase);
    // Checked again because a derivation need not come from read(): fresh() takes the cost in
    // force as it is. The bound also comes before the cast to size_t.
    if (!acceptable(derivation.cost)) return std::nullopt;
    WalletKey key;
    // The same passphrase, salt and cost give the same key, which is what lets a sealed wallet be
    // opened later. A non-zero result usually means the memory could not be had.
    if (crypto_pwhash(key.bytes.data(), key.bytes.size(), passphrase.data(), passphrase.size(), derivation.salt.data(),
                      derivation.cost.opslimit, static_cast<std::size_t>(derivation.cost.memlimit),
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return std::nullopt;
    }
    return key;
}

}  // namespace lightwallet
