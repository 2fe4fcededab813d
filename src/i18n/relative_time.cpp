#include "i18n/relative_time.h"

#include <cstddef>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "util/format/time_format.h"

namespace zentara {
namespace {

constexpr std::size_t kRelativeBuffer = 48;
constexpr std::size_t kRelativeShortBuffer = 32;

// Each text takes the count as its one "%d".
struct Keys {
    const char* counted;  // "%d minutes ago", with its plural forms
    const char* compact;  // "%dm ago"
};

Keys keysOf(util::AgeUnit unit) {
    switch (unit) {
        case util::AgeUnit::Seconds: return {"time_seconds_ago", "time_seconds_ago_short"};
        case util::AgeUnit::Minutes: return {"time_minutes_ago", "time_minutes_ago_short"};
        case util::AgeUnit::Hours: return {"time_hours_ago", "time_hours_ago_short"};
        case util::AgeUnit::Days: break;
    }
    return {"time_days_ago", "time_days_ago_short"};
}

// At most `limit` bytes, never ending inside a character.
std::string cutAt(std::string text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

}  // namespace

// The translated texts are filled by formatText, never used as printf formats.
std::string formatRelativeTime(int64_t time) {
    if (time <= 0) return {};
    const util::Age age = util::ageBeforeNow(time);
    const char* text = I18n::instance().translatePlural(keysOf(age.unit).counted, age.count);
    return cutAt(formatText(text, static_cast<int32_t>(age.count)), kRelativeBuffer - 1);
}

std::string formatRelativeTimeShort(int64_t time) {
    if (time <= 0) return {};
    const util::Age age = util::ageBeforeNow(time);
    const char* text = tr(keysOf(age.unit).compact);
    return cutAt(formatText(text, static_cast<int32_t>(age.count)), kRelativeShortBuffer - 1);
}

std::string formatShortDuration(int64_t seconds) {
    const long long s = seconds < 0 ? 0 : seconds;
    if (s >= 3600) return formatText(tr("duration_h_m"), s / 3600, (s % 3600) / 60);
    if (s >= 60) return formatText(tr("duration_m_s"), s / 60, s % 60);
    return formatText(tr("duration_s"), s);
}

}  // namespace zentara
