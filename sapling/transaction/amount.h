#pragma once

// Amounts of the chain's currency in its base unit, bounded by the money supply (§txnencodingandconsensus): every
// value the builder handles, and every sum it forms, stays within +-21,000,000 coins.

#include <cstdint>
#include <optional>
#include <string>

namespace sapling {

// 21,000,000 coins of 10^8 base units.
inline constexpr std::int64_t kMaxMoney = 2100000000000000;

class Amount {
public:
    Amount() = default;
    static Amount zero() { return Amount(); }
    // Nothing outside -kMaxMoney .. kMaxMoney.
    static std::optional<Amount> fromI64(std::int64_t value);
    // Nothing above kMaxMoney.
    static std::optional<Amount> fromU64(std::uint64_t value);

    std::int64_t value() const { return value_; }
    bool isNegative() const { return value_ < 0; }
    bool isPositive() const { return value_ > 0; }

    // Checked sums: nothing when the result leaves the range.
    friend std::optional<Amount> operator+(Amount a, Amount b) { return fromI64(a.value_ + b.value_); }
    friend std::optional<Amount> operator-(Amount a, Amount b) { return fromI64(a.value_ - b.value_); }
    friend auto operator<=>(const Amount&, const Amount&) = default;

    // The debug form the wallet's messages carry: "Amount(-5000)".
    std::string debugString() const;

private:
    explicit Amount(std::int64_t value) : value_(value) {}
    std::int64_t value_ = 0;
};

}  // namespace sapling
