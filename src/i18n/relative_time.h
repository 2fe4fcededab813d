#pragma once

#include <cstdint>
#include <string>

namespace zentara {

// "5 minutes ago" in the user's language (keys "time_seconds_ago" .. "time_days_ago"), at
// most 47 bytes; a future time counts as now; empty for a time of 0 or below. The compact,
// untranslated "5m ago" is util::formatRelativeTimeShort.
std::string formatRelativeTime(int64_t time);

}  // namespace zentara
