// The light network page over a scripted host: its rules headless, and its probe against the
// light-server simulator (one server answering, one port refused, one that stalls the handshake).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "support/closed_port.h"
#include "support/test_env.h"
#include "tools/sim/lightd/server.h"
#include "ui/pages/light_network_page.h"
#include "ui/widgets/imgui_headless.h"
#include "ui/widgets/page_states.h"

namespace zentara::ui {
namespace {

using Clock = std::chrono::steady_clock;

class ScriptedHost : public LiteNetworkPageHost {
public:
    const WalletState& state() const override { return state_; }
    Settings* settings() const override { return settings_; }
    std::string liteOpenError() const override { return openError; }
    void rebuildLiteWallet(bool force) override { rebuilds.push_back(force); }
    services::LiteServerProbe& liteServerProbe() override { return probe; }

    WalletState state_;
    Settings* settings_ = nullptr;
    std::string openError;
    std::vector<bool> rebuilds;
    services::LiteServerProbe probe;
};

// A loopback port that accepts connections and holds each one, silent, for as long as the port
// lives: a server whose TLS handshake never completes.
class StallingPort {
public:
    StallingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(fd_, 4);
        thread_ = std::thread([this] {
            std::vector<int> held;
            while (!stop_) {
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0) break;
                ++accepted_;
                held.push_back(client);
            }
            for (const int client : held) ::close(client);
        });
    }
    ~StallingPort() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string uri() const { return "https://127.0.0.1:" + std::to_string(port_); }
    int accepted() const { return accepted_; }

private:
    std::atomic<int> accepted_{0};
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class LiteNetworkPageTest : public ::testing::Test {
protected:
    PageStates states_;
    ScopedPageStates bindStates_{states_};
    void SetUp() override {
        settings_.lite_wallet.servers.clear();
        settings_.lite_wallet.hidden_servers.clear();
        host_.settings_ = &settings_;
    }

    void frame() {
        imgui_.inWindow(ImVec2(1200, 800), [this] { RenderLiteNetworkTab(host_); });
    }
    void type(const char* url, const char* label) {
        std::snprintf(LiteNetworkState().addUrl, sizeof LiteNetworkState().addUrl, "%s", url);
        std::snprintf(LiteNetworkState().addLabel, sizeof LiteNetworkState().addLabel, "%s", label);
    }
    // Frames until the probe has a result for every URL in `urls` and nothing is queued.
    bool probedAll(const std::vector<std::string>& urls) {
        const auto until = Clock::now() + test::kMustComeWithin;
        while (Clock::now() < until) {
            frame();
            const auto results = host_.probe.results();
            bool all = !LiteNetworkState().queuedProbe && !host_.probe.running();
            for (const auto& url : urls) all = all && results.count(url);
            if (all) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    test::HeadlessImGui imgui_{ImVec2(1200, 800)};
    Settings settings_;
    ScriptedHost host_;
};

TEST(LiteNetworkRules, LatencyBandsAndTheStatusTexts) {
    EXPECT_EQ(ClassifyLatency(99), LatencyLevel::Fast);
    EXPECT_EQ(ClassifyLatency(100), LatencyLevel::Slow);
    EXPECT_EQ(ClassifyLatency(499), LatencyLevel::Slow);
    EXPECT_EQ(ClassifyLatency(500), LatencyLevel::VerySlow);

    std::map<std::string, services::LiteServerProbeResult> results;
    results["https://lite1.example:443"] = {true, true, 42, "192.0.2.1"};
    results["https://down.example:443"] = {true, false, 0, ""};
    EXPECT_EQ(LiteStatusServerText(true, "https://lite1.example:443", results), "Random server");
    EXPECT_EQ(LiteStatusServerText(false, "", results), "\xE2\x80\x94");
    EXPECT_EQ(LiteStatusServerText(false, "https://lite1.example:443", results), "lite1.example:443  \xC2\xB7  42ms");
    EXPECT_EQ(LiteStatusServerText(false, "https://down.example:443", results), "down.example:443");

    WalletState state;
    EXPECT_EQ(LiteSyncLine(state, ""), "Syncing: No lite wallet open");
    // The library's error in the program's words where it has them, else as it came.
    EXPECT_EQ(LiteSyncLine(state, "transport error: error connecting to 127.0.0.1:9067: Connection refused (os error 111)"),
              "Syncing: The light server did not answer. Check your connection and try again.");
    EXPECT_EQ(LiteSyncLine(state, "Error: could not open"), "Syncing: Error: could not open");
    state.connected = true;
    state.syncing = true;
    state.verificationProgress = 0.4567;
    state.blocks = 456;
    state.longestChain = 1000;
    EXPECT_EQ(LiteSyncLine(state, ""), "Syncing: 45.7%  \xC2\xB7  456 / 1000");
    state.syncing = false;
    EXPECT_EQ(LiteSyncLine(state, "old error"), "Syncing: Synced  \xC2\xB7  block 456");

    // The answer time in the user's units.
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_EQ(LiteStatusServerText(false, "https://lite1.example:443", results), "lite1.example:443  \xC2\xB7  42 мс");
    EXPECT_EQ(LiteLatencyText(120), "120 мс");
    I18n::instance().loadLanguage("en");
    EXPECT_EQ(LiteLatencyText(120), "120ms");
}

// A label the program wrote (the local profile's) reads in the user's language; one the user typed,
// or one edited from the program's since, reads as it stands.
TEST(LiteNetworkRules, AServersLabelIsTranslatedOnlyWhereTheProgramWroteIt) {
    struct Case {
        const char* label;
        const char* key;
        const char* shown;
    };
    const Case cases[] = {
        {"Local simulator", "lite_net_local_server", "Локальный симулятор"},
        {"Local simulator", "", "Local simulator"},             // typed by the user, as it happens in English
        {"My own simulator", "lite_net_local_server", "My own simulator"},  // edited by hand since
        {"Local simulator", "no_such_key_anywhere", "Local simulator"},
        {"%s: %s  \xC2\xB7  block %d", "lite_net_synced_block", "%s: %s  \xC2\xB7  block %d"},  // never a text with arguments
        {"Zentara Lite", "", "Zentara Lite"},
    };
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    for (const Case& c : cases) EXPECT_EQ(LiteServerLabel(c.label, c.key), c.shown) << c.label << " / " << c.key;
    I18n::instance().loadLanguage("en");
    EXPECT_EQ(LiteServerLabel("Local simulator", "lite_net_local_server"), "Local simulator");
}

TEST_F(LiteNetworkPageTest, AddingTrimsSavesProbesAndRefusesPlainRemoteAddresses) {
    sim::lightd::LightServer server;
    settings_.lite_wallet.servers.push_back({server.uri(), "Local", true});
    frame();
    ASSERT_TRUE(probedAll({server.uri()}));
    EXPECT_TRUE(host_.probe.results().at(server.uri()).reachable);

    type("  https://lite9.example:443  ", "");
    SubmitLiteServerAdd(host_);
    ASSERT_EQ(settings_.lite_wallet.servers.size(), 2u);
    EXPECT_EQ(settings_.lite_wallet.servers[1].url, "https://lite9.example:443");
    EXPECT_EQ(settings_.lite_wallet.servers[1].label, "https://lite9.example:443");
    EXPECT_TRUE(settings_.lite_wallet.servers[1].enabled);
    EXPECT_EQ(LiteNetworkState().addUrl[0], '\0');
    EXPECT_TRUE(LiteNetworkState().addError.empty());
    EXPECT_TRUE(host_.rebuilds.empty());  // a new server is not selected
    Settings saved;  // the built-in servers join behind the user's list on load
    ASSERT_TRUE(saved.loadFrom(Settings::getDefaultPath()));
    ASSERT_GE(saved.lite_wallet.servers.size(), 2u);
    EXPECT_EQ(saved.lite_wallet.servers[1].url, "https://lite9.example:443");

    // Invalid: a plain address off this computer, and a secure scheme in capitals.
    for (const char* bad : {"http://10.0.0.1:9067", "HTTPS://lite9.example:443"}) {
        type(bad, "x");
        SubmitLiteServerAdd(host_);
        EXPECT_EQ(LiteNetworkState().addError, "Use an https:// address (plain http:// only for this computer).") << bad;
        EXPECT_EQ(settings_.lite_wallet.servers.size(), 2u);
    }
    // A URL already configured clears the message and keeps the inputs.
    type(server.uri().c_str(), "again");
    SubmitLiteServerAdd(host_);
    EXPECT_TRUE(LiteNetworkState().addError.empty());
    EXPECT_EQ(std::string(LiteNetworkState().addLabel), "again");
    EXPECT_EQ(settings_.lite_wallet.servers.size(), 2u);
    type("http://127.0.0.1:9", "");
    SubmitLiteServerAdd(host_);
    EXPECT_EQ(settings_.lite_wallet.servers.size(), 3u);
}

TEST_F(LiteNetworkPageTest, ProbeShowsTheAnsweringAndTheRefusedServer) {
    sim::lightd::LightServer server;
    const test::ClosedPort closed;
    const std::string refused = closed.uri();
    settings_.lite_wallet.servers = {{server.uri(), "Local", true}, {refused, "Gone", true}};
    ASSERT_TRUE(probedAll({server.uri(), refused}));
    const auto results = host_.probe.results();
    EXPECT_TRUE(results.at(server.uri()).reachable);
    EXPECT_EQ(results.at(server.uri()).primaryIp, "127.0.0.1");
    EXPECT_FALSE(results.at(refused).reachable);
}

// A disabled server is never contacted, not even by the probe: a profile that must stay on this
// computer lists the built-in servers disabled. The sticky server is used, disabled or not.
TEST_F(LiteNetworkPageTest, OnlyTheServersTheWalletMayUseAreProbed) {
    sim::lightd::LightServer server;
    StallingPort disabled;
    settings_.lite_wallet.servers = {{server.uri(), "Local", true}, {disabled.uri(), "Off", false}};
    settings_.lite_wallet.sticky_server_url = server.uri();
    EXPECT_EQ(LiteServerUrls(settings_), std::vector<std::string>{server.uri()});
    ASSERT_TRUE(probedAll({server.uri()}));
    EXPECT_TRUE(host_.probe.results().at(server.uri()).reachable);
    EXPECT_EQ(host_.probe.results().count(disabled.uri()), 0u);
    EXPECT_EQ(disabled.accepted(), 0);

    // Chosen as the sticky server, the disabled one is what the wallet connects to.
    settings_.lite_wallet.sticky_server_url = " " + disabled.uri();
    EXPECT_EQ(LiteServerUrls(settings_), (std::vector<std::string>{server.uri(), disabled.uri()}));
    settings_.lite_wallet.server_selection_mode = 1;
    EXPECT_EQ(LiteServerUrls(settings_), std::vector<std::string>{server.uri()});
}

// A profile that stays on this computer lists the public servers disabled: selecting one of
// them changes nothing and reconnects nothing. The sticky server is used, disabled or not.
TEST_F(LiteNetworkPageTest, ADisabledServerIsNeverSwitchedTo) {
    settings_.lite_wallet.servers = {{"http://127.0.0.1:9067", "Local", true},
                                     {"https://public.example:443", "Public", false}};
    settings_.lite_wallet.sticky_server_url = "http://127.0.0.1:9067";
    EXPECT_TRUE(IsDisabledLiteServer(settings_, "https://public.example:443"));
    EXPECT_FALSE(IsDisabledLiteServer(settings_, "http://127.0.0.1:9067"));
    SelectLiteServerCard(host_, "https://public.example:443");
    EXPECT_EQ(settings_.lite_wallet.sticky_server_url, "http://127.0.0.1:9067");
    EXPECT_TRUE(host_.rebuilds.empty());
    SetLiteRandomMode(host_, true);
    SelectLiteServerCard(host_, "https://public.example:443");
    EXPECT_EQ(settings_.lite_wallet.server_selection_mode, 1);
    EXPECT_EQ(host_.rebuilds.size(), 1u);

    // Sticky on a disabled server, it is the one in use, not a disabled one; picked again it
    // changes nothing, as the card of any server in use does.
    settings_.lite_wallet.server_selection_mode = 0;
    settings_.lite_wallet.sticky_server_url = "https://public.example:443";
    EXPECT_FALSE(IsDisabledLiteServer(settings_, "https://public.example:443"));
    SelectLiteServerCard(host_, "https://public.example:443");
    EXPECT_EQ(host_.rebuilds.size(), 1u);
    SelectLiteServerCard(host_, "http://127.0.0.1:9067");
    EXPECT_EQ(host_.rebuilds.size(), 2u);
    EXPECT_EQ(settings_.lite_wallet.sticky_server_url, "http://127.0.0.1:9067");
}

// The card of the server in use does nothing: nothing saved, the wallet not reloaded (a reload
// seals its keys again); in random mode no card is in use, and a click chooses that server.
TEST_F(LiteNetworkPageTest, TheCardOfTheServerInUseChangesNothing) {
    settings_.lite_wallet.servers = {{"http://127.0.0.1:9067", "Local", true}, {"http://localhost:9067", "Named", true}};
    settings_.lite_wallet.sticky_server_url = "http://127.0.0.1:9067";
    settings_.lite_wallet.server_selection_mode = 0;
    SelectLiteServerCard(host_, "http://127.0.0.1:9067");
    EXPECT_TRUE(host_.rebuilds.empty());
    SelectLiteServerCard(host_, "http://localhost:9067");
    EXPECT_EQ(host_.rebuilds.size(), 1u);
    SelectLiteServerCard(host_, "http://localhost:9067");
    EXPECT_EQ(host_.rebuilds.size(), 1u);
    settings_.lite_wallet.server_selection_mode = 1;
    SelectLiteServerCard(host_, "http://localhost:9067");
    EXPECT_EQ(host_.rebuilds.size(), 2u);
    EXPECT_EQ(settings_.lite_wallet.server_selection_mode, 0);
}

TEST_F(LiteNetworkPageTest, AddingWhileAProbeRunsNeverWaitsForIt) {
    StallingPort slow;
    sim::lightd::LightServer server;
    settings_.lite_wallet.servers = {{slow.uri(), "Slow", true}};
    frame();
    ASSERT_TRUE(host_.probe.running());

    type(server.uri().c_str(), "Local");
    SubmitLiteServerAdd(host_);
    frame();
    // The stalled probe ends only at its own connection limit, and is still out when the add
    // returns: nothing waited for it.
    EXPECT_TRUE(host_.probe.running());
    EXPECT_EQ(host_.probe.results().count(slow.uri()), 0u) << "the add waited for the stalled probe";
    EXPECT_TRUE(LiteNetworkState().queuedProbe.has_value());

    ASSERT_TRUE(probedAll({slow.uri(), server.uri()}));
    const auto results = host_.probe.results();
    EXPECT_FALSE(results.at(slow.uri()).reachable);
    EXPECT_TRUE(results.at(server.uri()).reachable);
}

TEST_F(LiteNetworkPageTest, CardsSelectHideAndRandomModeReconnect) {
    settings_.lite_wallet.servers = {{"https://a.example:443", "A", true}, {"https://b.example:443", "B", true}};
    settings_.lite_wallet.sticky_server_url = "https://a.example:443";

    SelectLiteServerCard(host_, "https://b.example:443");
    EXPECT_EQ(settings_.lite_wallet.sticky_server_url, "https://b.example:443");
    EXPECT_EQ(settings_.lite_wallet.server_selection_mode, 0);
    ASSERT_EQ(host_.rebuilds, std::vector<bool>{true});

    SetLiteRandomMode(host_, true);
    EXPECT_EQ(settings_.lite_wallet.server_selection_mode, 1);
    EXPECT_EQ(host_.rebuilds.size(), 2u);

    // A hidden URL that no configured server has does not count.
    SetLiteServerHidden(settings_, "https://gone.example:443", true);
    EXPECT_FALSE(AnyConfiguredServerHidden(settings_));
    SetLiteServerHidden(settings_, "https://gone.example:443", false);
    // Hiding the server in use touches neither the choice nor the wallet.
    SetLiteServerHidden(settings_, "https://b.example:443", true);
    EXPECT_TRUE(AnyConfiguredServerHidden(settings_));
    EXPECT_EQ(settings_.lite_wallet.hidden_servers.count("https://b.example:443"), 1u);
    EXPECT_EQ(settings_.lite_wallet.sticky_server_url, "https://b.example:443");
    EXPECT_EQ(host_.rebuilds.size(), 2u);
    SetLiteServerHidden(settings_, "https://b.example:443", false);
    EXPECT_TRUE(settings_.lite_wallet.hidden_servers.empty());
    EXPECT_FALSE(AnyConfiguredServerHidden(settings_));
}

}  // namespace
}  // namespace zentara::ui
