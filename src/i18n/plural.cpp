#include "i18n/plural.h"

#include <array>

namespace zentara {

namespace {

enum class Rule {
    OneForOne,        // English, German, Spanish
    OneForZeroOrOne,  // French, Brazilian Portuguese
    Slavic,           // Russian: one, few, many
    NoPlural,         // Chinese, Japanese, Korean
};

Rule ruleOf(std::string_view language) {
    if (language == "fr" || language == "pt") return Rule::OneForZeroOrOne;
    if (language == "ru") return Rule::Slavic;
    if (language == "zh" || language == "ja" || language == "ko") return Rule::NoPlural;
    return Rule::OneForOne;
}

constexpr std::array<std::string_view, 2> kSuffixes = {"_one", "_few"};

}  // namespace

PluralForm pluralForm(std::string_view language, long long count) {
    // The magnitude without negating the smallest value, which has no positive counterpart.
    const unsigned long long n = count < 0 ? 0ULL - static_cast<unsigned long long>(count)
                                           : static_cast<unsigned long long>(count);
    switch (ruleOf(language)) {
        case Rule::OneForOne:
            return n == 1 ? PluralForm::One : PluralForm::Other;
        case Rule::OneForZeroOrOne:
            return n <= 1 ? PluralForm::One : PluralForm::Other;
        case Rule::Slavic: {
            const unsigned long long last = n % 10;
            const unsigned long long lastTwo = n % 100;
            if (last == 1 && lastTwo != 11) return PluralForm::One;
            if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return PluralForm::Few;
            // CLDR's "many" (5 минут); its "other" is for fractions, which counts never are.
            return PluralForm::Other;
        }
        case Rule::NoPlural:
            break;
    }
    return PluralForm::Other;
}

std::string_view pluralSuffix(PluralForm form) {
    switch (form) {
        case PluralForm::One:
            return kSuffixes[0];
        case PluralForm::Few:
            return kSuffixes[1];
        case PluralForm::Other:
            break;
    }
    return {};
}

std::vector<PluralForm> pluralVariants(std::string_view language) {
    switch (ruleOf(language)) {
        case Rule::Slavic:
            return {PluralForm::One, PluralForm::Few};
        case Rule::NoPlural:
            return {};
        case Rule::OneForOne:
        case Rule::OneForZeroOrOne:
            break;
    }
    return {PluralForm::One};
}

std::string_view pluralBaseKey(std::string_view key) {
    for (const std::string_view suffix : kSuffixes) {
        if (key.size() > suffix.size() && key.ends_with(suffix)) return key.substr(0, key.size() - suffix.size());
    }
    return {};
}

}  // namespace zentara
