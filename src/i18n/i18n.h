#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "i18n/text_format.h"

namespace zentara {

// Reduces a printf format to one class letter per conversion, in order: 'f' floating,
// 'i' integer or character, 'p' string or pointer, '?' anything else. "%%" and a conversion
// cut off by the end of the text add nothing. A translation must have the signature of the
// English text of its key, so a language file can never change what a caller's arguments mean.
std::string printfSignature(std::string_view format);

// Hashes keys with the standard string hash and lets lookups take a view of the caller's
// key, so translate costs no allocation.
struct TextKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

// The process-wide table of user texts, looked up by key.
//
// Only the UI thread changes the table (start-up, the wizard's and the settings page's
// language pickers); any thread may call translate. Every text translate hands out lives
// in a store that is never freed, so a pointer kept across a language switch (a page's
// cached label, the shutdown thread's status line) stays valid for the life of the process.
class I18n {
public:
    // The one table; the first call builds it with the nine languages and English loaded.
    static I18n& instance();

    // The text for `key`; "" for a null key; `key` itself when the table lacks it.
    // The result is display text: show it or copy it, and when it carries conversions fill
    // it with formatText (i18n/text_format.h), never by handing it to printf as the format.
    const char* translate(const char* key) const;

    // The text of the counted key `key` in the form the current language gives `count`
    // (i18n/plural.h): the key's variant for that form, else the key's own text. Fill it with
    // formatText and the same count.
    const char* translatePlural(const char* key, long long count) const;

    // Appends (code, native name) unless the code is already listed.
    void registerLanguage(const std::string& code, const std::string& nativeName);

    // Empties the table and fills it with the built-in English text of every key.
    void loadEnglishDefaults();

    // Loads "res/lang/<code>.json" from the working folder, else from the program's folder,
    // else the language the program carries, on top of the English texts ("en": instead of
    // them). False, with table and currentLanguage untouched, when nothing loads for a code
    // other than "en"; "en" always ends with the English texts at least.
    bool loadLanguage(const std::string& code);

    // Overlays a parsed language document: string members replace or add texts; other
    // members are skipped; a text whose printf signature differs from the English text of
    // its key (for a plural variant English lacks, of the counted key) is refused and logged.
    void mergeTranslations(const nlohmann::ordered_json& document);

    // Code of the language whose texts the table holds.
    std::string currentLanguage = "en";
    // key -> text; the views point into the never-freed text store and are NUL-terminated.
    // Written only by the loaders above.
    std::unordered_map<std::string, std::string_view, TextKeyHash, std::equal_to<>> strings;
    // (code, native name) in registration order, as the language pickers show them.
    std::vector<std::pair<std::string, std::string>> languages;
    // The translation the program carries for a code ("es", "zh", "ru", "de", "fr", "pt",
    // "ja", "ko"); nothing or an empty text when none is carried. Tests put their own here.
    std::function<std::optional<std::span<const unsigned char>>(const std::string& code)> carriedText;

    I18n(const I18n&) = delete;
    I18n& operator=(const I18n&) = delete;

private:
    I18n();
    ~I18n();

    void setText(const std::string& key, std::string_view text);
};

// The built-in English table: every key with its final English text, in key order.
const std::vector<std::pair<std::string, std::string>>& englishTexts();

// The printf signature of the built-in English text of `key` (empty for a text without
// conversions); nothing when the built-in table has no such key.
std::optional<std::string_view> englishSignature(std::string_view key);
// The built-in English text of `key`; nothing when the built-in table has no such key.
std::optional<std::string_view> englishText(std::string_view key);

// The loaded language's text for `key`: the one shorthand every page, dialog and step of the
// program calls.
inline const char* tr(const char* key) { return I18n::instance().translate(key); }

}  // namespace zentara
