// Any JSON as a language file: a text is taken only when its printf signature is the English
// text's, and every text the table then holds fills in with arguments of the English
// signature without failing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"

namespace {

using zentara::fuzz::require;

// Arguments of the classes a signature asks for, as a caller of that text passes them.
std::vector<zentara::FormatArg> argumentsFor(std::string_view signature) {
    std::vector<zentara::FormatArg> args;
    for (char kind : signature) {
        switch (kind) {
            case 'f': args.emplace_back(2.5); break;
            case 'i': args.emplace_back(42); break;
            case 'p': args.emplace_back("text"); break;
            default: args.emplace_back(7u); break;
        }
    }
    return args;
}

void checkKey(zentara::I18n& table, const std::string& key, const std::string& text) {
    const auto held = table.strings.find(key);
    require(held != table.strings.end());
    const auto reference = zentara::englishSignature(key);
    if (reference && zentara::printfSignature(text) != *reference) {
        // Refused: the English text stays.
        for (const auto& [englishKey, englishText] : zentara::englishTexts()) {
            if (englishKey == key) require(held->second == englishText);
        }
    } else {
        require(held->second == text);
    }
    const auto args = argumentsFor(reference ? *reference : zentara::printfSignature(held->second));
    (void)zentara::formatTextArgs(held->second, args);
    (void)table.translate(key.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zentara::fuzz::silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(data, data + size);
    } catch (const nlohmann::ordered_json::exception&) {
        return 0;
    }
    zentara::I18n& table = zentara::I18n::instance();
    table.loadEnglishDefaults();
    table.mergeTranslations(document);

    if (document.is_object()) {
        for (const auto& [key, value] : document.items()) {
            if (value.is_string()) checkKey(table, key, value.get<std::string>());
        }
    } else if (document.is_array()) {
        std::size_t position = 0;
        for (const auto& value : document) {
            const std::string key = std::to_string(position++);
            if (value.is_string()) checkKey(table, key, value.get<std::string>());
        }
    } else if (document.is_string()) {
        checkKey(table, "", document.get<std::string>());
    }
    return 0;
}
