#pragma once

// What a refused wallet operation reports: a kind and the message text callers show.

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "sapling/tree/serialize.h"

namespace lightwallet {

enum class ErrorKind { InvalidInput, InvalidData, AlreadyExists, UnexpectedEnd, Other };

struct Error {
    ErrorKind kind = ErrorKind::Other;
    std::string message;

    static Error invalid_input(std::string m) { return Error{ErrorKind::InvalidInput, std::move(m)}; }
    static Error invalid_data(std::string m) { return Error{ErrorKind::InvalidData, std::move(m)}; }
    static Error already_exists(std::string m) { return Error{ErrorKind::AlreadyExists, std::move(m)}; }
    static Error other(std::string m) { return Error{ErrorKind::Other, std::move(m)}; }
    static Error from(const sapling::ReadError& e);
    friend bool operator==(const Error&, const Error&) = default;
};

// Success, or the error that refused the operation.
using Status = std::optional<Error>;

// A value or the error that stopped it.
template <typename T>
class Expected {
public:
    Expected(T value) : v_(std::move(value)) {}      // NOLINT: implicit by design
    Expected(Error error) : v_(std::move(error)) {}  // NOLINT
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

}  // namespace lightwallet
