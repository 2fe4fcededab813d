/*
 * Converts between typed decimal text and whole counts of the smallest unit, using integers
 * throughout so that no rounding occurs. parseDecimalText first checks the form of the whole text
 * and then builds the value, so a malformed text is refused before any arithmetic.
 */
#include "util/format/amount_text.h"

#include <cstdio>

namespace zentara::util {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

DecimalText parseDecimalText(std::string_view text, int decimals, int64_t maxUnits) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    DecimalText result;
    // The default error is Empty, so blank input returns without a complaint.
    if (text.empty()) return result;
    if (text.front() == '-') {
        result.error = DecimalTextError::Negative;
        return result;
    }
    int separators = 0;
    bool digits = false;
    for (char c : text) {
        if (c == '.' || c == ',') {
            ++separators;
        } else if (c >= '0' && c <= '9') {
            digits = true;
        } else {
            result.error = DecimalTextError::NotANumber;
            return result;
        }
    }
    // Catches a text of separators alone, such as "."; "5." and ".5" both pass.
    if (!digits) {
        result.error = DecimalTextError::NotANumber;
        return result;
    }
    if (separators > 1) {
        result.error = DecimalTextError::TwoSeparators;
        return result;
    }
    // The scale must fit int64_t, so `decimals` may be at most 18.
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    int64_t whole = 0;
    int64_t fraction = 0;
    int places = 0;
    bool after = false;
    for (char c : text) {
        if (c == '.' || c == ',') {
            after = true;
            continue;
        }
        const int digit = c - '0';
        if (after) {
            if (++places > decimals) {
                result.error = DecimalTextError::TooManyDecimals;
                return result;
            }
            fraction = fraction * 10 + digit;
        } else {
            // Tested before multiplying, so `whole` cannot overflow. With a limit of 21000000 and
            // `whole` at 2100000, a next digit 0 passes, but 1 gives 20999999 / 10 = 2099999 and
            // is refused.
            if (whole > (maxUnits / scale - digit) / 10) {
                result.error = DecimalTextError::TooLarge;
                return result;
            }
            whole = whole * 10 + digit;
        }
    }
    // Pads the fraction to full places: "1,5" with 8 decimals has fraction 5 and places 1, so
    // seven zeros make it 50000000 and the result is 150000000 units.
    for (int i = places; i < decimals; ++i) fraction *= 10;
    // The fraction counts towards the limit too: 21000000.00000001 is refused because (maxUnits -
    // 1) / scale is 20999999.
    if (whole > (maxUnits - fraction) / scale) {
        result.error = DecimalTextError::TooLarge;
        return result;
    }
    result.units = whole * scale + fraction;
    result.error = DecimalTextError::None;
    return result;
}

DecimalText parseAmountText(std::string_view text) { return parseDecimalText(text, 8, kMaxMoneyMottis); }

const char* decimalTextErrorKey(DecimalTextError error) {
    switch (error) {
        case DecimalTextError::None:
        case DecimalTextError::Empty:
            return nullptr;
        case DecimalTextError::NotANumber:
            return "amount_error_not_number";
        case DecimalTextError::Negative:
            return "amount_error_negative";
        case DecimalTextError::TwoSeparators:
            return "amount_error_two_separators";
        case DecimalTextError::TooManyDecimals:
            return "amount_error_decimals";
        case DecimalTextError::TooLarge:
            return "amount_error_too_large";
    }
    return nullptr;
}

std::string formatMottis(int64_t mottis) {
    const bool negative = mottis < 0;
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive value
    // does not fit the signed type.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(mottis) : static_cast<uint64_t>(mottis);
    char text[40];
    std::snprintf(text, sizeof text, "%s%llu.%08llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / kMottisPerCoin),
                  static_cast<unsigned long long>(magnitude % kMottisPerCoin));
    return text;
}

std::string formatMottisShort(int64_t mottis) {
    std::string text = formatMottis(mottis);
    // The decimal point stops the erasing, so "10.00000000" becomes "10." and then "10", keeping
    // the zero of the whole part.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace zentara::util
