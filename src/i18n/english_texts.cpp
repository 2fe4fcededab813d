#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "embedded/i18n_english.h"
#include "i18n/i18n.h"

namespace zentara {

namespace {

std::vector<std::pair<std::string, std::string>> parseEnglishTable() {
    const auto bytes = embedded::englishTable("english.json");
    if (!bytes) throw std::logic_error("the English text table is not carried in this build");
    // Strict parse: the carried table is our own data and the tests hold it to 2,342 keys.
    const auto document = nlohmann::ordered_json::parse(bytes->begin(), bytes->end());
    std::vector<std::pair<std::string, std::string>> texts;
    texts.reserve(document.size());
    for (const auto& [key, value] : document.items()) texts.emplace_back(key, value.get<std::string>());
    return texts;
}

using SignatureMap = std::unordered_map<std::string, std::string, TextKeyHash, std::equal_to<>>;

SignatureMap englishSignatures() {
    SignatureMap signatures;
    for (const auto& [key, text] : englishTexts()) signatures.insert_or_assign(key, printfSignature(text));
    return signatures;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& englishTexts() {
    static const auto texts = parseEnglishTable();
    return texts;
}

std::optional<std::string_view> englishSignature(std::string_view key) {
    static const SignatureMap signatures = englishSignatures();
    const auto it = signatures.find(key);
    if (it == signatures.end()) return std::nullopt;
    return std::string_view(it->second);
}

std::optional<std::string_view> englishText(std::string_view key) {
    static const auto byKey = [] {
        std::unordered_map<std::string_view, std::string_view> texts;
        for (const auto& [k, text] : englishTexts()) texts.insert_or_assign(k, text);
        return texts;
    }();
    const auto it = byKey.find(key);
    if (it == byKey.end()) return std::nullopt;
    return it->second;
}

void I18n::loadEnglishDefaults() {
    strings.clear();
    for (const auto& [key, text] : englishTexts()) setText(key, text);
}

}  // namespace zentara
