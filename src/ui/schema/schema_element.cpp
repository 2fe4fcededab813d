/*
 * Turns TOML nodes into typed values, and the table of one element into a SchemaElement. The
 * single-value converters decide which kinds are accepted; the keyed readers look up a key and
 * hand its node on, so a missing key or a refused kind leaves the caller's field as it was.
 * readSchemaElement uses both layers: it reads the fixed keys first, then walks the whole table
 * and sorts the other entries into the two maps by kind.
 */
#include "ui/schema/schema_element.h"

#include <array>
#include <cmath>
#include <limits>

namespace zentara::ui {

namespace element_value {

namespace {
constexpr std::int64_t kMaxExactInteger = 9007199254740992;  // 2^53

// A double holds each integer up to 2^53 in magnitude without rounding, so 9007199254740992 passes
// and 9007199254740993 is refused.
bool exactInteger(std::int64_t value) {
    return value >= -kMaxExactInteger && value <= kMaxExactInteger;
}
}  // namespace

bool numberOf(const toml::node& node, float& out) {
    if (const auto* f = node.as_floating_point()) {
        out = static_cast<float>(f->get());
        return true;
    }
    if (const auto* i = node.as_integer()) {
        if (!exactInteger(i->get())) return false;
        out = static_cast<float>(static_cast<double>(i->get()));
        return true;
    }
    return false;
}

bool countOf(const toml::node& node, std::int32_t& out) {
    if (const auto* i = node.as_integer()) {
        // Going through unsigned types keeps the low 32 bits: 4294967297 becomes 1, and -1 stays
        // -1.
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(i->get())));
        return true;
    }
    if (const auto* b = node.as_boolean()) {
        out = b->get() ? 1 : 0;
        return true;
    }
    if (const auto* f = node.as_floating_point()) {
        const double v = f->get();
        // 2^63 itself does not fit; everything strictly below it does.
        if (!std::isfinite(v) || std::trunc(v) != v || v < -9223372036854775808.0 || v >= 9223372036854775808.0)
            return false;
        // The checks above make the first cast well defined; the others then wrap just as the
        // integer branch does.
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))));
        return true;
    }
    return false;
}

bool readNumber(const toml::table& table, std::string_view key, float& field) {
    const toml::node* node = table.get(key);
    return node && numberOf(*node, field);
}

bool readText(const toml::table& table, std::string_view key, std::string& field) {
    const toml::node* node = table.get(key);
    if (!node) return false;
    const auto* s = node->as_string();
    if (!s) return false;
    field = s->get();
    return true;
}

bool readCount(const toml::table& table, std::string_view key, std::int32_t& field) {
    const toml::node* node = table.get(key);
    return node && countOf(*node, field);
}

void readPair(const toml::table& table, std::string_view key, float& first, float& second) {
    const toml::node* node = table.get(key);
    if (!node) return;
    if (const auto* array = node->as_array()) {
        // An array that is too short changes neither field, while [4, "x"] sets first to 4 and
        // leaves second alone.
        if (array->size() < 2) return;
        numberOf((*array)[0], first);
        numberOf((*array)[1], second);
        return;
    }
    float both = 0.0f;
    if (numberOf(*node, both)) {
        first = both;
        second = both;
    }
}

}  // namespace element_value

void readSchemaElement(const toml::table& table, SchemaElement& element) {
    using namespace element_value;
    readText(table, "color", element.color);
    readText(table, "background", element.background);
    readNumber(table, "thickness", element.thickness);
    readNumber(table, "radius", element.radius);
    readNumber(table, "opacity", element.opacity);
    readNumber(table, "size", element.size);
    readNumber(table, "height", element.height);

    // Has to name the same keys as the reads above; a key left out here would also land in a map.
    static constexpr std::array<std::string_view, 7> kFixed = {"color", "background", "thickness", "radius",
                                                               "opacity", "size", "height"};
    for (const auto& [key, value] : table) {
        const std::string_view name = key.str();
        bool fixed = false;
        for (std::string_view f : kFixed) fixed = fixed || f == name;
        // Skipped even when the value had the wrong kind, so color = 5 reaches neither the field
        // nor a map.
        if (fixed) continue;
        // Booleans, arrays, subtables and dates match no branch and are dropped.
        if (const auto* s = value.as_string()) {
            element.textProperties[std::string(name)] = s->get();
        } else if (const auto* f = value.as_floating_point()) {
            element.numberProperties[std::string(name)] = static_cast<float>(f->get());
        } else if (value.is_integer()) {
            float number = 0.0f;
            if (!numberOf(value, number)) number = 0.0f;
            element.numberProperties[std::string(name)] = number;
        }
    }
}

}  // namespace zentara::ui
