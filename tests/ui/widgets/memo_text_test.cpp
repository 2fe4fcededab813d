#include "ui/widgets/memo_text.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

// A memo field holds the chain's 512 bytes and the NUL Dear ImGui counts in its buffer.
TEST(MemoText, AFieldHoldsWhatAMemoHoldsOnTheChain) {
    EXPECT_EQ(kMemoBytes, 512u);
    EXPECT_EQ(sizeof(MemoText), 513u);
}

// What fits is cut between characters, never inside one, whatever its length in bytes.
TEST(MemoText, WhatFitsEndsBetweenCharacters) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::size_t fits;
    };
    const std::string e = "\xC3\xA9";           // two bytes
    const std::string euro = "\xE2\x82\xAC";    // three
    const std::string ghost = "\xF0\x9F\x91\xBB";  // four
    const Case cases[] = {
        {"", 5, 0},
        {"abc", 5, 3},
        {"abcde", 5, 5},
        {"abcdef", 5, 5},
        {"abcd" + e, 5, 4},
        {"abc" + e, 5, 5},
        {"ab" + euro + "x", 5, 5},
        {"abc" + euro, 5, 3},
        {"a" + ghost + "b", 5, 5},
        {"ab" + ghost, 5, 2},
        {euro + euro, 4, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(FittingBytes(c.text, c.limit), c.fits) << c.text << " in " << c.limit;
}

TEST(MemoText, ACopySaysWhetherTheRestWasCut) {
    MemoText memo;
    EXPECT_FALSE(CopyMemoText(memo, std::string(512, 'm')));
    EXPECT_EQ(std::strlen(memo), 512u);
    EXPECT_TRUE(CopyMemoText(memo, std::string(511, 'm') + "\xC3\xA9"));
    EXPECT_EQ(std::strlen(memo), 511u);
    EXPECT_FALSE(CopyMemoText(memo, "thanks"));
    EXPECT_STREQ(memo, "thanks");
}

}  // namespace
}  // namespace zentara::ui
