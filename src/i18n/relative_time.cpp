#include "i18n/relative_time.h"

#include <cstddef>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "util/format/time_format.h"

namespace zentara {
namespace {

constexpr std::size_t kRelativeBuffer = 48;

// Each text takes the count as its one "%d".
const char* keyOf(util::AgeUnit unit) {
    switch (unit) {
        case util::AgeUnit::Seconds: return "time_seconds_ago";
        case util::AgeUnit::Minutes: return "time_minutes_ago";
        case util::AgeUnit::Hours: return "time_hours_ago";
        case util::AgeUnit::Days: break;
    }
    return "time_days_ago";
}

}  // namespace

std::string formatRelativeTime(int64_t time) {
    if (time <= 0) return {};
    const util::Age age = util::ageBeforeNow(time);
    // The translated text is filled by formatText, never used as a printf format.
    std::string text = formatText(I18n::instance().translate(keyOf(age.unit)), static_cast<int32_t>(age.count));
    if (text.size() > kRelativeBuffer - 1) text.resize(kRelativeBuffer - 1);
    return text;
}

}  // namespace zentara
