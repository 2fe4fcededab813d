#include "lightlib/commands/secret_reply.h"

#include <sodium.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace commands {
namespace {

using Json = nlohmann::ordered_json;

// Where the text goes: counted first, then written into a string sized for it at once.
struct Counter {
    std::size_t size = 0;
    void put(char) { ++size; }
    void put(std::string_view text) { size += text.size(); }
};

struct Filler {
    std::string& out;
    void put(char c) { out.push_back(c); }
    void put(std::string_view text) { out.append(text); }
};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at `at` (no overlong form, no surrogate, nothing
// past U+10FFFF); 0 when the bytes there are not one, and `subpart` then holds how many of them
// begin one that is cut short (at least 1): they are replaced together by one U+FFFD, as the
// JSON library's own writer replaces them.
std::size_t sequence_at(std::string_view text, std::size_t at, std::size_t& subpart) {
    const auto lead = static_cast<unsigned char>(text[at]);
    subpart = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) return 0;
        const auto next = static_cast<unsigned char>(text[at + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
        subpart = k + 1;
    }
    return length;
}

template <class Sink>
void put_string(Sink& sink, std::string_view text) {
    sink.put('"');
    for (std::size_t i = 0; i < text.size();) {
        std::size_t subpart = 1;
        const std::size_t length = sequence_at(text, i, subpart);
        if (length == 0) {
            sink.put(kReplacement);
            i += subpart;
            continue;
        }
        if (length > 1) {
            sink.put(text.substr(i, length));
            i += length;
            continue;
        }
        const char c = text[i++];
        switch (c) {
            case '"': sink.put("\\\""); break;
            case '\\': sink.put("\\\\"); break;
            case '\b': sink.put("\\b"); break;
            case '\f': sink.put("\\f"); break;
            case '\n': sink.put("\\n"); break;
            case '\r': sink.put("\\r"); break;
            case '\t': sink.put("\\t"); break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    sink.put(std::string_view(escaped, 6));
                } else {
                    sink.put(c);
                }
        }
    }
    sink.put('"');
}

template <class Sink>
void put_indent(Sink& sink, int indent, int depth) {
    sink.put('\n');
    for (int i = 0; i < indent * depth; ++i) sink.put(' ');
}

// Laid out as `dump(indent)` lays it out; only the strings (a seed, keys) pass through here, and
// they go straight into the sink. Numbers and the rest hold no secret: the library writes them.
template <class Sink>
void put_value(Sink& sink, const Json& value, int indent, int depth) {
    const bool pretty = indent >= 0;
    if (value.is_string()) {
        put_string(sink, value.get_ref<const std::string&>());
    } else if (value.is_object() || value.is_array()) {
        const bool object = value.is_object();
        sink.put(object ? '{' : '[');
        if (value.empty()) {
            sink.put(object ? '}' : ']');
            return;
        }
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) sink.put(',');
            first = false;
            if (pretty) put_indent(sink, indent, depth + 1);
            if (object) {
                put_string(sink, it.key());
                sink.put(pretty ? std::string_view(": ") : std::string_view(":"));
            }
            put_value(sink, *it, indent, depth + 1);
        }
        if (pretty) put_indent(sink, indent, depth);
        sink.put(object ? '}' : ']');
    } else {
        sink.put(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

}  // namespace

std::string dump_secret(Json& value, int indent) {
    Counter counter;
    put_value(counter, value, indent, 0);
    std::string out;
    out.reserve(counter.size);
    Filler filler{out};
    put_value(filler, value, indent, 0);
    wipe_strings(value);
    return out;
}

void wipe_strings(Json& value) {
    if (value.is_string()) {
        auto& text = value.get_ref<std::string&>();
        text.resize(text.capacity());
        sodium_memzero(text.data(), text.size());
        text.clear();
    } else if (value.is_structured()) {
        for (auto& item : value) wipe_strings(item);
    }
}

}  // namespace commands
