#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/wallet_state.h"
#include "wallet/lite_server_watch.h"

namespace zentara::ui {

// The status bar's estimate of the sync speed, smoothed over the observations of the run.
class SyncRateEstimator {
public:
    // Feeds the chain height seen at `now` (seconds); returns the smoothed blocks per second.
    double observe(int height, double now);
    double rate() const { return rate_; }

private:
    int height_ = 0;
    double time_ = 0;
    double rate_ = 0;
};

// The App's status line until a connection says otherwise.
inline constexpr const char* kDisconnectedStatus = "Disconnected";
// With no wallet open nothing asks the light server on its own: whether it answers a probe.
enum class IdleServerState { NotAsked, Checking, Answers, NotAnswering };

// The connection as the status bar tells it, for the bar and for everything else that reports
// it (the diagnostics report): its kind, its words, and with no wallet open whether the light
// server answers.
struct ConnectionLine {
    enum class Kind { Loading, WarmingUp, Connected, NoWallet };
    Kind kind = Kind::NoWallet;
    std::string text;
    std::string server;  // empty unless no wallet is open and the server was asked
};
ConnectionLine connectionLine(const WalletState& wallet, bool walletLoading, IdleServerState idleServer);

// The status line as the bar shows it: the App's own word for no connection in the user's
// language; a message that came from elsewhere (a node's error) as it came.
std::string statusLineText(const std::string& statusLine);

// The loading overlay's sync line ("Syncing 12.5% — Block 100 / 800"); empty until the chain's
// height is known, when it could only read "Block 0 / 0".
std::string overlaySyncText(double verificationProgress, int blocks, int headers);

// "%dh %dm" above 3599 s, "%dm %ds" above 59 s, else "%ds", in the user's language.
std::string formatEta(int seconds);

// The sync segment: with a rate above 0.1 the line with the remaining time, else the basic one.
std::string syncingText(double verificationProgress, int blocksLeft, double rate);

// The network hash rate in GH/s, MH/s, KH/s or H/s.
std::string networkHashrateText(double rate);

// ".", "..", "..." and "" in turn, one step every half second.
const char* animatedEllipsis(double time);

// The level of the unread-alert dot over the newest `unseen` entries (3 error, 2 warning,
// otherwise 0 = the primary colour); -1 when no dot is drawn.
int unreadAlertLevel(const std::vector<int>& levels, uint64_t counter, uint64_t seen);

// Inputs of the send indicator's text.
struct TransactionProgress {
    int sendsSubmitting = 0;
    std::size_t pendingOperations = 0;
    bool balancesDirty = false;
    bool addressJobInFlight = false;
    bool historyDirty = false;
    bool transactionJobInFlight = false;
};
std::string transactionProgressText(const TransactionProgress& progress);

// Removes the last whole UTF-8 character of `text` (nothing for an empty text).
void popLastCharacter(std::string& text);

// The detail of the node status banner: "·  " and the error, shortened a whole character at a
// time with "…" when wider than `room`; empty when the room is not wider than "W".
std::string bannerDetailText(const std::string& error, float room,
                             const std::function<float(const std::string&)>& width);

// The status bar's words for a light server that is of no use now (offline, not answering,
// sending bad data); empty while it answers.
std::string liteServerHealthText(wallet::LiteServerHealth health);

// The shutdown overlay's elapsed time: "%d seconds" below a minute, else "%d min %d sec".
std::string shutdownElapsedText(float elapsedSeconds);

}  // namespace zentara::ui
