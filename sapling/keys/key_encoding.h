#pragma once

// Bech32 texts of Sapling payment addresses (43 bytes), extended spending keys and extended full
// viewing keys (169 bytes each) (§saplingpaymentaddrencoding, ZIP 32 "Key Encodings").

#include <optional>
#include <string>
#include <string_view>

#include "sapling/keys/sapling_keys.h"
#include "sapling/keys/zip32.h"

namespace sapling {

struct Bech32Prefixes {
    std::string_view paymentAddress;
    std::string_view extendedSpendingKey;
    std::string_view extendedFullViewingKey;
};

inline constexpr Bech32Prefixes kMainnetPrefixes{"zs", "secret-extended-key-main", "zxviews"};
inline constexpr Bech32Prefixes kTestnetPrefixes{"ztestsapling", "secret-extended-key-test", "zxviewtestsapling"};
inline constexpr Bech32Prefixes kRegtestPrefixes{"zregtestsapling", "secret-extended-key-regtest",
                                                 "zxviewregtestsapling"};

// Why a text did not decode: either it is not Bech32 at all (with the Bech32 decoder's
// description), or it is Bech32 with another prefix or a payload that is not the expected value.
struct KeyDecodeError {
    bool notBech32 = false;
    std::string description;
};

std::string encodePaymentAddress(std::string_view hrp, const PaymentAddress& address);
std::optional<PaymentAddress> decodePaymentAddress(std::string_view hrp, std::string_view text,
                                                   KeyDecodeError* error = nullptr);

// The text carries the secret key: callers wipe it when done.
std::string encodeExtendedSpendingKey(std::string_view hrp, const ExtendedSpendingKey& key);
std::optional<ExtendedSpendingKey> decodeExtendedSpendingKey(std::string_view hrp, std::string_view text,
                                                             KeyDecodeError* error = nullptr);

std::string encodeExtendedFullViewingKey(std::string_view hrp, const ExtendedFullViewingKey& key);
std::optional<ExtendedFullViewingKey> decodeExtendedFullViewingKey(std::string_view hrp, std::string_view text,
                                                                   KeyDecodeError* error = nullptr);

}  // namespace sapling
