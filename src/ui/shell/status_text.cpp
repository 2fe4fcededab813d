/*
 * Turns wallet and progress state into the words of the status bar, banners and overlays, without
 * drawing anything. Most functions depend only on their arguments and the current translation.
 * SyncRateEstimator is the exception: it keeps a height, a time and a rate between calls, and its
 * rate feeds syncingText.
 */
#include "ui/shell/status_text.h"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "i18n/relative_time.h"

namespace zentara::ui {

double SyncRateEstimator::observe(int height, double now) {
    // A time of zero marks an estimator that has not started: the first call only stores its
    // sample.
    if (time_ == 0) {
        height_ = height;
        time_ = now;
        return rate_;
    }
    // Waiting half a second gathers quick blocks into one sample. 100 blocks in 2 s are 50 per
    // second; after a rate of 100 the result is 0.7 * 100 + 0.3 * 50 = 85.
    if (height_ < height && now - time_ > 0.5) {
        const double instant = (height - height_) / (now - time_);
        rate_ = rate_ > 0 ? 0.7 * rate_ + 0.3 * instant : instant;
        height_ = height;
        time_ = now;
    } else if (height_ >= height && now - time_ > 10.0) {
        // Each stretch of more than 10 s without a new height halves the rate, so 40 falls to 20,
        // then 10, and a stalled sync loses its time estimate.
        rate_ *= 0.5;
        time_ = now;
    }
    return rate_;
}

ConnectionLine connectionLine(const WalletState& wallet, bool walletLoading, IdleServerState idleServer) {
    using Kind = ConnectionLine::Kind;
    // The order decides: loading hides everything else, and a warm-up hides a connection that is
    // already reported.
    if (walletLoading) return {Kind::Loading, tr("lite_loading_wallet"), {}};
    if (wallet.warmingUp || wallet.connecting) {
        return {Kind::WarmingUp, wallet.warmupText.empty() ? std::string(tr("sb_warming_up")) : wallet.warmupText, {}};
    }
    if (wallet.connected) return {Kind::Connected, tr("connected"), {}};
    ConnectionLine line{Kind::NoWallet, tr("lite_no_wallet_short"), {}};
    switch (idleServer) {
        case IdleServerState::NotAsked: break;
        case IdleServerState::Checking: line.server = tr("lite_server_checking"); break;
        case IdleServerState::Answers: line.server = tr("lite_server_answering"); break;
        case IdleServerState::NotAnswering: line.server = tr("lite_server_not_answering"); break;
    }
    return line;
}

std::string statusLineText(const std::string& statusLine) {
    return statusLine == kDisconnectedStatus ? std::string(tr("disconnected")) : statusLine;
}

std::string formatEta(int seconds) { return formatShortDuration(seconds); }

std::string overlaySyncText(double verificationProgress, int blocks, int headers) {
    if (headers <= 0) return {};
    return formatText(tr("appx_syncing_pct_block_n_of_n"), verificationProgress * 100.0, blocks, headers);
}

std::string syncingText(double verificationProgress, int blocksLeft, double rate) {
    // Below this rate an estimate would be huge, and at zero a division by zero. 1200 blocks left
    // at 40 per second give 30 seconds.
    if (rate > 0.1) {
        const int seconds = static_cast<int>(blocksLeft / rate);
        return formatText(tr("sb_syncing_eta"), verificationProgress * 100.0, blocksLeft, rate, formatEta(seconds));
    }
    return formatText(tr("sb_syncing_basic"), verificationProgress * 100.0, blocksLeft);
}

std::string networkHashrateText(double rate) {
    if (rate >= 1e9) return formatText(tr("sb_net_ghs"), rate / 1e9);
    if (rate >= 1e6) return formatText(tr("sb_net_mhs"), rate / 1e6);
    if (rate >= 1000) return formatText(tr("sb_net_khs"), rate / 1000);
    return formatText(tr("sb_net_hs"), rate);
}

const char* animatedEllipsis(double time) {
    static constexpr const char* kSteps[] = {".", "..", "...", ""};
    // Moves on every half second and repeats after two: at 1.2 s the index is 2, three dots. The
    // time must not be negative, or neither is the index.
    return kSteps[static_cast<long long>(2 * time) % 4];
}

int unreadAlertLevel(const std::vector<int>& levels, uint64_t counter, uint64_t seen) {
    if (counter == seen || levels.empty()) return -1;
    // The counter may have outrun the kept list: counter 12, seen 5 and four entries left check
    // just those four.
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(counter - seen, levels.size()));
    int level = 0;
    for (std::size_t i = levels.size() - n; i < levels.size(); ++i) {
        // Nothing outranks an error, so the search stops; after a warning it goes on, as an error
        // may follow.
        if (levels[i] == 3) return 3;
        if (levels[i] == 2) level = 2;
    }
    return level;
}

std::string transactionProgressText(const TransactionProgress& progress) {
    if (progress.sendsSubmitting > 0) return tr("tx_progress_submitting");
    if (progress.pendingOperations > 0) {
        return formatText(tr("tx_progress_waiting_ops"), static_cast<int>(progress.pendingOperations));
    }
    if (progress.balancesDirty || progress.addressJobInFlight) return tr("tx_progress_balances");
    if (progress.historyDirty || progress.transactionJobInFlight) return tr("tx_progress_history");
    return tr("tx_progress_finalizing");
}

void popLastCharacter(std::string& text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        // In UTF-8 the bytes 10xxxxxx continue a character. They are dropped until its first byte
        // is gone too, so no half character remains.
        if ((byte & 0xC0) != 0x80) return;
    }
}

std::string bannerDetailText(const std::string& error, float room,
                             const std::function<float(const std::string&)>& width) {
    if (room <= width("W")) return {};
    static const std::string kLead = "\xC2\xB7  ";
    static const std::string kEllipsis = "\xE2\x80\xA6";
    std::string detail = kLead + error;
    if (width(detail) <= room) return detail;
    // Only the error text is shortened; the lead and the ellipsis stay even if nothing of it fits.
    std::string shortened = error;
    while (!shortened.empty() && width(kLead + shortened + kEllipsis) > room) popLastCharacter(shortened);
    return kLead + shortened + kEllipsis;
}

std::string liteServerHealthText(wallet::LiteServerHealth health) {
    switch (health) {
        case wallet::LiteServerHealth::Answering: return {};
        case wallet::LiteServerHealth::Offline: return tr("lite_server_offline");
        case wallet::LiteServerHealth::NotAnswering: return tr("lite_server_not_answering");
        case wallet::LiteServerHealth::BadData: return tr("lite_server_bad_data");
    }
    return {};
}

std::string shutdownElapsedText(float elapsedSeconds) {
    const int n = static_cast<int>(elapsedSeconds);
    // 125 seconds become 2 minutes and 5 seconds, while 59 still takes the plural form for
    // seconds.
    if (n > 59) return formatText(tr("appx_n_min_n_sec"), n / 60, n % 60);
    return formatText(I18n::instance().translatePlural("appx_n_seconds", n), n);
}

}  // namespace zentara::ui
