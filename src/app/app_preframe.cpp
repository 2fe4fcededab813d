#include "app/app.h"
#include "app/display_scale.h"
#include "app/perf_log.h"
#include "i18n/i18n.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/typography.h"
#include "util/format/time_format.h"
#include "util/logger.h"

namespace zentara {

namespace {

// The type scale is baked at the UI scale; Dear ImGui's own font (the fallback when the
// typography could not load) is scaled at draw time instead.
void rebuildFonts() {
    DisplayScale& scale = displayScale();
    ui::Typography& typography = ui::Typography::instance();
    ImGuiIO& io = ImGui::GetIO();
    if (typography.loaded) {
        ui::userFontScale = scale.userZoom;
        typography.reload(io, scale.display);
        io.FontGlobalScale = 1.0f;
    } else {
        io.FontGlobalScale = scale.ui();
    }
    scale.builtZoom = scale.userZoom;
}

}  // namespace

void App::preFrame() {
    ui::UISchema& schema = ui::UISchema::instance();
    {
        util::PerfScope timer("PreFrame.SchemaHotReload");
        schema.pollHotReload();
        schema.checkHotReload();
    }
    ui::UpdateResponsiveLayout();
    if (schema.takeFontsChanged()) {
        rebuildFonts();
        DEBUG_LOG("App: Font atlas rebuilt after hot-reload\n");
    }
    DisplayScale& scale = displayScale();
    if (scale.zoomChanged) {
        scale.zoomChanged = false;
        rebuildFonts();
        DEBUG_LOG("App: Font atlas rebuilt after user font-scale change (%.1fx)\n", scale.userZoom);
    }
    if (settings_) {
        ui::Typography::instance().useColorEmoji = settings_->chat_emoji_color;
        util::setUse12HourClock(settings_->time_format == 1);
    }
    if (font_rebuild_requested_) {
        font_rebuild_requested_ = false;
        rebuildFonts();
        DEBUG_LOG("App: Font atlas rebuilt on request (chat emoji style)\n");
    }
    if (scale.builtZoom <= 0) rebuildFonts();
    // The atlas carries only the CJK glyphs of the language it was built for; any rebuild
    // above already took the new language, so this one runs only when none did.
    if (ui::Typography::instance().languageChanged()) {
        rebuildFonts();
        DEBUG_LOG("App: Font atlas rebuilt after language change (%s)\n", I18n::instance().currentLanguage.c_str());
    }
}

}  // namespace zentara
