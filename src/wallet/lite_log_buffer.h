#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace zentara::wallet {

// Light mode's short in-memory log, shown by the console; nothing of it reaches a file.
class LiteLogBuffer {
public:
    static constexpr std::size_t kMaxLines = 500;

    static LiteLogBuffer& instance();

    // Appends "HH:MM:SS  " (local time) followed by the message.
    void append(const std::string& message);
    std::vector<std::string> snapshot() const;
    std::uint64_t appendedCount() const;

    // The time prefix of a line written now.
    static std::string timePrefix();

private:
    LiteLogBuffer() = default;

    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    std::uint64_t appended_ = 0;
};

// The lines a reader has not seen yet, given the count it saw last (none for a first look).
std::vector<std::string> liteLogLinesSince(const std::vector<std::string>& snapshot, std::uint64_t lastSeen,
                                           std::uint64_t nowCount);

}  // namespace zentara::wallet
