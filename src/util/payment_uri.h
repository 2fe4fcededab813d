#pragma once

#include <string>

namespace zentara::util {

// The result of reading a payment URI. Callers look at the fields only when `valid` is set.
struct PaymentRequest {
    std::string address;  // exactly as written: not percent-decoded, case kept
    double amount = 0;    // coins
    std::string label;
    std::string memo;
    std::string message;
    bool valid = false;
    std::string error;    // shown to the user as it stands; empty when valid
};

// The coin's whole supply: no payment can ask for more.
inline constexpr double kMaxPaymentAmount = 21'000'000.0;

// Whether the text begins, in any letter case, with "znta:" or "pellin:".
bool isPaymentUri(const std::string& text);

// scheme [//] address [? key=value & ...]; keys "amount"/"amt", "label", "memo",
// "message"/"msg" (any case), other keys ignored, later values overwrite earlier ones.
PaymentRequest parsePaymentUri(const std::string& text);

// "znta:" address [?amount=<8 decimals>] [&label=...] [&memo=...]; empty for an empty
// address. The amount is written only when above 0, label and memo only when not empty.
std::string buildPaymentUri(const std::string& address, double amount, const std::string& label,
                            const std::string& memo);

// Keeps ASCII letters, digits and "-._~", writes a space as "%20" and every other byte as
// "%XX" (upper-case hexadecimal).
std::string urlEncode(const std::string& text);

// "%XX" (either case) becomes its byte and "+" a space; a "%" not followed by two
// hexadecimal digits stays as it is. The result may hold any byte.
std::string urlDecode(const std::string& text);

}  // namespace zentara::util
