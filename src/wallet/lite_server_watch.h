#pragma once

// Whether the light server is of use to the wallet, from what the refresh, the sync and a
// light poll of the library see. Stalls are told by time: a server that stops answering ends
// no call for minutes, so nothing reports it; the watch notices the silence itself.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace zentara::wallet {

enum class LiteServerHealth : std::int32_t {
    Answering = 0,
    // Opened without an answer from the server, and none since: the wallet shows what it holds.
    Offline = 1,
    NotAnswering = 2,
    BadData = 3,
};

// Whether a failure text of the light library says that nobody answered (no connection,
// refused, unavailable, out of time), rather than that the server answered with something wrong.
bool isLiteServerSilence(const std::string& text);
// The failure text of a server that named block `named` as its tip and sent blocks only up to
// `scanned`: it answers, wrongly.
std::string liteUndeliveredTipText(std::uint64_t named, std::uint64_t scanned);

class LiteServerWatch {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kDefaultThreshold{30'000};

    explicit LiteServerWatch(std::chrono::milliseconds threshold = kDefaultThreshold);

    std::chrono::milliseconds threshold() const { return threshold_; }

    // A wallet was opened: nothing is known of its server yet.
    void reset(Clock::time_point now);
    // The server answered a question (its information, a finished sync).
    void noteAnswer(Clock::time_point now);
    // The wallet's own height, and the server's tip when known (0: not known): a growing
    // height is progress, and blocks only come from a server that answers.
    void noteHeights(std::uint64_t walletHeight, std::uint64_t serverTip, Clock::time_point now);
    // A failure text of the library from a call that needed the server.
    void noteFailure(const std::string& text, Clock::time_point now);

    // Answering unless the last call that needed the server failed after its last answer, or
    // for longer than the threshold the server gave no answer, or the wallet stayed behind the
    // server's tip without progress. A wallet opened without the server is Offline from its
    // first failed call until the server answers.
    LiteServerHealth health(Clock::time_point now) const;
    // Whether the server has answered since the wallet was opened.
    bool everAnswered() const;

private:
    enum class Failure { None, Silence, BadData };

    std::chrono::milliseconds threshold_;
    mutable std::mutex mutex_;  // guards everything below
    Clock::time_point last_answer_{};
    Clock::time_point last_progress_{};
    Clock::time_point last_failure_{};
    bool ever_answered_ = false;
    Failure failure_ = Failure::None;
    std::uint64_t wallet_height_ = 0;
    std::uint64_t server_tip_ = 0;
};

}  // namespace zentara::wallet
