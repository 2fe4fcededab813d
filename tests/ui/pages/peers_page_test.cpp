// The peers page's rules and its frame over a scripted host, headless.
#include "ui/pages/peers_page.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "i18n/i18n.h"
#include "ui/widgets/imgui_headless.h"
#include "ui/widgets/page_states.h"

namespace zentara::ui {
namespace {

// Returns whatever state a test sets and records each action as text, in call order, instead of
// performing it. Tests can therefore compare the whole sequence or require that it is empty.
class ScriptedHost : public PeersPageHost {
public:
    const WalletState& state() const override { return state_; }
    void refreshPeerInfo() override { calls.push_back("refresh peers"); }
    void refreshNow() override { calls.push_back("refresh now"); }
    bool peersRefreshInFlight() const override { return busy; }
    void banPeer(const std::string& host, int64_t seconds) override {
        calls.push_back("ban " + host + " " + std::to_string(seconds));
    }
    void unbanPeer(const BannedPeer& row) override { calls.push_back("unban " + row.address); }
    void clearBans() override { calls.push_back("clear"); }

    WalletState state_;
    std::vector<std::string> calls;
    bool busy = false;
};

TEST(PeersRules, HostOfAPeerAddress) {
    struct Case {
        const char* address;
        const char* host;
    };
    // A port is removed only where it is unambiguous: after a closing bracket or after a single
    // colon. A bare IPv6 address is returned whole, since its last group would otherwise pass for
    // a port. Brackets without a port stay.
    for (const Case& c : {Case{"1.2.3.4:8233", "1.2.3.4"}, Case{"[2001:db8::1]:8233", "2001:db8::1"},
                          Case{"[2001:db8::1]", "[2001:db8::1]"}, Case{"seed.example", "seed.example"},
                          Case{"2001:db8::1", "2001:db8::1"}, Case{"::1", "::1"}, Case{"", ""}}) {
        EXPECT_EQ(PeerHostFromAddress(c.address), c.host) << c.address;
    }
}

TEST(PeersRules, FiguresOfTheCards) {
    // The number is read in pairs of digits from the right: 3 05 00 50 gives 3.5.0, and the last
    // pair is not shown.
    EXPECT_EQ(FormatNodeVersion(3050050), "3.5.0");
    EXPECT_EQ(FormatNodeVersion(0), "\xE2\x80\x94");
    struct Bytes {
        int64_t count;
        const char* text;
    };
    // The unit follows the exact count, not the rounded text: 1048575 is one byte short of a
    // megabyte and prints as 1024 KB.
    for (const Bytes& b : {Bytes{1023, "1023 B"}, Bytes{1024, "1 KB"}, Bytes{1048575, "1024 KB"},
                           Bytes{1048576, "1.0 MB"}, Bytes{1073741823, "1024.0 MB"}, Bytes{1073741824, "1.0 GB"}}) {
        EXPECT_EQ(FormatByteCount(b.count), b.text) << b.count;
    }
    EXPECT_EQ(FormatNodeMemory(1023.6), "1024 MB");
    EXPECT_EQ(FormatNodeMemory(1024), "1.0 GB");
    EXPECT_EQ(FormatNodeMemory(0), "\xE2\x80\x94");
    // 15 characters are exactly what six, three dots and six would take, so shortening would gain
    // nothing.
    EXPECT_EQ(ShortBlockHash("0123456789abcde"), "0123456789abcde");
    EXPECT_EQ(ShortBlockHash(std::string(58, 'a') + "bcdef0"), "aaaaaa...bcdef0");
    // The second argument is the preferred target and the third stands in when it is 0. The result
    // is not clamped: with no target at all it is 0 - 1000.
    EXPECT_EQ(BlocksLeft(1000, 1005, 0), 5);
    EXPECT_EQ(BlocksLeft(1000, 0, 1003), 3);
    EXPECT_EQ(BlocksLeft(1000, 0, 0), -1000);
    EXPECT_EQ(ClassifyPing(99.9), PingLevel::Good);
    // Each limit belongs to the worse level: 100 is already Slow and 500 already Bad.
    EXPECT_EQ(ClassifyPing(100), PingLevel::Slow);
    EXPECT_EQ(ClassifyPing(499), PingLevel::Slow);
    EXPECT_EQ(ClassifyPing(500), PingLevel::Bad);
}

TEST(PeersRules, TooltipLabelsLoseTheirPlaceholders) {
    EXPECT_EQ(TooltipLabel("ID: %d"), "ID:");
    // Everything from the first placeholder on goes, with the space before it, so the slash
    // between the two does not survive.
    EXPECT_EQ(TooltipLabel("Synced H/B: %d/%d"), "Synced H/B:");
    EXPECT_EQ(TooltipLabel("Services"), "Services");
}

TEST(PeersRules, SummaryOfThePeerRows) {
    // An empty list must give 0 rather than divide by the count.
    EXPECT_EQ(SummarizePeers({}).averagePingMs, 0);
    std::vector<PeerInfo> peers(3);
    peers[0].inbound = true;
    peers[0].tls_cipher = "TLS_AES_256_GCM_SHA384";
    peers[1].tls_cipher = "TLS_AES_256_GCM_SHA384";
    // Ping times are in seconds and the summary is in milliseconds: the mean of 0.1, 0.2 and 0.3
    // is 0.2, hence 200.
    peers[0].pingtime = 0.1;
    peers[1].pingtime = 0.2;
    peers[2].pingtime = 0.3;
    peers[2].bytesrecv = 5000;
    peers[1].bytessent = 700;
    const PeerSummary summary = SummarizePeers(peers);
    EXPECT_EQ(summary.count, 3);
    EXPECT_EQ(summary.inbound, 1);
    EXPECT_EQ(summary.outbound, 2);
    EXPECT_EQ(summary.tls, 2);
    EXPECT_EQ(summary.bytesReceived, 5000);
    EXPECT_EQ(summary.bytesSent, 700);
    EXPECT_NEAR(summary.averagePingMs, 200, 1e-9);
}

TEST(PeersRules, BanningABareIpv6PeerSendsTheWholeAddress) {
    ScriptedHost host;
    PeerInfo peer;
    // Without brackets or a port, cutting at the last colon would ban a different address.
    peer.addr = "2001:db8::1";
    BanPeerFor24h(host, peer);
    peer.addr = "[2001:db8::2]:8233";
    BanPeerFor24h(host, peer);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ban 2001:db8::1 86400", "ban 2001:db8::2 86400"}));
}

TEST(PeersRules, ABanWithoutEndReadsNeverInTheUsersLanguage) {
    BannedPeer forever;
    forever.address = "10.0.0.1/32";
    // Copying first leaves the end time as the only difference between the two rows; the untouched
    // default means a ban without end.
    BannedPeer until = forever;
    until.banned_until = 1700000000;  // 2023-11-14 22:13 UTC
    EXPECT_EQ(BanExpiryText(forever), "Never");
    EXPECT_EQ(BanExpiryText(until), "2023-11-14 22:13");
    // Only this one key is replaced, which shows that the word is looked up on every call while
    // the date is unaffected.
    I18n::instance().mergeTranslations(nlohmann::ordered_json{{"peers_ban_never", "Nie"}});
    EXPECT_EQ(BanExpiryText(forever), "Nie");
    EXPECT_EQ(BanExpiryText(until), "2023-11-14 22:13");
    // The translations are shared by the whole process, so the merged word has to be undone for
    // later tests.
    I18n::instance().loadEnglishDefaults();
}

TEST(PeersPage, FramesInEveryStateDrawWithoutActing) {
    test::HeadlessImGui imgui(ImVec2(1200, 800));
    PageStates states;
    ScopedPageStates bind(states);
    ScriptedHost host;
    // The host is captured by reference, so each frame sees the state as changed just before it.
    auto frame = [&] { imgui.inWindow(ImVec2(1200, 800), [&] { RenderPeersTab(host); }); };
    frame();  // not connected
    host.state_.connected = true;
    frame();  // no peers
    host.state_.peers.resize(2);
    host.state_.peers[0].addr = "203.0.113.10:21770";
    host.state_.peers[1].addr = "[2001:db8::5]:21770";
    host.state_.peers[1].banscore = 60;
    host.state_.bannedPeers = {BannedPeer{"198.51.100.1/32", "", 0}};
    frame();
    PeersState().showBanned = true;
    frame();
    host.busy = true;
    frame();
    // Checked after all five frames, so drawing alone must not refresh, ban or unban in any of
    // these states.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(IsSeedNodeHost("203.0.113.10"));
    // The lookup expects a bare host; an address with its port does not match.
    EXPECT_FALSE(IsSeedNodeHost("203.0.113.10:21770"));
}

}  // namespace
}  // namespace zentara::ui
