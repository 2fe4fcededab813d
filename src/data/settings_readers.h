#pragma once

// The typed readers of the settings loader. Each fills its member only
// when the document is an object holding the key with a value of an accepted type; a
// missing key or another type leaves the member as it was and reports nothing.

#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace zentara::data::settings_detail {

using Json = nlohmann::json;

inline const Json* findKey(const Json& doc, const char* key) {
    if (!doc.is_object()) {
        return nullptr;
    }
    const auto it = doc.find(key);
    return it == doc.end() ? nullptr : &*it;
}

// A JSON integer that fits a 32-bit int. A value beyond that range is no setting anyone
// chose (keeping its low bits would turn 4294967296 into 0), so the caller's fallback,
// the key's default, is taken instead.
inline bool jsonToInt(const Json& value, int fallback, int& out) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        out = v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? fallback : static_cast<int>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        out = (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) ? fallback
                                                                                            : static_cast<int>(v);
        return true;
    }
    return false;
}

// Doubles beyond the float range would make the narrowing conversion undefined.
inline float doubleToFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v > kMax) {
        return std::numeric_limits<float>::max();
    }
    if (v < -kMax) {
        return -std::numeric_limits<float>::max();
    }
    return static_cast<float>(v);
}

inline void readJsonString(const Json& doc, const char* key, std::string& member) {
    if (const Json* v = findKey(doc, key); v && v->is_string()) {
        member = v->get<std::string>();
    }
}

inline void readJsonBool(const Json& doc, const char* key, bool& member) {
    if (const Json* v = findKey(doc, key); v && v->is_boolean()) {
        member = v->get<bool>();
    }
}

inline void readJsonInt(const Json& doc, const char* key, int& member, int fallback) {
    if (const Json* v = findKey(doc, key)) {
        jsonToInt(*v, fallback, member);
    }
}

inline void readJsonFloat(const Json& doc, const char* key, float& member) {
    if (const Json* v = findKey(doc, key); v && v->is_number()) {
        member = doubleToFloat(v->get<double>());
    }
}

}  // namespace zentara::data::settings_detail
