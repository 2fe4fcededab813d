#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace zentara {

// A date with its month by name, in the user's language and in the order it writes dates in:
// "Jun 30", "Jun 30, 2025", "Jun 2025" in English, "30 июн.", "30 июн. 2025" in Russian. The
// keys "date_month_day", "date_month_day_year" and "date_month_year" place "{month}", "{day}"
// and "{year}"; the months are "month_short_1" to "month_short_12".
enum class NamedDate { MonthDay, MonthDayYear, MonthYear };
std::string formatNamedDate(const std::tm& local, NamedDate form);
// The same of a time in Unix seconds, in local time; empty for a time before 1970 or one the
// calendar cannot hold.
std::string formatNamedDate(int64_t time, NamedDate form);
// A date as the compiler writes __DATE__ ("Dec 28 2026", a one-digit day after a space) in the
// form MonthDayYear; the text as it came when it reads otherwise.
std::string formatCompilerDate(std::string_view date);

}  // namespace zentara
