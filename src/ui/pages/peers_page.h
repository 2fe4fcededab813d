#pragma once

#include <cstdint>
#include <string>

#include "model/wallet_state.h"

namespace zentara::ui {

// What the peers page reads from and asks of the application; UI thread only.
class PeersPageHost {
public:
    virtual ~PeersPageHost() = default;
    virtual const WalletState& state() const = 0;
    virtual void refreshPeerInfo() = 0;
    virtual void refreshNow() = 0;
    // The peers job is under way: the refresh button spins and ignores presses.
    virtual bool peersRefreshInFlight() const = 0;
    virtual void banPeer(const std::string& host, int64_t seconds) = 0;
    virtual void unbanPeer(const BannedPeer& row) = 0;
    virtual void clearBans() = 0;
};

// The page's statics: the tab and the selected rows (indexes, kept across list changes).
struct PeersPageState {
    bool showBanned = false;
    int selectedPeerRow = -1;
    int selectedBannedRow = -1;
};
PeersPageState& PeersState();

// The host of "1.2.3.4:8233", "[2001:db8::1]:8233" or a bare "2001:db8::1" (kept whole).
std::string PeerHostFromAddress(const std::string& address);
// 3050050 -> "3.5.0"; "—" for 0.
std::string FormatNodeVersion(int version);
// "1023 B", "1 KB", "1024 KB", "1.0 MB", "1.0 GB".
std::string FormatByteCount(int64_t bytes);
// "1024 MB", "1.0 GB", "—".
std::string FormatNodeMemory(double megabytes);
// The first 6 and last 6 characters around "..." past 15 characters.
std::string ShortBlockHash(const std::string& hash);
// Blocks still to fetch: against the longest chain when known, else the header count.
int BlocksLeft(int height, int longestChain, int headers);

enum class PingLevel { Good, Slow, Bad };
PingLevel ClassifyPing(double milliseconds);

struct PeerSummary {
    int count = 0;
    int inbound = 0;
    int outbound = 0;
    int tls = 0;
    int64_t bytesReceived = 0;
    int64_t bytesSent = 0;
    double averagePingMs = 0;
};
PeerSummary SummarizePeers(const std::vector<PeerInfo>& peers);

// A tooltip label of the text table ("ID: %d") without its placeholders: "ID:".
std::string TooltipLabel(const std::string& text);

// When the ban ends, in the user's language; "Never" for a ban without end.
std::string BanExpiryText(const BannedPeer& row);

// The ban of the peer's context menu: its host for 24 hours.
void BanPeerFor24h(PeersPageHost& host, const PeerInfo& peer);
bool IsSeedNodeHost(const std::string& host);

void RenderPeersTab(PeersPageHost& host);

}  // namespace zentara::ui
