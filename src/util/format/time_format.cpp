/*
 * Formats times as local text and measures how long ago a time was. The display functions pick a
 * pattern from the shared 12-hour setting and pass it to formatLocal, which uses a fixed "C"
 * locale. formatLocalTime stands apart: it ignores that setting and uses the process locale.
 */
#include "util/format/time_format.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <locale.h>

namespace zentara::util {
namespace {

bool use12HourClock = false;

constexpr size_t kDateTimeBuffer = 40;
constexpr size_t kTimeOfDayBuffer = 24;

constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

// "%p" must say AM or PM whatever locale a library might have switched the process to.
locale_t classicLocale() {
    // Created once on first use and kept for the life of the process, so it is never freed.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

std::string formatLocal(int64_t time, const char* pattern, size_t bufferSize) {
    if (time <= 0) return {};
    const auto t = static_cast<std::time_t>(time);
    std::tm calendar{};
    if (!localtime_r(&t, &calendar)) return {};
    std::array<char, kDateTimeBuffer> buffer{};
    // The size is capped at the real buffer, whatever the caller passes.
    const size_t written = strftime_l(buffer.data(), std::min(bufferSize, buffer.size()), pattern, &calendar, classicLocale());
    // strftime_l returns 0 when the text does not fit, and the buffer's content is then
    // unspecified.
    if (written == 0) return {};
    return std::string(buffer.data(), written);
}

}  // namespace

void setUse12HourClock(bool on) { use12HourClock = on; }

bool uses12HourClock() { return use12HourClock; }

std::string formatDateTime(int64_t time, bool withSeconds) {
    const char* pattern = use12HourClock ? (withSeconds ? "%Y-%m-%d %I:%M:%S %p" : "%Y-%m-%d %I:%M %p")
                                         : (withSeconds ? "%Y-%m-%d %H:%M:%S" : "%Y-%m-%d %H:%M");
    return formatLocal(time, pattern, kDateTimeBuffer);
}

std::string formatTimeOfDay(int64_t time, bool withSeconds) {
    const char* pattern = use12HourClock ? (withSeconds ? "%I:%M:%S %p" : "%I:%M %p")
                                         : (withSeconds ? "%H:%M:%S" : "%H:%M");
    return formatLocal(time, pattern, kTimeOfDayBuffer);
}

std::string formatLocalTime(int64_t seconds, const char* format) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) {
        const std::time_t zero = 0;
        // Falls back to the epoch so that a file name or header still gets a well-formed date.
        gmtime_r(&zero, &local);
    }
    char buffer[96] = {};
    if (std::strftime(buffer, sizeof buffer, format, &local) == 0) return {};
    return buffer;
}

Age ageBeforeNow(int64_t time) {
    // Clamping at 0 makes a future time, as after a clock change, read as 0 seconds.
    const int64_t age = std::max<int64_t>(0, static_cast<int64_t>(std::time(nullptr)) - time);
    if (age < kMinute) return {age, AgeUnit::Seconds};
    // Division drops the remainder, so 119 seconds are 1 minute and 7199 seconds are 1 hour.
    if (age < kHour) return {age / kMinute, AgeUnit::Minutes};
    if (age < kDay) return {age / kHour, AgeUnit::Hours};
    return {age / kDay, AgeUnit::Days};
}

}  // namespace zentara::util
