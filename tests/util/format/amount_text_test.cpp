/*
 * Checks how amounts pass between typed text, whole mottis (100000000 to a coin) and coins held as
 * doubles. Parsing gives either a count of units or one error that names the reason; formatting
 * goes from mottis back to text, in full or shortened. The tests are tables of inputs with exact
 * results, placed mostly at the edges: the smallest unit, the money limit and values no double
 * holds exactly.
 */
#include "util/format/amount_text.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace zentara::util {
namespace {

// For a refused text mottis is only a filler: the parsed units are compared when no error is
// expected.
struct Case {
    const char* text;
    DecimalTextError error;
    int64_t mottis;
};

// Separators are not read as thousands marks: "1,000.50" is refused rather than guessed at. Spaces
// around the number are ignored, so "  2,00000001 " gives 2 * 100000000 + 1, but a space inside is
// an error. A ninth decimal is refused, not rounded. The limit itself is accepted, and one motti
// more is too large.
TEST(AmountTextTest, APointOrACommaIsTheDecimalSeparatorAndNothingIsDropped) {
    const Case cases[] = {
        {"0.5", DecimalTextError::None, 50000000},
        {"0,5", DecimalTextError::None, 50000000},
        {"1,5", DecimalTextError::None, 150000000},
        {"1.5", DecimalTextError::None, 150000000},
        {",25", DecimalTextError::None, 25000000},
        {"7.", DecimalTextError::None, 700000000},
        {"  2,00000001 ", DecimalTextError::None, 200000001},
        {"0.00000001", DecimalTextError::None, 1},
        {"21000000", DecimalTextError::None, kMaxMoneyMottis},
        {"", DecimalTextError::Empty, 0},
        {"   ", DecimalTextError::Empty, 0},
        {"1,000.50", DecimalTextError::TwoSeparators, 0},
        {"1.000,5", DecimalTextError::TwoSeparators, 0},
        {"1..5", DecimalTextError::TwoSeparators, 0},
        {"1 5", DecimalTextError::NotANumber, 0},
        {"1.5abc", DecimalTextError::NotANumber, 0},
        {"0x10", DecimalTextError::NotANumber, 0},
        {"1e3", DecimalTextError::NotANumber, 0},
        {".", DecimalTextError::NotANumber, 0},
        {"+1", DecimalTextError::NotANumber, 0},
        {"-1", DecimalTextError::Negative, 0},
        {"0.000000019", DecimalTextError::TooManyDecimals, 0},
        {"0,123456789", DecimalTextError::TooManyDecimals, 0},
        {"21000000.00000001", DecimalTextError::TooLarge, 0},
        {"99999999999999999999", DecimalTextError::TooLarge, 0},
    };
    for (const Case& c : cases) {
        const DecimalText parsed = parseAmountText(c.text);
        EXPECT_EQ(parsed.error, c.error) << '"' << c.text << '"';
        if (c.error == DecimalTextError::None) {
            EXPECT_EQ(parsed.units, c.mottis) << '"' << c.text << '"';
        }
    }
}

// The key is null for None and for Empty, so a caller has to check it before showing a message.
TEST(AmountTextTest, EveryRefusalHasAReasonToShow) {
    for (DecimalTextError error : {DecimalTextError::NotANumber, DecimalTextError::Negative, DecimalTextError::TwoSeparators,
                                   DecimalTextError::TooManyDecimals, DecimalTextError::TooLarge}) {
        EXPECT_NE(decimalTextErrorKey(error), nullptr);
    }
    EXPECT_EQ(decimalTextErrorKey(DecimalTextError::None), nullptr);
    EXPECT_EQ(decimalTextErrorKey(DecimalTextError::Empty), nullptr) << "an empty field is no mistake";
}

// The second argument is the number of decimals and the third the limit, counted in the smallest
// unit and included. With two decimals "10000" is 1000000 units and just fits; "10000,01" is
// 1000001 and does not.
TEST(AmountTextTest, OtherUnitsTakeTheirOwnPlaces) {
    EXPECT_EQ(parseDecimalText("12,34", 2, 1000000).units, 1234);
    EXPECT_EQ(parseDecimalText("12.345", 2, 1000000).error, DecimalTextError::TooManyDecimals);
    EXPECT_EQ(parseDecimalText("10000", 2, 1000000).units, 1000000);
    EXPECT_EQ(parseDecimalText("10000,01", 2, 1000000).error, DecimalTextError::TooLarge);
}

TEST(AmountTextTest, MottisPrintWithAllEightPlaces) {
    EXPECT_EQ(formatMottis(0), "0.00000000");
    EXPECT_EQ(formatMottis(50000000), "0.50000000");
    EXPECT_EQ(formatMottis(kMaxMoneyMottis), "21000000.00000000");
    // The sign appears once, in front, and not again in the decimals.
    EXPECT_EQ(formatMottis(-150000001), "-1.50000001");
}

// Only zeros after the point are dropped, and the point goes with the last of them: 200000000
// gives "2", while 21000000 coins keep all their zeros.
TEST(AmountTextTest, ASentenceNamesAnAmountWithoutItsTrailingZeros) {
    struct Case {
        int64_t mottis;
        const char* text;
    };
    const Case cases[] = {
        {kNetworkFeeMottis, "0.0001"}, {150000000, "1.5"}, {200000000, "2"}, {0, "0"},
        {1, "0.00000001"},             {-50000000, "-0.5"}, {kMaxMoneyMottis, "21000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatMottisShort(c.mottis), c.text) << c.mottis;
}

// The fee in coins is the very double a literal 0.0001 gives, so sums and comparisons made with
// either agree to the bit.
TEST(AmountTextTest, TheNetworkFeeInCoinsIsItsMottis) {
    EXPECT_EQ(kNetworkFee, 0.0001);
    EXPECT_EQ(coinsToMottis(kNetworkFee), kNetworkFeeMottis);
}

// Coins are doubles on the program side: a coin amount that no double holds exactly must still
// land on its motti, and a motti count must come back as the nearest double.
TEST(AmountTextTest, CoinsAndMottisMeetAtTheNearestMotti) {
    struct Case {
        double coins;
        int64_t mottis;
    };
    // The sum 0.1 + 0.2 lies slightly above 0.3 and still gives 30000000. NaN and both infinities
    // give 0, so a result of 0 does not prove that the input was zero.
    const Case cases[] = {
        {0.0, 0},
        {0.00000001, 1},
        {0.1 + 0.2, 30000000},
        {15.75, 1575000000},
        {12.5, 1250000000},
        {0.29, 29000000},          // 0.29 * 1e8 is 28999999.999999996 as a double
        {1.000000005, 100000001},  // half a motti rounds away from zero
        {-2.5, -250000000},
        {21000000.0, kMaxMoneyMottis},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(coinsToMottis(c.coins), c.mottis) << c.coins;
    EXPECT_EQ(mottisToCoins(int64_t{1575000000}), 15.75);
    EXPECT_EQ(mottisToCoins(int64_t{-1}), -0.00000001);
    EXPECT_EQ(mottisToCoins(uint64_t{1250000000}), 12.5);
    EXPECT_EQ(mottisToCoins(kMaxMoneyMottis), 21000000.0);
    // Every amount up to the limit of 2100000000000000 mottis is below 2^53, about 9.007e15, so a
    // double holds the count exactly. Dividing may round the coin value, and rounding to the
    // nearest motti on the way back undoes that.
    for (int64_t mottis : {int64_t{1}, int64_t{99999999}, int64_t{123456789012345}, kMaxMoneyMottis}) {
        EXPECT_EQ(coinsToMottis(mottisToCoins(mottis)), mottis) << mottis;
    }
}

}  // namespace
}  // namespace zentara::util
