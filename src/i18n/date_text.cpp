#include "i18n/date_text.h"

#include <string_view>

#include "i18n/i18n.h"

namespace zentara {
namespace {

void replaceAll(std::string& text, std::string_view token, const std::string& value) {
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
}

}  // namespace

// The translations place tokens, not printf conversions: a language may put the day first.
std::string formatNamedDate(const std::tm& local, NamedDate form) {
    const char* key = form == NamedDate::MonthDay       ? "date_month_day"
                      : form == NamedDate::MonthDayYear ? "date_month_day_year"
                                                        : "date_month_year";
    std::string text = tr(key);
    const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon + 1 : 1;
    const std::string monthKey = "month_short_" + std::to_string(month);
    replaceAll(text, "{month}", tr(monthKey.c_str()));
    replaceAll(text, "{day}", std::to_string(local.tm_mday));
    replaceAll(text, "{year}", std::to_string(local.tm_year + 1900));
    return text;
}

std::string formatCompilerDate(std::string_view date) {
    static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (date.size() != 11 || date[3] != ' ' || date[6] != ' ') return std::string(date);
    const std::size_t month = kMonths.find(date.substr(0, 3));
    if (month == std::string_view::npos || month % 3 != 0) return std::string(date);
    std::tm local{};
    local.tm_mon = static_cast<int>(month / 3);
    int day = 0;
    for (const char c : date.substr(4, 2)) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return std::string(date);
        day = day * 10 + (c - '0');
    }
    int year = 0;
    for (const char c : date.substr(7, 4)) {
        if (c < '0' || c > '9') return std::string(date);
        year = year * 10 + (c - '0');
    }
    if (day < 1 || day > 31) return std::string(date);
    local.tm_mday = day;
    local.tm_year = year - 1900;
    return formatNamedDate(local, NamedDate::MonthDayYear);
}

std::string formatNamedDate(int64_t time, NamedDate form) {
    if (time < 0) return {};
    const std::time_t when = static_cast<std::time_t>(time);
    std::tm local{};
    if (!localtime_r(&when, &local)) return {};
    return formatNamedDate(local, form);
}

}  // namespace zentara
