#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "embedded/i18n_languages.h"
#include "i18n/i18n.h"
#include "i18n/plural.h"
#include "support/test_env.h"
#include "util/logger.h"

namespace {

namespace fs = std::filesystem;
using zentara::I18n;

// The translations the program carries. Each one is checked in full; a code listed here
// whose file is missing from res/lang/ fails rather than passing unseen.
const char* const kCarriedCodes[] = {"es", "de", "zh", "ja", "ru", "ko", "fr", "pt"};

// Keys whose English text is a name, a number format or a symbol, so a translation may
// rightly be the same text.
const std::set<std::string> kSameInEveryLanguage = {
    // Names of products, protocols and libraries.
    "about_github", "about_imgui", "about_zentara", "block_bits", "console_rpc_trace", "grpa_dbg_libevent",
    "grpa_dbg_rpc", "grpa_dbg_tor", "grpa_dbg_zmq", "peers_tt_id", "peers_tt_tls_cipher",
    // Numbers with their units, and address templates.
    "baltab_pct_change_24h", "byte_count_fmt", "market_6h", "market_12h", "market_18h", "market_24h",
    "market_24h_change", "portfolio_show_24h", "sb_mining_hs", "timeout_1min", "timeout_5min", "timeout_15min",
    "timeout_30min", "lite_net_add_url_hint", "stratum_host_hint", "chat_poll_rate_value",
    // The abbreviation of one transaction, and words French writes as English does.
    "txs_count_one", "tx_confirmations", "tx_confirmations_one",
    // A lone question mark closing a sentence the program assembles.
    "chat_delete_body_suffix",
    // The Mining page's one block, which German names as English does.
    "block",
    // Sizes in the units most languages write as English does, an hour as German writes it, and a
    // month with its year in that order.
    "ram_bar_gb", "ram_bar_mb", "ram_bar_total_gb", "ram_bar_used_total_gb", "market_1h", "date_month_year",
    // What the icons of the label and avatar grids show, named as some languages name it in English.
    "icon_account_balance", "icon_currency_bitcoin", "icon_euro", "icon_hardware", "icon_museum",
};

class CarriedLanguageTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        zentara::util::Logger::instance().setCallback([this](const std::string& line) { log_.push_back(line); });
        // A working folder without res/lang, and none beside the program, so the carried text is what loads.
        previousDir_ = fs::current_path();
        fs::current_path(zentara::test::makeTempDir("carried"));
        const fs::path besideProgram = fs::read_symlink("/proc/self/exe").parent_path() / "res" / "lang" / file();
        ASSERT_FALSE(fs::exists(besideProgram)) << besideProgram;
        ASSERT_TRUE(I18n::instance().loadLanguage("en"));
        log_.clear();
    }
    void TearDown() override {
        zentara::util::Logger::instance().setCallback(nullptr);
        I18n::instance().loadLanguage("en");
        fs::current_path(previousDir_);
    }

    std::string code() const { return GetParam(); }

    // The variants the language's plural forms need that English has no key for: "_few" of
    // every counted key (a key with a "_one" variant) in Russian.
    std::set<std::string> ownVariants() const {
        std::set<std::string> english;
        for (const auto& [key, text] : zentara::englishTexts()) english.insert(key);
        std::set<std::string> variants;
        for (const auto& key : english) {
            if (!english.contains(key + "_one")) continue;
            for (const zentara::PluralForm form : zentara::pluralVariants(code())) {
                const std::string variant = key + std::string(zentara::pluralSuffix(form));
                if (!english.contains(variant)) variants.insert(variant);
            }
        }
        return variants;
    }
    std::string file() const { return code() + ".json"; }

    nlohmann::ordered_json carriedDocument() const {
        const auto carried = zentara::embedded::carriedLanguage(file());
        if (!carried) return nullptr;
        return nlohmann::ordered_json::parse(carried->begin(), carried->end());
    }

    std::vector<std::string> log_;
    fs::path previousDir_;
};

TEST_P(CarriedLanguageTest, LoadsEveryTextWithoutARefusal) {
    ASSERT_TRUE(I18n::instance().loadLanguage(code()));
    EXPECT_EQ(I18n::instance().currentLanguage, code());
    const std::string loaded = "Loaded embedded language: " + code() + " (" +
                               std::to_string(2817 + ownVariants().size()) + " strings)\n";
    EXPECT_EQ(log_, std::vector<std::string>{loaded});
    for (const auto& line : log_) EXPECT_EQ(line.rfind("i18n: dropping", 0), std::string::npos) << line;
}

// Every English key in the same order; beside its counted key, each variant the language's
// plural forms need that English lacks, and nothing else.
TEST_P(CarriedLanguageTest, TranslatesEveryEnglishKeyInTheSameOrder) {
    const auto document = carriedDocument();
    ASSERT_TRUE(document.is_object()) << file() << " is not carried";
    const auto& english = zentara::englishTexts();
    ASSERT_EQ(english.size(), 2817u);
    std::set<std::string> variants = ownVariants();
    ASSERT_EQ(document.size(), english.size() + variants.size());
    ASSERT_TRUE(I18n::instance().loadLanguage(code()));
    const auto checkText = [&](const std::string& key, const std::string& englishText) {
        const auto& member = document[key];
        ASSERT_TRUE(member.is_string()) << key;
        const auto& text = member.get_ref<const std::string&>();
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_EQ(zentara::printfSignature(text), zentara::printfSignature(englishText)) << key;
        EXPECT_STREQ(I18n::instance().translate(key.c_str()), text.c_str()) << key;
        if (!kSameInEveryLanguage.contains(key)) {
            EXPECT_NE(text, englishText) << key << " is left in English";
        }
    };
    std::map<std::string, std::string> englishByKey(english.begin(), english.end());
    auto member = document.begin();
    for (const auto& [key, englishText] : english) {
        for (; member != document.end() && variants.contains(member.key()); ++member) {
            const std::string variant = member.key();
            variants.erase(variant);
            checkText(variant, englishByKey[std::string(zentara::pluralBaseKey(variant))]);
        }
        ASSERT_NE(member, document.end()) << key;
        ASSERT_EQ(member.key(), key);
        checkText(key, englishText);
        ++member;
    }
    for (; member != document.end() && variants.contains(member.key()); ++member) variants.erase(member.key());
    EXPECT_EQ(member, document.end());
    EXPECT_TRUE(variants.empty()) << *variants.begin() << " is missing or out of place";
}

TEST_P(CarriedLanguageTest, KeepsTheLeadingAndTrailingSpacesCallersJoinOn) {
    const auto document = carriedDocument();
    ASSERT_TRUE(document.is_object()) << file() << " is not carried";
    const auto edges = [](const std::string& text) {
        const auto first = text.find_first_not_of(" \n");
        const auto last = text.find_last_not_of(" \n");
        if (first == std::string::npos) return text;
        return text.substr(0, first) + "|" + text.substr(last + 1);
    };
    for (const auto& [key, englishText] : zentara::englishTexts()) {
        EXPECT_EQ(edges(document.value(key, std::string())), edges(englishText)) << key;
    }
}

// A wallet's birthday is the height of a block: the texts that show it never call it a date.
TEST_P(CarriedLanguageTest, CallsTheBirthdayABlockNotADate) {
    ASSERT_TRUE(I18n::instance().loadLanguage(code()));
    const auto lower = [](std::string text) {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return text;
    };
    // The word of the History page's column ("Date/heure" in French: its first word).
    std::string date = lower(I18n::instance().translate("date"));
    date = date.substr(0, date.find('/'));
    ASSERT_FALSE(date.empty());
    for (const char* key : {"lite_birthday_backup", "lite_birthday_label", "appx_birthday_block_height"}) {
        const std::string text = I18n::instance().translate(key);
        EXPECT_EQ(lower(text).find(date), std::string::npos) << key << ": " << text;
    }
}

// An amount of coins is written with a decimal point in every language, as the program's own
// formats write every other amount; and Russian names the seed phrase and the PIN as its other
// texts do ("сид-фраза", "PIN").
TEST_P(CarriedLanguageTest, WritesAmountsAndNamesAsItsOtherTextsDo) {
    const auto document = carriedDocument();
    ASSERT_TRUE(document.is_object()) << file() << " is not carried";
    const std::vector<std::string> unlike =
        code() == "ru" ? std::vector<std::string>{"seed-фраз", "ПИН"} : std::vector<std::string>{};
    const std::regex decimalComma(R"(\d,\d+ ZNTA)");
    for (const auto& [key, value] : document.items()) {
        const std::string& text = value.get_ref<const std::string&>();
        EXPECT_FALSE(std::regex_search(text, decimalComma)) << key << ": " << text;
        for (const std::string& word : unlike) EXPECT_EQ(text.find(word), std::string::npos) << key << ": " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Carried, CarriedLanguageTest, ::testing::ValuesIn(kCarriedCodes),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
