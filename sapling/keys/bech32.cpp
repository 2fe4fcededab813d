/*
 * Turns bytes into Bech32 text and back. Encoding regroups 8-bit bytes into 5-bit values, computes
 * a checksum over the expanded prefix and those values, and writes each value as one character.
 * Decoding runs the other way: decodeGroups checks characters, case and checksum, and decode then
 * passes the surviving groups to convertBits. Failures come back as an empty optional, with the
 * reason written through the error pointer when one is given.
 */
#include "sapling/keys/bech32.h"

#include <sodium.h>

#include <array>
#include <utility>

namespace sapling::bech32 {

namespace {

// A character's position is its 5-bit value: encode indexes this string and decodeGroups searches
// it, so the order must not change. For example, 'q' is 0 and 'l' is 31.
constexpr std::string_view kCharset = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";

// The checksum state stays within 30 bits: each step takes off the top 5, shifts the rest up by 5,
// mixes in the next value and XORs one generator for each bit set in the part taken off.
std::uint32_t polymod(const std::vector<std::uint8_t>& values) {
    static constexpr std::array<std::uint32_t, 5> kGen = {0x3b6a57b2, 0x26508e6d, 0x1ea119fa, 0x3d4233dd, 0x2a1462b3};
    std::uint32_t chk = 1;
    for (std::uint8_t v : values) {
        const std::uint32_t top = chk >> 25;
        chk = ((chk & 0x1ffffff) << 5) ^ v;
        for (std::size_t i = 0; i < 5; ++i) {
            if ((top >> i) & 1) chk ^= kGen[i];
        }
    }
    return chk;
}

// High bits of every character, a zero, then the low 5 bits: "ab" gives 3, 3, 0, 1, 2.
std::vector<std::uint8_t> hrpExpand(std::string_view hrp) {
    std::vector<std::uint8_t> out;
    out.reserve(hrp.size() * 2 + 1);
    for (char c : hrp) out.push_back(static_cast<std::uint8_t>(static_cast<unsigned char>(c) >> 5));
    out.push_back(0);
    for (char c : hrp) out.push_back(static_cast<std::uint8_t>(static_cast<unsigned char>(c) & 31));
    return out;
}

}  // namespace

std::string Error::describe() const {
    switch (kind) {
        case ErrorKind::MissingSeparator:
            return "missing human-readable separator, \"1\"";
        case ErrorKind::InvalidChecksum:
            return "invalid checksum";
        case ErrorKind::InvalidLength:
            return "invalid length";
        case ErrorKind::InvalidChar:
            return std::string("invalid character (code=") + character + ")";
        case ErrorKind::InvalidData:
            return "invalid data point (" + std::to_string(data) + ")";
        case ErrorKind::InvalidPadding:
            return "invalid padding";
        case ErrorKind::MixedCase:
            return "mixed-case strings not allowed";
    }
    return "invalid bech32";
}

std::optional<std::vector<std::uint8_t>> convertBits(std::span<const std::uint8_t> in, unsigned from, unsigned to,
                                                     bool pad, Error* error) {
    // Old bits may fall off the top of acc harmlessly: fewer than `to` bits are pending before
    // each value, so between 8 and 5 at most 12 low bits matter.
    std::uint32_t acc = 0;
    unsigned bits = 0;
    const std::uint32_t maxv = (1u << to) - 1;
    std::vector<std::uint8_t> out;
    out.reserve(in.size() * from / to + 1);
    for (std::uint8_t value : in) {
        if ((value >> from) != 0) {
            if (error) *error = Error{ErrorKind::InvalidData, 0, value};
            return std::nullopt;
        }
        acc = (acc << from) | value;
        bits += from;
        while (bits >= to) {
            bits -= to;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & maxv));
        }
    }
    // Encoding the byte 0xff emits 31, then pads the three bits left to 11100, 28. Without pad,
    // leftovers must be zero and fewer than a whole input group: two 5-bit groups give one byte
    // and two spare bits, while a single group is refused.
    if (pad) {
        if (bits > 0) out.push_back(static_cast<std::uint8_t>((acc << (to - bits)) & maxv));
    } else if (bits >= from || ((acc << (to - bits)) & maxv) != 0) {
        if (error) *error = Error{ErrorKind::InvalidPadding};
        return std::nullopt;
    }
    return out;
}

// Spending keys are encoded here too: every buffer is sized once, so none holding part of a key
// is freed on the way, and the groups of the data are wiped.
std::string encode(std::string_view hrp, std::span<const std::uint8_t> data) {
    // The dereference needs no check: a byte always fits in 8 bits, and padding mode has no
    // failure path.
    std::vector<std::uint8_t> values = *convertBits(data, 8, 5, true);
    const std::vector<std::uint8_t> expanded = hrpExpand(hrp);
    std::vector<std::uint8_t> checksumInput;
    checksumInput.reserve(expanded.size() + values.size() + 6);
    checksumInput.insert(checksumInput.end(), expanded.begin(), expanded.end());
    checksumInput.insert(checksumInput.end(), values.begin(), values.end());
    // Six zeros hold the checksum's place; XORing the result with 1 makes polymod return 1 once
    // the real checksum stands there, as decodeGroups requires.
    checksumInput.insert(checksumInput.end(), 6, 0);
    const std::uint32_t mod = polymod(checksumInput) ^ 1;
    std::string out;
    out.reserve(hrp.size() + 1 + values.size() + 6);
    out += hrp;
    out += '1';
    for (std::uint8_t v : values) out += kCharset[v];
    // Most significant group first: i = 0 takes bits 25 to 29, i = 5 bits 0 to 4.
    for (int i = 0; i < 6; ++i) out += kCharset[(mod >> (5 * (5 - i))) & 31];
    sodium_memzero(values.data(), values.size());
    sodium_memzero(checksumInput.data(), checksumInput.size());
    return out;
}

std::optional<DecodedGroups> decodeGroups(std::string_view text, Error* error) {
    const auto fail = [error](Error e) -> std::optional<DecodedGroups> {
        if (error) *error = e;
        return std::nullopt;
    };
    if (text.size() < 8) return fail(Error{ErrorKind::InvalidLength});
    // The last '1' separates, since the prefix may contain '1' but the data alphabet doesn't.
    const auto sep = text.rfind('1');
    if (sep == std::string_view::npos) return fail(Error{ErrorKind::MissingSeparator});
    const std::string_view rawHrp = text.substr(0, sep);
    const std::string_view rawData = text.substr(sep + 1);
    if (rawHrp.empty() || rawData.size() < 6) return fail(Error{ErrorKind::InvalidLength});

    // The flags span prefix and data, so an upper-case prefix with lower-case data is refused too.
    // Digits set neither.
    bool hasLower = false;
    bool hasUpper = false;
    DecodedGroups out;
    for (char c : rawHrp) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 33 || u > 126) return fail(Error{ErrorKind::InvalidChar, c});
        if (c >= 'a' && c <= 'z') hasLower = true;
        if (c >= 'A' && c <= 'Z') {
            hasUpper = true;
            c = static_cast<char>(c - 'A' + 'a');
        }
        out.hrp += c;
    }
    out.groups.reserve(rawData.size());
    for (char c : rawData) {
        if (c >= 'a' && c <= 'z') hasLower = true;
        if (c >= 'A' && c <= 'Z') {
            hasUpper = true;
            c = static_cast<char>(c - 'A' + 'a');
        }
        const auto pos = kCharset.find(c);
        if (pos == std::string_view::npos) return fail(Error{ErrorKind::InvalidChar, c});
        out.groups.push_back(static_cast<std::uint8_t>(pos));
    }
    if (hasLower && hasUpper) return fail(Error{ErrorKind::MixedCase});

    std::vector<std::uint8_t> checksumInput = hrpExpand(out.hrp);
    checksumInput.insert(checksumInput.end(), out.groups.begin(), out.groups.end());
    // Only the Bech32 constant passes; a Bech32m text ends at 0x2bc830a3 and is refused.
    if (polymod(checksumInput) != 1) return fail(Error{ErrorKind::InvalidChecksum});

    // Drops the checksum; the earlier length check guarantees at least six groups, so the
    // subtraction can't wrap.
    out.groups.resize(out.groups.size() - 6);
    return out;
}

std::optional<Decoded> decode(std::string_view text, Error* error) {
    auto groups = decodeGroups(text, error);
    if (!groups) return std::nullopt;
    auto bytes = convertBits(groups->groups, 5, 8, false, error);
    if (!bytes) return std::nullopt;
    return Decoded{std::move(groups->hrp), std::move(*bytes)};
}

}  // namespace sapling::bech32
