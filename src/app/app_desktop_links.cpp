// Links and folders the pages handed to the desktop that nothing opened (no xdg-open, or no
// program for them): said once each, with the address to copy from the notification history.
#include <imgui.h>

#include "app/app.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "platform/desktop.h"
#include "ui/widgets/notifications.h"

namespace zentara {

void App::reportFailedDesktopOpens() {
    for (const platform::FailedDesktopOpen& failed : platform::takeFailedDesktopOpens()) {
        const std::string target = failed.target;
        ui::Notifications::instance().push(
            formatText(tr("desktop_open_failed"), target), ui::NotificationLevel::Warning,
            ui::Notifications::durationFor("duration-warning", 3.5f),
            [target] { ImGui::SetClipboardText(target.c_str()); }, tr("copy"));
    }
}

}  // namespace zentara
