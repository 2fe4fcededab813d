#include "wallet/lite_server_watch.h"

#include <algorithm>
#include <string_view>

namespace zentara::wallet {

bool isLiteServerSilence(const std::string& text) {
    for (const std::string_view mark : {"transport error", "DeadlineExceeded", "Unavailable", "Cancelled",
                                        "Couldn't resolve server", "Temporary failure in name resolution"}) {
        if (text.find(mark) != std::string::npos) return true;
    }
    return false;
}

std::string liteUndeliveredTipText(std::uint64_t named, std::uint64_t scanned) {
    return "the light server named block " + std::to_string(named) + " as its tip but sent blocks only up to " +
           std::to_string(scanned);
}

LiteServerWatch::LiteServerWatch(std::chrono::milliseconds threshold) : threshold_(threshold) {}

void LiteServerWatch::reset(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    last_answer_ = now;
    last_progress_ = now;
    ever_answered_ = false;
    failure_ = Failure::None;
    last_failure_ = {};
    wallet_height_ = 0;
    server_tip_ = 0;
}

void LiteServerWatch::noteAnswer(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    last_answer_ = now;
    ever_answered_ = true;
    // An answer ends a silence, not bad data: a server may answer its information well and
    // still send blocks that do not fit.
    if (failure_ == Failure::Silence) failure_ = Failure::None;
}

void LiteServerWatch::noteHeights(std::uint64_t walletHeight, std::uint64_t serverTip, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (serverTip != 0) server_tip_ = serverTip;
    if (walletHeight > wallet_height_) {
        // The first height seen is where the wallet stands, not progress.
        if (wallet_height_ != 0) {
            last_progress_ = now;
            last_answer_ = now;
            ever_answered_ = true;
            failure_ = Failure::None;
        }
        wallet_height_ = walletHeight;
    } else if (walletHeight != 0 && walletHeight < wallet_height_) {
        // A rollback: the height to make progress from is lower now.
        wallet_height_ = walletHeight;
    }
    if (wallet_height_ >= server_tip_) last_progress_ = now;
}

void LiteServerWatch::noteFailure(const std::string& text, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    failure_ = isLiteServerSilence(text) ? Failure::Silence : Failure::BadData;
    last_failure_ = now;
}

bool LiteServerWatch::everAnswered() const {
    std::lock_guard lock(mutex_);
    return ever_answered_;
}

LiteServerHealth LiteServerWatch::health(Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    if (!ever_answered_ && failure_ != Failure::None) {
        return failure_ == Failure::BadData ? LiteServerHealth::BadData : LiteServerHealth::Offline;
    }
    const bool behind = wallet_height_ < server_tip_;
    // Bad data holds until the wallet moves on: a server may answer its information well and
    // still send blocks that do not fit.
    if (failure_ == Failure::BadData && (behind || last_failure_ > last_answer_)) return LiteServerHealth::BadData;
    if (failure_ == Failure::Silence && last_failure_ > last_answer_) return LiteServerHealth::NotAnswering;
    const auto failed = failure_ == Failure::BadData ? LiteServerHealth::BadData : LiteServerHealth::NotAnswering;
    const bool silent = now - last_answer_ > threshold_;
    const bool stuck = behind && now - last_progress_ > threshold_;
    if (!silent && !stuck) return LiteServerHealth::Answering;
    return failed;
}

}  // namespace zentara::wallet
