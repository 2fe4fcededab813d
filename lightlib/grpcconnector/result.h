#pragma once

// The light-server operations hand back either their value or an error text.

#include <string>
#include <utility>
#include <variant>

namespace grpcconnector {

struct ErrorText {
    std::string text;
    bool operator==(const ErrorText&) const = default;
};

// Success without a value.
struct Done {
    bool operator==(const Done&) const = default;
};

template <class T>
using Result = std::variant<T, ErrorText>;

template <class T>
bool is_error(const Result<T>& result) {
    return std::holds_alternative<ErrorText>(result);
}

template <class T>
const std::string& error_text(const Result<T>& result) {
    return std::get<ErrorText>(result).text;
}

}  // namespace grpcconnector
