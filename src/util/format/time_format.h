#pragma once

#include <cstdint>
#include <string>

namespace zentara::util {

// The process-wide choice of the 12-hour clock (false at start). Written and read on the
// UI thread only, so it needs no lock.
void setUse12HourClock(bool on);
bool uses12HourClock();

// Local date and time, "2024-05-01 13:05[:09]" or "2024-05-01 01:05[:09] PM".
// Empty for a time of 0 or below and for one the C library cannot convert.
std::string formatDateTime(int64_t time, bool withSeconds);

// Local time of day, "13:05[:09]" or "01:05[:09] PM"; empty as formatDateTime.
std::string formatTimeOfDay(int64_t time, bool withSeconds);

// `format` (strftime) over the local time of `seconds`, whatever the clock setting, for file
// names and file headers; the epoch in UTC when the platform cannot convert the time, empty when
// the text does not fit 95 bytes.
std::string formatLocalTime(int64_t seconds, const char* format = "%Y-%m-%d %H:%M:%S");

// How long before now `time` was, in the largest unit that fits: seconds below a minute, then
// whole minutes, hours and days. A future time counts as now. The texts for it, "5 minutes ago"
// and "5m ago" in the user's language, are in i18n/relative_time.h.
enum class AgeUnit { Seconds, Minutes, Hours, Days };
struct Age {
    int64_t count = 0;
    AgeUnit unit = AgeUnit::Seconds;
};
Age ageBeforeNow(int64_t time);

}  // namespace zentara::util
