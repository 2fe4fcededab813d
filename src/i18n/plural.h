#pragma once

#include <string_view>
#include <vector>

// Plural forms of counted texts ("1 minute ago", "5 minutes ago"). A counted text is a key
// whose base text is the form most counts take; variants beside it under the key with a
// suffix ("time_minutes_ago_one", "time_minutes_ago_few") give the forms a language tells
// apart. The categories and the rules are the Unicode CLDR ones, for whole counts.
namespace zentara {

// Russian's "many" (5 минут) is its base text, Other.
enum class PluralForm { One, Few, Other };

// The form `count` takes in `language` (a code of the language list; any other code counts
// as English). Negative counts take the form of their magnitude.
PluralForm pluralForm(std::string_view language, long long count);

// "_one" or "_few"; "" for Other, whose text is the base key's.
std::string_view pluralSuffix(PluralForm form);

// The forms other than Other that `language` tells apart, in the order of the enumeration:
// the variants its texts need.
std::vector<PluralForm> pluralVariants(std::string_view language);

// The counted key a variant belongs to ("time_days_ago_few" -> "time_days_ago"); empty for a
// key without a plural suffix.
std::string_view pluralBaseKey(std::string_view key);

}  // namespace zentara
