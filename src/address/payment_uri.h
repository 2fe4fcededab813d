#pragma once

#include <cstddef>
#include <string>
#include <tuple>

#include "sapling/note/memo.h"

namespace zentara::address {

// Why a payment URI was refused, for callers that word the reason themselves.
enum class PaymentUriProblem {
    None,
    Scheme,             // "Invalid URI scheme. Expected znta: or pellin:"
    NoAddress,          // "No address specified in URI"
    BadAddress,         // "Invalid address format"
    NegativeAmount,     // "Invalid negative amount"
    AmountNotPlain,     // not a plain decimal with at most 8 decimal places
    AmountTooLarge,     // above the coin's whole supply
    RepeatedParameter,  // `parameter` given twice (an alias counts as the same parameter)
    MemoTooLong,        // more bytes than the send form's memo holds
    NotText,            // `parameter` is not UTF-8 text or holds a NUL byte
    ControlCharacters,  // `parameter` holds control characters (line breaks, escape codes, bell...)
    InvisibleCharacters,  // `parameter` holds invisible format characters (direction controls, zero-width...)
};

// The result of reading a payment URI. Callers look at the fields only when `valid` is set.
struct PaymentRequest {
    std::string address;  // exactly as written: not percent-decoded, case kept
    double amount = 0;    // coins
    std::string label;
    std::string memo;
    std::string message;
    bool valid = false;
    std::string error;    // shown to the user as it stands; empty when valid
    PaymentUriProblem problem = PaymentUriProblem::None;
    std::string parameter;  // the parameter the problem is about: "amount", "label", "memo", "message"
};

// The coin's whole supply: no payment can ask for more.
inline constexpr double kMaxPaymentAmount = 21'000'000.0;
// The longest memo a link may carry: what a memo holds on the chain, as the send form's memo
// field does.
inline constexpr std::size_t kMaxPaymentMemoBytes = std::tuple_size_v<decltype(sapling::Memo::bytes)>;

// Unicode's format characters (category Cf) that draw nothing yet change how a text reads:
// direction marks, embeddings, overrides and isolates (U+061C, U+200E, U+200F, U+202A..U+202E,
// U+2066..U+2069), which reorder what stands around them; zero-width spaces, joiners and the
// byte order mark (U+00AD, U+180E, U+200B..U+200D, U+2060..U+2064, U+FEFF), which make two
// different texts look alike; the deprecated U+206A..U+206F; interlinear annotations
// (U+FFF9..U+FFFB) and tags (U+E0001, U+E0020..U+E007F), which carry text that is never shown;
// and the layout controls of hieroglyphs, shorthand and music (U+13430..U+1343F,
// U+1BCA0..U+1BCA3, U+1D173..U+1D17A). The prepended concatenation marks (U+0600..U+0605,
// U+06DD, U+070F, U+0890, U+0891, U+08E2, U+110BD, U+110CD) are format characters too, but they
// are drawn, so they are not among these. Among them too are characters of other categories that
// draw nothing, so a text holding them looks like one without: the Hangul fillers (U+115F,
// U+1160, U+3164, U+FFA0), the combining grapheme joiner (U+034F), the Khmer inherent vowels
// (U+17B4, U+17B5), the variation selectors (U+180B..U+180D, U+180F, U+FE00..U+FE0F,
// U+E0100..U+E01EF), the blank braille pattern (U+2800) and the musical null notehead
// (U+1D159). The spaces U+2000..U+200A are not: each draws the gap of a space, as U+0020 does.
bool isInvisibleFormatCharacter(char32_t code);

// Whether the text begins, in any letter case, with "znta:" or "pellin:".
bool isPaymentUri(const std::string& text);

// scheme [//] address [? key=value & ...]; keys "amount"/"amt", "label", "memo",
// "message"/"msg" (any case), other keys ignored. A link is refused, with its reason, when a
// parameter is given twice, when the amount is not a plain decimal ("1.5", "0.25", ".5") with at
// most 8 decimal places, when the memo is longer than kMaxPaymentMemoBytes, and when a text holds
// control characters (line and paragraph separators too) or invisible characters (see
// isInvisibleFormatCharacter; a memo keeps U+FE0F right after a character that has an emoji
// form, which it selects): nothing is cut, rounded or dropped behind the user's back.
PaymentRequest parsePaymentUri(const std::string& text);

// "znta:" address [?amount=<8 decimals>] [&label=...] [&memo=...]; empty for an empty
// address. The amount is written only when above 0, label and memo only when not empty.
std::string buildPaymentUri(const std::string& address, double amount, const std::string& label,
                            const std::string& memo);

}  // namespace zentara::address
