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

// What became of a broadcast. Only a server that refused the transaction in its reply, or one
// never reached, surely holds no copy of it; once the request may have gone out, a call that ends
// with any status but a reply (a refusal status too), or a lost or garbled answer, leaves the
// transaction's fate open.
enum class SendFate {
    Accepted,  // the server said it took it; the text is the id it named
    NotTaken,  // refused in the reply, or nothing was sent; the text says why
    Unknown,   // the request may have reached the server; the text says what happened
};

struct SendReply {
    SendFate fate = SendFate::Unknown;
    std::string text;
    bool operator==(const SendReply&) const = default;
};

template <class T>
bool is_error(const Result<T>& result) {
    return std::holds_alternative<ErrorText>(result);
}

template <class T>
const std::string& error_text(const Result<T>& result) {
    return std::get<ErrorText>(result).text;
}

}  // namespace grpcconnector
