// Every screen of the screenshot sweep drawn in the two longest languages, read back from the
// glyphs drawn: no English word the program's own texts use may show (a text that bypassed the
// table, or a table that lacks it), and no label of the language may be cut short by the button
// or box it sits in.
#include <imgui.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window_driver.h"
#include "app/window_fixture.h"
#include "daemon/embedded_resources.h"
#include "daemon/xmrig_manager.h"
#include "data/settings.h"
#include "drawn_lines.h"
#include "english_left.h"
#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "model/wallet_state.h"
#include "sweep/sweep_capture.h"
#include "ui/pages/console_reference.h"
#include "ui/render/frame_capture.h"
#include "ui/widgets/notifications.h"

namespace zentara {
namespace {

// Surfaces that show what is not the program's own text: the console's output is the log and
// the replies of the wallet.
const std::set<std::string> kSurfacesOfOtherTexts = {"console"};

// What the command reference shows of its commands as they are typed, in any language: their
// names, parameters, templates and examples.
std::set<std::string> consoleCommandWords() {
    std::set<std::string> words;
    for (const ui::ConsoleCommandCategory& category : *ui::LiteConsoleReference()) {
        for (std::size_t i = 0; i < category.count; ++i) {
            const ui::ConsoleCommandInfo& command = category.commands[i];
            for (const std::string& word : {std::string(command.name), std::string(command.example),
                                            std::string(command.params), ui::ConsoleCommandTemplate(command)}) {
                if (!word.empty()) words.insert(test::withoutSpaces(word));
            }
            for (const ui::ConsoleCommandParam& param : ui::ParseConsoleParams(command.params)) {
                words.insert(test::withoutSpaces(param.name));
                words.insert(test::withoutSpaces(param.token));
            }
        }
    }
    return words;
}

// Lines of the demo wallet's own data and of the files the sweep shows, which are the user's or
// the world's and stay as they were written: contact labels and notes, portfolio entries, a chat
// message, a skin's name, a folder's name, the release notes of a feed, the seed phrase's words.
// Written without spaces, as lines are compared: a gap read from glyphs may or may not be one.
const std::set<std::string> kDataLines = {
    "zntapoolpayoutaddress",
    "miningpoolpayouts",
    "Miningrewards",
    "Miningrewards3.2500ZNTA$0.04",
    "Savings",
    "Savings12.0000ZNTA$0.16",
    "TexchangedepositTt1DemoTransparentAddressForUiSweep00000",
    "hey,let'schat",
    "welcometoZentara",
    "ColorPopDark",
    "Downloads",
    "What'snew",
    "\xE2\x80\xA2" "Fix",
    "5.crystal6.lamp7.shadow8.window",
    "Coldstorage",
    "Coldstorage0.5000ZNTA$0.01",
    "Zcoldsavingszs1sweepdemocoldsavi...00000000000000000000long-termstorage",
    "ZcoldsavingsZzs1sweepdemocoldsavi...00000000000000000000long-termstorage",
    "zntapoolpayoutaddressZzs1demoseedwalletrec...00000000000000000000miningpoolpayouts",
    "1,200,000everytransactionisshielded-to-shielded.",
    "Zentaraisaprivacycoin:zero-knowledgeproofskeepamounts,sendersandreceiversprivate,andsinceblock",
};

using test::withoutSpaces;

// The build type the program was built as, shown as the build names it.
const std::set<std::string> kDataWords = {"release"};

// Paths, links, host names and file names are data in any language.
bool isDataLine(const std::string& line) {
    if (kDataLines.contains(withoutSpaces(line))) return true;
    if (line.find('/') != std::string::npos || line.find(".org") != std::string::npos) return true;
    const auto dot = line.rfind('.');
    return dot != std::string::npos && dot + 4 == line.size() && line.find(' ') == std::string::npos;
}

// The code points of a UTF-8 text.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0xF0) n = 4;
        else if (b >= 0xE0) n = 3;
        else if (b >= 0xC0) n = 2;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

class TranslatedTextsWindowTest : public test::WindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        Settings settings;
        settings.load();
        settings.language = GetParam();
        ASSERT_TRUE(settings.save());
        WindowTest::SetUp();
    }

    // Each surface of the sweep in its first skin, with the lines its captured frame drew.
    std::map<std::string, std::vector<std::string>> sweepLines() {
        std::map<std::string, std::vector<std::string>> lines;
        std::string firstSkin;
        bool done = false;
        app_->startUISweep(true);
        loop_->onFrameDrawn = [&] {
            if (done || !app_->sweepCapturePending()) return;
            const std::filesystem::path path = app_->sweepCapturePath();
            const std::string skin = path.stem().string();
            if (firstSkin.empty()) firstSkin = skin;
            if (skin != firstSkin) {
                done = true;
                return;
            }
            const std::string surface = path.parent_path().filename().string();
            auto& kept = lines[surface];
            // The reference lies over the console, whose output (the log) is drawn under it.
            const bool overConsole = surface == "modal-console-commands";
            for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) {
                if (overConsole && line.owner.find("ConsoleOutput") != std::string::npos) continue;
                kept.push_back(line.text);
            }
            // Kept under the build folder, for a look at what was read.
            CaptureSweepFrameIfPending(*app_, platform_.gl.width, platform_.gl.height);
        };
        for (int frame = 0; frame < 3000 && !done && app_->sweepActive(); ++frame) loop_->drawFrame();
        loop_->onFrameDrawn = nullptr;
        // The other skins draw nothing new in words: the sweep steps through them undrawn.
        while (app_->sweepActive()) app_->captureSweepFrame(true);
        const std::filesystem::path shots = std::filesystem::path(ZENTARA_BINARY_DIR) / "test-shots" / "translated" / GetParam();
        std::filesystem::remove_all(shots);
        std::filesystem::create_directories(shots.parent_path());
        std::filesystem::copy(app_->sweepOutputDir(), shots, std::filesystem::copy_options::recursive);
        return lines;
    }
};

TEST_P(TranslatedTextsWindowTest, EveryScreenSpeaksTheLanguageAndNoLabelIsCutShort) {
    const I18n& table = I18n::instance();
    ASSERT_EQ(table.currentLanguage, GetParam());

    // English of the program's texts that the language's own texts never use.
    const test::UntranslatedEnglish english = test::untranslatedEnglish(kDataWords);

    // Every way of cutting a one-line label short inside a word, to the label; without spaces,
    // as lines are compared.
    std::set<std::string> whole;
    std::map<std::string, std::string> cutLabels;
    for (const auto& [key, view] : table.strings) {
        const std::string text(view);
        whole.insert(withoutSpaces(text));
        const std::vector<std::string> chars = characters(text);
        if (chars.size() < 5 || chars.size() > 40 || text.find_first_of("%\n") != std::string::npos) continue;
        std::string prefix;
        for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
            if (chars[i] != " ") prefix += chars[i];
            if (i >= 3 && chars[i] != " " && chars[i + 1] != " ") cutLabels.emplace(prefix, text);
        }
    }

    // A longer text (a bullet, a line of a dialog) that a frame's edge cuts inside a word: a
    // line that is the start of one of the language's texts and stops between two letters of it,
    // where wrapping would have broken at a space.
    const auto letter = [](char c) { return static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c)); };
    std::vector<std::string> longTexts;
    for (const auto& [key, view] : table.strings) {
        if (characters(std::string(view)).size() > 40) longTexts.emplace_back(view);
    }
    const auto cutMidWord = [&](const std::string& line) -> const std::string* {
        const std::string drawn = withoutSpaces(line);
        if (characters(drawn).size() < 20 || whole.contains(drawn) || !letter(drawn.back())) return nullptr;
        for (const std::string& text : longTexts) {
            std::size_t matched = 0;
            std::size_t i = 0;
            for (; i < text.size() && matched < drawn.size(); ++i) {
                if (text[i] == ' ') continue;
                if (text[i] != drawn[matched]) break;
                ++matched;
            }
            if (matched == drawn.size() && i < text.size() && letter(text[i])) return &text;
        }
        return nullptr;
    };

    const auto lines = sweepLines();
    ASSERT_GT(lines.size(), 40u) << "the sweep did not run through its surfaces";
    std::vector<std::string> left;
    std::vector<std::string> cut;
    const std::set<std::string> commandWords = consoleCommandWords();
    for (const auto& [surface, drawn] : lines) {
        if (kSurfacesOfOtherTexts.contains(surface)) continue;
        const bool reference = surface == "modal-console-commands";
        std::set<std::string> seen;
        for (const std::string& line : drawn) {
            if (!seen.insert(line).second || isDataLine(line)) continue;
            if (reference && commandWords.contains(withoutSpaces(line))) continue;
            if (english.in(line)) left.push_back(surface + ": \"" + line + "\"");
            const auto label = cutLabels.find(withoutSpaces(line));
            if (label != cutLabels.end() && !whole.contains(withoutSpaces(line))) {
                cut.push_back(surface + ": \"" + line + "\" of \"" + label->second + "\"");
            } else if (const std::string* text = cutMidWord(line)) {
                cut.push_back(surface + ": \"" + line + "\" of \"" + *text + "\"");
            }
        }
    }
    std::string leftList;
    for (const std::string& entry : left) leftList += "\n  " + entry;
    std::string cutList;
    for (const std::string& entry : cut) cutList += "\n  " + entry;
    EXPECT_TRUE(left.empty()) << left.size() << " lines in English:" << leftList;
    EXPECT_TRUE(cut.empty()) << cut.size() << " labels cut short:" << cutList;
}

// Not a surface of the sweep: the panel that stands in for the wallet pages when the wallet's
// encryption state stays unknown (after its wait of 15 seconds), read back the same way.
TEST_P(TranslatedTextsWindowTest, TheEncryptionCheckPanelSpeaksTheLanguage) {
    WalletState& wallet = app_->sweepWallet();
    app_->setCurrentPage(ui::NavPage::Overview);
    const std::string retry = withoutSpaces(tr("retry"));
    std::vector<std::string> shown;
    loop_->onFrameDrawn = [&] {
        wallet.connected = true;
        wallet.warmingUp = false;
        wallet.encryptionKnown = false;
        std::vector<std::string> lines;
        for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) lines.push_back(line.text);
        for (const std::string& line : lines) {
            if (withoutSpaces(line) != retry || !shown.empty()) continue;
            shown = lines;
            const std::filesystem::path shot = std::filesystem::path(ZENTARA_BINARY_DIR) / "test-shots" / "translated" /
                                               (std::string("encryption-check-") + GetParam() + ".png");
            std::filesystem::create_directories(shot.parent_path());
            ui::SaveFramePng(shot.string(), platform_.gl.width, platform_.gl.height);
        }
    };
    // The wait counts frames' time, a quarter second at most each: on a busy machine, where
    // frames come slowly, its 15 seconds take longer than 15.
    const bool cameUp = drawUntil([&] { return !shown.empty(); });
    loop_->onFrameDrawn = nullptr;
    ASSERT_TRUE(cameUp) << "the panel did not come up";

    // Its two sentences, as the language words them, and nothing of them in English.
    std::string drawnText;
    for (const std::string& line : shown) drawnText += "\n  " + line;
    for (const char* key : {"encryption_check_failed_title", "encryption_check_failed_detail"}) {
        const std::string text = withoutSpaces(tr(key));
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::string& line) { return withoutSpaces(line) == text; }))
            << key << " is not drawn as \"" << tr(key) << "\"; drawn:" << drawnText;
        std::string english;
        for (const auto& [englishKey, englishText] : englishTexts()) {
            if (englishKey == key) english = withoutSpaces(englishText);
        }
        EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [&](const std::string& line) { return withoutSpaces(line) == english; }))
            << key << " is drawn in English";
    }
}

// The Mining page before anything was mined, which the sweep's demo wallet never shows: the
// empty chart asks for a start (the verb, where its axis names its start), and the figures
// without a value say so in the one word of the language.
TEST_P(TranslatedTextsWindowTest, TheMiningPageBeforeAnyMiningSpeaksOneLanguage) {
    app_->setCurrentPage(ui::NavPage::Mining);
    std::vector<std::string> shown;
    loop_->onFrameDrawn = [&] {
        shown.clear();
        for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) shown.push_back(withoutSpaces(line.text));
    };
    for (int frame = 0; frame < 12; ++frame) loop_->drawFrame();
    loop_->onFrameDrawn = nullptr;
    const std::filesystem::path shot =
        std::filesystem::path(ZENTARA_BINARY_DIR) / "test-shots" / "translated" / (std::string("mining-idle-") + GetParam() + ".png");
    std::filesystem::create_directories(shot.parent_path());
    loop_->onFrameDrawn = [&] { ui::SaveFramePng(shot.string(), platform_.gl.width, platform_.gl.height); };
    loop_->drawFrame();
    loop_->onFrameDrawn = nullptr;

    std::string drawnText;
    for (const std::string& line : shown) drawnText += "\n  " + line;
    const auto drawnLine = [&](const std::string& text) {
        return std::find(shown.begin(), shown.end(), withoutSpaces(text)) != shown.end();
    };
    ASSERT_NE(std::string(tr("mining_chart_start_prompt")), std::string(tr("mining_chart_start")));
    EXPECT_TRUE(drawnLine(tr("mining_chart_start_prompt"))) << drawnText;
    EXPECT_FALSE(drawnLine(tr("mining_chart_start"))) << "the axis's noun in place of the prompt";
    const std::string none = withoutSpaces(tr("grpc_na"));
    ASSERT_NE(none, "N/A");
    int nones = 0;
    for (const std::string& line : shown) {
        EXPECT_EQ(line.find("N/A"), std::string::npos) << line;
        if (line.size() >= none.size() && line.compare(line.size() - none.size(), none.size(), none) == 0) ++nones;
    }
    EXPECT_GE(nones, 2) << "the uptime and the daily estimate:" << drawnText;
}

// Notices that no surface of the sweep shows, read back as drawn: a pool start with no address
// to pay, a miner the system refused to run (long enough to wrap: every line of it drawn, none
// cut), and the shutdown's title.
TEST_P(TranslatedTextsWindowTest, TheMinersNoticesAndTheShutdownSpeakTheLanguageWhole) {
    const test::UntranslatedEnglish english = test::untranslatedEnglish(kDataWords);
    app_->setCurrentPage(ui::NavPage::Mining);
    ui::Notifications& toasts = ui::Notifications::instance();
    std::vector<std::string> shown;
    loop_->onFrameDrawn = [&] {
        shown.clear();
        for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) shown.push_back(line.text);
    };
    // The frame's lines once `text` is drawn in them whole, one line after another.
    const auto drawnWhole = [&](const std::string& text) {
        const std::string wanted = withoutSpaces(text);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            loop_->drawFrame();
            std::string joined;
            for (const std::string& line : shown) joined += withoutSpaces(line);
            if (joined.find(wanted) != std::string::npos) return true;
        }
        return false;
    };
    const auto drawnText = [&] {
        std::string all;
        for (const std::string& line : shown) all += "\n  " + line;
        return all;
    };
    const auto englishLines = [&] {
        std::vector<std::string> left;
        for (const std::string& line : shown) {
            if (!isDataLine(line) && english.in(line)) left.push_back(line);
        }
        return left;
    };
    const std::filesystem::path shots = std::filesystem::path(ZENTARA_BINARY_DIR) / "test-shots" / "translated";
    std::filesystem::create_directories(shots);

    toasts.activeToasts.clear();
    app_->settings()->pool_worker = "";
    app_->startPoolMining(1);
    ASSERT_NE(toasts.history.size(), 0u);
    EXPECT_TRUE(drawnWhole(tr("mining_no_payout_address"))) << drawnText();
    EXPECT_EQ(englishLines(), std::vector<std::string>{});

    toasts.activeToasts.clear();
    const std::string folder = daemon::getDaemonDirectory();
    app_->reportMinerStartOutcome(false, {daemon::XmrigManager::StartFailure::Refused, folder, EACCES,
                                          "CreateProcess failed for xmrig (error 13): Permission denied"});
    const std::string refused = formatText(tr("appx_pool_miner_refused_fmt"), folder);
    EXPECT_TRUE(drawnWhole(refused)) << drawnText();
    EXPECT_EQ(englishLines(), std::vector<std::string>{});
    EXPECT_TRUE(app_->antivirusHelpOpen());
    ui::SaveFramePng((shots / (std::string("miner-refused-") + GetParam() + ".png")).string(), platform_.gl.width,
                     platform_.gl.height);

    toasts.activeToasts.clear();
    app_->beginShutdown();
    EXPECT_TRUE(drawnWhole(tr("shutting_down"))) << drawnText();
    EXPECT_EQ(englishLines(), std::vector<std::string>{});
    ui::SaveFramePng((shots / (std::string("shutting-down-") + GetParam() + ".png")).string(), platform_.gl.width,
                     platform_.gl.height);
    loop_->onFrameDrawn = nullptr;
}

INSTANTIATE_TEST_SUITE_P(LongestLanguages, TranslatedTextsWindowTest,
                         ::testing::Values("ru", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Texts that only a pointer brings up, with the pointer on the control.
class PointedTextsWindowTest : public test::DrivenWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        Settings settings;
        settings.load();
        settings.language = GetParam();
        settings.fetch_prices = false;
        settings.pool_url = "pool.zentara.org:3433";
        settings.saved_pool_urls = {"pool.zentara.org:3433"};
        settings.pool_worker = kPayout;
        settings.saved_pool_workers = {kPayout};
        ASSERT_TRUE(settings.save());
        DrivenWindowTest::SetUp();
    }

    static constexpr const char* kPayout = "t1KzZ5n2VcH7x8LrbYbX5Q9cZP7pwq9eWmD";
};

// The two bookmarks of the Mining page, both filled: each says that its own entry is saved.
// Each sits at the right of its field's row, drawn in one run with the field's text; the pointer
// walks the row's end until a bookmark's tooltip comes up.
TEST_P(PointedTextsWindowTest, EachSavedMiningBookmarkNamesWhatItSaved) {
    app_->setCurrentPage(ui::NavPage::Mining);
    step(4);
    const std::string bookmark = "\xEE\xA1\xA6";  // U+E866, a filled bookmark
    std::vector<test::DrawnLine> rows;
    for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) {
        if (line.text.find(bookmark) != std::string::npos) rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 2u) << "the pool's row and the payout address's";
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.min.x < b.min.x; });
    const std::string poolTip = withoutSpaces(tr("mining_already_saved"));
    const std::string payoutTip = withoutSpaces(tr("mining_address_already_saved"));
    ASSERT_NE(poolTip, payoutTip);
    for (std::size_t i = 0; i < 2; ++i) {
        std::set<std::string> tips;
        const float y = (rows[i].min.y + rows[i].max.y) / 2;
        for (float x = rows[i].max.x; x > rows[i].max.x - 140 && tips.empty(); x -= 6) {
            pointAt(ImVec2(x, y));
            for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) {
                const std::string text = withoutSpaces(line.text);
                if (text == poolTip || text == payoutTip) tips.insert(text);
            }
        }
        const std::string& own = i == 0 ? poolTip : payoutTip;
        EXPECT_EQ(tips, std::set<std::string>{own}) << (i == 0 ? "the pool URL's bookmark" : "the payout address's bookmark");
        if (i == 1) shoot("translated", std::string("mining-bookmark-") + GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(LongestLanguages, PointedTextsWindowTest, ::testing::Values("ru", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace zentara
