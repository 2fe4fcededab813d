#pragma once

#include <cstdint>
#include <string>

namespace zentara {

// "5 minutes ago" (or "1 minute ago") in the user's language (keys "time_seconds_ago" ..
// "time_days_ago", counted), at most 47 bytes; a future time counts as now; empty for a time
// of 0 or below.
std::string formatRelativeTime(int64_t time);

// "5m ago" in the user's language (keys "time_seconds_ago_short" .. "time_days_ago_short"), at
// most 31 bytes; otherwise as formatRelativeTime.
std::string formatRelativeTimeShort(int64_t time);

// A span of time in the short units of the user's language ("2h 5m", "3m 20s", "45s"; keys
// "duration_h_m", "duration_m_s" and "duration_s"): hours and minutes from an hour on, minutes
// and seconds from a minute on; a negative span counts as none.
std::string formatShortDuration(int64_t seconds);

}  // namespace zentara
