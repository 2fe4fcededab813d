/*
 * Turns JSON fixture files into rows that tests can address by field name, and converts between
 * hex and bytes. loadVectorRows reads the document through loadJson, takes the names from the
 * second line and pairs them by position with the values of each later line. Malformed input
 * throws, so a broken fixture stops the test instead of shrinking it.
 */
#pragma once

// Reading the published test vectors (tests/fixtures/sapling/, copies of test-vectors/).
// Each file is a JSON array: a source line, a line naming the fields, then one array per row.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace sapling::test {

// Takes two digits at a time, so "1f0a" gives 31 and 10. An odd length is refused up front, so no
// digit is left without a partner.
inline std::vector<std::uint8_t> fromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) throw std::invalid_argument("odd hex length");
    std::vector<std::uint8_t> out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return out;
}

// The length must be exactly 2 * N digits; nothing is padded or cut.
template <std::size_t N>
std::array<std::uint8_t, N> fromHexN(const std::string& hex) {
    const auto v = fromHex(hex);
    if (v.size() != N) throw std::invalid_argument("wrong hex length: " + hex);
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = v[i];
    return out;
}

// Writes the high half of each byte first and in lowercase, so 0xAB becomes "ab". Tests compare
// this text directly with the fixture strings, where case matters.
template <typename Bytes>
std::string toHex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// One row: field name to value (strings, numbers or null).
using VectorRow = std::map<std::string, nlohmann::json>;

inline nlohmann::json loadJson(const std::string& relative) {
    const std::string text = zentara::test::readFile(zentara::test::fixturePath("sapling/" + relative));
    // An empty text is taken as a file that is not there, which gives a clearer message than a
    // parse error would.
    if (text.empty()) throw std::runtime_error("missing fixture " + relative);
    return nlohmann::json::parse(text);
}

inline std::vector<VectorRow> loadVectorRows(const std::string& relative) {
    const nlohmann::json doc = loadJson(relative);
    std::vector<std::string> names;
    const std::string header = doc.at(1).at(0).get<std::string>();
    std::size_t start = 0;
    // For "a, b" the first pass takes "a" and moves start to 2; the second finds no comma, takes "
    // b" up to the end and moves start past the size, which ends the loop. The <= also keeps an
    // empty last name after a trailing comma.
    while (start <= header.size()) {
        std::size_t comma = header.find(',', start);
        if (comma == std::string::npos) comma = header.size();
        std::string name = header.substr(start, comma - start);
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        names.push_back(name);
        start = comma + 1;
    }
    std::vector<VectorRow> rows;
    for (std::size_t i = 2; i < doc.size(); ++i) {
        VectorRow row;
        // at() throws when a row has fewer values than there are names; values beyond the names
        // are ignored.
        for (std::size_t k = 0; k < names.size(); ++k) row[names[k]] = doc.at(i).at(k);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace sapling::test
