#pragma once

#include <string>
#include <string_view>

#include "util/format/amount_text.h"

// The amount fields of the program: a text field read by the one amount rule of
// util/format/amount_text.h, so a decimal comma is taken as the separator it is and any other
// text is refused with its reason instead of being read as something the user did not type.
namespace zentara::ui {

enum class AmountUnit {
    Coin,  // ZNTA, 8 places, shown as "0.50000000"
    Usd,   // dollars, shown as "$1.50"; a leading "$" may be typed
};

// One amount field's own state beside the value it edits.
struct AmountField {
    char text[48] = {};
    double shown = -1;  // the value the text stands for; another value replaces the text
    bool typed = false;  // the text is the user's own, not the value's formatting
    util::DecimalTextError error = util::DecimalTextError::None;
};

// The value's own text: "%.8f" for coins, "$%.2f" for dollars.
std::string FormatAmountValue(double value, AmountUnit unit);
// A value set from elsewhere (Max, a payment link, a clear) replaces what the field shows.
void SyncAmountField(AmountField& field, double value, AmountUnit unit);
// Reads the field's text into `value`: the amount it names, or 0 for a text that names none (its
// reason kept in `field.error`). True when `value` changed.
bool ReadAmountField(AmountField& field, double& value, AmountUnit unit);
// The translated reason the text was refused; empty when it was not.
std::string AmountFieldMessage(const AmountField& field);

// The translated reason a coin amount typed as `text` is refused; empty when it is an amount
// (or empty). For fields that keep their own text.
std::string AmountTextMessage(std::string_view text);
// The step buttons a number field has beside it, "-" and "+": `step`, or `fastStep` with Ctrl
// held, within [minimum, maximum], in whole mottis. True when pressed.
bool AmountStepButtons(const char* id, double& value, double step, double fastStep, double minimum, double maximum);

// The field, `width` wide (0: the item width). True when typing changed `value`.
bool AmountInput(const char* id, AmountField& field, double& value, AmountUnit unit, float width = 0);
// The reason under the field in the error colour, when there is one.
void AmountInputMessage(const AmountField& field);

}  // namespace zentara::ui
