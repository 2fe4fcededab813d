/*
 * Exercises the shared I18n instance: finding a language in the working folder, beside the program
 * or in a carried text, merging it over English, choosing plural variants, and keeping returned
 * texts valid. The fixture loads English and collects log lines, and its workIn moves the process
 * into a temporary folder, because res/lang is looked up relative to the current one. A derived
 * fixture also replaces the source of carried texts. Language, log callback and current folder
 * belong to the whole process, so teardown has to undo them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "embedded/i18n_languages.h"
#include "i18n/i18n.h"
#include "support/test_env.h"
#include "util/logger.h"

namespace {

namespace fs = std::filesystem;
using zentara::I18n;

// Every test starts from the English table and records the debug log's lines.
class I18nTest : public ::testing::Test {
protected:
    void SetUp() override {
        zentara::util::Logger::instance().setCallback([this](const std::string& line) { log_.push_back(line); });
        ASSERT_TRUE(i18n().loadLanguage("en"));
        // Comes after the load, so that a test sees only the lines it caused itself.
        log_.clear();
    }
    void TearDown() override {
        // The callback captures this fixture and must be gone before the fixture is destroyed, or
        // the next logged line would reach a dead object.
        zentara::util::Logger::instance().setCallback(nullptr);
        // Stays empty unless workIn was called, in which case the process goes back to the folder
        // it started in.
        if (!previousDir_.empty()) fs::current_path(previousDir_);
    }

    static I18n& i18n() { return I18n::instance(); }

    // Makes a fresh working folder holding the given res/lang files and moves into it.
    void workIn(const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path dir = zentara::test::makeTempDir("work");
        for (const auto& [name, bytes] : files) zentara::test::writeFile(dir / "res" / "lang" / name, bytes);
        // Only the first call stores the folder. After a second call the current folder is already
        // a temporary one, which is not where teardown should return to.
        if (previousDir_.empty()) previousDir_ = fs::current_path();
        fs::current_path(dir);
    }

    // res/lang/<file> beside this test program, removed again when the test ends.
    struct ProgramFolderFile {
        fs::path path;
        ProgramFolderFile(const std::string& name, const std::string& bytes) {
            // On Linux this link names the running program, so the path does not depend on the
            // current folder that workIn changes.
            path = fs::read_symlink("/proc/self/exe").parent_path() / "res" / "lang" / name;
            zentara::test::writeFile(path, bytes);
        }
        ~ProgramFolderFile() { fs::remove(path); }
    };

    // Compares whole lines, so the expected text must include the closing newline.
    bool logged(const std::string& line) const {
        for (const auto& l : log_) {
            if (l == line) return true;
        }
        return false;
    }

    std::vector<std::string> log_;
    fs::path previousDir_;
};

TEST_F(I18nTest, ConstructionRegistersNineLanguagesAndLoadsEnglish) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"en", "English"}, {"es", "Español"}, {"zh", "中文"}, {"ru", "Русский"}, {"de", "Deutsch"},
        {"fr", "Français"}, {"pt", "Português"}, {"ja", "日本語"}, {"ko", "한국어"}};
    // Vector equality also fixes the order of the languages, not just their presence.
    EXPECT_EQ(i18n().languages, expected);
    EXPECT_EQ(i18n().currentLanguage, "en");
    EXPECT_EQ(i18n().strings.size(), 2817u);
}

TEST_F(I18nTest, RegisteringAKnownCodeChangesNothing) {
    // The first registration of a code wins: the second one neither adds an entry nor changes the
    // name.
    i18n().registerLanguage("en", "Anglais");
    EXPECT_EQ(i18n().languages.size(), 9u);
    EXPECT_EQ(i18n().languages.front().second, "English");
}

TEST_F(I18nTest, TranslateNullKeyMissingKeyAndKnownKey) {
    const char* empty = i18n().translate(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");

    const char* key = "no_such_key_here";
    // Both sides are const char*, so this compares addresses: a missing key returns the very
    // pointer passed in. Such a result lives only as long as the caller's key does.
    EXPECT_EQ(i18n().translate(key), key);
    // A lookup that misses must not leave an entry behind, as operator[] on a map would.
    EXPECT_EQ(i18n().strings.size(), 2817u);
    EXPECT_TRUE(log_.empty());

    EXPECT_STREQ(i18n().translate("lite_unlock_failed"), "Unlock failed — wrong passphrase?");
}

TEST_F(I18nTest, MergeRefusesChangedConversionsAndSkipsNonStrings) {
    // The English text has the signature "f" and the new one "p", so the first member is refused
    // with a log line. The number is skipped silently, which is why exactly one line is expected.
    const auto document = nlohmann::ordered_json::parse(R"js({"send_exceeds_available":"Excede (%s)","send":"Enviar","n":5})js");
    i18n().mergeTranslations(document);
    EXPECT_STREQ(i18n().translate("send_exceeds_available"), "Exceeds available (%.8f)");
    EXPECT_STREQ(i18n().translate("send"), "Enviar");
    EXPECT_STREQ(i18n().translate("n"), "n");
    EXPECT_EQ(i18n().strings.count("n"), 0u);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0], "i18n: dropping 'send_exceeds_available' — format mismatch (\"Excede (%s)\" vs English)\n");
}

TEST_F(I18nTest, MergeAcceptsRewordedConversionsOfTheSameClass) {
    // Only the classes and their order have to agree: %u counts as an integer like %d, %f is a
    // floating-point conversion at any precision, and %p falls in the same class as %s.
    i18n().mergeTranslations(nlohmann::ordered_json{
        {"time_days_ago", "hace %u días"}, {"sb_net_ghs", "Red: %f GH/s"}, {"market_trade_on", "%p: comerciar"}});
    EXPECT_STREQ(i18n().translate("time_days_ago"), "hace %u días");
    EXPECT_STREQ(i18n().translate("sb_net_ghs"), "Red: %f GH/s");
    EXPECT_STREQ(i18n().translate("market_trade_on"), "%p: comerciar");
    EXPECT_TRUE(log_.empty());
}

// A text without conversions must stay without: a stray file cannot make a caller's
// formatting read arguments it never passed.
TEST_F(I18nTest, MergeRefusesConversionsAddedToATextWithoutAny) {
    struct Case {
        const char* key;
        const char* text;
    };
    // Signatures are compared as a whole. The last text reduces to "iffp" while English has
    // "fifp": the same classes in another order, which would still read the arguments wrongly.
    // "hace %d días %s" gives "ip" where only "i" is allowed.
    const Case refused[] = {
        {"send", "Enviar %s"},
        {"tt_blur", "Desenfoque %s"},
        {"time_days_ago", "hace %d días %s"},
        {"sb_syncing_eta", "%d %.1f%% %f %s"},
    };
    for (const auto& c : refused) {
        const std::string before = i18n().translate(c.key);
        i18n().mergeTranslations(nlohmann::ordered_json{{c.key, c.text}});
        EXPECT_EQ(i18n().translate(c.key), before) << c.key;
    }
    EXPECT_EQ(log_.size(), 4u);
}

TEST_F(I18nTest, CountedTextsTakeTheFormOfTheCount) {
    struct Case {
        long long count;
        const char* text;
    };
    // The sign is ignored when the form is chosen, so -1 reads like 1, while 0 takes the base text
    // in English.
    const Case english[] = {{0, "%d minutes ago"}, {1, "%d minute ago"}, {2, "%d minutes ago"}, {-1, "%d minute ago"}};
    for (const Case& c : english) EXPECT_STREQ(i18n().translatePlural("time_minutes_ago", c.count), c.text) << c.count;
    // A key without variants, a missing key and no key.
    EXPECT_STREQ(i18n().translatePlural("send", 1), "Send");
    EXPECT_STREQ(i18n().translatePlural("no_such_counted_key", 1), "no_such_counted_key");
    EXPECT_STREQ(i18n().translatePlural(nullptr, 1), "");

    workIn({{"ru.json", R"js({"time_minutes_ago":"%d минут назад","time_minutes_ago_one":"%d минуту назад",
                              "time_minutes_ago_few":"%d минуты назад","time_hours_ago_few":"%d часа %s"})js"}});
    ASSERT_TRUE(i18n().loadLanguage("ru"));
    // 11 ends in 1 but belongs to 11-14, which take the base form; 21 takes the "_one" text and 22
    // the "_few" text.
    const Case russian[] = {{1, "%d минуту назад"}, {3, "%d минуты назад"}, {5, "%d минут назад"},
                            {11, "%d минут назад"}, {21, "%d минуту назад"}, {22, "%d минуты назад"}};
    for (const Case& c : russian) EXPECT_STREQ(i18n().translatePlural("time_minutes_ago", c.count), c.text) << c.count;
    // A variant English lacks is held to its counted key's conversions.
    EXPECT_TRUE(logged("i18n: dropping 'time_hours_ago_few' — format mismatch (\"%d часа %s\" vs English)\n"));
    // 3 asks for the "_few" variant, which was just refused. The lookup falls back to the base
    // key, and as ru.json does not translate that either, the English text remains.
    EXPECT_STREQ(i18n().translatePlural("time_hours_ago", 3), "%d hours ago");
    // A variant of a form the language does not have is never taken.
    ASSERT_TRUE(i18n().loadLanguage("en"));
    i18n().mergeTranslations(nlohmann::ordered_json{{"time_minutes_ago_few", "%d few minutes"}});
    EXPECT_STREQ(i18n().translatePlural("time_minutes_ago", 3), "%d minutes ago");
}

TEST_F(I18nTest, MergeOfArraysAndLoneStrings) {
    // Array elements are stored under their index as the key: "zero" under "0" and "two" under
    // "2". The number at index 1 is no text and leaves no entry.
    i18n().mergeTranslations(nlohmann::ordered_json::array({"zero", 1, "two"}));
    EXPECT_STREQ(i18n().translate("0"), "zero");
    EXPECT_STREQ(i18n().translate("2"), "two");
    EXPECT_EQ(i18n().strings.count("1"), 0u);
    // A document that is just one string has no key, so its text lands under the empty key.
    i18n().mergeTranslations(nlohmann::ordered_json("alone"));
    EXPECT_STREQ(i18n().translate(""), "alone");
    const auto before = i18n().strings.size();
    i18n().mergeTranslations(nlohmann::ordered_json(nullptr));
    i18n().mergeTranslations(nlohmann::ordered_json(42));
    EXPECT_EQ(i18n().strings.size(), before);
}

TEST_F(I18nTest, MembersThatAreNotTextsLeaveTheEnglishText) {
    // Covers a number, null, a boolean, an array and an object: nlohmann turns {1, 2} into an
    // array and {{"a", "b"}} into an object.
    i18n().mergeTranslations(nlohmann::ordered_json{
        {"receive", 5}, {"send", nullptr}, {"about", true}, {"balance", {1, 2}}, {"history", {{"a", "b"}}}});
    EXPECT_STREQ(i18n().translate("receive"), "Receive");
    EXPECT_STREQ(i18n().translate("send"), "Send");
    EXPECT_STREQ(i18n().translate("about"), "About");
    EXPECT_STREQ(i18n().translate("balance"), "Balance");
    EXPECT_STREQ(i18n().translate("history"), "History");
    EXPECT_TRUE(log_.empty());
}

TEST_F(I18nTest, LoadsLanguageFileFromWorkingFolder) {
    workIn({{"de.json", R"js({"send_to":"Senden an"})js"}});
    ASSERT_TRUE(i18n().loadLanguage("de"));
    EXPECT_EQ(i18n().currentLanguage, "de");
    EXPECT_STREQ(i18n().translate("send_to"), "Senden an");
    // The file does not mention "send", so the English text shows through: other languages are
    // merged over the full English table.
    EXPECT_STREQ(i18n().translate("send"), "Send");
    // The count is that of the merged table, not of the file. "send_to" already exists in English,
    // so it stays at 2817.
    EXPECT_TRUE(logged("Loaded language file: res/lang/de.json (2817 strings)\n"));
}

TEST_F(I18nTest, UnknownCodeFailsAndKeepsTheCurrentLanguage) {
    workIn({{"de.json", R"js({"send_to":"Senden an"})js"}});
    ASSERT_TRUE(i18n().loadLanguage("de"));
    // Loading "de" logged a line. Without this the last check could not show that an unknown code
    // logs nothing.
    log_.clear();
    EXPECT_FALSE(i18n().loadLanguage("xx"));
    EXPECT_EQ(i18n().currentLanguage, "de");
    EXPECT_STREQ(i18n().translate("send_to"), "Senden an");
    EXPECT_EQ(i18n().strings.size(), 2817u);
    EXPECT_TRUE(log_.empty());
}

TEST_F(I18nTest, CodeOutsideTheListLoadsFromAFile) {
    workIn({{"it.json", R"js({"send":"Invia","solo_italiano":"sì"})js"}});
    ASSERT_TRUE(i18n().loadLanguage("it"));
    EXPECT_EQ(i18n().currentLanguage, "it");
    EXPECT_STREQ(i18n().translate("send"), "Invia");
    // 2817 English keys plus "solo_italiano", which has no English counterpart and is still
    // accepted.
    EXPECT_TRUE(logged("Loaded language file: res/lang/it.json (2818 strings)\n"));
}

TEST_F(I18nTest, WorkingFolderWinsOverProgramFolder) {
    // Has to be a named object: a temporary would delete its file before loadLanguage looks for
    // it.
    const ProgramFolderFile programFile("qa_order.json", R"js({"send":"from the program folder"})js");
    workIn({{"qa_order.json", R"js({"send":"from the working folder"})js"}});
    ASSERT_TRUE(i18n().loadLanguage("qa_order"));
    EXPECT_STREQ(i18n().translate("send"), "from the working folder");
}

TEST_F(I18nTest, MalformedWorkingFolderFileFallsBackToProgramFolder) {
    const ProgramFolderFile programFile("qa_fallback.json", R"js({"send":"from the program folder"})js");
    workIn({{"qa_fallback.json", R"js({"send": )js"}});
    ASSERT_TRUE(i18n().loadLanguage("qa_fallback"));
    EXPECT_STREQ(i18n().translate("send"), "from the program folder");
    ASSERT_FALSE(log_.empty());
    // rfind from position 0 can match only at the very start, so this tests the prefix. The rest
    // of the line is left open because it carries the parser's own message.
    EXPECT_EQ(log_[0].rfind("Error parsing language file res/lang/qa_fallback.json: ", 0), 0u) << log_[0];
    EXPECT_TRUE(logged("Loaded language file: " + programFile.path.string() + " (2817 strings)\n"));
}

TEST_F(I18nTest, MalformedFileLeavesTheTableAlone) {
    // "send" stands before the faulty double comma. A loader that applied members while still
    // parsing would leave "Senden" in the table, so the whole file has to parse before anything is
    // merged.
    workIn({{"qa_broken.json", "{\"send\": \"Senden\",,}"}});
    EXPECT_FALSE(i18n().loadLanguage("qa_broken"));
    EXPECT_EQ(i18n().currentLanguage, "en");
    EXPECT_STREQ(i18n().translate("send"), "Send");
    EXPECT_EQ(i18n().strings.size(), 2817u);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].rfind("Error parsing language file res/lang/qa_broken.json: ", 0), 0u) << log_[0];
}

TEST_F(I18nTest, TextAfterTheFirstValueOfAFileIsIgnored) {
    // Files are read up to the end of their first JSON value. Carried texts are stricter: there,
    // trailing text is an error and the load fails.
    workIn({{"qa_trailing.json", R"js({"send":"Skicka"} and then anything)js"}});
    ASSERT_TRUE(i18n().loadLanguage("qa_trailing"));
    EXPECT_STREQ(i18n().translate("send"), "Skicka");
}

TEST_F(I18nTest, EnglishFileReplacesTheTableButKeepsConversionsChecked) {
    // For English the file is the whole table instead of a layer over the built-in one, so
    // "receive" is missing and translates to its own key. Conversions are still checked against
    // the built-in texts: "Me %s" is refused, which leaves one string.
    workIn({{"en.json", R"js({"send":"Send it","chat_you":"Me %s"})js"}});
    ASSERT_TRUE(i18n().loadLanguage("en"));
    EXPECT_EQ(i18n().strings.size(), 1u);
    EXPECT_STREQ(i18n().translate("send"), "Send it");
    EXPECT_STREQ(i18n().translate("receive"), "receive");
    EXPECT_STREQ(i18n().translate("chat_you"), "chat_you");
    EXPECT_TRUE(logged("Loaded language file: res/lang/en.json (1 strings)\n"));
}

TEST_F(I18nTest, EnglishWithoutFilesIsTheBuiltInTableAndLogsNothing) {
    workIn({});
    // Changes a text first, so that the load has something to undo.
    i18n().mergeTranslations(nlohmann::ordered_json{{"send", "Enviar"}});
    ASSERT_TRUE(i18n().loadLanguage("en"));
    EXPECT_STREQ(i18n().translate("send"), "Send");
    EXPECT_EQ(i18n().strings.size(), 2817u);
    EXPECT_TRUE(log_.empty());
}

// Pages and the shutdown thread hold translate's pointers across a language switch.
TEST_F(I18nTest, ReturnedTextsOutliveLanguageSwitches) {
    workIn({{"de.json", R"js({"send":"Senden","receive":"Empfangen"})js"},
            {"fr.json", R"js({"send":"Envoyer"})js"}});
    const char* english = i18n().translate("send");
    ASSERT_TRUE(i18n().loadLanguage("de"));
    const char* german = i18n().translate("send");
    const char* germanReceive = i18n().translate("receive");
    ASSERT_TRUE(i18n().loadLanguage("fr"));
    ASSERT_TRUE(i18n().loadLanguage("en"));
    // Right after a single switch, released memory may still hold the old bytes. Repeated reloads
    // make its reuse more likely, so a pointer that did not survive is easier to notice.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(i18n().loadLanguage("de"));
        ASSERT_TRUE(i18n().loadLanguage("en"));
    }
    EXPECT_STREQ(english, "Send");
    EXPECT_STREQ(german, "Senden");
    EXPECT_STREQ(germanReceive, "Empfangen");
    ASSERT_TRUE(i18n().loadLanguage("fr"));
    EXPECT_STREQ(i18n().translate("send"), "Envoyer");
    EXPECT_STREQ(i18n().translate("receive"), "Receive");
    EXPECT_STREQ(german, "Senden");
}

// The program carries exactly the translations present under res/lang/ at build time.
TEST_F(I18nTest, CarriesTheTranslationsFoundAtBuildTime) {
    for (const char* code : {"es", "zh", "ru", "de", "fr", "pt", "ja", "ko"}) {
        const fs::path file = fs::path(ZENTARA_SOURCE_DIR) / "res" / "lang" / (std::string(code) + ".json");
        // carriedLanguage expects the file name with its extension, whereas the carriedText
        // function is called with the bare code.
        const auto carried = zentara::embedded::carriedLanguage(std::string(code) + ".json");
        // Checks both directions: a file that was not carried fails, and so does a carried text
        // whose file is gone. A file added or removed after the build therefore fails until the
        // program is rebuilt.
        EXPECT_EQ(carried.has_value(), fs::exists(file)) << code;
        if (carried) {
            EXPECT_EQ(carried->size(), fs::file_size(file)) << code;
        }
    }
    EXPECT_FALSE(zentara::embedded::carriedLanguage("en.json").has_value());
}

// Swaps the function through which I18n obtains carried texts, so that these tests do not depend
// on which translations were present at build time.
class CarriedTextTest : public I18nTest {
protected:
    void TearDown() override {
        // The function set by carry captures this fixture, so the saved one must be back before
        // the fixture is destroyed.
        i18n().carriedText = saved_;
        I18nTest::TearDown();
    }
    // Serves `text` as the carried translation of "de" only.
    void carry(std::string text) {
        // The span handed out below points into this member, which therefore has to outlive the
        // load. A view of the parameter would dangle as soon as carry returns.
        text_ = std::move(text);
        i18n().carriedText = [this](const std::string& code) -> std::optional<std::span<const unsigned char>> {
            if (code != "de") return std::nullopt;
            return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(text_.data()), text_.size());
        };
    }
    std::string text_;
    // Initialised while the fixture is constructed, before any carry call, so it holds the
    // function that was installed before the test.
    std::function<std::optional<std::span<const unsigned char>>(const std::string&)> saved_ = i18n().carriedText;
};

TEST_F(CarriedTextTest, LoadsWhenNoFileExists) {
    workIn({});
    carry(R"js({"send":"Senden","chat_you":"Du %s","nur_deutsch":"ja"})js");
    ASSERT_TRUE(i18n().loadLanguage("de"));
    EXPECT_EQ(i18n().currentLanguage, "de");
    EXPECT_STREQ(i18n().translate("send"), "Senden");
    // The refused text leaves the English one in place, and its key still counts. The 2818 strings
    // below are the English table plus "nur_deutsch".
    EXPECT_STREQ(i18n().translate("chat_you"), "You");
    EXPECT_TRUE(logged("i18n: dropping 'chat_you' — format mismatch (\"Du %s\" vs English)\n"));
    EXPECT_TRUE(logged("Loaded embedded language: de (2818 strings)\n"));
}

TEST_F(CarriedTextTest, FileInTheWorkingFolderWins) {
    // Both sources offer "de" with different texts, so the result shows which one was used.
    workIn({{"de.json", R"js({"send":"Datei"})js"}});
    carry(R"js({"send":"Eingebaut"})js");
    ASSERT_TRUE(i18n().loadLanguage("de"));
    EXPECT_STREQ(i18n().translate("send"), "Datei");
}

TEST_F(CarriedTextTest, TextAfterTheValueIsAnErrorAndNothingChanges) {
    workIn({});
    carry(R"js({"send":"Senden"} trailing)js");
    EXPECT_FALSE(i18n().loadLanguage("de"));
    EXPECT_EQ(i18n().currentLanguage, "en");
    EXPECT_STREQ(i18n().translate("send"), "Send");
    // The one line is the parse error: no success message follows it.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].rfind("Error parsing embedded language de: ", 0), 0u) << log_[0];
}

TEST_F(CarriedTextTest, EmptyCarriedTextMeansNoneAndNoMessage) {
    workIn({});
    // An empty text is not valid JSON, yet it must not be reported as a parse error: it counts as
    // having no translation, so the load fails silently.
    carry("");
    EXPECT_FALSE(i18n().loadLanguage("de"));
    EXPECT_EQ(i18n().currentLanguage, "en");
    EXPECT_TRUE(log_.empty());
}

TEST_F(CarriedTextTest, EnglishIsNeverTakenFromACarriedText) {
    workIn({});
    carry(R"js({"send":"Senden"})js");
    ASSERT_TRUE(i18n().loadLanguage("en"));
    EXPECT_STREQ(i18n().translate("send"), "Send");
    EXPECT_TRUE(log_.empty());
}

}  // namespace
