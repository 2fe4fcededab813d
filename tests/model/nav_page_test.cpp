#include "model/nav_page.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

TEST(NavPage, OffersAllButTheFullNodePages) {
    for (int32_t page = 0; page <= kLastNavPage; ++page) {
        EXPECT_EQ(isPageOffered(page), page != 8 && page != 10 && page != 12) << page;
    }
    EXPECT_FALSE(isPageOffered(14));
    EXPECT_FALSE(isPageOffered(-1));
}

TEST(NavPage, KeyboardStepsSkipPagesNotOffered) {
    struct Case {
        int32_t from;
        int32_t up;
        int32_t down;
    };
    const Case cases[] = {
        {Overview, Overview, Send},
        {Market, Mining, Console},
        {Settings, LiteNetwork, Settings},
        {LiteNetwork, Console, Settings},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(previousOfferedPage(c.from), c.up) << c.from;
        EXPECT_EQ(nextOfferedPage(c.from), c.down) << c.from;
    }
}

TEST(NavPage, WalletPagesAndLockedPages) {
    EXPECT_TRUE(isWalletPage(History));
    EXPECT_FALSE(isWalletPage(Contacts));
    EXPECT_TRUE(isPageAllowedWhileLocked(Settings));
    EXPECT_TRUE(isPageAllowedWhileLocked(Console));
    EXPECT_FALSE(isPageAllowedWhileLocked(Send));
    EXPECT_STREQ(pageTraceLabel(LiteNetwork), "Network tab");
    EXPECT_STREQ(pageTraceLabel(14), "App");
}

}  // namespace
}  // namespace zentara::ui
