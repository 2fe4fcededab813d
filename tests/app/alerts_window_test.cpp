// The status bar's bell in a real window, driven by mouse: a copy's notice, and one of every other
// kind, are listed in its popup each with the glyph and colour of its own kind, in Russian, in a
// skin whose primary colour is the red of its errors.
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/synced_wallet.h"
#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/toast_pill.h"
#include "ui/widgets/utf8_text.h"
#include "window_driver.h"

namespace zentara {
namespace {

std::string tr(const char* key) { return I18n::instance().translate(key); }

class AlertsWindowTest : public test::SyncedWalletWindowTest {};

TEST_F(AlertsWindowTest, EachNoticeInTheBellHasTheGlyphOfItsKind) {
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    ASSERT_NO_FATAL_FAILURE(openPage(tr("receive"), ui::Receive));
    // The address copied as a user copies it: its notice is an information.
    ASSERT_TRUE(clickText(tr("copy")));
    ASSERT_TRUE(stepUntil([] { return !ui::Notifications::instance().history.empty(); }));
    EXPECT_EQ(ui::Notifications::instance().history.back().level, ui::NotificationLevel::Info);
    ui::Notifications& notices = ui::Notifications::instance();
    notices.success(tr("sec_pin_set_successfully"));
    notices.warning(tr("lite_welcome_create_failed"));
    notices.error(tr("lite_unlock_failed"));
    notices.activeToasts.clear();

    // The bell, with something to show.
    const std::string bell = ui::EncodeUtf8(0xE7F4);
    ASSERT_TRUE(clickText(bell)) << "no bell";
    ASSERT_TRUE(stepUntil([&] {
        watch({tr("alerts_recent")});
        return !drawn(tr("alerts_recent")).empty();
    })) << "the bell opened no list";
    step(2);
    shoot("alerts", "bell-ru");

    const ui::ColorPalette& palette = ui::GetColorPalette();
    struct Kind {
        const char* message;
        unsigned glyph;
        ImU32 color;
    };
    const ImU32 information = ui::ToastAccentColor(ui::NotificationLevel::Info);
    ASSERT_NE(information & 0x00FFFFFFu, palette.error & 0x00FFFFFFu) << "an information looks like an error";
    const Kind kinds[] = {{"address_copied", 0xE88E, information},
                          {"sec_pin_set_successfully", 0xE86C, palette.success},
                          {"lite_welcome_create_failed", 0xE002, palette.warning},
                          {"lite_unlock_failed", 0xE000, palette.error}};
    std::vector<std::string> watched;
    for (const Kind& kind : kinds) {
        watched.push_back(tr(kind.message));
        watched.push_back(ui::EncodeUtf8(kind.glyph));
    }
    watch(watched);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.message);
        const auto messages = drawn(tr(kind.message));
        ASSERT_FALSE(messages.empty()) << "not listed";
        const test::DrawnBox& message = messages.back();
        // The row's glyph: left of its message, on its first line.
        bool own = false;
        for (const test::DrawnBox& glyph : drawn(ui::EncodeUtf8(kind.glyph))) {
            const bool beside = glyph.max.x <= message.min.x && message.min.x - glyph.max.x < 40 &&
                                glyph.max.y > message.min.y && glyph.min.y < message.max.y;
            if (beside && (glyph.color & 0x00FFFFFFu) == (kind.color & 0x00FFFFFFu)) own = true;
        }
        EXPECT_TRUE(own) << "the row has another kind's glyph or colour";
        for (const Kind& other : kinds) {
            if (other.glyph == kind.glyph) continue;
            for (const test::DrawnBox& glyph : drawn(ui::EncodeUtf8(other.glyph))) {
                const bool beside = glyph.max.x <= message.min.x && message.min.x - glyph.max.x < 40 &&
                                    glyph.max.y > message.min.y && glyph.min.y < message.max.y;
                EXPECT_FALSE(beside) << "the glyph of another kind beside it";
            }
        }
    }
    I18n::instance().loadLanguage("en");
}

}  // namespace
}  // namespace zentara
