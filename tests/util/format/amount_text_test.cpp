#include "util/format/amount_text.h"

#include <gtest/gtest.h>

namespace zentara::util {
namespace {

struct Case {
    const char* text;
    DecimalTextError error;
    int64_t mottis;
};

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

TEST(AmountTextTest, EveryRefusalHasAReasonToShow) {
    for (DecimalTextError error : {DecimalTextError::NotANumber, DecimalTextError::Negative, DecimalTextError::TwoSeparators,
                                   DecimalTextError::TooManyDecimals, DecimalTextError::TooLarge}) {
        EXPECT_NE(decimalTextErrorKey(error), nullptr);
    }
    EXPECT_EQ(decimalTextErrorKey(DecimalTextError::None), nullptr);
    EXPECT_EQ(decimalTextErrorKey(DecimalTextError::Empty), nullptr) << "an empty field is no mistake";
}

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
    EXPECT_EQ(formatMottis(-150000001), "-1.50000001");
}

}  // namespace
}  // namespace zentara::util
