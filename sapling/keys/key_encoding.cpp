/*
 * Converts addresses and extended keys to Bech32 text and back. Encoders serialize the value and
 * hand the bytes to the Bech32 encoder. Decoders go through one shared step that checks text,
 * prefix and length, then let the type's own parser judge the bytes. A failure at either stage
 * gives an empty result and, if the caller passed an error pointer, a reason.
 */
#include "sapling/keys/key_encoding.h"

#include <sodium.h>

#include "sapling/keys/bech32.h"

namespace sapling {

namespace {

// The payload of a Bech32 text under the expected prefix with the expected length.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> payload(std::string_view hrp, std::string_view text, KeyDecodeError* error,
                                                   const char* what) {
    bech32::Error bechError{};
    auto decoded = bech32::decode(text, &bechError);
    if (!decoded) {
        if (error) *error = KeyDecodeError{true, bechError.describe()};
        return std::nullopt;
    }
    std::optional<std::array<std::uint8_t, N>> out;
    // The length must be checked before the copy, since the destination holds exactly N bytes.
    if (decoded->hrp == hrp && decoded->data.size() == N) {
        out.emplace();
        std::copy(decoded->data.begin(), decoded->data.end(), out->begin());
    } else if (error) {
        *error = KeyDecodeError{false, std::string("not a ") + what + " with the prefix " + std::string(hrp)};
    }
    // Runs on a mismatch too: a spending key pasted where an address was expected is still secret.
    sodium_memzero(decoded->data.data(), decoded->data.size());
    return out;
}

}  // namespace

std::string encodePaymentAddress(std::string_view hrp, const PaymentAddress& address) {
    return bech32::encode(hrp, address.toBytes());
}

std::optional<PaymentAddress> decodePaymentAddress(std::string_view hrp, std::string_view text, KeyDecodeError* error) {
    const auto bytes = payload<43>(hrp, text, error, "payment address");
    if (!bytes) return std::nullopt;
    auto address = PaymentAddress::fromBytes(*bytes);
    // The parser gives no reason, so a bad diversifier and a bad pk_d share this message.
    if (!address && error) *error = KeyDecodeError{false, "invalid payment address"};
    return address;
}

std::string encodeExtendedSpendingKey(std::string_view hrp, const ExtendedSpendingKey& key) {
    auto bytes = key.toBytes();
    std::string text = bech32::encode(hrp, bytes);
    sodium_memzero(bytes.data(), bytes.size());
    return text;
}

std::optional<ExtendedSpendingKey> decodeExtendedSpendingKey(std::string_view hrp, std::string_view text,
                                                             KeyDecodeError* error) {
    auto bytes = payload<ExtendedSpendingKey::kEncodedSize>(hrp, text, error, "extended spending key");
    if (!bytes) return std::nullopt;
    std::string reason;
    auto key = ExtendedSpendingKey::fromBytes(*bytes, &reason);
    // The parsed key holds its own copy, so the raw bytes can be wiped whether or not parsing
    // succeeded.
    sodium_memzero(bytes->data(), bytes->size());
    if (!key && error) *error = KeyDecodeError{false, reason};
    return key;
}

std::string encodeExtendedFullViewingKey(std::string_view hrp, const ExtendedFullViewingKey& key) {
    return bech32::encode(hrp, key.toBytes());
}

std::optional<ExtendedFullViewingKey> decodeExtendedFullViewingKey(std::string_view hrp, std::string_view text,
                                                                   KeyDecodeError* error) {
    // Both extended key kinds are 169 bytes long, so only the prefix tells them apart here.
    const auto bytes = payload<ExtendedFullViewingKey::kEncodedSize>(hrp, text, error, "extended full viewing key");
    if (!bytes) return std::nullopt;
    std::string reason;
    auto key = ExtendedFullViewingKey::fromBytes(*bytes, &reason);
    if (!key && error) *error = KeyDecodeError{false, reason};
    return key;
}

}  // namespace sapling
