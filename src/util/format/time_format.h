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

// "5 minutes ago" (or "1 minute ago") in the user's language (keys "time_seconds_ago" ..
// "time_days_ago"), at most 47 bytes; a future time counts as now; empty for a time of 0 or
// below.
std::string formatRelativeTime(int64_t time);

// "5m ago" in the user's language (keys "time_seconds_ago_short" .. "time_days_ago_short"),
// at most 31 bytes; otherwise as formatRelativeTime.
std::string formatRelativeTimeShort(int64_t time);

}  // namespace zentara::util
