#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

// The one rule for an amount a person types: digits with at most one decimal separator, which
// may be a point or a comma ("0.5" and "0,5" are both half a coin). A text that does not follow
// the rule is refused with its reason; no character of it is ever dropped or guessed at, so
// "1,5" can never become 15.
namespace zentara::util {

// The coin's unit: the program side keeps coins as doubles, the light library and the texts count
// mottis.
inline constexpr int64_t kMottisPerCoin = 100000000;
// Coins in whole mottis, to the nearest; 0 for a value that is no number.
inline int64_t coinsToMottis(double coins) {
    return std::isfinite(coins) ? std::llround(coins * static_cast<double>(kMottisPerCoin)) : 0;
}
inline double mottisToCoins(int64_t mottis) { return static_cast<double>(mottis) / static_cast<double>(kMottisPerCoin); }
inline double mottisToCoins(uint64_t mottis) { return static_cast<double>(mottis) / static_cast<double>(kMottisPerCoin); }
// The coin's whole supply: no amount above it can be sent.
inline constexpr int64_t kMaxMoneyMottis = 21000000 * kMottisPerCoin;

// The network's fee for a transaction: what the light library pays on every send and shield (the
// light wallet's bridge holds the two equal), and what a node send pays unless told otherwise.
// Every total, form and dialog reads it from here, in mottis or in coins.
inline constexpr int64_t kNetworkFeeMottis = 10000;
inline constexpr double kNetworkFee = static_cast<double>(kNetworkFeeMottis) / static_cast<double>(kMottisPerCoin);

enum class DecimalTextError {
    None,
    Empty,            // nothing typed (or only blanks): no amount, no complaint
    NotANumber,       // a character that is neither a digit nor one separator
    Negative,         // a leading minus
    TwoSeparators,    // "1,000.50", "1.000,5", "1..5": a thousands separator or a typo
    TooManyDecimals,  // more places after the separator than the unit has
    TooLarge,         // above the given maximum
};

struct DecimalText {
    int64_t units = 0;  // the value in units of 10^-decimals
    DecimalTextError error = DecimalTextError::Empty;
    bool ok() const { return error == DecimalTextError::None; }
};

// `text` with blanks around it ignored, read as a count of 10^-`decimals` units, at most
// `maxUnits`.
DecimalText parseDecimalText(std::string_view text, int decimals, int64_t maxUnits);

// A ZNTA amount: mottis, at most 8 places, at most the coin's supply.
DecimalText parseAmountText(std::string_view text);

// The text key of the reason a text was refused; nullptr when it was not (None and Empty).
const char* decimalTextErrorKey(DecimalTextError error);

// A motti count as ZNTA with all 8 places ("0.50000000"), exact at every size.
std::string formatMottis(int64_t mottis);
// The same without the zeros after its last figure ("0.0001", "1.5", "2"), as a sentence names
// an amount.
std::string formatMottisShort(int64_t mottis);

}  // namespace zentara::util
