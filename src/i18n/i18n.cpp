#include "i18n/i18n.h"


#include <array>
#include <exception>
#include <fstream>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "embedded/i18n_languages.h"
#include "i18n/plural.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara {

namespace {

// Every text the table has ever held, each once. Pages and the shutdown thread keep the
// pointers translate gave them across language switches, so nothing here is ever erased
// and the store itself is never destroyed, not even at exit. Nodes of an unordered_set
// never move, so a text's bytes stay where they are while the set grows. Only the UI
// thread adds texts (while a language loads).
std::string_view internText(std::string_view text) {
    static auto* store = new std::unordered_set<std::string>();
    return *store->emplace(text).first;
}

constexpr std::array<const char*, 8> kCarriedCodes = {"es", "zh", "ru", "de", "fr", "pt", "ja", "ko"};

std::optional<std::span<const unsigned char>> carriedLanguageText(const std::string& code) {
    for (const char* carried : kCarriedCodes) {
        if (code == carried) return embedded::carriedLanguage(code + ".json");
    }
    return std::nullopt;
}

}  // namespace

I18n& I18n::instance() {
    static I18n i18n;
    return i18n;
}

I18n::I18n() : carriedText(carriedLanguageText) {
    registerLanguage("en", "English");
    registerLanguage("es", "Español");
    registerLanguage("zh", "中文");
    registerLanguage("ru", "Русский");
    registerLanguage("de", "Deutsch");
    registerLanguage("fr", "Français");
    registerLanguage("pt", "Português");
    registerLanguage("ja", "日本語");
    registerLanguage("ko", "한국어");
    loadLanguage("en");
}

I18n::~I18n() = default;

const char* I18n::translate(const char* key) const {
    if (key == nullptr) return "";
    const auto it = strings.find(std::string_view(key));
    if (it == strings.end()) return key;
    return it->second.data();
}

const char* I18n::translatePlural(const char* key, long long count) const {
    if (key == nullptr) return "";
    const std::string_view suffix = pluralSuffix(pluralForm(currentLanguage, count));
    if (!suffix.empty()) {
        std::string variant(key);
        variant += suffix;
        if (const auto it = strings.find(std::string_view(variant)); it != strings.end()) return it->second.data();
    }
    return translate(key);
}

void I18n::registerLanguage(const std::string& code, const std::string& nativeName) {
    for (const auto& language : languages) {
        if (language.first == code) return;
    }
    languages.emplace_back(code, nativeName);
}

void I18n::setText(const std::string& key, std::string_view text) {
    strings.insert_or_assign(key, internText(text));
}

void I18n::mergeTranslations(const nlohmann::ordered_json& document) {
    const auto mergeOne = [this](const std::string& key, const nlohmann::ordered_json& value) {
        if (!value.is_string()) return;
        const auto& text = value.get_ref<const std::string&>();
        // The reference is the built-in English text, not whatever the table holds now:
        // after "en" empties the table, and for a key whose English text has no conversion,
        // a file must still not bring in conversions that the callers' arguments don't match.
        // A key the program has no English text for is never looked up by the program.
        auto reference = englishSignature(key);
        if (!reference) {
            // A form English does not have (Russian's "few") is filled like its counted key.
            if (const std::string_view base = pluralBaseKey(key); !base.empty()) reference = englishSignature(base);
        }
        if (reference && printfSignature(text) != *reference) {
            DEBUG_LOG("i18n: dropping '%s' — format mismatch (\"%s\" vs English)\n", key.c_str(), text.c_str());
            return;
        }
        setText(key, text);
    };

    if (document.is_object()) {
        for (const auto& [key, value] : document.items()) mergeOne(key, value);
    } else if (document.is_array()) {
        std::size_t position = 0;
        for (const auto& value : document) mergeOne(std::to_string(position++), value);
    } else if (document.is_string()) {
        mergeOne(std::string(), document);
    }
}

bool I18n::loadLanguage(const std::string& code) {
    const auto reset = [this, &code] {
        if (code == "en") {
            strings.clear();
        } else {
            loadEnglishDefaults();
        }
    };

    const std::string relative = "res/lang/" + code + ".json";
    const std::array<std::string, 2> candidates = {relative, util::getExecutableDir() + "/" + relative};
    for (const auto& path : candidates) {
        std::ifstream in(path);
        if (!in.is_open()) continue;
        try {
            nlohmann::ordered_json document;
            in >> document;
            reset();
            mergeTranslations(document);
            currentLanguage = code;
            DEBUG_LOG("Loaded language file: %s (%zu strings)\n", path.c_str(), strings.size());
            return true;
        } catch (const std::exception& e) {
            DEBUG_LOG("Error parsing language file %s: %s\n", path.c_str(), e.what());
        }
    }

    const auto carried = carriedText ? carriedText(code) : std::nullopt;
    if (carried && !carried->empty()) {
        try {
            // Strict: a carried text is ours, so anything after its one value is an error.
            const auto document = nlohmann::ordered_json::parse(carried->begin(), carried->end());
            reset();
            mergeTranslations(document);
            currentLanguage = code;
            DEBUG_LOG("Loaded embedded language: %s (%zu strings)\n", code.c_str(), strings.size());
            return true;
        } catch (const std::exception& e) {
            DEBUG_LOG("Error parsing embedded language %s: %s\n", code.c_str(), e.what());
        }
    }

    if (code != "en") return false;
    loadEnglishDefaults();
    currentLanguage = "en";
    return true;
}

}  // namespace zentara
