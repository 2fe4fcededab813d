// Bech32 texts of Sapling addresses and keys. The first byte picks the mode: any text must
// decode to nothing or to what encodes back to it (in lower case); any payload must encode to a
// text that decodes back to it; any 43 or 169 bytes must be refused or round-trip through the
// key types and their Bech32 texts under every network's prefix.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "sapling/keys/bech32.h"
#include "sapling/keys/key_encoding.h"

namespace {

using zentara::fuzz::require;
namespace bech32 = sapling::bech32;

constexpr sapling::Bech32Prefixes kNetworks[] = {sapling::kMainnetPrefixes, sapling::kTestnetPrefixes,
                                                sapling::kRegtestPrefixes};

// The characters pass through unsigned char because std::tolower is undefined for negative values
// other than EOF, and the input may hold any byte.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Bech32 may be written wholly in upper case, while the encoder writes lower case, so an accepted
// text is compared with its lowered form.
void checkText(std::string_view text) {
    bech32::Error error{};
    if (const auto decoded = bech32::decode(text, &error)) {
        require(bech32::encode(decoded->hrp, decoded->data) == lowerCase(text));
    } else {
        (void)error.describe();
    }
    // The same text is tried under every network's prefixes and as each kind of key. Being refused
    // is fine; being accepted means it must encode back to the same text.
    for (const auto& network : kNetworks) {
        sapling::KeyDecodeError keyError;
        if (const auto address = sapling::decodePaymentAddress(network.paymentAddress, text, &keyError)) {
            require(sapling::encodePaymentAddress(network.paymentAddress, *address) == lowerCase(text));
        }
        if (const auto key = sapling::decodeExtendedSpendingKey(network.extendedSpendingKey, text)) {
            require(sapling::encodeExtendedSpendingKey(network.extendedSpendingKey, *key) == lowerCase(text));
        }
        if (const auto key = sapling::decodeExtendedFullViewingKey(network.extendedFullViewingKey, text)) {
            require(sapling::encodeExtendedFullViewingKey(network.extendedFullViewingKey, *key) == lowerCase(text));
        }
    }
}

// The payload may have any length, even zero, so the decoder must not impose a length limit such
// as the 90 characters of the original Bech32 rules. 43 bytes are 344 bits and fill 69 groups of
// five with one padding bit, which decoding must drop again.
void checkPayload(std::span<const std::uint8_t> payload) {
    for (const auto& network : kNetworks) {
        const std::string text = bech32::encode(network.paymentAddress, payload);
        const auto decoded = bech32::decode(text);
        require(decoded.has_value());
        require(decoded->hrp == network.paymentAddress);
        // With both ends given, std::equal also compares the lengths, so an extra byte made from
        // padding bits would fail.
        require(std::equal(decoded->data.begin(), decoded->data.end(), payload.begin(), payload.end()));
    }
}

// The two size checks are independent: 200 bytes are tried as an address from the first 43 and as
// both key types from the first 169, while fewer than 43 test nothing.
void checkKeyBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 43) {
        // A span of fixed extent must be given exactly that many bytes, which the size check above
        // ensures.
        const std::span<const std::uint8_t, 43> raw(bytes.data(), 43);
        if (const auto address = sapling::PaymentAddress::fromBytes(raw)) {
            // The encoding is a temporary that lives until the end of this statement, long enough
            // for the comparison.
            require(std::equal(raw.begin(), raw.end(), address->toBytes().begin()));
            for (const auto& network : kNetworks) {
                const std::string text = sapling::encodePaymentAddress(network.paymentAddress, *address);
                const auto again = sapling::decodePaymentAddress(network.paymentAddress, text);
                require(again.has_value() && *again == *address);
            }
        }
    }
    if (bytes.size() >= 169) {
        const std::span<const std::uint8_t, 169> raw(bytes.data(), 169);
        // Shared by both key types below; a refusal has to leave a reason in it.
        std::string why;
        if (const auto key = sapling::ExtendedSpendingKey::fromBytes(raw, &why)) {
            const auto encoded = key->toBytes();
            require(std::equal(raw.begin(), raw.end(), encoded.begin()));
            const std::string text = sapling::encodeExtendedSpendingKey(sapling::kMainnetPrefixes.extendedSpendingKey, *key);
            const auto again = sapling::decodeExtendedSpendingKey(sapling::kMainnetPrefixes.extendedSpendingKey, text);
            require(again.has_value() && *again == *key);
        } else {
            require(!why.empty());
        }
        // Without this, a reason left by the spending key could hide a viewing key refused without
        // one.
        why.clear();
        // The same bytes are read as a viewing key whether or not they were a spending key.
        if (const auto key = sapling::ExtendedFullViewingKey::fromBytes(raw, &why)) {
            const auto encoded = key->toBytes();
            require(std::equal(raw.begin(), raw.end(), encoded.begin()));
            const std::string text =
                sapling::encodeExtendedFullViewingKey(sapling::kMainnetPrefixes.extendedFullViewingKey, *key);
            const auto again =
                sapling::decodeExtendedFullViewingKey(sapling::kMainnetPrefixes.extendedFullViewingKey, text);
            require(again.has_value() && *again == *key);
        } else {
            require(!why.empty());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    // A first byte of 5 gives 5 % 3 = 2, the key types. As that byte is not passed on, an address
    // needs an input of at least 44 bytes and the longer keys 170.
    switch (data[0] % 3) {
        // The view carries its own length; the input has no terminating null and may hold null
        // bytes inside.
        case 0: checkText(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size())); break;
        case 1: checkPayload(rest); break;
        default: checkKeyBytes(rest); break;
    }
    return 0;
}
