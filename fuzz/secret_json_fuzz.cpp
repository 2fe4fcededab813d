// Any text as a reply holding secrets: the in-place reader takes exactly what the general JSON
// reader takes, and the strings it copies out are the ones that reader gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "util/secret_json.h"

namespace {

using zentara::fuzz::require;
using zentara::util::SecretJson;

void same(const SecretJson& doc, const SecretJson::Node& node, const nlohmann::json& value) {
    switch (node.kind) {
        case SecretJson::Kind::String:
            require(value.is_string() && doc.string(node) == value.get<std::string>());
            require(doc.stringEquals(node, value.get<std::string>()));
            break;
        case SecretJson::Kind::Array:
            require(value.is_array() && value.size() == node.items.size());
            for (std::size_t i = 0; i < node.items.size(); ++i) same(doc, node.items[i], value[i]);
            break;
        case SecretJson::Kind::Object:
            require(value.is_object() && value.size() <= node.items.size());
            for (const auto& [name, member] : value.items()) {
                const SecretJson::Node* found = doc.member(node, name);
                require(found != nullptr);
                // With a name given twice the general reader keeps the last, this one the first.
                if (value.size() == node.items.size()) same(doc, *found, member);
            }
            break;
        case SecretJson::Kind::Number:
            require(value.is_number());
            if (value.is_number_unsigned()) require(doc.unsignedValue(node) == value.get<std::uint64_t>());
            break;
        case SecretJson::Kind::Bool:
            require(value.is_boolean());
            break;
        case SecretJson::Kind::Null:
            require(value.is_null());
            break;
    }
}

// Whether brackets nest deeper than the reader goes, strings aside.
bool deeperThan(const std::string& text, int limit) {
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\') ++i;
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The general reader takes a NUL byte for the end of its input; the library's replies never
    // hold one.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::min(text.size(), text.find('\0')));
    nlohmann::json value;
    bool accepted = true;
    try {
        value = nlohmann::json::parse(text);
    } catch (const nlohmann::json::out_of_range&) {
        return 0;  // a number beyond a double's range, which no reply holds
    } catch (const nlohmann::json::parse_error&) {
        accepted = false;
    }
    const auto doc = SecretJson::read(text);
    require(doc.has_value() == accepted || (!doc && deeperThan(text, 128)));
    if (doc) same(*doc, doc->root(), value);
    return 0;
}
