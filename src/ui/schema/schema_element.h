#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <toml++/toml.h>

namespace zentara::ui {

// The generic record of one schema element, as drawing code reads it. A number below 0 means
// "not set": callers fall back to defaults of their own. Keys beyond the fixed seven land in
// the two maps by the kind of their value.
struct SchemaElement {
    std::string color;
    std::string background;
    float thickness = -1.0f;
    float radius = -1.0f;
    float opacity = -1.0f;
    float size = -1.0f;
    float height = -1.0f;
    std::map<std::string, std::string> textProperties;
    std::map<std::string, float> numberProperties;
};

// The value rules every element reader applies. Each writes its field only when the table
// holds the key with a value of an accepted kind; anything else leaves the field as it was.
namespace element_value {

// A float, or an integer within +-2^53, narrowed to float.
bool readNumber(const toml::table& table, std::string_view key, float& field);
// A string, byte for byte.
bool readText(const toml::table& table, std::string_view key, std::string& field);
// An integer (low 32 bits), a boolean, or a finite integral float that fits 64 bits.
bool readCount(const toml::table& table, std::string_view key, std::int32_t& field);
// An array of two or more (each of the first two set only when it is a number) or one number
// that sets both.
void readPair(const toml::table& table, std::string_view key, float& first, float& second);

// The number rule applied to a single value.
bool numberOf(const toml::node& node, float& out);
bool countOf(const toml::node& node, std::int32_t& out);

}  // namespace element_value

// Fills an element from its table: the fixed keys by their kinds, every other string or
// number key into the maps (an integer beyond +-2^53 is stored as 0 there).
void readSchemaElement(const toml::table& table, SchemaElement& element);

}  // namespace zentara::ui
