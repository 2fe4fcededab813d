#include "address/payment_uri.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "address/address.h"
#include "util/ascii.h"
#include "util/format/amount_text.h"
#include "util/format_fixed.h"
#include "util/url_encoding.h"

namespace zentara::address {
namespace {

constexpr std::string_view kScheme = "znta:";
constexpr std::string_view kLegacyScheme = "pellin:";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An amount as a link may write it: a plain decimal ("2", "1.5", ".5", "7.") with at most 8
// decimal places, or the same form after a "-". No sign otherwise, no spaces, no exponent, no
// hexadecimal, nothing after the number: anything else would be read as some other amount than
// the one the link shows.
struct AmountText {
    enum Kind { Plain, Negative, NotPlain } kind = NotPlain;
    double coins = 0;  // Plain and Negative: the value, exact to the motti (negative for Negative)
};

AmountText readAmount(std::string_view text) {
    AmountText amount;
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        for (char c : part)
            if (!isDigit(c)) return false;
        return true;
    };
    if (whole.empty() && fraction.empty()) return amount;
    if (!allDigits(whole) || !allDigits(fraction) || fraction.size() > 8) return amount;

    // In mottis, so "0.1" is the nearest double to a tenth and not a sum of rounded parts.
    std::string_view significant = whole;
    while (significant.size() > 1 && significant.front() == '0') significant.remove_prefix(1);
    if (significant.size() > 12) {
        amount.coins = HUGE_VAL;  // far above any supply; refused as too large
    } else {
        int64_t mottis = 0;
        for (char c : significant) mottis = mottis * 10 + (c - '0');
        for (size_t i = 0; i < 8; ++i) mottis = mottis * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
        amount.coins = util::mottisToCoins(mottis);
    }
    amount.kind = negative ? AmountText::Negative : AmountText::Plain;
    if (negative) amount.coins = -amount.coins;
    return amount;
}

// The field a key sets, with its alias folded in; empty for keys the format ignores.
std::string fieldOfKey(const std::string& key) {
    if (key == "amount" || key == "amt") return "amount";
    if (key == "message" || key == "msg") return "message";
    if (key == "label" || key == "memo") return key;
    return {};
}

// C0 controls (line feed and tab included), DEL, the C1 controls U+0080..U+009F, and the line
// and paragraph separators U+2028 and U+2029, which break a line as a line feed does: none of
// them belongs in a text a link puts before the user, who could not see what they do.
bool hasControlCharacters(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return true;
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return true;
        }
        if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
            const auto last = static_cast<unsigned char>(text[i + 2]);
            if (last == 0xA8 || last == 0xA9) return true;
        }
    }
    return false;
}

// The code point of the UTF-8 sequence at `at`, and its length; the text is known to be clean.
char32_t codePointAt(std::string_view text, size_t at, size_t& length) {
    const auto byte = static_cast<unsigned char>(text[at]);
    length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return code;
}

// The characters that have an emoji form besides their text form, which U+FE0F right after them
// selects: the keycap bases, the text symbols that took an emoji form, and the emoji blocks.
bool hasEmojiForm(char32_t code) {
    struct Range {
        char32_t first;
        char32_t last;
    };
    static constexpr Range kEmojiForm[] = {
        {0x0023, 0x0023},   {0x002A, 0x002A},   {0x0030, 0x0039},   {0x00A9, 0x00A9},   {0x00AE, 0x00AE},
        {0x203C, 0x203C},   {0x2049, 0x2049},   {0x2122, 0x2122},   {0x2139, 0x2139},   {0x2194, 0x2199},
        {0x21A9, 0x21AA},   {0x231A, 0x231B},   {0x2328, 0x2328},   {0x23CF, 0x23CF},   {0x23E9, 0x23F3},
        {0x23F8, 0x23FA},   {0x24C2, 0x24C2},   {0x25AA, 0x25AB},   {0x25B6, 0x25B6},   {0x25C0, 0x25C0},
        {0x25FB, 0x25FE},   {0x2600, 0x27BF},   {0x2934, 0x2935},   {0x2B05, 0x2B07},   {0x2B1B, 0x2B1C},
        {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x3030, 0x3030},   {0x303D, 0x303D},   {0x3297, 0x3297},
        {0x3299, 0x3299},   {0x1F000, 0x1FAFF},
    };
    return std::any_of(std::begin(kEmojiForm), std::end(kEmojiForm),
                       [code](const Range& range) { return code >= range.first && code <= range.last; });
}

constexpr char32_t kEmojiSelector = 0xFE0F;

// Checked after isCleanText: every sequence is whole. A memo is a message whose emoji the sender
// chose in their emoji form, so it keeps the selector that follows one; a label names a contact,
// and two names that look the same must be the same text.
bool hasInvisibleCharacters(std::string_view text, bool emojiSelectorAllowed) {
    char32_t previous = 0;
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        const char32_t code = codePointAt(text, i, length);
        const bool selectsEmoji = emojiSelectorAllowed && code == kEmojiSelector && hasEmojiForm(previous);
        if (isInvisibleFormatCharacter(code) && !selectsEmoji) return true;
        previous = code;
    }
    return false;
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) without NUL:
// anything else would make every later save of the address book or the settings fail.
bool isCleanText(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0) return false;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned lowest = 0;
        uint32_t code = 0;
        if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2, lowest = 0x80, code = byte & 0x1F;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3, lowest = 0x800, code = byte & 0x0F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4, lowest = 0x10000, code = byte & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

void appendParameter(std::string& uri, bool& first, std::string_view key, const std::string& value) {
    uri += first ? '?' : '&';
    uri += key;
    uri += '=';
    uri += value;
    first = false;
}

}  // namespace

bool isInvisibleFormatCharacter(char32_t code) {
    struct Range {
        char32_t first;
        char32_t last;
    };
    static constexpr Range kInvisible[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
        {0x2800, 0x2800},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
        {0xFFF9, 0xFFFB},   {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D159, 0x1D159}, {0x1D173, 0x1D17A},
        {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
    };
    return std::any_of(std::begin(kInvisible), std::end(kInvisible),
                       [code](const Range& range) { return code >= range.first && code <= range.last; });
}

bool isPaymentUri(const std::string& text) {
    return util::startsWithIgnoringCase(text, kScheme) || util::startsWithIgnoringCase(text, kLegacyScheme);
}

PaymentRequest parsePaymentUri(const std::string& text) {
    PaymentRequest request;
    const auto refuse = [&](PaymentUriProblem problem, std::string error, std::string parameter = {}) {
        request.problem = problem;
        request.error = std::move(error);
        request.parameter = std::move(parameter);
    };
    if (!isPaymentUri(text)) {
        refuse(PaymentUriProblem::Scheme, "Invalid URI scheme. Expected znta: or pellin:");
        return request;
    }

    std::string rest = text.substr(text.find(':') + 1);
    if (rest.size() > 1 && rest.compare(0, 2, "//") == 0) rest.erase(0, 2);

    const size_t question = rest.find('?');
    request.address = rest.substr(0, question);
    std::vector<std::string> seen;
    std::string repeated;
    AmountText amount{AmountText::Plain, 0};
    if (question != std::string::npos) {
        const std::string query = rest.substr(question + 1);
        size_t begin = 0;
        while (begin <= query.size()) {
            size_t end = query.find('&', begin);
            if (end == std::string::npos) end = query.size();
            const std::string_view piece = std::string_view(query).substr(begin, end - begin);
            begin = end + 1;

            const size_t equals = piece.find('=');
            if (equals == std::string_view::npos) continue;
            const std::string key = util::asciiLowerCopy(std::string(piece.substr(0, equals)));
            const std::string value = util::urlDecode(std::string(piece.substr(equals + 1)));

            // Which of two values the user meant cannot be told: the link is refused, not guessed.
            const std::string field = fieldOfKey(key);
            const std::string& name = field.empty() ? key : field;
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
                if (repeated.empty()) repeated = name;
                continue;
            }
            seen.push_back(name);

            if (field == "amount") {
                amount = readAmount(value);
                request.amount = amount.coins;
            } else if (field == "label") {
                request.label = value;
            } else if (field == "memo") {
                request.memo = value;
            } else if (field == "message") {
                request.message = value;
            }
        }
    }

    const std::pair<const char*, const std::string*> texts[] = {
        {"label", &request.label}, {"memo", &request.memo}, {"message", &request.message}};
    if (request.address.empty()) {
        refuse(PaymentUriProblem::NoAddress, "No address specified in URI");
    } else if (!isSaplingAddress(request.address) && !isValidTransparentAddress(request.address)) {
        refuse(PaymentUriProblem::BadAddress, "Invalid address format");
    } else if (!repeated.empty()) {
        refuse(PaymentUriProblem::RepeatedParameter, "Parameter \"" + repeated + "\" given more than once", repeated);
    } else if (amount.kind == AmountText::NotPlain) {
        refuse(PaymentUriProblem::AmountNotPlain,
               "Invalid amount: not a plain decimal number with at most 8 decimal places", "amount");
    } else if (amount.kind == AmountText::Negative) {
        refuse(PaymentUriProblem::NegativeAmount, "Invalid negative amount", "amount");
    } else if (request.amount > kMaxPaymentAmount) {
        refuse(PaymentUriProblem::AmountTooLarge, "Invalid amount", "amount");
    } else {
        for (const auto& [name, value] : texts) {
            if (!isCleanText(*value)) {
                std::string what = name;
                refuse(PaymentUriProblem::NotText, "Invalid " + what + ": not UTF-8 text or holds a NUL character",
                       what);
                return request;
            }
            if (hasControlCharacters(*value)) {
                std::string what = name;
                refuse(PaymentUriProblem::ControlCharacters, "Invalid " + what + ": holds control characters", what);
                return request;
            }
            // Shown in the send form and sent on in the memo, such a text would read otherwise
            // than it is, here and at the recipient's.
            if (hasInvisibleCharacters(*value, value == &request.memo)) {
                std::string what = name;
                refuse(PaymentUriProblem::InvisibleCharacters,
                       "Invalid " + what + ": holds invisible formatting characters", what);
                return request;
            }
        }
        if (request.memo.size() > kMaxPaymentMemoBytes) {
            refuse(PaymentUriProblem::MemoTooLong,
                   "Memo too long: " + std::to_string(request.memo.size()) + " bytes, at most " +
                       std::to_string(kMaxPaymentMemoBytes),
                   "memo");
            return request;
        }
        request.valid = true;
    }
    return request;
}

std::string buildPaymentUri(const std::string& address, double amount, const std::string& label,
                            const std::string& memo) {
    if (address.empty()) return {};
    std::string uri(kScheme);
    uri += address;
    bool first = true;
    if (amount > 0) appendParameter(uri, first, "amount", util::formatFixed(amount, 8));
    if (const std::string encoded = util::urlEncode(label); !encoded.empty()) appendParameter(uri, first, "label", encoded);
    if (const std::string encoded = util::urlEncode(memo); !encoded.empty()) appendParameter(uri, first, "memo", encoded);
    return uri;
}

}  // namespace zentara::address
