// Every screen of the screenshot sweep drawn in the two longest languages, read back from the
// glyphs drawn: no English word the program's own texts use may show (a text that bypassed the
// table, or a table that lacks it), and no label of the language may be cut short by the button
// or box it sits in.
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window_fixture.h"
#include "data/settings.h"
#include "drawn_lines.h"
#include "i18n/i18n.h"
#include "sweep/sweep_capture.h"

namespace zentara {
namespace {

// Surfaces that show what is not the program's own text: the console's output is the log and
// the replies of the wallet, and the command reference's summaries and descriptions are English
// in every language (only its category names are translated).
const std::set<std::string> kSurfacesOfOtherTexts = {"console", "modal-console-commands"};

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
    "Zcoldsavingszs1sweepdemocoldsavi...00000000000000000000long-termstorage",
    "ZcoldsavingsZzs1sweepdemocoldsavi...00000000000000000000long-termstorage",
    "zntapoolpayoutaddressZzs1demoseedwalletrec...00000000000000000000miningpoolpayouts",
    "1,200,000everytransactionisshielded-to-shielded.",
    "Zentaraisaprivacycoin:zero-knowledgeproofskeepamounts,sendersandreceiversprivate,andsinceblock",
};

// The text without its spaces and icon glyphs (private-use code points, U+E000 to U+F8FF).
std::string withoutSpaces(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((b == 0xEE || (b == 0xEF && next <= 0xA3)) && i + 2 < text.size()) {
            i += 2;
            continue;
        }
        if (b != ' ') out += text[i];
    }
    return out;
}

// The build type the program was built as, shown as the build names it.
const std::set<std::string> kDataWords = {"release"};

// Paths, links, host names and file names are data in any language.
bool isDataLine(const std::string& line) {
    if (kDataLines.contains(withoutSpaces(line))) return true;
    if (line.find('/') != std::string::npos || line.find(".org") != std::string::npos) return true;
    const auto dot = line.rfind('.');
    return dot != std::string::npos && dot + 4 == line.size() && line.find(' ') == std::string::npos;
}

std::vector<std::string> asciiWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + " ") {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            if (word.size() >= 3) words.push_back(word);
            word.clear();
        }
    }
    return words;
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
            auto& kept = lines[path.parent_path().filename().string()];
            for (const test::DrawnLine& line : test::readDrawnLines(*ImGui::GetDrawData())) kept.push_back(line.text);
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

    // English words of the program's texts that the language's own texts never use.
    std::set<std::string> native;
    for (const auto& [key, text] : table.strings) {
        for (const std::string& word : asciiWords(std::string(text))) native.insert(word);
    }
    std::set<std::string> english;
    for (const auto& [key, text] : englishTexts()) {
        for (const std::string& word : asciiWords(std::string(text))) {
            if (!native.contains(word) && !kDataWords.contains(word)) english.insert(word);
        }
    }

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

    const auto lines = sweepLines();
    ASSERT_GT(lines.size(), 40u) << "the sweep did not run through its surfaces";
    std::vector<std::string> left;
    std::vector<std::string> cut;
    for (const auto& [surface, drawn] : lines) {
        if (kSurfacesOfOtherTexts.contains(surface)) continue;
        std::set<std::string> seen;
        for (const std::string& line : drawn) {
            if (!seen.insert(line).second || isDataLine(line)) continue;
            for (const std::string& word : asciiWords(line)) {
                if (english.contains(word)) {
                    left.push_back(surface + ": \"" + line + "\"");
                    break;
                }
            }
            const auto label = cutLabels.find(withoutSpaces(line));
            if (label != cutLabels.end() && !whole.contains(withoutSpaces(line))) {
                cut.push_back(surface + ": \"" + line + "\" of \"" + label->second + "\"");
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

INSTANTIATE_TEST_SUITE_P(LongestLanguages, TranslatedTextsWindowTest, ::testing::Values("ru", "de"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace zentara
