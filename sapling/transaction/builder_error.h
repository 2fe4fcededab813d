#pragma once

// What the transaction builder can refuse, with the two text forms the wallet's messages carry:
// the short form names the kind (ChangeIsNegative(Amount(-5000))), the long form describes it
// (Change is negative (Amount(-5000) zatoshis)).

#include <string>
#include <utility>
#include <variant>

#include "sapling/transaction/amount.h"

namespace sapling {

struct BuilderError {
    enum class Kind {
        AnchorMismatch,
        BindingSig,
        ChangeIsNegative,
        InvalidAddress,
        InvalidAmount,
        InvalidWitness,
        NoChangeAddress,
        SpendProof,
    };
    Kind kind;
    Amount change;  // ChangeIsNegative only

    std::string shortForm() const;
    std::string longForm() const;
    friend bool operator==(const BuilderError&, const BuilderError&) = default;
};

// A value or the builder's refusal.
template <typename T>
class BuilderResult {
public:
    BuilderResult(T value) : v_(std::move(value)) {}          // NOLINT: implicit by design
    BuilderResult(BuilderError error) : v_(std::move(error)) {}  // NOLINT
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const T* operator->() const { return &value(); }
    const BuilderError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, BuilderError> v_;
};

}  // namespace sapling
