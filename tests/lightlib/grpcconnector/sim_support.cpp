#include "sim_support.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace grpcconnector::test {

LogCapture::LogCapture() {
    set_log_sink([state = state_](LogLevel level, std::string_view target, std::string_view message) {
        std::lock_guard lock(state->mutex);
        state->records.push_back(Record{level, std::string(target), std::string(message)});
        state->changed.notify_all();
    });
}

LogCapture::~LogCapture() { set_log_sink(nullptr); }

std::vector<LogCapture::Record> LogCapture::records() const {
    std::lock_guard lock(state_->mutex);
    return state_->records;
}

std::size_t LogCapture::count(const std::string& part) const {
    std::lock_guard lock(state_->mutex);
    std::size_t n = 0;
    for (const auto& r : state_->records) n += r.message.find(part) != std::string::npos;
    return n;
}

bool LogCapture::wait_for(const std::string& part, std::chrono::milliseconds limit) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit, [&] {
        for (const auto& r : state_->records) {
            if (r.message.find(part) != std::string::npos) return true;
        }
        return false;
    });
}


}  // namespace grpcconnector::test

#include <openssl/sha.h>

namespace grpcconnector::test {

std::string main_taddr(std::uint8_t fill) {
    std::vector<std::uint8_t> data = {0x3C};
    data.insert(data.end(), 20, fill);
    std::uint8_t first[32];
    std::uint8_t second[32];
    SHA256(data.data(), data.size(), first);
    SHA256(first, sizeof first, second);
    data.insert(data.end(), second, second + 4);

    static const char* alphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    std::vector<std::uint8_t> digits;  // base 58, little-endian
    for (std::uint8_t byte : data) {
        int carry = byte;
        for (auto& d : digits) {
            carry += 256 * d;
            d = static_cast<std::uint8_t>(carry % 58);
            carry /= 58;
        }
        while (carry) {
            digits.push_back(static_cast<std::uint8_t>(carry % 58));
            carry /= 58;
        }
    }
    std::string text;
    for (std::uint8_t byte : data) {
        if (byte != 0) break;
        text += '1';
    }
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) text += alphabet[*it];
    return text;
}

}  // namespace grpcconnector::test
