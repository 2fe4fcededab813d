#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zentara {

// One argument for formatText. Built implicitly from the usual argument types.
struct FormatArg {
    enum class Kind { Signed, Unsigned, Floating, Text, Pointer };

    Kind kind;
    long long i = 0;
    unsigned long long u = 0;
    double f = 0.0;
    std::string_view s;
    const void* p = nullptr;

    template <std::signed_integral T>
    FormatArg(T v) : kind(Kind::Signed), i(v) {}
    template <std::unsigned_integral T>
    FormatArg(T v) : kind(Kind::Unsigned), u(v) {}
    template <std::floating_point T>
    FormatArg(T v) : kind(Kind::Floating), f(static_cast<double>(v)) {}
    FormatArg(const char* v) : kind(Kind::Text), s(v ? std::string_view(v) : std::string_view("(null)")) {}
    FormatArg(const std::string& v) : kind(Kind::Text), s(v) {}
    FormatArg(std::string_view v) : kind(Kind::Text), s(v) {}
    FormatArg(const void* v) : kind(Kind::Pointer), p(v) {}
};

// Fills the printf-style conversions of a display text (usually a translated one) with
// `args`, without ever handing the text to printf as a format: each conversion is checked
// against the class of its argument and formatted from a format this function builds itself
// from the conversion's flags, width and precision. "%%" gives "%"; a conversion whose
// argument is missing or of another class, and a '%' that starts no conversion ("0% = off"),
// are copied as they stand; '*' widths and length modifiers are ignored; widths and
// precisions are capped so a text cannot ask for huge output.
std::string formatTextArgs(std::string_view text, std::span<const FormatArg> args);

template <class... Args>
std::string formatText(std::string_view text, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> packed{FormatArg(args)...};
    return formatTextArgs(text, packed);
}

}  // namespace zentara
