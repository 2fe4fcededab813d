#include "util/format/time_format.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <locale.h>

#include "i18n/i18n.h"
#include "i18n/text_format.h"

namespace zentara::util {
namespace {

bool use12HourClock = false;

constexpr size_t kDateTimeBuffer = 40;
constexpr size_t kTimeOfDayBuffer = 24;
constexpr size_t kRelativeBuffer = 48;
constexpr size_t kRelativeShortBuffer = 32;

constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

struct Age {
    int64_t count;
    const char* key;       // "%d minutes ago", counted
    const char* shortKey;  // "%dm ago"
};

Age ageOf(int64_t time) {
    const int64_t age = std::max<int64_t>(0, static_cast<int64_t>(std::time(nullptr)) - time);
    if (age < kMinute) return {age, "time_seconds_ago", "time_seconds_ago_short"};
    if (age < kHour) return {age / kMinute, "time_minutes_ago", "time_minutes_ago_short"};
    if (age < kDay) return {age / kHour, "time_hours_ago", "time_hours_ago_short"};
    return {age / kDay, "time_days_ago", "time_days_ago_short"};
}

// At most `limit` bytes, never ending inside a character.
std::string cutAt(std::string text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// "%p" must say AM or PM whatever locale a library might have switched the process to.
locale_t classicLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

std::string formatLocal(int64_t time, const char* pattern, size_t bufferSize) {
    if (time <= 0) return {};
    const auto t = static_cast<std::time_t>(time);
    std::tm calendar{};
    if (!localtime_r(&t, &calendar)) return {};
    std::array<char, kDateTimeBuffer> buffer{};
    const size_t written = strftime_l(buffer.data(), std::min(bufferSize, buffer.size()), pattern, &calendar, classicLocale());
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

std::string formatRelativeTime(int64_t time) {
    if (time <= 0) return {};
    const Age age = ageOf(time);
    // The translated text is filled by formatText, never used as a printf format.
    const char* text = I18n::instance().translatePlural(age.key, age.count);
    return cutAt(formatText(text, static_cast<int32_t>(age.count)), kRelativeBuffer - 1);
}

std::string formatRelativeTimeShort(int64_t time) {
    if (time <= 0) return {};
    const Age age = ageOf(time);
    const char* text = I18n::instance().translate(age.shortKey);
    return cutAt(formatText(text, static_cast<int32_t>(age.count)), kRelativeShortBuffer - 1);
}

}  // namespace zentara::util
