/*
 * Checks that isImageNameInsideFolder accepts relative names below the skin folder and refuses
 * empty, absolute and climbing ones.
 */
#include "ui/theme/skin_images.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

TEST(SkinImages, NamesMustStayInsideTheSkinFolder) {
    struct Case {
        const char* name;
        bool inside;
    };
    // "a/.." does not climb out, but it names the folder itself and is refused too.
    const Case cases[] = {
        {"backgrounds/texture/dark_bg.png", true}, {"logo.png", true},        {"./logo.png", true},
        {"", false},                               {"/etc/passwd", false},    {"../secret.png", false},
        {"img/../../x.png", false},                {"a/..", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isImageNameInsideFolder(c.name), c.inside) << c.name;
}

}  // namespace
}  // namespace zentara::ui
