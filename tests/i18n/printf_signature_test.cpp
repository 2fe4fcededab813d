/*
 * Pins down how printfSignature reduces a format to one letter per conversion: f for floating
 * point, i for integers and characters, p for strings and pointers, ? for anything else.
 * Translations are accepted or refused by comparing these letters.
 */
#include <gtest/gtest.h>

#include <string>

#include "i18n/i18n.h"

namespace {

struct Case {
    std::string format;
    std::string signature;
};

TEST(PrintfSignature, ReducesFormatToConversionClasses) {
    // "%%" adds nothing, but "%5%" does, since the percent signs are not adjacent. In "0% = off"
    // the space is a flag and "=" the conversion. "%APPDATA%\" starts with %A, a floating-point
    // conversion, and ends in an unknown one.
    const Case cases[] = {
        Case{"Syncing %.1f%% (%d left, %.0f blk/s, ~%s)", "fifp"},
        Case{"Blur amount (0% = off, 100% = maximum)", "??"},
        Case{"100%%", ""},
        Case{"%5%", "?"},
        Case{"Exporting %d/%d...", "ii"},
        Case{"%s  %s%% fee", "pp"},
        Case{"Birthday: %llu  (back this up too)", "i"},
        Case{"%zu / %zu bytes", "ii"},
        Case{"Sender: %.8f → %.8f ZNTA", "ff"},
        Case{"%s%.1f%% 24h", "pf"},
        Case{"Total elapsed: %dm %02ds", "ii"},
        Case{"%lld sec ago", "i"},
        Case{"Loading older history (%d%%)", "i"},
        Case{"%s\nBalance: %.8f %s%s", "pfpp"},
        Case{"Add folder: %APPDATA%\\VantorMorvel\\", "f?"},
        Case{"no conversion at all", ""},
        Case{"", ""},
        Case{"ends in %", ""},
        Case{"%%%%", ""},
        Case{"%c and %n", "i?"},
        Case{"%a%A%e%E%F%g%G", "fffffff"},
        Case{"%X%o%u%x%i%p", "iiiiip"},
        Case{"%C%S%y", "???"},
        Case{"cut off %-08.3l", ""},
        Case{"cut off %*", ""},
        Case{"%I64d", "?"},
        Case{"%é", "?"},
        Case{"%*.*f", "f"},
        Case{"%+ #0q5s", "p"},
    };
    for (const auto& c : cases) EXPECT_EQ(zentara::printfSignature(c.format), c.signature) << c.format;
}

TEST(PrintfSignature, StopsNeitherAtNonAsciiNorEmbeddedNul) {
    EXPECT_EQ(zentara::printfSignature(std::string("%\xc3\xa9 %d", 6)), "?i");
    // The explicit length keeps the bytes after the NUL, which the constructor would otherwise
    // drop.
    EXPECT_EQ(zentara::printfSignature(std::string("%\0 %d", 5)), "?i");
}

}  // namespace
