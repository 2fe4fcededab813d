#pragma once

// get<T> for the integer fields of the stores, with its lenient type rules unchanged
// (which JSON types are accepted, fractions cut toward zero) but with values beyond the
// target range clamped: converting such a floating value is undefined behaviour, and
// keeping the low bits of a big integer gives a meaningless one.

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace zentara::data {

template <typename Int>
Int clampedJsonInteger(const nlohmann::json& v) {
    constexpr Int kMin = std::numeric_limits<Int>::min();
    constexpr Int kMax = std::numeric_limits<Int>::max();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isnan(d)) {
            return 0;
        }
        if (d <= static_cast<double>(kMin)) {
            return kMin;
        }
        if (d >= static_cast<double>(kMax)) {
            return kMax;
        }
        return static_cast<Int>(d);
    }
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<Int>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < static_cast<std::int64_t>(kMin)) {
            return kMin;
        }
        if (i > static_cast<std::int64_t>(kMax)) {
            return kMax;
        }
        return static_cast<Int>(i);
    }
    // Anything else gets get<T>'s own answer: booleans for int, type_error 302 otherwise.
    return v.get<Int>();
}

// What `object.value(key, fallback)` gives for an integer field, clamped as above.
template <typename Int>
Int clampedJsonValue(const nlohmann::json& object, const char* key, Int fallback) {
    const auto it = object.find(key);
    return it == object.end() ? fallback : clampedJsonInteger<Int>(*it);
}

}  // namespace zentara::data
