/*
 * Range checks guard both factories, and the checked sums end in fromI64 too, so an Amount stays
 * within kMaxMoney of zero.
 */
#include "sapling/transaction/amount.h"

namespace sapling {

std::optional<Amount> Amount::fromI64(std::int64_t value) {
    if (value < -kMaxMoney || value > kMaxMoney) return std::nullopt;
    return Amount(value);
}

std::optional<Amount> Amount::fromU64(std::uint64_t value) {
    // Compared while still unsigned, so 2^63 is refused rather than cast to a negative.
    if (value > static_cast<std::uint64_t>(kMaxMoney)) return std::nullopt;
    return Amount(static_cast<std::int64_t>(value));
}

std::string Amount::debugString() const { return "Amount(" + std::to_string(value_) + ")"; }

}  // namespace sapling
