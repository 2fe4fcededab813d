#pragma once

// A JSON text that holds a seed phrase or keys, read where it lies. A general JSON reader copies
// every string it meets through buffers that grow and are freed unwiped; this one keeps only
// positions in the text, and a string is copied out once, into a buffer of its full length.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentara::util {

class SecretJson {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    struct Node {
        Kind kind = Kind::Null;
        std::size_t begin = 0;  // the value's text, quotes included
        std::size_t end = 0;
        std::size_t nameBegin = 0;  // a member's name, inside its quotes
        std::size_t nameEnd = 0;
        std::vector<Node> items;  // elements or members, in order
    };

    // Nothing when `text` is not one JSON value, white space around it aside. The text must
    // outlive what is read from it.
    static std::optional<SecretJson> read(std::string_view text);

    const Node& root() const { return root_; }
    // The first member of `object` of that name; null when it has none or is no object.
    const Node* member(const Node& object, std::string_view name) const;
    // A string node's value, unescaped, into a string whose buffer was never smaller; empty for
    // any other node.
    std::string string(const Node& node) const;
    // Whether a string node's value equals `text`, compared without copying it.
    bool stringEquals(const Node& node, std::string_view text) const;
    std::optional<std::uint64_t> unsignedValue(const Node& node) const;
    // The node's text as it stands in the JSON text.
    std::string_view raw(const Node& node) const { return text_.substr(node.begin, node.end - node.begin); }

private:
    std::string_view text_;
    Node root_;
};

}  // namespace zentara::util
