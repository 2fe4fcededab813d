/*
 * Checks the settings window's state and the texts it makes from the node's answers, without
 * drawing the window. The first tests load settings into a SettingsWindowState, save them back and
 * close the window. The later ones turn RPC results into an outcome with a success flag and a
 * message, first from a table of JSON values and then through a client talking to a simulated
 * node. That node can be told to give one chosen answer, which lets the same path be tried with
 * replies of an unusual shape.
 */
#include "ui/pages/settings_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "i18n/i18n.h"
#include "rpc/node_sim_fixture.h"
#include "rpc/rpc_client.h"
#include "ui/pages/settings_page_state.h"

namespace zentara::ui {
namespace {

namespace fs = std::filesystem;

TEST(SettingsWindowState, LoadCopiesTheSettings) {
    zentara::Settings settings;
    settings.tx_explorer_url = std::string(300, 'u');
    settings.fetch_prices = false;
    // An empty language selects English, while the unknown code "xx" further down falls back to
    // the first entry of the list.
    settings.language = "";
    SettingsWindowState state;
    LoadSettingsWindowState(state, &settings);
    EXPECT_TRUE(state.loaded);
    EXPECT_EQ(std::strlen(state.txExplorerUrl), 255u);
    EXPECT_FALSE(state.fetchPrices);
    EXPECT_EQ(I18n::instance().languages[static_cast<std::size_t>(state.languageIndex)].first, "en");
    settings.language = "xx";
    LoadSettingsWindowState(state, &settings);
    EXPECT_EQ(state.languageIndex, 0);

    // Null settings leave the state marked as not loaded.
    SettingsWindowState untouched;
    LoadSettingsWindowState(untouched, nullptr);
    EXPECT_FALSE(untouched.loaded);
}

TEST(SettingsWindowState, SaveWritesTheEffectsAndLeavesTheOpacityUnlessAsked) {
    zentara::Settings settings;
    settings.ui_opacity = 0.6f;
    SettingsWindowState state;
    // Blur below 0.15 snaps to zero here, so 0.1 becomes 0, acrylic is off and the saved quality
    // is 0. The limit itself, 0.15, is kept.
    state.blurLevel = SnapWindowBlur(0.1f);
    state.acrylicEnabled = state.blurLevel > 0.001f;
    ASSERT_TRUE(SaveSettingsWindowState(state, &settings));
    EXPECT_EQ(settings.acrylic_quality, 0);
    EXPECT_FALSE(settings.acrylic_enabled);
    EXPECT_FLOAT_EQ(settings.ui_opacity, 0.6f);
    // Only this flag lets the save touch the opacity: the first save kept 0.6, and this one raises
    // it to 1.0.
    state.reduceTransparency = true;
    ASSERT_TRUE(SaveSettingsWindowState(state, &settings));
    EXPECT_FLOAT_EQ(settings.ui_opacity, 1.0f);
    EXPECT_FLOAT_EQ(SnapWindowBlur(0.15f), 0.15f);

    // This window's blur runs up to 4, so 2.0 reads as 50 percent and 0.005 is close enough to
    // zero to read "Off".
    EXPECT_EQ(PercentSliderFormat(0.005f, 4.0f, true), "Off");
    EXPECT_EQ(PercentSliderFormat(2.0f, 4.0f, true), "50%%");
    EXPECT_EQ(PercentSliderFormat(0.25f, 1.0f, true), "25%%");

    // The saves above left a file here. It has to go first, since a folder cannot be created over
    // it; the folder then makes the next save fail.
    fs::remove(zentara::Settings::getDefaultPath());
    fs::create_directories(zentara::Settings::getDefaultPath());
    EXPECT_FALSE(SaveSettingsWindowState(state, &settings));
    EXPECT_FALSE(SaveSettingsWindowState(state, nullptr));
}

TEST(SettingsWindowState, ClosingWipesThePassword) {
    SettingsWindowState state;
    std::strcpy(state.rpcPassword, "hunter22");
    std::strcpy(state.rpcUser, "alice");
    bool open = true;
    CloseSettingsWindow(state, &open);
    EXPECT_FALSE(open);
    // Checks the whole buffer and not just its first character, because ending the string early
    // would leave the rest of the password in memory. The user name is no secret and stays.
    for (char c : state.rpcPassword) EXPECT_EQ(c, '\0');
    EXPECT_STREQ(state.rpcUser, "alice");
}

TEST(SettingsWindowOutcome, ShapesOfTheAnswers) {
    struct Case {
        nlohmann::json result;
        std::string error;
        bool rescan;
        bool ok;
        std::string text;
    };
    // Heights that are missing count as 0, and other number-like values are converted: 2.9 becomes
    // 2 and true becomes 1. The version may be a number or a text, and an object without one is
    // still a successful connection, shown as "unknown".
    const Case cases[] = {
        {{{"version", 1000550}}, "", false, true, "Connection successful!\nzentarad version: 1000550"},
        {{{"version", "v5.0"}}, "", false, true, "Connection successful!\nzentarad version: v5.0"},
        {nlohmann::json::object(), "", false, true, "Connection successful!\nzentarad version: unknown"},
        {nullptr, "Not connected", false, false, "Connection failed: Not connected"},
        {{{"start_height", 0}, {"stop_height", 2500000}}, "", true, true, "Rescan started from block 0 to 2500000"},
        {{{"start_height", 7}}, "", true, true, "Rescan started from block 7 to 0"},
        {{{"start_height", 2.9}, {"stop_height", true}}, "", true, true, "Rescan started from block 2 to 1"},
    };
    for (const Case& c : cases) {
        const RpcOutcome outcome = c.rescan ? RescanOutcome(c.result, c.error) : ConnectionTestOutcome(c.result, c.error);
        EXPECT_EQ(outcome.ok, c.ok) << c.result.dump();
        EXPECT_EQ(outcome.text, c.text);
    }
    // A null result fails even without an error text, and the message must still carry a reason
    // after its prefix.
    const RpcOutcome null = RescanOutcome(nullptr, "");
    EXPECT_FALSE(null.ok);
    EXPECT_EQ(null.text.rfind("Rescan failed: ", 0), 0u) << null.text;
    EXPECT_GT(null.text.size(), std::string("Rescan failed: ").size());
    // A height that is text is not converted: the JSON library's type error ends up in the message
    // instead of escaping to the caller.
    const RpcOutcome text = RescanOutcome({{"start_height", "x"}}, "");
    EXPECT_FALSE(text.ok);
    EXPECT_NE(text.text.find("type must be number"), std::string::npos) << text.text;
}

class SettingsWindowNodeTest : public test::NodeSimSuite {
protected:
    // Returns the outcome directly, which relies on the callback having run before rescanUnified
    // returns. It writes to a local by reference, so a later call would reach a variable that is
    // gone. getInfo works the same way.
    RpcOutcome rescan() {
        RpcOutcome outcome;
        client_.rescanUnified(0, [&](const nlohmann::json& r, const std::string& e) { outcome = RescanOutcome(r, e); });
        return outcome;
    }
    RpcOutcome getInfo() {
        RpcOutcome outcome;
        client_.getInfoUnified([&](const nlohmann::json& r, const std::string& e) { outcome = ConnectionTestOutcome(r, e); });
        return outcome;
    }
};

TEST_F(SettingsWindowNodeTest, RescanAndConnectionTestAgainstTheNode) {
    // Asked before the client connects, so this covers the failure of a call without a node.
    const RpcOutcome offline = getInfo();
    EXPECT_FALSE(offline.ok);
    EXPECT_EQ(offline.text.rfind("Connection failed: ", 0), 0u);

    ASSERT_TRUE(connectClient());
    const RpcOutcome info = getInfo();
    EXPECT_TRUE(info.ok) << info.text;
    EXPECT_EQ(info.text.rfind("Connection successful!\nzentarad version: ", 0), 0u);
    EXPECT_EQ(info.text.find("unknown"), std::string::npos);

    const RpcOutcome started = rescan();
    EXPECT_TRUE(started.ok) << started.text;
    EXPECT_EQ(started.text.rfind("Rescan started from block 0 to ", 0), 0u) << started.text;

    // Replaces one answer to the named method, and the "times" of 1 means the next call uses it
    // up. Each fault is therefore set right before the call it is meant for.
    sim_->fault({{"method", "rescan"}, {"times", 1}, {"result", {{"start_height", 0}, {"stop_height", 2500000}}}});
    EXPECT_EQ(rescan().text, "Rescan started from block 0 to 2500000");
    sim_->fault({{"method", "rescan"}, {"times", 1}, {"result", nullptr}});
    const RpcOutcome null = rescan();
    EXPECT_FALSE(null.ok);
    EXPECT_EQ(null.text.rfind("Rescan failed: ", 0), 0u);
    // An answer that arrives but has no version still counts as a connection.
    sim_->fault({{"method", "getinfo"}, {"times", 1}, {"result", {{"blocks", 5}}}});
    EXPECT_EQ(getInfo().text, "Connection successful!\nzentarad version: unknown");
}

}  // namespace
}  // namespace zentara::ui
